#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace tools {

/// The whole text as a decimal number, or nothing.
inline std::optional<int> ParseInteger(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end ? std::optional(value) : std::nullopt;
}

}  // namespace tools

#pragma once

#include <span>
#include <string>

namespace app {

/// A text with its numbered places ("{0}", "{1}" ...) filled from `args`; places without an argument stay as written.
std::string FormatText(std::string pattern, std::span<const std::string> args);
inline std::string FormatText(std::string pattern, const std::string& arg) {
    return FormatText(std::move(pattern), std::span<const std::string>(&arg, 1));
}

}  // namespace app

#include "app/ui/format_text.h"

#include <cctype>

namespace app {
namespace {

/// A place holds at most three digits; anything longer is plain text.
constexpr std::size_t kMostDigits = 4;

}  // namespace

std::string FormatText(std::string pattern, std::span<const std::string> args) {
    // One pass, so that an argument that itself holds "{1}" is shown as it stands.
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size();) {
        std::size_t end = at + 1;
        while (pattern[at] == '{' && end - at < kMostDigits && end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])))
            ++end;
        if (end > at + 1 && end < pattern.size() && pattern[end] == '}') {
            const std::size_t index = std::stoul(pattern.substr(at + 1, end - at - 1));
            if (index < args.size()) {
                out += args[index];
                at = end + 1;
                continue;
            }
        }
        out += pattern[at++];
    }
    return out;
}

}  // namespace app

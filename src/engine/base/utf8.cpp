/*
 * Checks, counts and repairs UTF-8. IsUtf8 and ValidUtf8 walk the bytes letter by letter through
 * LetterAt, whose 0 marks a byte that begins no letter; Utf16Units looks at single bytes and
 * relies on text that is already valid.
 */
#include "engine/base/utf8.h"

namespace engine {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

/// The length of the letter that begins at `at`, or 0 when none does.
std::size_t LetterAt(std::string_view bytes, std::size_t at) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xe  ? 3
                               : (lead >> 3) == 0x1e ? 4
                                                     : 0;
    // Checked before the later bytes are read, so a letter cut off by the end of the text counts
    // as none.
    if (length == 0 || at + length > bytes.size()) return 0;
    for (std::size_t next = 1; next < length; ++next)
        if ((static_cast<unsigned char>(bytes[at + next]) & 0xc0) != 0x80) return 0;
    const auto second = length > 1 ? static_cast<unsigned char>(bytes[at + 1]) : 0;
    // A letter must take its shortest form: C0 80 would spell U+0000 in two bytes.
    const bool overlong = (length == 2 && lead < 0xc2) || (length == 3 && lead == 0xe0 && second < 0xa0) ||
                          (length == 4 && lead == 0xf0 && second < 0x90);
    const bool surrogate = length == 3 && lead == 0xed && second >= 0xa0;
    const bool beyond = length == 4 && (lead > 0xf4 || (lead == 0xf4 && second >= 0x90));
    return overlong || surrogate || beyond ? 0 : length;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = LetterAt(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        // Continuation bytes add nothing; a lead byte from F0 up begins a four-byte letter, which
        // takes a surrogate pair.
        if ((c & 0xc0) != 0x80) units += c >= 0xf0 ? 2 : 1;
    }
    return units;
}

std::string ValidUtf8(std::string text) {
    if (IsUtf8(text)) return text;
    std::string valid;
    valid.reserve(text.size() + kReplacement.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = LetterAt(text, at);
        if (length == 0) {
            valid += kReplacement;
            // Moves on by one byte only, so that a good letter after a broken one survives: E2 82
            // 41 becomes two replacements and "A".
            ++at;
        } else {
            valid.append(text, at, length);
            at += length;
        }
    }
    return valid;
}

}  // namespace engine

#include "app/ui/peer_text.h"

#include <glib.h>

#include "engine/base/utf8.h"

namespace app {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

/// The most combining marks that one letter keeps. Every script that writes with them needs fewer; hundreds of them
/// stack into a stroke that runs out of the row, over the rows around it.
constexpr int kMostMarks = 8;

/// The code point of the letter at `at` of a text that is UTF-8 throughout, and its length in bytes.
std::pair<char32_t, std::size_t> LetterAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7f >> length);
    for (std::size_t next = 1; next < length; ++next)
        point = point << 6 | (static_cast<unsigned char>(text[at + next]) & 0x3f);
    return {point, length};
}

/// Control characters and the separators of lines and paragraphs: each would start a line of its own or show as
/// nothing.
bool BreaksLine(char32_t point) {
    return point < 0x20 || (point >= 0x7f && point < 0xa0) || point == 0x2028 || point == 0x2029;
}

/// The embeddings, overrides and isolates, which turn the direction of everything after them.
bool TurnsDirection(char32_t point) {
    return (point >= 0x202a && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069);
}

}  // namespace

std::string PeerText(std::string_view text, int longest) {
    const std::string valid = engine::ValidUtf8(std::string(text));
    std::string shown;
    // Where the text is cut when it runs long: after the last letter that leaves room for the ellipsis.
    std::size_t cut = 0;
    int units = 0;
    int marks = 0;
    for (std::size_t at = 0; at < valid.size(); at += LetterAt(valid, at).second) {
        const auto [point, length] = LetterAt(valid, at);
        if (TurnsDirection(point)) continue;
        marks = g_unichar_ismark(point) ? marks + 1 : 0;
        if (marks > kMostMarks) continue;
        units += point >= 0x10000 ? 2 : 1;
        if (units > longest) {
            shown.resize(cut);
            return shown += kEllipsis;
        }
        if (BreaksLine(point))
            shown += ' ';
        else
            shown.append(valid, at, length);
        if (units < longest) cut = shown.size();
    }
    return shown;
}

}  // namespace app

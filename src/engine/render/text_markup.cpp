/*
 * Turns text with color and bold tags into plain text and a list of spans, each giving the style
 * from one byte on. `Parse` walks the markup once and lets the stack of open tags judge each
 * bracketed piece; `SpanAt` then finds the style of a byte of the plain text. The spans stay
 * sorted by `begin`, which its binary search relies on.
 */
#include <charconv>

#include "engine/render/text_layout.h"

namespace engine {
namespace {

constexpr std::pair<std::string_view, std::string_view> kColorNames[] = {
    {"black", "#000000"}, {"white", "#ffffff"},  {"grey", "#808080"},   {"red", "#ff0000"},  {"green", "#008000"},
    {"blue", "#0000ff"},  {"yellow", "#ffff00"}, {"orange", "#ffa500"}, {"cyan", "#00ffff"}, {"purple", "#800080"},
};

std::optional<Color> ReadColor(std::string_view text) {
    for (const auto& [name, code] : kColorNames) {
        if (text == name) text = code;
    }
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    std::uint32_t value = 0;
    // Every digit must be read, so `#12g456` is no color.
    if (std::from_chars(text.begin() + 1, text.end(), value, 16).ptr != text.end()) return std::nullopt;
    // Six digits get full alpha: `#ff8000` becomes 0xff8000ff.
    if (text.size() == 7) value = value << 8 | 255;
    const auto channel = [value](int shift) { return (value >> shift & 255) / 255.f; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

/// The tags that are open at some point of a text.
struct OpenTags {
    /// False when `tag` is not one of ours.
    bool Apply(std::string_view tag) {
        constexpr std::string_view kColor = "color=";
        const std::optional<Color> color =
            tag.starts_with(kColor) ? ReadColor(tag.substr(kColor.size())) : std::nullopt;
        if (color) {
            colors.push_back(color);
        } else if (tag == "/color" && colors.size() > 1) {
            colors.pop_back();
        } else if (tag == "b") {
            bold++;
        } else if (tag == "/b" && bold > 0) {
            bold--;
        } else {
            return false;
        }
        return true;
    }

    // The bottom entry means no color of its own and is never popped, so `back()` is always valid
    // and a stray `/color` is refused.
    std::vector<std::optional<Color>> colors{std::nullopt};
    int bold = 0;
};

}  // namespace

MarkedText MarkedText::Parse(std::string_view markup) {
    MarkedText marked;
    OpenTags open;
    for (size_t at = 0; at < markup.size(); at++) {
        const size_t close = markup[at] == '<' ? markup.find('>', at) : markup.npos;
        if (close != markup.npos && open.Apply(markup.substr(at + 1, close - at - 1))) {
            marked.spans.push_back({marked.plain.size(), open.colors.back(), open.bold > 0});
            at = close;
        } else {
            // A refused tag gives up only its `<`, and the scan goes on right behind it: in `<<b>`
            // the first bracket stays as text and `<b>` still counts.
            marked.plain += markup[at];
        }
    }
    return marked;
}

const MarkedText::Span& MarkedText::SpanAt(size_t byte) const {
    // Tags side by side leave spans with the same `begin`, of which the last holds. The first span
    // begins at 0, so there is always one before the bound.
    return *std::prev(std::ranges::upper_bound(spans, byte, {}, &Span::begin));
}

}  // namespace engine

#include "engine/render/text_layout.h"

#include <pango/pango.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/glyphs.h"

namespace engine {
namespace {

// In font sizes. Every line has the same height whatever fonts it falls back to, with capitals in its middle.
constexpr float kLineHeight = 1.2f;
constexpr float kBaseline = 0.95f;
// The face is bold already, so bold text is the same glyphs grown a little.
constexpr float kBoldGrowth = 0.025f;

// Longer words may still break, so that no word runs out of its box.
constexpr int kLongestWholeWord = 10;

bool IsHangul(gunichar c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

bool IsKana(gunichar c) {
    return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

/// Han characters, whose strokes lie so close in the bold face that growing them fills the gaps between.
bool IsHan(gunichar c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x2FA1F);
}

bool IsHiragana(gunichar c) {
    return c >= 0x3041 && c <= 0x309F;
}

/// What begins a Japanese phrase: kanji, katakana (with its long mark) and digits, which hiragana then follow.
bool BeginsPhrase(gunichar c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x30A1 && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F) || (c >= '0' && c <= '9') ||
           (c >= 0xFF10 && c <= 0xFF19) || c == 0x3005;
}

/// The characters of a text with the byte at which each begins; empty when the text is no UTF-8.
std::vector<std::pair<std::size_t, gunichar>> Characters(const std::string& text) {
    std::vector<std::pair<std::size_t, gunichar>> characters;
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at)) {
        const gunichar c = g_utf8_get_char_validated(at, text.data() + text.size() - at);
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return {};
        characters.emplace_back(at - text.data(), c);
    }
    return characters;
}

// Korean breaks between its words, as its readers expect, never between the syllables of one. Japanese breaks
// between its phrases: a run of kanji, katakana or digits with the hiragana that follow it (a word and its endings
// or particles), or a run of hiragana alone. Left alone, lines would break between any two of their characters.
// Chinese, with neither, breaks anywhere, as it should.
void KeepWordsWhole(PangoLayout* layout, const std::string& text) {
    const auto characters = Characters(text);
    const bool japanese = std::ranges::any_of(characters, [](const auto& c) { return IsKana(c.second); });
    PangoAttrList* attributes = nullptr;
    const auto keep = [&](std::size_t first, std::size_t last) {
        const std::size_t count = last - first;
        if (count < 2 || count > static_cast<std::size_t>(kLongestWholeWord)) return;
        if (!attributes) attributes = pango_attr_list_new();
        PangoAttribute* whole = pango_attr_allow_breaks_new(false);
        whole->start_index = static_cast<guint>(characters[first].first);
        whole->end_index = static_cast<guint>(last < characters.size() ? characters[last].first : text.size());
        pango_attr_list_insert(attributes, whole);
    };
    std::size_t word = 0;
    bool hangul = false;
    std::optional<std::size_t> phrase;
    for (std::size_t i = 0; i <= characters.size(); ++i) {
        const bool end = i == characters.size();
        const gunichar c = end ? ' ' : characters[i].second;
        if (g_unichar_isspace(c)) {
            if (hangul) keep(word, i);
            hangul = false;
            word = i + 1;
        } else {
            hangul = hangul || IsHangul(c);
        }
        if (!japanese) continue;
        const bool begins = BeginsPhrase(c);
        const bool goesOn = phrase && (IsHiragana(c) ? true : begins && !IsHiragana(characters[i - 1].second));
        if (goesOn) continue;
        if (phrase) keep(*phrase, i);
        phrase = !end && (begins || IsHiragana(c)) ? std::optional(i) : std::nullopt;
    }
    if (!attributes) return;
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
}

float Pixels(int pangoUnits) {
    return static_cast<float>(pangoUnits) / PANGO_SCALE;
}

void AppendRun(TextLayout& layout, const PangoGlyphItem& run, Vec2& pen, const MarkedText& marked,
               const TextRequest& request) {
    PangoFont* font = run.item->analysis.font;
    const bool colored = glyphs::IsColored(font);
    for (int i = 0; i < run.glyphs->num_glyphs; i++) {
        const PangoGlyphInfo& info = run.glyphs->glyphs[i];
        const int at = run.item->offset + run.glyphs->log_clusters[i];
        const MarkedText::Span& span = marked.SpanAt(at);
        // Kana keep the face beside Han, so that a Japanese line is of one weight.
        const gunichar c = g_utf8_get_char_validated(marked.plain.data() + at, marked.plain.size() - at);
        const bool asDrawn = IsHan(c) || IsKana(c);
        const float growth = (request.bold || span.bold) && !asDrawn ? request.size * kBoldGrowth : 0;
        if (const Sprite fill = glyphs::Glyph(font, info.glyph, growth)) {
            const bool outlined = request.outlineWidth > 0 && !colored;
            layout.glyphs.push_back(
                {fill, outlined ? glyphs::Glyph(font, info.glyph, growth + request.outlineWidth) : Sprite(),
                 pen + Vec2(Pixels(info.geometry.x_offset), -Pixels(info.geometry.y_offset)),
                 colored ? Color{1, 1, 1, 1} : span.color});
        }
        pen.x += Pixels(info.geometry.width);
    }
}

/// Hashes what `TextRequest::operator==` compares.
struct RequestHash {
    std::size_t operator()(const TextRequest& request) const {
        // Equal sizes hash alike, 0 and -0 among them.
        const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value + 0.0f); };
        std::size_t hash = std::hash<std::string_view>()(request.text);
        const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
        mix(std::hash<std::string_view>()(request.font.Name()));
        mix(bits(request.size));
        mix(bits(request.lineSpacing));
        mix(bits(request.wrapWidth));
        mix(bits(request.outlineWidth));
        mix(static_cast<std::size_t>(request.anchor) << 2 | request.bold << 1 | request.richText);
        return hash;
    }
};

/// The layouts of the requests asked for last, within a bound on their memory. Measuring a text in a layout group
/// asks for it in every frame in which the group lays out, and a chat holds many.
class KeptLayouts {
public:
    static constexpr std::size_t kMostBytes = 4 << 20;

    std::shared_ptr<const TextLayout> Find(const TextRequest& request) {
        const std::scoped_lock lock(mutex);
        const auto found = index.find(std::cref(request));
        if (found == index.end()) return nullptr;
        order.splice(order.begin(), order, found->second);
        return found->second->layout;
    }

    std::shared_ptr<const TextLayout> Add(const TextRequest& request, std::shared_ptr<const TextLayout> layout) {
        const std::scoped_lock lock(mutex);
        // Another thread may have laid the same text out meanwhile.
        if (const auto found = index.find(std::cref(request)); found != index.end()) return found->second->layout;
        Entry& entry = order.emplace_front(request, std::move(layout));
        entry.bytes = sizeof(Entry) + kOverhead + entry.request.text.capacity() + entry.request.font.Name().capacity() +
                      entry.layout->glyphs.capacity() * sizeof(TextLayout::Glyph);
        bytes += entry.bytes;
        index.emplace(std::cref(entry.request), order.begin());
        while (bytes > kMostBytes && order.size() > 1) {
            bytes -= order.back().bytes;
            index.erase(std::cref(order.back().request));
            order.pop_back();
        }
        return entry.layout;
    }

private:
    /// What the list and the index spend on an entry besides it.
    static constexpr std::size_t kOverhead = 64;

    struct Entry {
        Entry(TextRequest request, std::shared_ptr<const TextLayout> layout)
            : request(std::move(request)), layout(std::move(layout)) {}

        TextRequest request;
        std::shared_ptr<const TextLayout> layout;
        std::size_t bytes = 0;
    };

    struct Same {
        bool operator()(const TextRequest& a, const TextRequest& b) const { return a == b; }
    };

    std::mutex mutex;
    /// The most recently asked first.
    std::list<Entry> order;
    std::unordered_map<std::reference_wrapper<const TextRequest>, std::list<Entry>::iterator, RequestHash, Same> index;
    std::size_t bytes = 0;
};

}  // namespace

Vec2 AnchorPoint(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    return {index % 3 * 0.5f, 1 - index / 3 * 0.5f};
}

TextLayout TextLayout::Of(const TextRequest& request) {
    TextLayout layout;
    if (request.text.empty() || request.size <= 0) return layout;
    const MarkedText marked = request.richText ? MarkedText::Parse(request.text) : MarkedText{request.text};
    const std::string families = fmt::format("{}{}{},M PLUS 2,Noto Sans CJK SC", request.font.Name(),
                                             request.font ? "," : "", Font::BuiltIn().Name());
    const glyphs::Layout pango = glyphs::NewLayout(marked.plain, families, request.size);
    if (request.wrapWidth > 0) pango_layout_set_width(pango.get(), static_cast<int>(request.wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(pango.get(), PANGO_WRAP_WORD_CHAR);
    if (request.wrapWidth > 0) KeepWordsWhole(pango.get(), marked.plain);

    const int lineCount = pango_layout_get_line_count(pango.get());
    const float lineStep = request.size * kLineHeight * request.lineSpacing;
    const Vec2 anchor = AnchorPoint(request.anchor);
    layout.size.y = request.size * kLineHeight + (lineCount - 1) * lineStep;
    for (int i = 0; i < lineCount; i++) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(pango.get(), i);
        PangoRectangle extent;
        pango_layout_line_get_extents(line, nullptr, &extent);
        layout.size.x = std::max(layout.size.x, Pixels(extent.width));
        Vec2 pen(-Pixels(extent.width) * anchor.x,
                 layout.size.y * (1 - anchor.y) - request.size * kBaseline - i * lineStep);
        for (const GSList* run = line->runs; run; run = run->next) {
            AppendRun(layout, *static_cast<const PangoGlyphItem*>(run->data), pen, marked, request);
        }
    }
    return layout;
}

std::shared_ptr<const TextLayout> TextLayout::Kept(const TextRequest& request) {
    // Glyph pictures outlive every world, and so may the layouts that show them.
    static KeptLayouts kept;
    if (std::shared_ptr<const TextLayout> found = kept.Find(request)) return found;
    return kept.Add(request, std::make_shared<const TextLayout>(Of(request)));
}

void TextLayout::AppendTo(std::vector<Vertex>& triangles, Vec2 anchor, float scale, Color color,
                          Color outlineColor) const {
    const auto append = [&](Sprite sprite, Vec2 position, Color tint) {
        const Vec2 low = anchor + (position - sprite.Pivot() * sprite.Size()) * scale;
        AppendQuad(triangles, sprite, low, low + sprite.Size() * scale, tint);
    };
    // Outlines overlap each other and lie under the glyphs, so they fade faster or they would show through.
    outlineColor.a *= color.a * color.a;
    for (const Glyph& glyph : glyphs) {
        if (glyph.outline) append(glyph.outline, glyph.position, outlineColor);
    }
    for (const Glyph& glyph : glyphs) {
        Color tint = glyph.color.value_or(color);
        if (glyph.color) tint.a *= color.a;
        append(glyph.fill, glyph.position, tint);
    }
}

}  // namespace engine

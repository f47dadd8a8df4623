#include "engine/render/text_layout.h"

#include <pango/pango.h>

#include "engine/assets/glyphs.h"

namespace engine {
namespace {

// In font sizes. Every line has the same height whatever fonts it falls back to, with capitals in its middle.
constexpr float kLineHeight = 1.2f;
constexpr float kBaseline = 0.95f;
// The face is bold already, so bold text is the same glyphs grown a little.
constexpr float kBoldGrowth = 0.025f;

float Pixels(int pangoUnits) {
    return static_cast<float>(pangoUnits) / PANGO_SCALE;
}

void AppendRun(TextLayout& layout, const PangoGlyphItem& run, Vec2& pen, const MarkedText& marked,
               const TextRequest& request) {
    PangoFont* font = run.item->analysis.font;
    const bool colored = glyphs::IsColored(font);
    for (int i = 0; i < run.glyphs->num_glyphs; i++) {
        const PangoGlyphInfo& info = run.glyphs->glyphs[i];
        const MarkedText::Span& span = marked.SpanAt(run.item->offset + run.glyphs->log_clusters[i]);
        const float growth = request.bold || span.bold ? request.size * kBoldGrowth : 0;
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

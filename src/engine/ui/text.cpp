/*
 * Measures a text and turns it into triangles by way of TextRequest, which gathers what shapes a
 * layout. Drawing and caret both take their size from UsedFontSize, so they agree under best fit,
 * while the preferred sizes keep to `fontSize`.
 */
#include "engine/ui/text.h"

#include <typeinfo>

namespace engine {

ENGINE_COMPONENT(Text);

TextRequest Text::Request(float size) const {
    // A wrap width of 0 means that nothing wraps.
    return {text, font, size, bold, richText, alignment, lineSpacing, wrap ? LocalRect().Size().x : 0, outlineWidth};
}

float Text::PreferredWidth() const {
    TextRequest request = Request(fontSize);
    request.wrapWidth = 0;
    return TextLayout::Kept(request)->size.x;
}

float Text::PreferredHeight() const {
    return layout.Of(Request(fontSize)).size.y;
}

float Text::UsedFontSize() const {
    if (!bestFit) return fontSize;
    const Vec2 room = LocalRect().Size();
    // The room is compared apart from the request, which holds the width only when wrapping and
    // never the height.
    if (fit.request == Request(fontSize) && fit.limits == Vec3(room, minFontSize)) return fit.size;

    fit = {Request(fontSize), Vec3(room, minFontSize), fontSize};
    while (fit.size > minFontSize) {
        const Vec2 size = layout.Of(Request(fit.size)).size;
        if (size.x <= room.x && size.y <= room.y) break;
        // Sizes stay whole numbers on the way down, as in 28, 26, 24, 22, until the minimum, which
        // is taken without measuring. A `fontSize` already below the minimum is used unchanged.
        fit.size = std::max(std::floor(fit.size * 0.95f), minFontSize.Get());
    }
    return fit.size;
}

float Text::CaretX(std::size_t bytes) const {
    TextRequest request = Request(UsedFontSize());
    request.wrapWidth = 0;
    // The whole text is measured before the cut, because its full width decides where the line
    // starts.
    const float whole = TextLayout::Kept(request)->size.x;
    request.text.resize(std::min(bytes, request.text.size()));
    const Rect area = LocalRect();
    const float start = area.min.x + (area.Size().x - whole) * AnchorPoint(alignment).x;
    return start + TextLayout::Kept(request)->size.x;
}

bool Text::ListInputs(MeshInputs& inputs) const {
    // A kind of text of its own may draw from more than these.
    if (typeid(*this) != typeid(Text)) return false;
    // Covers what Request and UsedFontSize read; a field added to either belongs here too.
    inputs << LocalRect() << text << font->Name() << fontSize << bold << alignment << wrap << lineSpacing << richText
           << bestFit << minFontSize << outlineColor << outlineWidth;
    return true;
}

void Text::Populate(std::vector<Vertex>& triangles) const {
    const Rect area = LocalRect();
    const Vec2 anchor = area.min + area.Size() * AnchorPoint(alignment);
    layout.Of(Request(UsedFontSize())).AppendTo(triangles, anchor, 1, color, outlineColor);
}

}  // namespace engine

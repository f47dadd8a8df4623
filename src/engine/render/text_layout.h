#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/font.h"
#include "engine/assets/sprite.h"
#include "engine/render/vertex.h"

namespace engine {

/// Where a text lies in its box. The column also aligns its lines.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
ENGINE_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                  "LowerLeft", "LowerCenter", "LowerRight");

/// The anchor as fractions of a box, from its bottom left.
Vec2 AnchorPoint(TextAnchor anchor);

/// A text with its `<color=#rrggbb>` and `<b>` tags taken out. Any other tag stays in the text.
struct MarkedText {
    struct Span {
        size_t begin = 0;  ///< In bytes; a span lasts until the next one.
        std::optional<Color> color;
        bool bold = false;
    };

    static MarkedText Parse(std::string_view markup);
    const Span& SpanAt(size_t byte) const;

    std::string plain;
    std::vector<Span> spans{Span{}};
};

/// Everything that decides where the glyphs of a text go. Lengths are in logical pixels.
struct TextRequest {
    std::string text;
    Font font;
    float size = 28;
    bool bold = false;
    bool richText = true;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    float lineSpacing = 1;
    float wrapWidth = 0;  ///< 0: lines break only where the text says so.
    float outlineWidth = 0;

    bool operator==(const TextRequest&) const = default;
};

/// A text as positioned glyph pictures.
struct TextLayout {
    struct Glyph {
        Sprite fill;
        Sprite outline;
        Vec2 position;  ///< From the layout's anchor point.
        std::optional<Color> color;
    };

    /// Lays the text out now.
    static TextLayout Of(const TextRequest& request);
    /// The same, laid out once for each request while it is asked for again. The process keeps the layouts of the
    /// requests asked for last, up to a bound on their memory, whichever world asks: a layout depends on the request
    /// and the installed fonts alone.
    static std::shared_ptr<const TextLayout> Kept(const TextRequest& request);

    /// Appends a quad for every outline and then one for every glyph. `color.a` fades both.
    void AppendTo(std::vector<Vertex>& triangles, Vec2 anchor, float scale, Color color, Color outlineColor) const;

    std::vector<Glyph> glyphs;
    Vec2 size{0, 0};
};

/// The layout of the request asked for last, which spares looking it up among the kept layouts while it stays.
class CachedTextLayout {
public:
    const TextLayout& Of(TextRequest wanted) {
        if (!layout || wanted != request) layout = TextLayout::Kept(request = std::move(wanted));
        return *layout;
    }

private:
    TextRequest request;
    std::shared_ptr<const TextLayout> layout;
};

}  // namespace engine

#pragma once

#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace engine {

/// A text in the world. Its sizes are logical pixels, a hundred to the unit.
class TextMesh : public Renderer {
public:
    using ChangesNoted = TextMesh;

    void Draw(Painter& painter) const override;

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("text", text);
        field("font", font);
        field("fontSize", fontSize);
        field("bold", bold);
        field("color", color);
        field("alignment", alignment);
        field("wrapWidth", wrapWidth);
        field("outlineColor", outlineColor);
        field("outlineWidth", outlineWidth);
    }

    Watched<std::string> text;
    Watched<Font> font;
    Watched<float> fontSize = 28;
    Watched<bool> bold = false;
    Watched<Color> color;
    Watched<TextAnchor> alignment = TextAnchor::MiddleCenter;  ///< The point of the text that lies on the node.
    Watched<float> wrapWidth = 0;                              ///< 0 never wraps.
    Watched<Color> outlineColor = kBlack;
    Watched<float> outlineWidth = 0;

private:
    mutable CachedTextLayout layout;
};

}  // namespace engine

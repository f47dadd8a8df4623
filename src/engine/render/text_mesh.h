#pragma once

#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace engine {

/// A text in the world. Its sizes are logical pixels, a hundred to the unit.
class TextMesh : public Renderer {
public:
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

    std::string text;
    Font font;
    float fontSize = 28;
    bool bold = false;
    Color color;
    TextAnchor alignment = TextAnchor::MiddleCenter;  ///< The point of the text that lies on the node.
    float wrapWidth = 0;                              ///< 0 never wraps.
    Color outlineColor = kBlack;
    float outlineWidth = 0;

private:
    mutable CachedTextLayout layout;
};

}  // namespace engine

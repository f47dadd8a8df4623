#pragma once

#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

/// A text in the node's rectangle. It may hold `<color=#rrggbb>` and `<b>` tags, unless `richText` is off: then it
/// shows every character as it stands, as a player's name or a chat line must be shown.
class Text : public Graphic {
public:
    using ChangesNoted = Text;

    /// The width of the text at `fontSize` when nothing wraps.
    float PreferredWidth() const;
    /// The height of the text at `fontSize` in the rectangle's width.
    float PreferredHeight() const;
    /// `fontSize`, or less with `bestFit`.
    float UsedFontSize() const;
    /// Where, across the rectangle, a caret after the first `bytes` of a one-line text stands.
    float CaretX(std::size_t bytes) const;

    void Fields(auto& field) {
        Graphic::Fields(field);
        field("text", text);
        field("font", font);
        field("fontSize", fontSize);
        field("bold", bold);
        field("alignment", alignment);
        field("wrap", wrap);
        field("lineSpacing", lineSpacing);
        field("richText", richText);
        field("bestFit", bestFit);
        field("minFontSize", minFontSize);
        field("outlineColor", outlineColor);
        field("outlineWidth", outlineWidth);
    }

    Watched<std::string> text;
    Watched<Font> font;
    Watched<float> fontSize = 28;
    Watched<bool> bold = false;
    Watched<TextAnchor> alignment = TextAnchor::MiddleCenter;
    Watched<bool> wrap = false;
    Watched<float> lineSpacing = 1;
    Watched<bool> richText = true;
    /// Shrinks the text until it fits the rectangle, but not below `minFontSize`. Otherwise it overflows.
    Watched<bool> bestFit = false;
    Watched<float> minFontSize = 10;
    Watched<Color> outlineColor = kBlack;
    Watched<float> outlineWidth = 0;

private:
    /// The last best fit, and what it was worked out for.
    struct Fit {
        TextRequest request;
        Vec3 limits{};
        float size = 0;
    };

    void Populate(std::vector<Vertex>& triangles) const override;
    bool ListInputs(MeshInputs& inputs) const override;
    TextRequest Request(float size) const;

    mutable CachedTextLayout layout;
    mutable Fit fit;
};

}  // namespace engine

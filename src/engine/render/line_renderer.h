#pragma once

#include "engine/animation/curve.h"
#include "engine/render/renderer.h"

namespace engine {

/// A ribbon through a list of points. Width, colour and picture run from 0 at the first point to 1 at the last.
class LineRenderer : public Renderer {
public:
    using ChangesNoted = LineRenderer;

    void Draw(Painter& painter) const override;

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("points", points);
        field("useWorldSpace", useWorldSpace);
        field("sprite", sprite);
        field("widthMultiplier", widthMultiplier);
        field("widthCurve", widthCurve);
        field("colorGradient", colorGradient);
    }

    Watched<List<Vec3>> points;
    Watched<bool> useWorldSpace = false;
    /// Without one, the material's "_MainTex" is drawn, which can repeat and scroll.
    Watched<Sprite> sprite;
    Watched<float> widthMultiplier = 0.1f;
    Watched<Curve> widthCurve;
    Watched<Gradient> colorGradient;
};

}  // namespace engine

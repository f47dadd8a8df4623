#pragma once

#include "engine/animation/curve.h"
#include "engine/assets/sprite.h"
#include "engine/render/renderer.h"

namespace engine {

/// A ribbon along the way that its node has lately come. Width and colour run from 0 at the head to 1 at the tail.
class TrailRenderer : public Renderer {
public:
    void Clear() { points.clear(); }
    int PointCount() const { return static_cast<int>(points.size()); }

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("sprite", sprite);
        field("time", time);
        field("widthMultiplier", widthMultiplier);
        field("widthCurve", widthCurve);
        field("colorGradient", colorGradient);
    }

    Sprite sprite;  ///< Stretched along the ribbon, its left edge at the head; plain white when there is none.
    float time = 0.3f;
    float widthMultiplier = 0.2f;
    Curve widthCurve;
    Gradient colorGradient;

private:
    struct Point {
        Vec2 position;
        double time;  ///< A double, which a few days of play leave as fine as a frame.
    };

    void OnEnable() override;
    void Animate() override;
    void Draw(Painter& painter) const override;

    std::vector<Point> points;  ///< Oldest first.
};

}  // namespace engine

/*
 * Draws a line through its points as one ribbon, each ribbon point carrying a width, a colour and
 * its share `u` of the whole length. The length is measured first, because every share is a
 * fraction of it.
 */
#include "engine/render/line_renderer.h"

#include "engine/render/painter.h"

namespace engine {

ENGINE_COMPONENT(LineRenderer);

void LineRenderer::Draw(Painter& painter) const {
    float length = 0;
    for (int i = 1; i < points->Count(); i++) length += glm::distance(Vec2(points.Get()[i - 1]), Vec2(points.Get()[i]));
    // Covers no points, a single one and points that all coincide, so the code below can read the
    // first point and divide by the length.
    if (length <= 0) return;

    // Long segments are divided, or the keys of the width and the colour that lie within them would be lost.
    constexpr float kStepsInAll = 32;
    const bool varies =
        !widthCurve->IsEmpty() || colorGradient->colorKeys.Count() > 2 || colorGradient->alphaKeys.Count() > 1;
    std::vector<Painter::RibbonPoint> ribbon;
    const auto add = [&](Vec2 position, float u) {
        const float width = widthMultiplier * (widthCurve->IsEmpty() ? 1 : widthCurve->Evaluate(u));
        ribbon.push_back({position, width, colorGradient->Evaluate(u), u});
    };
    add(points.Get()[0], 0);
    for (int i = 1; i < points->Count(); i++) {
        const float start = ribbon.back().u;
        const float share = glm::distance(Vec2(points.Get()[i - 1]), Vec2(points.Get()[i])) / length;
        // A segment with a quarter of the length gets 8 steps if something varies, otherwise 1.
        // Coinciding neighbours get 0 and add nothing.
        const int steps = static_cast<int>(std::ceil(share * (varies ? kStepsInAll : 1)));
        for (int step = 1; step <= steps; step++) {
            const float t = static_cast<float>(step) / steps;
            add(Lerp(points.Get()[i - 1], points.Get()[i], t), start + share * t);
        }
    }
    if (useWorldSpace) painter.UseWorldSpace();
    painter.Ribbon(sprite, ribbon);
}

}  // namespace engine

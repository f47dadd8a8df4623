/*
 * Notes the node's position as it moves, forgets positions older than `time`, and draws a ribbon
 * through the rest.
 */
#include "engine/animation/trail_renderer.h"

#include "engine/render/painter.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

constexpr float kShortestStep = 0.02f;

}  // namespace

ENGINE_COMPONENT(TrailRenderer);

void TrailRenderer::OnEnable() {
    // Without this the ribbon would join the old place to the new one.
    Clear();
    SetAnimating(World::Draws());
}

void TrailRenderer::Animate() {
    const double now = Time::Now();
    // Once a resting node's points have all expired, a single fresh one is added, too few to draw.
    std::erase_if(points, [&](const Point& point) { return static_cast<float>(now - point.time) > time; });
    const Vec2 here = OwnNode().Position();
    if (points.empty() || glm::distance(points.back().position, here) > kShortestStep) points.push_back({here, now});
}

void TrailRenderer::Draw(Painter& painter) const {
    if (points.size() < 2) return;
    std::vector<Painter::RibbonPoint> ribbon;
    for (auto point = points.rbegin(); point != points.rend(); ++point) {
        // Three points give 0, 0.5 and 1; the check for two points keeps the divisor above zero.
        const float along = static_cast<float>(ribbon.size()) / static_cast<float>(points.size() - 1);
        const float width = widthMultiplier * (widthCurve.IsEmpty() ? 1 : widthCurve.Evaluate(along));
        ribbon.push_back({point->position, width, colorGradient.Evaluate(along), along});
    }
    painter.UseWorldSpace();
    painter.Ribbon(sprite, ribbon);
}

}  // namespace engine

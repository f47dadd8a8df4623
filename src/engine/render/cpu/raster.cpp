#include "engine/render/cpu/raster.h"

namespace engine::cpu {
namespace {

/// Corners further than this many pixels from the target are brought in, so that the edges' sums stay within 64 bits;
/// what lies there is never drawn.
constexpr double kFarthest = 1 << 22;

std::int64_t FloorDivide(std::int64_t numerator, std::int64_t denominator) {
    std::int64_t quotient = numerator / denominator;
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) quotient--;
    return quotient;
}

std::int64_t CeilDivide(std::int64_t numerator, std::int64_t denominator) {
    return -FloorDivide(-numerator, denominator);
}

}  // namespace

TriangleSetup::TriangleSetup(const FrameVertex* corners, const PixelRect& viewport) {
    const glm::dvec2 origin(viewport.low);
    const glm::dvec2 size(viewport.high - viewport.low);
    glm::dvec2 at[3];
    for (int k = 0; k < 3; k++) {
        const glm::dvec2 position(corners[k].positionAndUv.x, corners[k].positionAndUv.y);
        if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
        at[k] = glm::clamp(origin + position * size, -kFarthest, kFarthest);
    }

    // Where each pixel centre lies between the corners, from the corners as they are.
    const double area = (at[1].x - at[0].x) * (at[2].y - at[0].y) - (at[2].x - at[0].x) * (at[1].y - at[0].y);
    if (!(std::abs(area) > 1e-12)) return;
    const glm::dvec2 e1 = at[1] - at[0];
    const glm::dvec2 e2 = at[2] - at[0];
    // weight1 = ((p - a0) x e2) / area, weight2 = (e1 x (p - a0)) / area
    const glm::dvec3 w1(e2.y / area, -e2.x / area, (e2.x * at[0].y - e2.y * at[0].x) / area);
    const glm::dvec3 w2(-e1.y / area, e1.x / area, (e1.y * at[0].x - e1.x * at[0].y) / area);
    plane1 = Vec3(w1);
    plane2 = Vec3(w2);

    // Which pixels it covers, from the corners snapped.
    glm::i64vec2 fixed[3];
    for (int k = 0; k < 3; k++) {
        fixed[k] = glm::i64vec2(static_cast<std::int64_t>(std::llround(at[k].x * kSubpixels)),
                                static_cast<std::int64_t>(std::llround(at[k].y * kSubpixels)));
    }
    const std::int64_t twice = (fixed[1].x - fixed[0].x) * (fixed[2].y - fixed[0].y) -
                               (fixed[2].x - fixed[0].x) * (fixed[1].y - fixed[0].y);
    if (twice == 0) return;
    // Counter-clockwise, so that the inside is on the left of every edge.
    if (twice < 0) std::swap(fixed[1], fixed[2]);
    for (int k = 0; k < 3; k++) {
        const glm::i64vec2 from = fixed[k];
        const glm::i64vec2 to = fixed[(k + 1) % 3];
        Edge& edge = edges[k];
        edge.a = -(to.y - from.y);
        edge.b = to.x - from.x;
        edge.c = -(edge.a * from.x + edge.b * from.y);
        // Of two triangles that share the edge, each sees it the other way round, so exactly one takes its centres:
        // as GL takes them with its origin at the bottom left, the one that lies to its right or above it.
        edge.takesTies = edge.a > 0 || (edge.a == 0 && edge.b > 0);
    }

    glm::i64vec2 low = glm::min(fixed[0], glm::min(fixed[1], fixed[2]));
    glm::i64vec2 high = glm::max(fixed[0], glm::max(fixed[1], fixed[2]));
    // The pixels whose centres may lie within.
    const glm::ivec2 first(FloorDivide(low.x - kSubpixels / 2, kSubpixels), FloorDivide(low.y - kSubpixels / 2, kSubpixels));
    const glm::ivec2 last(CeilDivide(high.x - kSubpixels / 2, kSubpixels), CeilDivide(high.y - kSubpixels / 2, kSubpixels));
    bounds = {first, last + 1};
    empty = bounds.IsEmpty();
}

std::pair<int, int> TriangleSetup::Span(int y, int low, int high) const {
    std::int64_t first = low;
    std::int64_t end = high;
    const std::int64_t centreY = static_cast<std::int64_t>(y) * kSubpixels + kSubpixels / 2;
    for (const Edge& edge : edges) {
        // The edge at the centre of pixel x of the row is step * x + start, and the centre is inside where that is at
        // least `least`.
        const std::int64_t start = edge.a * (kSubpixels / 2) + edge.b * centreY + edge.c;
        const std::int64_t step = edge.a * kSubpixels;
        const std::int64_t least = edge.takesTies ? 0 : 1;
        if (step > 0) {
            first = std::max(first, CeilDivide(least - start, step));
        } else if (step < 0) {
            end = std::min(end, FloorDivide(least - start, step) + 1);
        } else if (start < least) {
            return {low, low};
        }
    }
    if (end <= first) return {low, low};
    return {static_cast<int>(first), static_cast<int>(end)};
}

}  // namespace engine::cpu

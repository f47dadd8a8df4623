#pragma once

#include <array>
#include <cmath>
#include <span>

#include <gtest/gtest.h>

#include "engine/render/cpu/shaders.h"
#include "support/random_pixels.h"

namespace engine::cpu {

/// The two triangles of a quad `extent` pixels across with its lower left corner at `place` on a target of
/// `targetSize`, turned by `turn` degrees about its middle, with uv from (0, 0) to (1, 1); `fill` gives each corner the
/// rest, by its corner of the picture.
template <class Fill>
std::array<FrameVertex, 6> TurnedQuad(glm::dvec2 place, glm::dvec2 extent, double turn, glm::ivec2 targetSize,
                                      Fill fill) {
    const glm::dvec2 middle = place + extent * 0.5;
    const double angle = turn * 3.14159265358979 / 180;
    const auto corner = [&](int x, int y) {
        const glm::dvec2 offset = (glm::dvec2(x, y) - 0.5) * extent;
        const glm::dvec2 turned(offset.x * std::cos(angle) - offset.y * std::sin(angle),
                                offset.x * std::sin(angle) + offset.y * std::cos(angle));
        const glm::dvec2 at = (middle + turned) / glm::dvec2(targetSize);
        FrameVertex vertex{};
        vertex.positionAndUv =
            Vec4(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(x), static_cast<float>(y));
        fill(vertex, x, y);
        return vertex;
    };
    return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
}

/// A batch of a counterpart's shader to draw over a target, within `clip`: its corners, its numbers and its textures
/// in the order of the shader's face, and whether the grid mask may reach it.
struct CounterpartBatch {
    std::span<const FrameVertex> corners;
    PixelRect clip;
    std::span<const Vec4> values;
    std::span<const BatchLook::Sampled> textures;
    bool masked = false;
};

/// Draws the batch over `beneath`, the whole of it the viewport, with the counterpart's quick way and pixel by pixel,
/// as its shader is written, and checks that both give the same pixels; gives the second.
inline Image DrawnAsStepwise(const Counterpart& counterpart, const CounterpartBatch& batch, const Image& beneath) {
    const auto drawn = [&](void (*draw)(const TriangleJob&)) {
        Image target(beneath.Size());
        target.CopyFrom(beneath, beneath.Whole());
        draw({.target = &target,
              .viewport = target.Whole(),
              .clip = batch.clip,
              .vertices = batch.corners,
              .reach = {},
              .inputs = {&counterpart.Face(batch.masked), batch.values, batch.textures},
              .masked = batch.masked});
        return target;
    };
    const Image quick = drawn(counterpart.draw);
    Image stepwise = drawn(counterpart.stepwise);
    EXPECT_TRUE(SamePixels(stepwise, quick));
    return stepwise;
}

}  // namespace engine::cpu

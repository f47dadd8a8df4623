/*
 * Recolours the vertices of a whole text by where each lies between its lowest and highest
 * position along one axis, with the result rounded to 8-bit steps.
 */
#include "core/presentation/text/text_gradient.h"

namespace core {

ENGINE_COMPONENT(TextGradient);

namespace {

float ToEightBits(float channel) {
    return std::nearbyint(engine::Clamp01(channel) * 255) / 255;
}

}  // namespace

void TextGradient::ModifyMesh(std::vector<engine::Vertex>& triangles) {
    if (direction == Direction::None || triangles.size() < 3) return;
    const int axis = direction == Direction::Horizon ? 0 : 1;
    const auto along = [axis](const engine::Vertex& vertex) { return vertex.position[axis]; };
    const auto [first, last] = std::ranges::minmax(triangles, {}, along);
    const float length = along(last) - along(first);
    for (engine::Vertex& vertex : triangles) {
        // A text with no extent along the axis takes the gradient's start colour, which avoids
        // dividing by zero.
        const Color color = gradientColor.Evaluate(length > 0 ? (along(vertex) - along(first)) / length : 0);
        vertex.color = {ToEightBits(color.r), ToEightBits(color.g), ToEightBits(color.b), ToEightBits(color.a)};
    }
}

}  // namespace core

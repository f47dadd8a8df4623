#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/vertex.h"

namespace engine {

class Material;

/// A frame, or the contents of a render texture, as plain data that does not depend on a resolution: triangles from
/// back to front, with positions from (0, 0) at the bottom left of the target to (1, 1).
struct DrawList {
    /// Left, bottom, right and top of the part of the target that may be drawn on.
    using Clip = Vec4;
    static constexpr Clip kWholeTarget{0, 0, 1, 1};

    /// Consecutive vertices with one material and clip.
    struct Command {
        std::shared_ptr<const Material> material;
        Clip clip = kWholeTarget;
        size_t first = 0;
        size_t count = 0;
    };

    /// Starts again from a plain colour, keeping the memory.
    void Clear(Color color) {
        background = color;
        vertices.clear();
        commands.clear();
    }

    /// The least rectangle that holds every vertex.
    Rect Bounds() const {
        Rect bounds{{1, 1}, {0, 0}};
        for (const Vertex& vertex : vertices) {
            bounds = {glm::min(bounds.min, Vec2(vertex.position)), glm::max(bounds.max, Vec2(vertex.position))};
        }
        return bounds;
    }

    Color background{0, 0, 0, 0};
    std::vector<Vertex> vertices;
    std::vector<Command> commands;
};

}  // namespace engine

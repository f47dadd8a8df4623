#pragma once

#include <span>

#include "engine/render/draw_list.h"

namespace engine {

/// What a renderer draws with. Positions are in the node's space unless `UseWorldSpace` was called.
class Painter {
public:
    /// A point on the middle line of a ribbon.
    struct RibbonPoint {
        Vec2 position{};
        float width = 0;
        Color color;
        float u = 0;  ///< The picture runs along the ribbon from left to right.
    };

    /// `worldToTarget` maps what is seen to the square from (0, 0) to (1, 1).
    Painter(DrawList& list, const Affine& worldToTarget) : list(list), worldToTarget(worldToTarget) {}

    /// Starts on another renderer. `clip` is in world space.
    void Begin(const Affine& toWorld, std::shared_ptr<const Material> material,
               std::optional<Rect> clip = std::nullopt);
    void UseWorldSpace() { toTarget = worldToTarget; }

    /// A sprite of that size, turned about its pivot. A null sprite is a plain rectangle about its middle.
    void Stamp(Sprite sprite, Vec2 position, Vec2 size, float degrees, Color color);
    void Ribbon(Sprite sprite, std::span<const RibbonPoint> points);
    /// Three vertices for each triangle.
    void Triangles(std::span<const Vertex> vertices);
    /// The same, their opacity multiplied by `alpha`.
    void Triangles(std::span<const Vertex> vertices, float alpha);
    /// The vertices that `Triangles(vertices, alpha)` adds, into `placed`.
    void Place(std::span<const Vertex> vertices, float alpha, std::vector<Vertex>& placed) const;
    /// Adds vertices that `Place` placed for this painter's renderer.
    void Placed(std::span<const Vertex> vertices);
    /// From the renderer's space to the target's.
    const Affine& Placement() const { return toTarget; }

    /// Lets `append` add triangles to a vector of vertices, which spares building them elsewhere first.
    template <class F>
    void Build(F append) {
        const size_t first = list.vertices.size();
        append(list.vertices);
        Finish(first);
    }

private:
    /// Places the vertices from `first` on and gives them a command.
    void Finish(size_t first);
    /// Gives the vertices from `first` on, placed already, a command.
    void Command(size_t first);

    DrawList& list;
    Affine worldToTarget;
    Affine toTarget;
    std::shared_ptr<const Material> material;
    DrawList::Clip clip = DrawList::kWholeTarget;
};

}  // namespace engine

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
    /// Adds `placed` as `Placed` does, for a renderer that painted exactly these vertices, with this material and
    /// clip, the last time that it painted, which `mark` tells: when that was this list's frame before, they are noted
    /// as kept, and stay where they lay if they can. `mark` is made to tell of this painting.
    void Again(DrawList::Mark& mark, std::span<const Vertex> placed);
    /// What was painted into the list from vertex `first` on, for the renderer's mark.
    DrawList::Mark MarkFrom(size_t first) const { return {list.Frame(), first, list.Written() - first}; }
    /// What was painted into the list from vertex `first` on.
    std::span<const Vertex> PaintedFrom(size_t first) const {
        return std::span(list.vertices).subspan(first, list.Written() - first);
    }
    /// How many vertices the list holds for this frame.
    size_t Written() const { return list.Written(); }
    /// From the renderer's space to the target's.
    const Affine& Placement() const { return toTarget; }
    /// From the world to the target.
    const Affine& WorldToTarget() const { return worldToTarget; }

    /// Lets `append` add triangles to a vector of vertices, which spares building them elsewhere first.
    template <class F>
    void Build(F append) {
        std::vector<Vertex>& out = Open();
        const size_t first = out.size();
        append(out);
        Close(first, true);
    }

private:
    /// Where the next vertices are written: the list itself, or where a frame of a kept list still holds vertices of
    /// the frame before past what it has painted, a buffer that `Close` writes over them.
    std::vector<Vertex>& Open();
    /// Gives the vertices written from `first` on since `Open`, whole triangles of them and placed if `place`, a
    /// command.
    void Close(size_t first, bool place);
    /// Writes `vertices` into the list at `at`, over what lies there.
    void PutAt(size_t at, std::span<const Vertex> vertices);
    /// Gives the `count` vertices from `first` on a command.
    void Command(size_t first, size_t count);

    DrawList& list;
    Affine worldToTarget;
    Affine toTarget;
    std::shared_ptr<const Material> material;
    DrawList::Clip clip = DrawList::kWholeTarget;
    bool direct = true;
};

}  // namespace engine

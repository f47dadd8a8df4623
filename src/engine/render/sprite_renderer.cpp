/*
 * Paints one sprite for a node: a plain one is stamped as a quad, a sliced or tiled one is built
 * as triangles around the pivot. What a plain quad was stamped from is remembered between calls of
 * `Draw`, in mutable members that are overwritten when any of it differs. A switch shared by all
 * sprite renderers turns that memory off.
 */
#include "engine/render/sprite_renderer.h"

#include <cstring>

#include "engine/render/painter.h"

namespace engine {

ENGINE_COMPONENT(SpriteRenderer);

namespace {

bool keepQuads = true;

}  // namespace

void SpriteRenderer::KeepQuads(bool keep) {
    keepQuads = keep;
}

void SpriteRenderer::Draw(Painter& painter) const {
    if (!sprite || color->a <= 0) return;
    const Vec2 flip(flipX ? -1 : 1, flipY ? -1 : 1);
    if (drawMode == SpriteDrawMode::Simple && !keepQuads)
        return painter.Stamp(sprite, {0, 0}, sprite->WorldSize() * flip, 0, color);
    if (drawMode == SpriteDrawMode::Simple) {
        // A sprite that stays as it was is painted again from its quad as placed, which the list may keep.
        const Stamped now{painter.Placement(), sprite, sprite->Pivot(), sprite->WorldSize() * flip, color};
        // Compared by bits, so that only the very same input counts as unchanged: 0 and -0 differ,
        // and a NaN equals itself.
        const auto same = [](const Stamped& a, const Stamped& b) {
            const auto bits = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
            return a.sprite == b.sprite && bits(a.placement, b.placement) && bits(a.pivot, b.pivot) &&
                   bits(a.size, b.size) && bits(a.color, b.color);
        };
        const bool still = stamped && same(*stamped, now);
        if (still && !placed.empty()) return painter.Again(painted, placed);
        stamped = now;
        const size_t first = painter.Written();
        painter.Stamp(sprite, {0, 0}, now.size, 0, color);
        painted = painter.MarkFrom(first);
        placed.clear();
        // The first call with some input only records `stamped`, the second also fills `placed`,
        // and the third goes through `Again`. A sprite that moves in every frame never pays for
        // the copy.
        if (still) {
            const std::span<const Vertex> quad = painter.PaintedFrom(first);
            placed.assign(quad.begin(), quad.end());
        }
        return;
    }

    painter.Build([&](std::vector<Vertex>& triangles) {
        const size_t first = triangles.size();
        const Vec2 low = -size.Get() * sprite->Pivot();
        AppendSliced(triangles, sprite, low, low + size.Get(), color, 1 / kPixelsPerUnit,
                     drawMode == SpriteDrawMode::Tiled);
        // Mirrors about the node, not the middle of the picture, and leaves alone the vertices
        // that were in `triangles` before.
        for (Vertex& vertex : std::span(triangles).subspan(first)) vertex.position *= Vec3(flip, 1);
    });
}

}  // namespace engine

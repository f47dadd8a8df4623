#include "engine/render/sprite_renderer.h"

#include "engine/render/painter.h"

namespace engine {

ENGINE_COMPONENT(SpriteRenderer);

void SpriteRenderer::Draw(Painter& painter) const {
    if (!sprite || color.a <= 0) return;
    const Vec2 flip(flipX ? -1 : 1, flipY ? -1 : 1);
    if (drawMode == SpriteDrawMode::Simple) return painter.Stamp(sprite, {0, 0}, sprite.WorldSize() * flip, 0, color);

    painter.Build([&](std::vector<Vertex>& triangles) {
        const size_t first = triangles.size();
        const Vec2 low = -size * sprite.Pivot();
        AppendSliced(triangles, sprite, low, low + size, color, 1 / kPixelsPerUnit, drawMode == SpriteDrawMode::Tiled);
        for (Vertex& vertex : std::span(triangles).subspan(first)) vertex.position *= Vec3(flip, 1);
    });
}

}  // namespace engine

/*
 * Lays the text out in logical pixels through a cached layout and appends its quads in world
 * units; the colors are no part of the request, so changing one alone reuses the layout.
 */
#include "engine/render/text_mesh.h"

#include "engine/render/painter.h"

namespace engine {

ENGINE_COMPONENT(TextMesh);

void TextMesh::Draw(Painter& painter) const {
    // Rich text is left at the request's default, which is on, so tags in `text` are read.
    const TextLayout& glyphs = layout.Of({.text = text,
                                          .font = font,
                                          .size = fontSize,
                                          .bold = bold,
                                          .anchor = alignment,
                                          .wrapWidth = wrapWidth,
                                          .outlineWidth = outlineWidth});
    painter.Build([&](std::vector<Vertex>& triangles) {
        glyphs.AppendTo(triangles, {0, 0}, 1 / kPixelsPerUnit, color, outlineColor);
    });
}

}  // namespace engine

#pragma once

#include <vector>

#include "engine/assets/sprite.h"

namespace engine {

/// One corner of a triangle.
struct Vertex {
    Vec3 position{0, 0, 0};
    /// Within the picture, from (0, 0) at its bottom left to (1, 1), wherever an atlas puts it.
    Vec2 uv{0, 0};
    Color color{1, 1, 1, 1};
    /// The triangle's picture. Without one it shows the material's "_MainTex", or plain colour.
    Sprite sprite;
    /// Free channels for shaders.
    Vec3 normal{0, 0, 0};
    Vec4 uv1{0, 0, 0, 0};
    Vec4 uv3{0, 0, 0, 0};
};

/// Appends the two triangles of an upright rectangle.
void AppendQuad(std::vector<Vertex>& triangles, Sprite sprite, Vec2 low, Vec2 high, Color color, Vec2 uvLow = {0, 0},
                Vec2 uvHigh = {1, 1});

/// Appends a nine-slice rectangle. `borderScale` is the length of one of the sprite's logical pixels; the borders
/// shrink when they do not fit. With `tiled`, the middle repeats instead of stretching.
void AppendSliced(std::vector<Vertex>& triangles, Sprite sprite, Vec2 low, Vec2 high, Color color, float borderScale,
                  bool tiled = false);

}  // namespace engine

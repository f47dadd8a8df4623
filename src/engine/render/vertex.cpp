/*
 * Builds rectangles as plain lists of triangles, six vertices to a quad with no sharing. A
 * nine-slice rectangle is cut along each axis on its own, and each pairing of a row with a column
 * becomes one quad, so the tiling and shrinking of borders are worked out in one dimension only.
 */
#include "engine/render/vertex.h"

namespace engine {
namespace {

/// A stretch of one axis of a nine-slice rectangle, and the stretch of the picture that it shows.
struct Slice {
    float from, to;
    float uvFrom, uvTo;
};

/// `size`, `near` and `far` are the picture's length and its two borders, in the units of `from` and `to`.
std::vector<Slice> Slices(float from, float to, float size, float near, float far, bool tiled) {
    // Borders that do not fit shrink in proportion: 10 and 30 over a length of 20 become 5 and 15,
    // which leaves no middle. They still show their whole part of the picture.
    const float shrink = near + far > to - from ? (to - from) / (near + far) : 1;
    const Slice middle{from + near * shrink, to - far * shrink, near / size, 1 - far / size};
    const float tile = size - near - far;

    std::vector<Slice> slices;
    if (near > 0) slices.push_back({from, middle.from, 0, middle.uvFrom});
    if (tiled && tile > 0) {
        // The margin keeps rounding from adding a sliver after the last whole tile.
        for (float at = middle.from; at < middle.to - tile * 1e-3f; at += tile) {
            const float length = std::min(tile, middle.to - at);
            // A cut tile shows only its share: with size 30, borders of 10 and a middle from 10 to
            // 35, the last runs from 30 to 35 and ends at uv 1/2, not 2/3.
            slices.push_back({at, at + length, middle.uvFrom, middle.uvFrom + length / size});
        }
    } else if (middle.to > middle.from) {
        slices.push_back(middle);
    }
    if (far > 0) slices.push_back({middle.to, to, middle.uvTo, 1});
    return slices;
}

}  // namespace

void AppendQuad(std::vector<Vertex>& triangles, Sprite sprite, Vec2 low, Vec2 high, Color color, Vec2 uvLow,
                Vec2 uvHigh) {
    // Both triangles wind clockwise with y up, as long as `low` is below and left of `high`.
    constexpr std::pair<bool, bool> kCorners[] = {{false, false}, {false, true}, {true, true},
                                                  {true, true},   {true, false}, {false, false}};
    for (const auto& [right, top] : kCorners) {
        triangles.push_back({{right ? high.x : low.x, top ? high.y : low.y, 0},
                             {right ? uvHigh.x : uvLow.x, top ? uvHigh.y : uvLow.y},
                             color,
                             sprite});
    }
}

void AppendSliced(std::vector<Vertex>& triangles, Sprite sprite, Vec2 low, Vec2 high, Color color, float borderScale,
                  bool tiled) {
    if (high.x <= low.x || high.y <= low.y) return;
    if (!sprite || borderScale <= 0) return AppendQuad(triangles, sprite, low, high, color);
    const Vec2 size = sprite.Size() * borderScale;
    const Border border = sprite.Borders();
    const auto columns = Slices(low.x, high.x, size.x, border.left * borderScale, border.right * borderScale, tiled);
    // Rows run upwards, so the bottom border is the near one.
    for (const Slice& y : Slices(low.y, high.y, size.y, border.bottom * borderScale, border.top * borderScale, tiled)) {
        for (const Slice& x : columns) {
            AppendQuad(triangles, sprite, {x.from, y.from}, {x.to, y.to}, color, {x.uvFrom, y.uvFrom},
                       {x.uvTo, y.uvTo});
        }
    }
}

}  // namespace engine

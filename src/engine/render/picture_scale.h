#pragma once

#include <map>
#include <optional>
#include <span>
#include <utility>

#include "engine/assets/picture.h"

namespace engine {

/// How finely the pictures of a frame of this many pixels are rasterised: the pixels that a logical pixel of the UI
/// covers, in steps, so that dragging a window's corner does not rasterise everything again at every pixel.
float ScreenScaleOf(glm::ivec2 frameSize);

/// Whether the picture is large: it is then rasterised on its own at steps of its own, rather than at the levels that
/// small pictures share.
bool IsLarge(const Picture& picture);

/// The resolution at which a picture that is not large is rasterised for a sprite drawn at `density` pixels a logical
/// pixel along each of its axes: a level, each twice the resolution of the one below, and its scale.
struct PictureLevel {
    int level = 0;
    float scale = 1;
};
PictureLevel LevelFor(const Picture& picture, Vec2 density, float screenScale);

/// The least scale at which a large picture drawn at `density` is sharp enough: one already rasterised at that scale
/// or finer serves.
float LargeScaleFor(Vec2 density, float screenScale);

/// Large pictures as a renderer keeps them, by picture and the scale that each was rasterised at.
template <typename Kept>
using LargePictures = std::map<std::pair<const Picture*, float>, Kept>;

/// The picture kept at `scale` or finer, which serves as well, or null when there is none.
template <typename Kept>
Kept* FindLargeAt(LargePictures<Kept>& large, const Picture& picture, float scale) {
    const auto entry = large.lower_bound({&picture, scale});
    return entry == large.end() || entry->first.first != &picture ? nullptr : &entry->second;
}

/// The scale at which a picture that repeats across a surface is rasterised.
float RepeatingScaleFor(const Picture& picture, float screenScale);

/// The longest side, in pixels, that a picture is rasterised at.
constexpr int kLargestPictureSide = 4094;

/// The picture at the scale, no side longer than `largestSide`. A picture that cannot be rasterised is logged and
/// shows as a magenta pixel.
Bitmap RasteriseAt(const Picture& picture, float scale, int largestSide = kLargestPictureSide);

/// A picture to rasterise at a scale, and its pixels once it is.
struct Rasterisation {
    const Picture* picture = nullptr;
    float scale = 0;
    Bitmap bitmap{};
};

/// Rasterises them all: those that may leave this thread side by side on a few threads, the others here meanwhile.
void RasteriseAll(std::span<Rasterisation* const> jobs, int largestSide = kLargestPictureSide);

/// Left, bottom, right and top of the part of the bitmap, from (0, 0) to (1, 1), where its pixels are not clear,
/// widened by a pixel on each side for filtering: outside it, sampling the bitmap gives clear pixels only.
Vec4 InkOf(const Bitmap& bitmap);

/// Left, bottom, right and top of a part of the bitmap, from (0, 0) to (1, 1), where bilinear filtering samples opaque
/// pixels only: the largest upright rectangle of pixels whose alpha is full, less the half pixel that a sample reaches
/// beyond its point where that is not the bitmap's edge, beyond which a sample finds the edge's pixels. Left beyond
/// right where there is none.
Vec4 OpaqueOf(const Bitmap& bitmap);

}  // namespace engine

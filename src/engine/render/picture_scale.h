#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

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

/// A picture's texels as words whose highest byte is alpha, a row at a time, from the row that `InkOf` counts first.
using TexelRows = std::function<const std::uint32_t*(int row)>;

/// Parts of a picture worth looking for where it has one colour: at most this many, each of this many texels or more.
inline constexpr size_t kMostFlatParts = 8;
inline constexpr long kLeastFlatTexels = 48 * 48;

/// Left, bottom, right and top of parts of a picture of `size` texels, from (0, 0) to (1, 1), where bilinear filtering
/// samples texels of one colour only, each with full alpha, and so gives that colour whatever its weights: the largest
/// upright rectangle of such texels, then the largest of those left, and so on, at most `most` of them and none of
/// fewer than `leastTexels` texels, each less the half texel that a sample reaches beyond its point as in `OpaqueOf`.
/// Each part is of one colour, which may differ from part to part.
std::vector<Vec4> FlatOf(glm::ivec2 size, const TexelRows& rows, size_t most = kMostFlatParts,
                         long leastTexels = kLeastFlatTexels);
std::vector<Vec4> FlatOf(const Bitmap& bitmap, size_t most = kMostFlatParts, long leastTexels = kLeastFlatTexels);

/// A picture's parts of one colour (`FlatOf`), worked out when first asked for: most pictures are never drawn where
/// they change, and finding them costs a few passes over the texels.
class FlatParts {
public:
    using Find = std::function<std::vector<Vec4>()>;

    explicit FlatParts(Find find) : find(std::move(find)) {}
    explicit FlatParts(std::vector<Vec4> parts) : parts(std::move(parts)) {}

    const std::vector<Vec4>& Get() const;

private:
    mutable Find find;
    mutable std::vector<Vec4> parts;
};

}  // namespace engine

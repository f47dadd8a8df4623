/*
 * Reads texels out of a picture for shading, and surveys a picture so that drawing can skip what
 * is clear. A sample turns its coordinate into texel places, clamps or wraps each into the
 * picture, then unpacks one texel or blends four. The surveys test packed pixels for zero and, by
 * tile, for all ones. They are snapshots: texels written later need a fresh survey.
 */
#include "engine/render/cpu/texture.h"

#include <algorithm>

namespace engine::cpu {
namespace {

constexpr float kByte = 1.f / 255.f;

/// The texel along one axis of `size` texels, clamped or repeated.
int Wrapped(int at, int size, bool repeats) {
    if (!repeats) return std::clamp(at, 0, size - 1);
    // C++'s remainder keeps the sign, hence the next line: -1 on 4 texels gives -1, then 3. `size`
    // must not be nought.
    const int wrapped = at % size;
    return wrapped < 0 ? wrapped + size : wrapped;
}

/// From a coordinate in texels to a whole texel, keeping far values and NaN within an int.
int Floor(float texels) {
    // Casting a float beyond an int's range is undefined; this bound also leaves room for the `x +
    // 1` in `Linear`.
    constexpr float kFar = 1 << 24;
    return static_cast<int>(std::floor(std::isnan(texels) ? 0.f : std::clamp(texels, -kFar, kFar)));
}

Vec4 Unpacked(Pixel pixel) {
    return Vec4(RedOf(pixel), GreenOf(pixel), BlueOf(pixel), AlphaOf(pixel)) * kByte;
}

struct Footprint {
    int x0, x1, y0, y1;
    float fx, fy;
};

// Texel centres lie at halves, hence the shift: 4 texels at 0.5 give 1.5, so texels 1 and 2 weigh
// evenly. Each neighbour wraps by itself: at 0 a repeating picture blends texels 3 and 0, a
// clamped one texel 0 with itself.
Footprint Linear(const TextureImage& texture, Vec2 uv) {
    const glm::ivec2 size = texture.image.Size();
    const Vec2 at = uv * Vec2(size) - 0.5f;
    const int x = Floor(at.x);
    const int y = Floor(at.y);
    return {Wrapped(x, size.x, texture.repeats), Wrapped(x + 1, size.x, texture.repeats),
            Wrapped(y, size.y, texture.repeats), Wrapped(y + 1, size.y, texture.repeats),
            std::isnan(at.x) ? 0.f : at.x - std::floor(at.x), std::isnan(at.y) ? 0.f : at.y - std::floor(at.y)};
}

glm::ivec2 Nearest(const TextureImage& texture, Vec2 uv) {
    const glm::ivec2 size = texture.image.Size();
    // No half-texel shift here, as a texel covers its whole step: 4 texels at 0.5 give texel 2.
    const Vec2 at = uv * Vec2(size);
    return {Wrapped(Floor(at.x), size.x, texture.repeats), Wrapped(Floor(at.y), size.y, texture.repeats)};
}

}  // namespace

ClearTiles ClearTiles::Of(const Image& image, const std::optional<std::vector<PixelRect>>& ink) {
    const glm::ivec2 size = image.Size();
    ClearTiles tiles{.count = (size + (kSide - 1)) / kSide, .clear = {}, .white = {}};
    const size_t all = static_cast<size_t>(tiles.count.x) * static_cast<size_t>(tiles.count.y);
    tiles.clear.assign(all, 0);
    tiles.white.assign(all, 0);
    constexpr Pixel kWhite = 0xffffffff;
    for (int down = 0; down < tiles.count.y; down++) {
        for (int across = 0; across < tiles.count.x; across++) {
            // Its texels, as the target's pixels are counted, from the bottom row.
            const int top = size.y - down * kSide;
            // For a height of 40, the tile rows cover texel rows 24 to 40, 8 to 24 and 0 to 8: the
            // short one is at the bottom.
            const PixelRect texels{{across * kSide, std::max(0, top - kSide)},
                                   {std::min(size.x, (across + 1) * kSide), top}};
            const bool inked =
                !ink || std::ranges::any_of(*ink, [&](const PixelRect& rect) { return rect.Overlaps(texels); });
            bool clear = true;
            // A tile outside the ink skips the loop below, so it must start as clear and not
            // white.
            bool white = inked;
            for (int y = texels.low.y; inked && (clear || white) && y < texels.high.y; y++) {
                const Pixel* row = image.Row(y);
                // One zero test and one all-ones test then judge the whole row, without a branch
                // for each texel.
                Pixel any = 0;
                Pixel every = kWhite;
                for (int x = texels.low.x; x < texels.high.x; x++) {
                    any |= row[x];
                    every &= row[x];
                }
                clear = clear && any == 0;
                white = white && every == kWhite;
            }
            const size_t place =
                static_cast<size_t>(down) * static_cast<size_t>(tiles.count.x) + static_cast<size_t>(across);
            tiles.clear[place] = clear ? 1 : 0;
            tiles.white[place] = white && !clear ? 1 : 0;
        }
    }
    return tiles;
}

RowInk RowInk::Of(const Image& image) {
    const glm::ivec2 size = image.Size();
    RowInk ink;
    ink.rows.resize(static_cast<size_t>(std::max(size.y, 0)));
    for (int y = 0; y < size.y; y++) {
        const Pixel* row = image.Row(y);
        int begin = 0;
        while (begin < size.x && row[begin] == 0) begin++;
        // Stopping at `begin` leaves a clear row empty, with both ends at the width. Clear texels
        // between inked ones stay inside the span.
        int end = size.x;
        while (end > begin && row[end - 1] == 0) end--;
        ink.rows[static_cast<size_t>(y)] = {begin, end};
    }
    return ink;
}

Vec4 TextureImage::Sample(Vec2 uv) const {
    if (!image) return Vec4(0);
    if (filter == Filter::Nearest) {
        const glm::ivec2 at = Nearest(*this, uv);
        return Unpacked(image.At(at.x, at.y));
    }
    const Footprint f = Linear(*this, uv);
    const Vec4 bottom = glm::mix(Unpacked(image.At(f.x0, f.y0)), Unpacked(image.At(f.x1, f.y0)), f.fx);
    const Vec4 top = glm::mix(Unpacked(image.At(f.x0, f.y1)), Unpacked(image.At(f.x1, f.y1)), f.fx);
    return glm::mix(bottom, top, f.fy);
}

float TextureImage::SampleAlpha(Vec2 uv) const {
    if (!image) return 0;
    if (filter == Filter::Nearest) {
        const glm::ivec2 at = Nearest(*this, uv);
        return static_cast<float>(AlphaOf(image.At(at.x, at.y))) * kByte;
    }
    // The same footprint and blend order as `Sample`, so a change to one belongs in both.
    const Footprint f = Linear(*this, uv);
    const auto alpha = [&](int x, int y) { return static_cast<float>(AlphaOf(image.At(x, y))) * kByte; };
    const float bottom = std::lerp(alpha(f.x0, f.y0), alpha(f.x1, f.y0), f.fx);
    const float top = std::lerp(alpha(f.x0, f.y1), alpha(f.x1, f.y1), f.fx);
    return std::lerp(bottom, top, f.fy);
}

}  // namespace engine::cpu

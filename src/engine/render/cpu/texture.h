#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/cpu/image.h"

namespace engine::cpu {

/// Which square tiles of a picture's texels are wholly clear: those that drawing it may pass over unread, as
/// source-over of a clear texel leaves the target as it was.
struct ClearTiles {
    /// Texels on a tile's side: a tile's row of texels is a cache line's worth.
    static constexpr int kSide = 16;

    /// Tiles across and down, the last of each as far as the picture reaches.
    glm::ivec2 count{0, 0};
    /// One for each tile, row by row from the picture's top row, as its memory runs: nonzero where it is clear.
    std::vector<std::uint8_t> clear;
    /// The same, nonzero where every texel is opaque white, as a tutorial's dim is but about its holes; where it is
    /// empty, no tile is known to be.
    std::vector<std::uint8_t> white;

    /// The tiles of `image`, each read until a texel that is neither clear nor opaque white, or one of each, but for
    /// those wholly outside `ink` where it is given, which are clear unread.
    static ClearTiles Of(const Image& image, const std::optional<std::vector<PixelRect>>& ink);
    /// Whether the tile at that column and row, from the top, is clear.
    bool IsClear(int column, int rowFromTop) const { return clear[Place(column, rowFromTop)] != 0; }
    /// Whether every texel of that tile is opaque white.
    bool IsWhite(int column, int rowFromTop) const { return !white.empty() && white[Place(column, rowFromTop)] != 0; }

private:
    size_t Place(int column, int rowFromTop) const {
        return static_cast<size_t>(rowFromTop) * static_cast<size_t>(count.x) + static_cast<size_t>(column);
    }
};

/// Where each row of a picture's texels has ink: from its first texel that is not clear to past its last. Drawing may
/// pass over the texels outside unread, as source-over of a clear texel leaves the target as it was.
struct RowInk {
    /// Columns of texels from `begin` up to `end`, empty where the whole row is clear.
    struct Span {
        int begin = 0;
        int end = 0;

        bool IsEmpty() const { return end <= begin; }
    };

    /// One for each row of texels, from the bottom, as `Image::Row` counts them.
    std::vector<Span> rows;

    /// Each row of `image` read from either end up to its first texel that is not clear.
    static RowInk Of(const Image& image);
};

/// What a shader samples, as GL samples its textures: between texel centres, and clamped to its edges unless it
/// repeats.
struct TextureImage {
    /// Pictures are filtered; a render texture is read pixel for pixel, as a GL target is.
    enum class Filter { Linear, Nearest };

    Image image;
    bool repeats = false;
    Filter filter = Filter::Linear;
    /// Where it is known: rectangles of texels outside which every texel is clear, as a render texture is beyond what
    /// was drawn on it.
    std::optional<std::vector<PixelRect>> ink{};
    /// Where it is known: which of its tiles are clear, for a render texture that lasts from frame to frame.
    std::optional<ClearTiles> clearTiles{};
    /// Where it is known: where each of its rows has ink, for a picture, found as it is rasterised.
    std::optional<RowInk> rowInk{};

    /// Premultiplied, from 0 to 1, at a place from (0, 0) at the bottom left to (1, 1).
    Vec4 Sample(Vec2 uv) const;
    /// The same, alpha alone.
    float SampleAlpha(Vec2 uv) const;
};

}  // namespace engine::cpu

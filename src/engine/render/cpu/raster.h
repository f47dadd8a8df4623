#pragma once

#include <cstdint>
#include <utility>

#include "engine/render/cpu/image.h"
#include "engine/render/damage.h"

namespace engine::cpu {

/// Steps of a pixel that a triangle's corners are snapped to, as GL's software rasteriser snaps them.
constexpr int kSubpixelBits = 8;
constexpr std::int64_t kSubpixels = 1 << kSubpixelBits;

/// A triangle of a frame on its target, as GL's rasteriser finds it: the pixels whose centres lie inside it, with its
/// corners snapped to a 256th of a pixel, and a centre that lies on an edge that two triangles share drawn by one of
/// them only; and where each pixel centre lies between its corners, for interpolating what the corners carry.
class TriangleSetup {
public:
    /// `viewport` is the part of the target that positions from (0, 0) to (1, 1) cover.
    TriangleSetup(const FrameVertex* corners, const PixelRect& viewport);

    /// Whether it covers no pixel at all: it has no area, or a corner lies nowhere.
    bool IsEmpty() const { return empty; }
    /// The pixels that it may cover.
    const PixelRect& Bounds() const { return bounds; }
    /// The covered pixels of row `y` within columns `low` to `high`: the first and one past the last.
    std::pair<int, int> Span(int y, int low, int high) const;
    /// The weights of the second and third corners at the centre of pixel (x, y); the first has the rest.
    Vec2 Weights(int x, int y) const {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        return {plane1.x * px + plane1.y * py + plane1.z, plane2.x * px + plane2.y * py + plane2.z};
    }
    /// How the weights change from one pixel to the next, along x and along y.
    Vec2 WeightsDx() const { return {plane1.x, plane2.x}; }
    Vec2 WeightsDy() const { return {plane1.y, plane2.y}; }

private:
    struct Edge {
        std::int64_t a = 0, b = 0, c = 0;
        /// Whether a centre that lies on it is inside.
        bool takesTies = false;
    };

    Edge edges[3]{};
    Vec3 plane1{};
    Vec3 plane2{};
    PixelRect bounds{};
    bool empty = true;
};

/// Calls `pixel(x, y)` for every pixel of the triangle that lies within `clip`, row by row from the bottom.
template <class PixelFunction>
void ForEachPixel(const TriangleSetup& triangle, const PixelRect& clip, PixelFunction&& pixel) {
    const PixelRect within = triangle.Bounds().Within(clip);
    for (int y = within.low.y; y < within.high.y; y++) {
        const auto [first, end] = triangle.Span(y, within.low.x, within.high.x);
        for (int x = first; x < end; x++) pixel(x, y);
    }
}

// Two channels at a time: red and blue, or alpha and green, each in sixteen bits of a word.
constexpr std::uint32_t kEvenChannels = 0x00ff00ff;

/// Both channels of `pair` times `factor` / 255, each rounded to the nearest.
constexpr std::uint32_t MulBytePair(std::uint32_t pair, std::uint32_t factor) {
    const std::uint32_t t = pair * factor + 0x00800080;
    return ((t + ((t >> 8) & kEvenChannels)) >> 8) & kEvenChannels;
}

/// Both channels of `a` and `b` added, each held at 255.
constexpr std::uint32_t AddPairHeld(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t sum = a + b;
    const std::uint32_t over = (sum >> 8) & 0x00010001;
    return (sum | (over * 0xff)) & kEvenChannels;
}

/// Premultiplied source over the destination, as GL blends with ONE and ONE_MINUS_SRC_ALPHA into eight bits.
constexpr Pixel Over(Pixel destination, Pixel source) {
    const std::uint32_t keep = 255 - AlphaOf(source);
    if (keep == 0) return source;
    const std::uint32_t redBlue = AddPairHeld(source & kEvenChannels, MulBytePair(destination & kEvenChannels, keep));
    const std::uint32_t alphaGreen =
        AddPairHeld((source >> 8) & kEvenChannels, MulBytePair((destination >> 8) & kEvenChannels, keep));
    return redBlue | alphaGreen << 8;
}

}  // namespace engine::cpu

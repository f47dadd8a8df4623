#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/render/cpu/image.h"

// The rows of a picture that lies at any angle, filtered, evenly tinted, masked and blended, as the sprite shader draws
// a triangle of it: several pixels at a time where their texels lie within the picture, with the sums of one pixel at a
// time.

namespace engine::cpu {

/// Places in a picture found in whole numbers carry this many bits of a texel's fraction; the filter weighs by the
/// eight highest.
constexpr int kTexelFraction = 16;

/// A place in texels as a whole number with `kTexelFraction` bits of fraction, held far enough out (2^22 texels) that
/// it samples a picture's edge as any further place would and that the steps across a triangle or a quad stay in range.
inline std::int64_t TexelPlace(double texels) {
    constexpr double kUnit = 1 << kTexelFraction;
    constexpr double kFar = 1 << 22;
    return static_cast<std::int64_t>(std::llround(std::clamp(texels, -kFar, kFar) * kUnit));
}

/// What every row of one triangle of a picture shares, worked out once for the triangle.
struct FilteredRows {
    FilteredRows(const Image& image, const std::array<std::uint32_t, 256>& shares, bool singleMask, __m128i factors,
                 __m128i adjustment, glm::i64vec2 step, glm::i64vec2 twoRowsUp, std::ptrdiff_t targetUp);

    const Image& image;
    /// The grid mask's share out of 256 for each alpha of its texture, and whether the mask is a single pixel, which
    /// every pixel reads.
    const std::array<std::uint32_t, 256>& shares;
    bool singleMask;
    /// The tint out of 256, blue lowest, in the four low lanes; what adjust_color does to each channel, as
    /// `wide::Adjusted` takes it.
    __m128i factors;
    __m128i adjustment;
    /// One pixel's move in the picture, in texels with sixteen bits of fraction.
    glm::i64vec2 step;
    /// The move from a pixel to the one two rows above it, in the same units; and the step from a row of the target
    /// to the one above it. Both only say what to ask for early, and change no pixel.
    glm::i64vec2 twoRowsUp;
    std::ptrdiff_t targetUp;
    /// The picture's bottom row and the step from a row to the one above it.
    const Pixel* bottom;
    std::ptrdiff_t up;
    /// Places from which both texels of each row that a pixel reads lie within the picture lie below these.
    std::uint64_t lastX;
    std::uint64_t lastY;
};

/// Draws pixels `first` to `end` of `row`, the target's row, masked where `maskRow` is given (the mask's row, placed
/// so that pixel x of the target reads its pixel x). `at` is the first pixel's place in the picture, in texels from its
/// bottom left with sixteen bits of fraction, less half a texel.
using FilteredSpanDrawer = void (*)(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, glm::i64vec2 at,
                                    int first, int end);

/// The widest registers that the wide forms of the loop for turned pictures, of the pass a texel to a pixel and of
/// `Blend` use, where `LimitBlendLanes` allows eight lanes: AVX2's, or AVX-512's where the processor has its
/// foundation, byte and word, vector length and doubleword forms and the system saves its registers (`Blend` asks for
/// its byte permute too). Both give the same pixels.
enum class WideRegisters { Avx2, Avx512 };

/// Has those forms use at most `widest` from now on, as far as the processor allows, so that they can be compared;
/// returns what they used before.
WideRegisters LimitWideRegisters(WideRegisters widest);
/// What they use now.
WideRegisters WideRegistersInUse();

/// How rows of a picture that repeats or is held at its edges, adjusted as adjust_color does or not, are drawn: rows
/// not adjusted eight pixels at a time where the processor has AVX-512 and `LimitWideRegisters` allows it, four where
/// it has AVX2 and `LimitBlendLanes` allows eight lanes, else two; adjusted rows a pixel at a time.
template <bool kRepeats, bool kAdjusts>
FilteredSpanDrawer FilteredSpanDrawerOf();

}  // namespace engine::cpu

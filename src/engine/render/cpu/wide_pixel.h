#pragma once

#include <emmintrin.h>

#include "engine/render/cpu/image.h"

// A pixel's four channels at once, each in sixteen bits of an SSE2 register, blue lowest: the same sums as the scalar
// pairs in raster.h, rounded the same way, for the loops that filter, tint and blend most of a frame.

namespace engine::cpu::wide {

/// The channels of `pixel` in the four low lanes.
[[gnu::always_inline]] inline __m128i Widen(Pixel pixel) {
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128());
}

/// The four low lanes, each at most 255, as a pixel.
[[gnu::always_inline]] inline Pixel Narrow(__m128i channels) {
    return static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(channels, channels)));
}

/// Weights out of 256 for a pair of pixels held side by side: 256 - `second` for the first, `second` for the other.
[[gnu::always_inline]] inline __m128i PairWeights(std::uint32_t second) {
    const auto weight = static_cast<short>(second);
    const auto rest = static_cast<short>(256 - second);
    return _mm_set_epi16(weight, weight, weight, weight, rest, rest, rest, rest);
}

/// Two pixels side by side as they are packed, the first in the low half: for `Widen`.
[[gnu::always_inline]] inline __m128i Pair(Pixel first, Pixel second) {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(first)), _mm_cvtsi32_si128(static_cast<int>(second)));
}

/// Two pixels that lie next to each other in memory, as they are packed.
[[gnu::always_inline]] inline __m128i Adjacent(const Pixel* first) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first));
}

/// Whether both packed pixels of a pair are clear.
[[gnu::always_inline]] inline bool IsClear(__m128i pair) {
    return (_mm_movemask_epi8(_mm_cmpeq_epi32(pair, _mm_setzero_si128())) & 0xff) == 0xff;
}

/// Whether all of it is zero.
[[gnu::always_inline]] inline bool IsZero(__m128i value) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(value, _mm_setzero_si128())) == 0xffff;
}

/// A packed pair's channels, the first pixel's in the four low lanes.
[[gnu::always_inline]] inline __m128i Widen(__m128i pair) {
    return _mm_unpacklo_epi8(pair, _mm_setzero_si128());
}

/// Two texels weighed across by `weights` and cut to a whole number, as the scalar filter does before it goes up.
[[gnu::always_inline]] inline __m128i Across(__m128i pair, __m128i weights) {
    const __m128i weighed = _mm_mullo_epi16(pair, weights);
    return _mm_srli_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), 8);
}

/// The lower and the upper row's blends weighed up by `weights`, rounded: a bilinear sample in the low lanes.
[[gnu::always_inline]] inline __m128i Up(__m128i lower, __m128i upper, __m128i weights) {
    const __m128i weighed = _mm_mullo_epi16(_mm_unpacklo_epi64(lower, upper), weights);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(weighed, _mm_srli_si128(weighed, 8)), _mm_set1_epi16(0x80)), 8);
}

/// Each channel times its factor out of 256, rounded.
[[gnu::always_inline]] inline __m128i Scaled(__m128i channels, __m128i factors) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(0x80)), 8);
}

/// What adjust_color multiplies each colour channel by and adds in proportion to alpha, in 256ths, as `Adjusted`
/// takes them: each channel's multiplier beside its offset, and alpha kept as it is.
inline __m128i Adjustment(glm::ivec3 multi, glm::ivec3 offset) {
    const auto half = [](int value) { return static_cast<short>(value); };
    return _mm_set_epi16(0, 256, half(offset.r), half(multi.r), half(offset.g), half(multi.g), half(offset.b),
                         half(multi.b));
}

/// Each colour channel times its multiplier plus alpha times its offset, in 256ths, rounded and held at 0 from below;
/// alpha as it was. Each multiplier and offset together must lie within sixteen bits, and so does what comes out.
[[gnu::always_inline]] inline __m128i Adjusted(__m128i channels, __m128i adjustment) {
    const __m128i alpha = _mm_shufflelo_epi16(channels, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i sums = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(channels, alpha), adjustment),
                                       _mm_set1_epi32(0x80));
    const __m128i whole = _mm_srai_epi32(sums, 8);
    return _mm_max_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
}

/// Each channel, which may exceed a byte, times its factor out of 256, rounded; `Narrow` then holds it at 255.
[[gnu::always_inline]] inline __m128i Tinted(__m128i channels, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i products = _mm_madd_epi16(_mm_unpacklo_epi16(channels, zero), _mm_unpacklo_epi16(factors, zero));
    const __m128i whole = _mm_srli_epi32(_mm_add_epi32(products, _mm_set1_epi32(0x80)), 8);
    return _mm_packs_epi32(whole, whole);
}

/// Premultiplied source over the destination, as `Over` blends: the destination times what the source leaves of it,
/// out of 255, then the two added and held at 255.
[[gnu::always_inline]] inline Pixel Over(Pixel destination, __m128i source, Pixel packed) {
    const std::uint32_t keep = 255 - AlphaOf(packed);
    if (keep == 0) return packed;
    __m128i kept = _mm_add_epi16(_mm_mullo_epi16(Widen(destination), _mm_set1_epi16(static_cast<short>(keep))),
                                 _mm_set1_epi16(0x80));
    kept = _mm_srli_epi16(_mm_add_epi16(kept, _mm_srli_epi16(kept, 8)), 8);
    return Narrow(_mm_add_epi16(source, kept));
}

}  // namespace engine::cpu::wide

#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <utility>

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

// The sums that registers of every width share, written once on the compiler's own vectors of sixteen-bit channels:
// each is inlined into a loop built for SSE2's, AVX2's or AVX-512's registers and compiled there to that loop's
// instructions, so that every width gives the same bytes. They are never called apart from such a loop, whose
// processor passes their registers as it passes its own.
// The compiler warns of the registers' ABI where it instantiates these, at the end of the file that includes them,
// which would matter only to a call between files built for different processors, and there is none.
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

/// Lanes of `Lane` filling `kBytes` as a vector of the compiler's own.
template <class Lane, std::size_t kBytes>
struct VectorOf {
    typedef Lane type __attribute__((vector_size(kBytes)));
};
/// A register's sixteen-bit lanes.
template <class Register>
using Channels = typename VectorOf<std::uint16_t, sizeof(Register)>::type;

/// Each channel times its factor out of 256, rounded.
template <class Register>
[[gnu::always_inline]] inline Register Scaled(Register channels, Register factors) {
    using V = Channels<Register>;
    return (Register)(((V)channels * (V)factors + 0x80) >> 8);
}

/// The lower and the upper row's channels weighed by their weights out of 256, rounded: the filtered texels.
template <class Register>
[[gnu::always_inline]] inline Register WeighedUp(Register lower, Register upper, Register lowerWeights,
                                                 Register upperWeights) {
    using V = Channels<Register>;
    return (Register)(((V)lower * (V)lowerWeights + (V)upper * (V)upperWeights + 0x80) >> 8);
}

/// Each pixel's alpha in its four lanes.
template <class V, std::size_t... kLanes>
[[gnu::always_inline]] inline V AlphasOf(V channels, std::index_sequence<kLanes...>) {
    return __builtin_shufflevector(channels, channels, static_cast<int>(kLanes | 3)...);
}

/// Premultiplied channels over what lies `beneath`: beneath times what each pixel's alpha leaves of it, out of 255,
/// rounded, and the two added; packing holds each sum at 255.
template <class Register>
[[gnu::always_inline]] inline Register SourceOver(Register source, Register beneath) {
    using V = Channels<Register>;
    const V alphas = AlphasOf((V)source, std::make_index_sequence<sizeof(V) / sizeof(std::uint16_t)>{});
    V kept = (V)beneath * (255 - alphas) + 0x80;
    kept = (kept + (kept >> 8)) >> 8;
    return (Register)((V)source + kept);
}

/// Filtered channels tinted by `tint` where `kTinted`, masked by `shares` (out of 256 for each pixel) where `kMasked`,
/// and blended over `beneath`.
template <bool kMasked, bool kTinted, class Register>
[[gnu::always_inline]] inline Register TintedOver(Register source, Register tint, Register shares, Register beneath) {
    if constexpr (kTinted) source = Scaled(source, tint);
    if constexpr (kMasked) source = Scaled(source, shares);
    return SourceOver(source, beneath);
}

/// Filtered channels from the lower and the upper row, the upper weighed by `upWeights` out of 256 and the lower by
/// the rest, tinted by `factors`, masked by `shares` where `masked`, and blended over `beneath`.
template <class Register>
[[gnu::always_inline]] inline Register FilteredOver(Register lower, Register upper, Register upWeights,
                                                    Register factors, bool masked, Register shares, Register beneath) {
    using V = Channels<Register>;
    Register source = Scaled(WeighedUp(lower, upper, (Register)(256 - (V)upWeights), upWeights), factors);
    if (masked) source = Scaled(source, shares);
    return SourceOver(source, beneath);
}

/// Two rows of packed texels, each byte weighed by its row's weight out of 256 (the same in every lane of
/// `lowerWeights` and of `upperWeights`), rounded: the filtered texels, packed as they came.
template <class Register>
[[gnu::always_inline]] inline Register WeighedUpPacked(Register lower, Register upper, Register lowerWeights,
                                                       Register upperWeights) {
    using Bytes = typename VectorOf<std::uint8_t, sizeof(Register)>::type;
    using Wide = typename VectorOf<std::uint16_t, 2 * sizeof(Register)>::type;
    const std::uint16_t lowerWeight = ((Channels<Register>)lowerWeights)[0];
    const std::uint16_t upperWeight = ((Channels<Register>)upperWeights)[0];
    const Wide sums = (__builtin_convertvector((Bytes)lower, Wide) * lowerWeight +
                       __builtin_convertvector((Bytes)upper, Wide) * upperWeight + 0x80) >>
                      8;
    // Each sum is at most 255, so that it fits its byte as packing would hold it.
    return (Register) __builtin_convertvector(sums, Bytes);
}

/// Each sixteen bytes' low eight (`kHigh` false) or high eight widened to sixteen bits, as unpacking them with zero
/// does: at every register width the compiler makes it that unpacking.
template <bool kHigh, class Register, std::size_t... kBytes>
[[gnu::always_inline]] inline Register HalfWidened(Register packed, std::index_sequence<kBytes...>) {
    using Bytes = typename VectorOf<std::uint8_t, sizeof(Register)>::type;
    // An even byte from `packed`, an odd one from the zeros, each from where the unpacking takes it.
    return (Register)__builtin_shufflevector((Bytes)packed, Bytes{},
                                             static_cast<int>((kBytes % 2 ? sizeof(Register) : 0) + kBytes / 16 * 16 +
                                                              (kHigh ? 8 : 0) + kBytes % 16 / 2)...);
}

template <bool kHigh, class Register>
[[gnu::always_inline]] inline Register HalfWidened(Register packed) {
    return HalfWidened<kHigh>(packed, std::make_index_sequence<sizeof(Register)>{});
}

/// For each lane, the lane of `from` that lies `kAt` places past twice its channel within its pixel's eight lanes.
template <int kAt, class V, std::size_t... kLanes>
[[gnu::always_inline]] inline V PairedWith(V from, std::index_sequence<kLanes...>) {
    return __builtin_shufflevector(from, from,
                                   static_cast<int>((kLanes & ~std::size_t{7}) + 2 * (kLanes & 3) + kAt)...);
}

/// Each channel adjusted as `Adjusted` adjusts it, by its pixel's `adjustment` as `Adjustment` lays it out in each
/// eight lanes, then tinted as `Tinted` tints it and held at 255.
template <class Register>
[[gnu::always_inline]] inline Register AdjustedAndTinted(Register channels, Register adjustment, Register tint) {
    using V = Channels<Register>;
    constexpr std::size_t kLanes = sizeof(V) / sizeof(std::uint16_t);
    using Signed = typename VectorOf<std::int16_t, sizeof(V)>::type;
    using Wide = typename VectorOf<std::int32_t, 2 * sizeof(V)>::type;
    const auto lanes = std::make_index_sequence<kLanes>{};
    const Wide multipliers = __builtin_convertvector((Signed)PairedWith<0>((V)adjustment, lanes), Wide);
    const Wide offsets = __builtin_convertvector((Signed)PairedWith<1>((V)adjustment, lanes), Wide);
    const Wide own = __builtin_convertvector((Signed)channels, Wide);
    const Wide alphas = __builtin_convertvector((Signed)AlphasOf((V)channels, lanes), Wide);
    Wide adjusted = (own * multipliers + alphas * offsets + 0x80) >> 8;
    adjusted = adjusted < 0 ? 0 : adjusted > 32767 ? 32767 : adjusted;
    Wide tinted = (adjusted * __builtin_convertvector((V)tint, Wide) + 0x80) >> 8;
    tinted = tinted > 255 ? 255 : tinted;
    return (Register) __builtin_convertvector(tinted, V);
}

#pragma GCC diagnostic pop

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
    const __m128i sums =
        _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(channels, alpha), adjustment), _mm_set1_epi32(0x80));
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

/// Two pixels side by side of a picture filtered, tinted, masked and blended, with the same sums as `Across`, `Up`,
/// `Scaled` and `Over` for each on its own, four lanes each. `first` and `second` are the lower left texels that each
/// reads, with the texel to its right and the two a row `up` from them within the picture; `firstX` and `firstY` (and
/// `secondX`, `secondY`) are its weights across and up, out of 256; `factors` the tint of both; `firstShare` and
/// `secondShare` the mask's shares out of 256 where `masked`. Where a pixel comes out clear, its place keeps what it
/// had, as `Over` leaves it.
[[gnu::always_inline]] inline void DrawFilteredPair(const Pixel* first, const Pixel* second, std::ptrdiff_t up,
                                                    std::uint32_t firstX, std::uint32_t firstY, std::uint32_t secondX,
                                                    std::uint32_t secondY, __m128i factors, bool masked,
                                                    std::uint32_t firstShare, std::uint32_t secondShare, Pixel* to) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i whole = _mm_set1_epi16(256);
    const auto both = [](std::uint32_t a, std::uint32_t b) {
        const auto low = static_cast<short>(a);
        const auto high = static_cast<short>(b);
        return _mm_set_epi16(high, high, high, high, low, low, low, low);
    };
    // Each row's left texels of both pixels in one register and their right texels in another.
    const auto across = [&](const Pixel* a, const Pixel* b, __m128i weights) {
        const __m128i texels = _mm_shuffle_epi32(_mm_unpacklo_epi64(Adjacent(a), Adjacent(b)), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i lefts = _mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), _mm_sub_epi16(whole, weights));
        const __m128i rights = _mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), weights);
        return _mm_srli_epi16(_mm_add_epi16(lefts, rights), 8);
    };
    const __m128i acrossWeights = both(firstX, secondX);
    const __m128i upWeights = both(firstY, secondY);
    const __m128i lower = across(first, second, acrossWeights);
    const __m128i upper = across(first + up, second + up, acrossWeights);
    const __m128i blended = FilteredOver(lower, upper, upWeights, factors, masked, both(firstShare, secondShare),
                                         _mm_unpacklo_epi8(Adjacent(to), zero));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(blended, zero));
}

}  // namespace engine::cpu::wide

#include "engine/render/cpu/filtered_span.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>

#include "engine/render/cpu/upright_quad.h"
#include "engine/render/cpu/wide_pixel.h"

namespace engine::cpu {
namespace {

/// The filter's weight out of 256 of the second texel at a place: the eight highest bits of its fraction.
[[gnu::always_inline]] inline std::uint32_t WeightOf(std::int64_t place) {
    return static_cast<std::uint32_t>((place >> (kTexelFraction - 8)) & 0xff);
}

/// The lower left texel that a pixel at `at` reads, which lies within the picture.
[[gnu::always_inline]] inline const Pixel* TexelAt(const FilteredRows& rows, glm::i64vec2 at) {
    return rows.bottom + (at.y >> kTexelFraction) * rows.up + (at.x >> kTexelFraction);
}

/// Whether both texels of each row that a pixel at `at` reads lie within the picture, none wrapped or held.
[[gnu::always_inline]] inline bool Inside(const FilteredRows& rows, glm::i64vec2 at) {
    return static_cast<std::uint64_t>(at.x) < rows.lastX && static_cast<std::uint64_t>(at.y) < rows.lastY;
}

/// The mask's share of the pixel at `x`, out of 256.
[[gnu::always_inline]] inline std::uint32_t ShareAt(const FilteredRows& rows, const Pixel* maskRow, int x) {
    return maskRow ? rows.shares[AlphaOf(maskRow[rows.singleMask ? 0 : x])] : 256u;
}

/// The address `pixels` on from `from`, worked out as a number, for a hint that may name a place outside any image.
[[gnu::always_inline]] inline const char* PlaceOf(const Pixel* from, std::ptrdiff_t pixels) {
    return reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(from) +
                                         static_cast<std::uintptr_t>(pixels * std::ptrdiff_t{sizeof(Pixel)}));
}

/// One pixel anywhere in the picture, its texels wrapped or held at the edges.
template <bool kRepeats, bool kAdjusts>
[[gnu::always_inline]] inline void DrawOne(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, int x,
                                           glm::i64vec2 at) {
    const glm::ivec2 size = rows.image.Size();
    const auto wrap = [](int place, int extent) __attribute__((always_inline)) {
        if constexpr (kRepeats) {
            const int wrapped = place % extent;
            return wrapped < 0 ? wrapped + extent : wrapped;
        } else {
            return std::clamp(place, 0, extent - 1);
        }
    };
    const int x0 = static_cast<int>(at.x >> kTexelFraction);
    const int y0 = static_cast<int>(at.y >> kTexelFraction);
    const Pixel* lower = rows.image.Row(wrap(y0, size.y));
    const Pixel* upper = rows.image.Row(wrap(y0 + 1, size.y));
    const int left = wrap(x0, size.x);
    const int right = wrap(x0 + 1, size.x);
    const __m128i across = wide::PairWeights(WeightOf(at.x));
    const bool adjacent = right == left + 1;
    const __m128i lowerPair = adjacent ? wide::Adjacent(lower + left) : wide::Pair(lower[left], lower[right]);
    const __m128i upperPair = adjacent ? wide::Adjacent(upper + left) : wide::Pair(upper[left], upper[right]);
    // Clear pictures are mostly clear texels, which give nothing whatever their weights.
    if (wide::IsClear(_mm_or_si128(lowerPair, upperPair))) return;
    const __m128i texel = wide::Up(wide::Across(wide::Widen(lowerPair), across),
                                   wide::Across(wide::Widen(upperPair), across), wide::PairWeights(WeightOf(at.y)));
    __m128i source;
    if constexpr (kAdjusts) {
        source = _mm_min_epi16(wide::Tinted(wide::Adjusted(texel, rows.adjustment), rows.factors), _mm_set1_epi16(255));
    } else {
        source = wide::Scaled(texel, rows.factors);
    }
    if (maskRow) source = wide::Scaled(source, _mm_set1_epi16(static_cast<short>(ShareAt(rows, maskRow, x))));
    const Pixel packed = wide::Narrow(source);
    if (packed != 0) row[x] = wide::Over(row[x], source, packed);
}

/// Two pixels from `x` whose texels lie within the picture, at `at` and the next place.
[[gnu::always_inline]] inline void DrawTwo(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, int x,
                                           glm::i64vec2 at, __m128i bothFactors) {
    const glm::i64vec2 next = at + rows.step;
    wide::DrawFilteredPair(TexelAt(rows, at), TexelAt(rows, next), rows.up, WeightOf(at.x), WeightOf(at.y),
                           WeightOf(next.x), WeightOf(next.y), bothFactors, maskRow != nullptr,
                           ShareAt(rows, maskRow, x), ShareAt(rows, maskRow, x + 1), row + x);
}

/// A pixel at a time, for adjusted pixels.
template <bool kRepeats, bool kAdjusts>
void DrawSpanInOnes(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, glm::i64vec2 at, int first, int end) {
    for (int x = first; x < end; x++, at += rows.step) DrawOne<kRepeats, kAdjusts>(rows, row, maskRow, x, at);
}

/// Two pixels at a time where both read texels within the picture, with the same sums.
template <bool kRepeats>
void DrawSpanInPairs(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, glm::i64vec2 at, int first, int end) {
    const __m128i bothFactors = _mm_unpacklo_epi64(rows.factors, rows.factors);
    int x = first;
    while (x < end) {
        if (x + 1 >= end || !Inside(rows, at) || !Inside(rows, at + rows.step)) {
            DrawOne<kRepeats, false>(rows, row, maskRow, x, at);
            x++;
            at += rows.step;
            continue;
        }
        DrawTwo(rows, row, maskRow, x, at, bothFactors);
        x += 2;
        at += rows.step * std::int64_t{2};
    }
}

// Four pixels at a time in AVX2's registers, built for processors that have it and chosen as the program runs. Each
// half of a register holds two pixels as an SSE2 register holds them, with the same sums, so the pixels are the same.
// What is left over goes as it does in SSE2, inlined so as never to call code in SSE2's own encoding while the upper
// halves of the registers are in use.

/// Asks for the texels, both rows of them, that the pixel two rows above the one at `at` reads, from `beyond` texels
/// past its lower left one. Only hints, which never fault, so the places may lie anywhere.
[[gnu::always_inline]] inline void AskForTheTexelsAbove(const FilteredRows& rows, glm::i64vec2 at,
                                                        std::ptrdiff_t beyond = 0) {
    const glm::i64vec2 ahead = at + rows.twoRowsUp;
    const std::ptrdiff_t texel = (ahead.y >> kTexelFraction) * rows.up + (ahead.x >> kTexelFraction) + beyond;
    _mm_prefetch(PlaceOf(rows.bottom, texel), _MM_HINT_T0);
    _mm_prefetch(PlaceOf(rows.bottom, texel + rows.up), _MM_HINT_T0);
}

/// Asks for what the rows above will read while this one is drawn: the texels of the pixel two rows above the one at
/// `at`, and the target's pixels above `to`. A turned row mostly reads texels that the row below it did not, and a
/// frame's rows find them out of the cache.
[[gnu::always_inline]] inline void AskForTheRowsAbove(const FilteredRows& rows, glm::i64vec2 at, const Pixel* to) {
    AskForTheTexelsAbove(rows, at);
    _mm_prefetch(PlaceOf(to, rows.targetUp), _MM_HINT_T0);
}

/// Four places in the picture a pixel apart, their columns and their rows, each in 64 bits.
struct FourPlaces {
    __m256i x;
    __m256i y;
};

[[gnu::always_inline, gnu::target("avx2")]] inline FourPlaces FourFrom(glm::i64vec2 at, glm::i64vec2 step) {
    return {_mm256_set_epi64x(at.x + 3 * step.x, at.x + 2 * step.x, at.x + step.x, at.x),
            _mm256_set_epi64x(at.y + 3 * step.y, at.y + 2 * step.y, at.y + step.y, at.y)};
}

/// The filter's weights of four places, each in four lanes: the first two pixels' in the lower half, the others' in
/// the upper, as the texels lie.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i WeightsOfFour(__m256i places) {
    const __m256i weights = _mm256_and_si256(_mm256_srli_epi64(places, kTexelFraction - 8), _mm256_set1_epi64x(0xff));
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(weights, 0), 0);
}

/// The mask's shares of four pixels from `x`, each in four lanes, as `WeightsOfFour` lays them out.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i SharesOfFour(const FilteredRows& rows, const Pixel* maskRow,
                                                                        int x) {
    const auto share = [&](int k) __attribute__((always_inline)) {
        return static_cast<long long>(rows.shares[AlphaOf(maskRow[x + k])]);
    };
    const __m256i shares = _mm256_set_epi64x(share(3), share(2), share(1), share(0));
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shares, 0), 0);
}

/// A row's left texels of four pixels and their right texels, from the lower left texel that each reads: the first two
/// pixels' in the lower half, as `wide::DrawFilteredPair` holds them, and the last two's in the upper.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i RowOfFour(const Pixel* const (&texels)[4],
                                                                     std::ptrdiff_t offset) {
    const __m128i first = _mm_unpacklo_epi64(wide::Adjacent(texels[0] + offset), wide::Adjacent(texels[1] + offset));
    const __m128i second = _mm_unpacklo_epi64(wide::Adjacent(texels[2] + offset), wide::Adjacent(texels[3] + offset));
    return _mm256_shuffle_epi32(_mm256_set_m128i(second, first), _MM_SHUFFLE(3, 1, 2, 0));
}

/// A row's texels of four pixels weighed across and cut to whole numbers.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i AcrossFour(__m256i pairs, __m256i weights) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lefts =
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(pairs, zero), _mm256_sub_epi16(_mm256_set1_epi16(256), weights));
    const __m256i rights = _mm256_mullo_epi16(_mm256_unpackhi_epi8(pairs, zero), weights);
    return _mm256_srli_epi16(_mm256_add_epi16(lefts, rights), 8);
}

/// Four pixels side by side from `to`, as `wide::DrawFilteredPair` draws two: `texels` the lower left texel that each
/// reads, with `acrossWeights` and `upWeights` laid out as `WeightsOfFour` gives them, `factors` the tint in each
/// pixel's lanes and `shares` the mask's where `masked`.
[[gnu::always_inline, gnu::target("avx2")]] inline void DrawFilteredFour(const Pixel* const (&texels)[4],
                                                                         std::ptrdiff_t up, __m256i acrossWeights,
                                                                         __m256i upWeights, __m256i factors,
                                                                         bool masked, __m256i shares, Pixel* to) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lowerTexels = RowOfFour(texels, 0);
    const __m256i upperTexels = RowOfFour(texels, up);
    // A clear pixel keeps what it had, so four of them leave the row as it is.
    const __m256i either = _mm256_or_si256(lowerTexels, upperTexels);
    if (_mm256_testz_si256(either, either)) return;
    const __m256i lower = AcrossFour(lowerTexels, acrossWeights);
    const __m256i upper = AcrossFour(upperTexels, acrossWeights);
    auto* at = reinterpret_cast<__m128i*>(to);
    const __m256i blended =
        wide::FilteredOver(lower, upper, upWeights, factors, masked, shares, _mm256_cvtepu8_epi16(_mm_loadu_si128(at)));
    const __m256i packed = _mm256_packus_epi16(blended, zero);
    _mm_storeu_si128(at, _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0))));
}

/// What the loop four pixels at a time shares across a row.
struct FourLanes {
    [[gnu::always_inline, gnu::target("avx2")]] FourLanes(const FilteredRows& rows, const Pixel* maskRow, int first)
        : step(rows.step),
          lastOfFour(step * std::int64_t{3}),
          four(step * std::int64_t{4}),
          fourX(_mm256_set1_epi64x(four.x)),
          fourY(_mm256_set1_epi64x(four.y)),
          factors(_mm256_broadcastq_epi64(rows.factors)),
          bothFactors(_mm_unpacklo_epi64(rows.factors, rows.factors)),
          masked(maskRow != nullptr),
          single(_mm256_set1_epi16(static_cast<short>(ShareAt(rows, maskRow, first)))) {}

    glm::i64vec2 step;
    glm::i64vec2 lastOfFour;
    glm::i64vec2 four;
    __m256i fourX;
    __m256i fourY;
    __m256i factors;
    __m128i bothFactors;
    bool masked;
    __m256i single;
};

/// From pixel `x` at `at`, a run of four at a time where four read texels within the picture, else two where two do,
/// else one; moves `x` and `at` past what it drew.
template <bool kRepeats>
[[gnu::always_inline, gnu::target("avx2")]] inline void DrawFoursOrFewer(const FilteredRows& rows,
                                                                         const FourLanes& lanes, Pixel* row,
                                                                         const Pixel* maskRow, glm::i64vec2& at, int& x,
                                                                         int end) {
    const glm::i64vec2 step = lanes.step;
    // The places within the picture make one run of the row, so four whose ends lie within it lie within it.
    if (x + 4 <= end && Inside(rows, at) && Inside(rows, at + lanes.lastOfFour)) {
        FourPlaces places = FourFrom(at, step);
        do {
            const Pixel* const texels[4] = {TexelAt(rows, at), TexelAt(rows, at + step),
                                            TexelAt(rows, at + step * std::int64_t{2}),
                                            TexelAt(rows, at + lanes.lastOfFour)};
            AskForTheRowsAbove(rows, at, row + x);
            const __m256i shares = !lanes.masked || rows.singleMask ? lanes.single : SharesOfFour(rows, maskRow, x);
            DrawFilteredFour(texels, rows.up, WeightsOfFour(places.x), WeightsOfFour(places.y), lanes.factors,
                             lanes.masked, shares, row + x);
            x += 4;
            at += lanes.four;
            places.x = _mm256_add_epi64(places.x, lanes.fourX);
            places.y = _mm256_add_epi64(places.y, lanes.fourY);
        } while (x + 4 <= end && Inside(rows, at) && Inside(rows, at + lanes.lastOfFour));
        return;
    }
    if (x + 2 <= end && Inside(rows, at) && Inside(rows, at + step)) {
        DrawTwo(rows, row, maskRow, x, at, lanes.bothFactors);
        x += 2;
        at += step * std::int64_t{2};
        return;
    }
    DrawOne<kRepeats, false>(rows, row, maskRow, x, at);
    x++;
    at += step;
}

/// Four pixels at a time where all four read texels within the picture, two where two do, else one.
template <bool kRepeats>
[[gnu::target("avx2")]] void DrawSpanInFours(const FilteredRows& rows, Pixel* row, const Pixel* maskRow,
                                             glm::i64vec2 at, int first, int end) {
    const FourLanes lanes(rows, maskRow, first);
    int x = first;
    while (x < end) DrawFoursOrFewer<kRepeats>(rows, lanes, row, maskRow, at, x, end);
}

// Eight pixels at a time in AVX-512's registers, built for processors that have it and chosen as the program runs as
// the four-pixel form is. Each quarter of a register holds two pixels as an SSE2 register holds them, with the same
// sums in the same order, so the pixels are the same; what is left of a row past its eights goes in one step with the
// lanes beyond it masked off, where all of it reads texels within the picture and no mask is read pixel by pixel, and
// otherwise four, two and one at a time, inlined.

#define ZODOZ_AVX512 gnu::target("avx512f,avx512bw,avx512vl,avx512dq,avx2")
// The compiler's own headers leave AVX-512's registers unset where any value will do, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

/// The filter's weights of eight places, each in four lanes: a pair of pixels to each quarter, as the texels lie.
[[gnu::always_inline, ZODOZ_AVX512]] inline __m512i WeightsOfEight(__m512i places) {
    const __m512i weights = _mm512_and_si512(_mm512_srli_epi64(places, kTexelFraction - 8), _mm512_set1_epi64(0xff));
    return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(weights, 0), 0);
}

/// The mask's shares of eight pixels from `x`, each in four lanes, as `WeightsOfEight` lays them out.
[[gnu::always_inline, ZODOZ_AVX512]] inline __m512i SharesOfEight(const FilteredRows& rows, const Pixel* maskRow,
                                                                  int x) {
    const auto share = [&](int k) __attribute__((always_inline)) {
        return static_cast<long long>(rows.shares[AlphaOf(maskRow[x + k])]);
    };
    const __m512i shares =
        _mm512_set_epi64(share(7), share(6), share(5), share(4), share(3), share(2), share(1), share(0));
    return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(shares, 0), 0);
}

/// A row's texels of eight pixels, from `texels`, the row's texel of each pixel's lower left one, counted from
/// `origin`: in each quarter, two pixels' left texels and then their right ones, as `RowOfFour` lays them out.
[[gnu::always_inline, ZODOZ_AVX512]] inline __m512i RowOfEight(const Pixel* origin, __m512i texels) {
    const __m512i pairs = _mm512_i64gather_epi64(texels, origin, sizeof(Pixel));
    return _mm512_shuffle_epi32(pairs, static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(3, 1, 2, 0)));
}

/// A row's texels of eight pixels weighed across and cut to whole numbers.
[[gnu::always_inline, ZODOZ_AVX512]] inline __m512i AcrossEight(__m512i pairs, __m512i weights) {
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lefts =
        _mm512_mullo_epi16(_mm512_unpacklo_epi8(pairs, zero), _mm512_sub_epi16(_mm512_set1_epi16(256), weights));
    const __m512i rights = _mm512_mullo_epi16(_mm512_unpackhi_epi8(pairs, zero), weights);
    return _mm512_srli_epi16(_mm512_add_epi16(lefts, rights), 8);
}

/// Eight pixels side by side from `to`, as `DrawFilteredFour` draws four: `texels` the place of each one's lower left
/// texel from the picture's bottom left, in pixels.
[[gnu::always_inline, ZODOZ_AVX512]] inline void DrawFilteredEight(const FilteredRows& rows, __m512i texels,
                                                                   __m512i acrossWeights, __m512i upWeights,
                                                                   __m512i factors, bool masked, __m512i shares,
                                                                   Pixel* to) {
    const __m512i lowerTexels = RowOfEight(rows.bottom, texels);
    const __m512i upperTexels = RowOfEight(rows.bottom + rows.up, texels);
    // A clear pixel keeps what it had, so eight of them leave the row as it is.
    const __m512i either = _mm512_or_si512(lowerTexels, upperTexels);
    if (_mm512_test_epi64_mask(either, either) == 0) return;
    const __m512i lower = AcrossEight(lowerTexels, acrossWeights);
    const __m512i upper = AcrossEight(upperTexels, acrossWeights);
    auto* at = reinterpret_cast<__m256i*>(to);
    const __m512i blended = wide::FilteredOver(lower, upper, upWeights, factors, masked, shares,
                                               _mm512_cvtepu8_epi16(_mm256_loadu_si256(at)));
    // Each sum is at most 510, held at 255 as SSE2's packing holds it.
    _mm256_storeu_si256(at, _mm512_cvtusepi16_epi8(blended));
}

/// The first `count` of eight pixels from `to`, fewer than eight, as `DrawFilteredEight` draws them: the texels and the
/// pixels beyond them are neither read nor written. The mask's shares must not be read pixel by pixel.
[[gnu::always_inline, ZODOZ_AVX512]] inline void DrawFilteredFewerThanEight(const FilteredRows& rows, __m512i texels,
                                                                            __m512i acrossWeights, __m512i upWeights,
                                                                            __m512i factors, bool masked,
                                                                            __m512i shares, Pixel* to, int count) {
    const auto lanes = static_cast<__mmask8>((1u << count) - 1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lowerPairs = _mm512_mask_i64gather_epi64(zero, lanes, texels, rows.bottom, sizeof(Pixel));
    const __m512i upperPairs = _mm512_mask_i64gather_epi64(zero, lanes, texels, rows.bottom + rows.up, sizeof(Pixel));
    const auto laidOut = static_cast<_MM_PERM_ENUM>(_MM_SHUFFLE(3, 1, 2, 0));
    const __m512i lowerTexels = _mm512_shuffle_epi32(lowerPairs, laidOut);
    const __m512i upperTexels = _mm512_shuffle_epi32(upperPairs, laidOut);
    const __m512i either = _mm512_or_si512(lowerTexels, upperTexels);
    if (_mm512_test_epi64_mask(either, either) == 0) return;
    const __m512i lower = AcrossEight(lowerTexels, acrossWeights);
    const __m512i upper = AcrossEight(upperTexels, acrossWeights);
    const __m512i blended = wide::FilteredOver(lower, upper, upWeights, factors, masked, shares,
                                               _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi32(lanes, to)));
    _mm256_mask_storeu_epi32(to, lanes, _mm512_cvtusepi16_epi8(blended));
}

/// Eight pixels at a time where all eight read texels within the picture, and what is left of the row after them in
/// one step where it all does and no mask is read pixel by pixel; else as `DrawSpanInFours`.
template <bool kRepeats>
[[ZODOZ_AVX512]] void DrawSpanInEights(const FilteredRows& rows, Pixel* row, const Pixel* maskRow, glm::i64vec2 at,
                                       int first, int end) {
    const FourLanes lanes(rows, maskRow, first);
    const glm::i64vec2 step = rows.step;
    const glm::i64vec2 lastOfEight = step * std::int64_t{7};
    const glm::i64vec2 eight = step * std::int64_t{8};
    const __m512i eightX = _mm512_set1_epi64(eight.x);
    const __m512i eightY = _mm512_set1_epi64(eight.y);
    const __m512i up = _mm512_set1_epi64(rows.up);
    const __m512i factors = _mm512_broadcastq_epi64(rows.factors);
    const __m512i single = _mm512_set1_epi16(static_cast<short>(ShareAt(rows, maskRow, first)));
    const __m512i steps = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
    int x = first;
    while (x < end) {
        if (x + 8 <= end && Inside(rows, at) && Inside(rows, at + lastOfEight)) {
            __m512i placesX =
                _mm512_add_epi64(_mm512_set1_epi64(at.x), _mm512_mullo_epi64(steps, _mm512_set1_epi64(step.x)));
            __m512i placesY =
                _mm512_add_epi64(_mm512_set1_epi64(at.y), _mm512_mullo_epi64(steps, _mm512_set1_epi64(step.y)));
            do {
                AskForTheRowsAbove(rows, at, row + x);
                AskForTheRowsAbove(rows, at + lanes.four, row + x + 4);
                // Eight pixels' texels may reach a line past the fifth pixel's: the last one's right texel.
                AskForTheTexelsAbove(rows, at + lastOfEight, 1);
                const __m512i texels =
                    _mm512_add_epi64(_mm512_mul_epi32(_mm512_srli_epi64(placesY, kTexelFraction), up),
                                     _mm512_srli_epi64(placesX, kTexelFraction));
                const __m512i shares = !lanes.masked || rows.singleMask ? single : SharesOfEight(rows, maskRow, x);
                DrawFilteredEight(rows, texels, WeightsOfEight(placesX), WeightsOfEight(placesY), factors, lanes.masked,
                                  shares, row + x);
                x += 8;
                at += eight;
                placesX = _mm512_add_epi64(placesX, eightX);
                placesY = _mm512_add_epi64(placesY, eightY);
            } while (x + 8 <= end && Inside(rows, at) && Inside(rows, at + lastOfEight));
            continue;
        }
        const int left = end - x;
        if (left < 8 && (!lanes.masked || rows.singleMask) && Inside(rows, at) &&
            Inside(rows, at + step * std::int64_t{left - 1})) {
            const __m512i placesX =
                _mm512_add_epi64(_mm512_set1_epi64(at.x), _mm512_mullo_epi64(steps, _mm512_set1_epi64(step.x)));
            const __m512i placesY =
                _mm512_add_epi64(_mm512_set1_epi64(at.y), _mm512_mullo_epi64(steps, _mm512_set1_epi64(step.y)));
            AskForTheRowsAbove(rows, at, row + x);
            const __m512i texels = _mm512_add_epi64(_mm512_mul_epi32(_mm512_srli_epi64(placesY, kTexelFraction), up),
                                                    _mm512_srli_epi64(placesX, kTexelFraction));
            DrawFilteredFewerThanEight(rows, texels, WeightsOfEight(placesX), WeightsOfEight(placesY), factors,
                                       lanes.masked, single, row + x, left);
            return;
        }
        DrawFoursOrFewer<kRepeats>(rows, lanes, row, maskRow, at, x, end);
    }
}

#pragma GCC diagnostic pop
#undef ZODOZ_AVX512

}  // namespace

FilteredRows::FilteredRows(const Image& image, const std::array<std::uint32_t, 256>& shares, bool singleMask,
                           __m128i factors, __m128i adjustment, glm::i64vec2 step, glm::i64vec2 twoRowsUp,
                           std::ptrdiff_t targetUp)
    : image(image),
      shares(shares),
      singleMask(singleMask),
      factors(factors),
      adjustment(adjustment),
      step(step),
      twoRowsUp(twoRowsUp),
      targetUp(targetUp),
      bottom(image.Row(0)),
      up(image.Size().y >= 2 ? image.Row(1) - image.Row(0) : 0),
      lastX(static_cast<std::uint64_t>(std::max(image.Size().x - 1, 0)) << kTexelFraction),
      lastY(static_cast<std::uint64_t>(std::max(image.Size().y - 1, 0)) << kTexelFraction) {}

namespace {

/// Whether the processor has the parts of AVX-512 that the eight-pixel forms use, with the system's leave to use its
/// registers.
bool HasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx2");
}

std::atomic<WideRegisters> registersInUse{HasAvx512() ? WideRegisters::Avx512 : WideRegisters::Avx2};

}  // namespace

WideRegisters LimitWideRegisters(WideRegisters widest) {
    return registersInUse.exchange(HasAvx512() ? widest : WideRegisters::Avx2);
}

WideRegisters WideRegistersInUse() {
    return registersInUse.load(std::memory_order_relaxed);
}

template <bool kRepeats, bool kAdjusts>
FilteredSpanDrawer FilteredSpanDrawerOf() {
    if constexpr (kAdjusts) {
        return &DrawSpanInOnes<kRepeats, true>;
    } else {
        if (BlendLanesInUse() != BlendLanes::Eight) return &DrawSpanInPairs<kRepeats>;
        return WideRegistersInUse() == WideRegisters::Avx512 ? &DrawSpanInEights<kRepeats> : &DrawSpanInFours<kRepeats>;
    }
}

template FilteredSpanDrawer FilteredSpanDrawerOf<false, false>();
template FilteredSpanDrawer FilteredSpanDrawerOf<true, false>();
template FilteredSpanDrawer FilteredSpanDrawerOf<false, true>();
template FilteredSpanDrawer FilteredSpanDrawerOf<true, true>();

}  // namespace engine::cpu

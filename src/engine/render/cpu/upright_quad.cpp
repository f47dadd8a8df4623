#include "engine/render/cpu/upright_quad.h"

#include <immintrin.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/cpu/filtered_span.h"
#include "engine/render/cpu/pixel_for_pixel.h"
#include "engine/render/cpu/raster.h"
#include "engine/render/cpu/wide_pixel.h"

namespace engine::cpu {
namespace {

/// Texel coordinates that two corners may differ by and still lie on one affine mapping.
constexpr double kTexelTolerance = 1e-3;
/// Beyond this pixman's sixteen-bit whole part overflows.
constexpr double kLargestEntry = 30000;

glm::dvec2 PlaceOf(const FrameVertex& corner, const PixelRect& viewport) {
    return glm::dvec2(viewport.low) +
           glm::dvec2(corner.positionAndUv.x, corner.positionAndUv.y) * glm::dvec2(viewport.high - viewport.low);
}

glm::dvec2 TexelsOf(const FrameVertex& corner, glm::ivec2 size) {
    const glm::dvec2 uv(corner.positionAndUv.z, corner.positionAndUv.w);
    const glm::dvec2 low(corner.region.x, corner.region.y);
    const glm::dvec2 high(corner.region.z, corner.region.w);
    return (low + (high - low) * uv) * glm::dvec2(size);
}

/// To the nearest whole number, halves away from nought, as `std::llround` rounds a finite number within 2^52, without
/// its call: the fraction beyond the whole part is exact.
std::int64_t RoundedToWhole(double value) {
    const auto whole = static_cast<std::int64_t>(value);
    const double rest = value - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

/// The first pixel whose centre lies at or beyond the snapped edge.
int FirstCentreFrom(std::int64_t snapped) {
    const std::int64_t above = snapped - kSubpixels / 2;
    // ceil(above / kSubpixels)
    return static_cast<int>(above >= 0 ? (above + kSubpixels - 1) / kSubpixels : -((-above) / kSubpixels));
}

/// How far the texels may move along the other axis across a whole quad and still count as upright: a small part of
/// the smallest step that the filter's weights tell apart.
constexpr double kUprightTolerance = 1.0 / 1024;
/// How many rows of pixels ahead the texels that a row reads are asked for: a frame's pictures come from memory, gone
/// cold since the frame before, and a row of pixels is drawn in less time than its texels take to come. At least
/// `kRowsAhead`, and more for a narrow part, so that about `kPixelsAhead` are drawn while they come, up to
/// `kMostRowsAhead`.
constexpr int kRowsAhead = 2;
constexpr int kPixelsAhead = 512;
constexpr int kMostRowsAhead = 8;
/// The least step up the picture from one row of pixels to the next, in texels with `kTexelFraction` bits, at which a
/// row's two rows of texels are filtered across as it is blended rather than into rows kept for the rows beside: from
/// an eighth over a texel a pixel, where at most seven rows of texels in eight are read by two rows of pixels.
constexpr std::int64_t kFusedStep = (1 << kTexelFraction) * 9 / 8;
/// Bytes that memory comes in.
constexpr std::uintptr_t kCacheLine = 64;
/// The most cache lines of texels that a call asks for all at once before its set-up, where the rows that it reads
/// take no more: a small call's set-up takes about as long as they take to come, where its first rows' texels, asked
/// for as they are drawn, would come late. More than this fill the memory's queue ahead of the lines that the first
/// rows need first.
constexpr std::int64_t kMostLinesAskedFirst = 256;

/// Where a column or a row of pixels samples the picture: the texels on either side of its centre and the second's
/// weight out of 256.
struct Tap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
};

/// The tap of a pixel centre that lies at `at` (sixteen bits of fraction, less half a texel) on a picture `extent`
/// texels across. Clamped to its edge, a centre beyond it is given as a pair of neighbours with all the weight on the
/// edge's texel, which filters exactly as the edge's texel twice does, so that every pair can be read at once.
template <bool kRepeats>
[[gnu::always_inline]] inline Tap TapAt(std::int64_t at, int extent) {
    const int before = static_cast<int>(std::clamp<std::int64_t>(at >> kTexelFraction, -(1 << 28), 1 << 28));
    const auto weight = static_cast<std::uint32_t>((at >> (kTexelFraction - 8)) & 0xff);
    if constexpr (kRepeats) {
        const auto wrap = [extent](int place) {
            const int wrapped = place % extent;
            return wrapped < 0 ? wrapped + extent : wrapped;
        };
        return {wrap(before), wrap(before + 1), weight};
    } else {
        if (extent < 2) return {0, 0, weight};
        if (before < 0) return {0, 1, 0};
        if (before >= extent - 1) return {extent - 2, extent - 1, 256};
        return {before, before + 1, weight};
    }
}

/// The tap of a column of pixels, as `TapAt` finds it, its weight across kept to 128ths (the even 256ths): the steps
/// that the loop eight at a time weighs its texels by in byte multiplies, which every other form of the pass weighs by
/// too, so that all give the same bytes.
template <bool kRepeats>
[[gnu::always_inline]] inline Tap ColumnTapAt(std::int64_t at, int extent) {
    Tap tap = TapAt<kRepeats>(at, extent);
    tap.weight &= ~1u;
    return tap;
}

/// `buffer` holding at least `count` items, the first `count` of which the caller writes before it reads them: a
/// thread's buffers are kept from call to call, and one that was made smaller for a small call would have each item
/// that a larger one needs made afresh.
template <class T>
T* AtLeast(std::vector<T>& buffer, size_t count) {
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

/// A column's tap with its weights, as `wide::PairWeights` makes them.
struct Column {
    Tap tap;
    __m128i across;
};

/// A row of the picture filtered across, for each column that the quad draws: whole bytes, as the filter cuts them
/// before it goes up, so that a row that two rows of pixels read is filtered once. Inlined, as `BlendUp` is, into the
/// eight-pixel forms for what they leave over, so that those never hand over to code in SSE2's own encoding while the
/// upper halves of AVX's registers are in use, which costs more than the pixels themselves.
template <bool kAdjacent>
[[gnu::always_inline]] inline void FilterAcross(const Pixel* texels, const Column* columns, Pixel* into, int count) {
    const auto weighed = [&](int x) __attribute__((always_inline)) {
        if constexpr (kAdjacent) {
            return _mm_mullo_epi16(wide::Widen(wide::Adjacent(texels + columns[x].tap.first)), columns[x].across);
        } else {
            const Tap& tap = columns[x].tap;
            return _mm_mullo_epi16(wide::Widen(wide::Pair(texels[tap.first], texels[tap.second])), columns[x].across);
        }
    };
    int x = 0;
    for (; x + 2 <= count; x += 2) {
        const __m128i first = weighed(x);
        const __m128i second = weighed(x + 1);
        const __m128i both =
            _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(into + x), _mm_packus_epi16(both, both));
    }
    if (x < count) {
        const __m128i one = weighed(x);
        const __m128i sum = _mm_srli_epi16(_mm_add_epi16(one, _mm_srli_si128(one, 8)), 8);
        into[x] = static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
    }
}

/// How a row of pixels weighs the two rows of the picture that it lies between, and tints what it takes from them.
struct RowWeights {
    __m128i lower;
    __m128i upper;
    /// Out of 256, blue lowest, for both pixels of a pair.
    __m128i tint;
    /// As `wide::Adjusted` takes it, where the channels are adjusted.
    __m128i adjustment;
};

/// The weights of a row of pixels that reads the two rows of texels of `rows`, with the call's tint and adjustment.
inline RowWeights WeightsOfRow(const Tap& rows, __m128i tint, __m128i adjustment) {
    return {
        .lower = _mm_set1_epi16(static_cast<short>(256 - rows.weight)),
        .upper = _mm_set1_epi16(static_cast<short>(rows.weight)),
        .tint = tint,
        .adjustment = adjustment,
    };
}

/// Two pixels' channels, held by lanes, of texels already weighed up, tinted, masked by `shares` (out of 256 for each
/// pixel) and blended over `beneath`, with the sums of `wide`'s filter and blend and the four-lane loop's mask: the
/// channels that come out, which `Narrow` holds at 255. With `kAdjusts` each texel is adjusted before its tint and held
/// at 255 after it, as the four-lane loop does adjust_color's. Without `kTinted` the tint is whole, 256 in every
/// channel, which leaves each channel as it is. A pair in each half of a wider register, or in each quarter, with
/// `weights` in each as `EightWeights` and `SixteenWeights` hold them.
template <bool kMasked, bool kAdjusts, bool kTinted = true, class Register, class Weights>
[[gnu::always_inline]] inline Register BlendWeighedPair(Register texels, Register beneath, const Weights& weights,
                                                        Register shares) {
    if constexpr (kAdjusts) {
        // An adjusted channel may pass a byte, so each pixel is tinted in wider sums.
        const auto source = wide::AdjustedAndTinted(texels, weights.adjustment, weights.tint);
        return wide::TintedOver<kMasked, false>(source, weights.tint, shares, beneath);
    }
    return wide::TintedOver<kMasked, kTinted>(texels, weights.tint, shares, beneath);
}

/// `BlendWeighedPair` of the lower and the upper row filtered across, weighed up first.
template <bool kMasked, bool kAdjusts, bool kTinted = true, class Register, class Weights>
[[gnu::always_inline]] inline Register BlendPair(Register lower, Register upper, Register beneath,
                                                 const Weights& weights, Register shares) {
    return BlendWeighedPair<kMasked, kAdjusts, kTinted>(wide::WeighedUp(lower, upper, weights.lower, weights.upper),
                                                        beneath, weights, shares);
}

/// `BlendPair` of each half of every sixteen bytes of the two rows' packed texels over the same half of what lies
/// beneath, the low halves with `firstShares` and the high with `secondShares`: for the caller to pack, as it comes at
/// any register's width.
template <bool kMasked, bool kAdjusts, bool kTinted = true, class Register, class Weights>
[[gnu::always_inline]] inline std::pair<Register, Register> BlendHalves(Register lower, Register upper,
                                                                        Register beneath, const Weights& weights,
                                                                        Register firstShares, Register secondShares) {
    using wide::HalfWidened;
    return {BlendPair<kMasked, kAdjusts, kTinted>(HalfWidened<false>(lower), HalfWidened<false>(upper),
                                                  HalfWidened<false>(beneath), weights, firstShares),
            BlendPair<kMasked, kAdjusts, kTinted>(HalfWidened<true>(lower), HalfWidened<true>(upper),
                                                  HalfWidened<true>(beneath), weights, secondShares)};
}

/// Where a row of the grid mask lies under a row of pixels, and its shares: `single` for a mask of one pixel.
struct MaskRow {
    const Pixel* pixels = nullptr;
    bool single = false;
    const std::array<std::uint32_t, 256>* shares = nullptr;

    std::uint32_t ShareAt(int x) const { return (*shares)[AlphaOf(pixels[single ? 0 : x])]; }
    /// The same row from `x` on.
    MaskRow From(int x) const { return {single || !pixels ? pixels : pixels + x, single, shares}; }
    /// The shares of two pixels side by side, each in four lanes.
    __m128i Pair(int x) const {
        const auto first = static_cast<short>(ShareAt(x));
        const auto second = static_cast<short>(ShareAt(x + 1));
        return _mm_set_epi16(second, second, second, second, first, first, first, first);
    }
};

/// One row of pixels from the two rows of the picture filtered across, four pixels at a time. Where both are clear
/// nothing changes, so nothing is written.
template <bool kMasked, bool kAdjusts, bool kTinted = true>
[[gnu::always_inline]] inline void BlendUp(const Pixel* lower, const Pixel* upper, const RowWeights& weights,
                                           Pixel* row, int count, const MaskRow& mask) {
    const __m128i whole = _mm_set1_epi16(256);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + x));
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + x));
        if (wide::IsZero(_mm_or_si128(low, up))) continue;
        auto* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i beneath = _mm_loadu_si128(at);
        const auto [first, second] = BlendHalves<kMasked, kAdjusts, kTinted>(
            low, up, beneath, weights, kMasked ? mask.Pair(x) : whole, kMasked ? mask.Pair(x + 2) : whole);
        _mm_storeu_si128(at, _mm_packus_epi16(first, second));
    }
    for (; x < count; x++) {
        if ((lower[x] | upper[x]) == 0) continue;
        const __m128i shares = kMasked ? _mm_set1_epi16(static_cast<short>(mask.ShareAt(x))) : whole;
        row[x] = wide::Narrow(BlendPair<kMasked, kAdjusts, kTinted>(wide::Widen(lower[x]), wide::Widen(upper[x]),
                                                                    wide::Widen(row[x]), weights, shares));
    }
}

// The same passes eight pixels at a time in AVX2's registers, built for processors that have it and chosen as the
// program runs. AVX2 works within each half of a register as SSE2 does within its one, so each half holds what an
// SSE2 register held and every pixel comes out of the same sums, rounded the same way.

/// `RowWeights` in both halves.
struct EightWeights {
    __m256i lower;
    __m256i upper;
    __m256i tint;
    __m256i adjustment;
};

[[gnu::always_inline, gnu::target("avx2")]] inline EightWeights EightOf(const RowWeights& weights) {
    return {_mm256_broadcastsi128_si256(weights.lower), _mm256_broadcastsi128_si256(weights.upper),
            _mm256_broadcastsi128_si256(weights.tint), _mm256_broadcastsi128_si256(weights.adjustment)};
}

/// The mask's shares of eight pixels from `x`, each in four lanes, laid out as `BlendUpEight` splits its pixels: 0, 1,
/// 4 and 5 in `first`, 2, 3, 6 and 7 in `second`.
[[gnu::always_inline, gnu::target("avx2")]] inline void SharesOfEight(const MaskRow& mask, int x, __m256i& first,
                                                                      __m256i& second) {
    // Within a board's cells, and over a mask of one pixel, the eight read one alpha of the mask: one share for all.
    const __m256i alphas =
        mask.single ? _mm256_setzero_si256()
                    : _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask.pixels + x)), 24);
    if (mask.single || _mm256_movemask_epi8(
                           _mm256_cmpeq_epi32(alphas, _mm256_broadcastd_epi32(_mm256_castsi256_si128(alphas)))) == -1) {
        const std::uint32_t share =
            mask.single ? mask.ShareAt(0) : (*mask.shares)[static_cast<std::uint32_t>(_mm256_cvtsi256_si32(alphas))];
        first = _mm256_set1_epi16(static_cast<short>(share));
        second = first;
        return;
    }
    const auto share = [&mask, x](int k) { return static_cast<short>(mask.ShareAt(x + k)); };
    const __m128i eight = _mm_set_epi16(share(7), share(6), share(5), share(4), share(3), share(2), share(1), share(0));
    const __m256i halves = _mm256_permute4x64_epi64(_mm256_castsi128_si256(eight), _MM_SHUFFLE(1, 1, 0, 0));
    const __m256i doubled = _mm256_unpacklo_epi16(halves, halves);
    first = _mm256_unpacklo_epi32(doubled, doubled);
    second = _mm256_unpackhi_epi32(doubled, doubled);
}

/// `BlendUp` eight pixels at a time, and what is left over as it does.
template <bool kMasked, bool kAdjusts, bool kTinted = true>
[[gnu::target("avx2")]] void BlendUpEight(const Pixel* lower, const Pixel* upper, const RowWeights& rowWeights,
                                          Pixel* row, int count, const MaskRow& mask) {
    const EightWeights weights = EightOf(rowWeights);
    __m256i firstShares = _mm256_set1_epi16(256);
    __m256i secondShares = firstShares;
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + x));
        const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + x));
        const __m256i either = _mm256_or_si256(low, up);
        if (_mm256_testz_si256(either, either)) continue;
        auto* at = reinterpret_cast<__m256i*>(row + x);
        if constexpr (!kMasked && !kAdjusts && !kTinted) {
            // Opaque in both rows, each filtered texel is opaque and untinted, and what lies beneath keeps none of
            // itself: the sums come to the texels alone.
            const __m256i both = _mm256_and_si256(low, up);
            if ((static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(both, _mm256_set1_epi8(-1)))) &
                 0x88888888u) == 0x88888888u) {
                _mm256_storeu_si256(at, wide::WeighedUpPacked(low, up, weights.lower, weights.upper));
                continue;
            }
        }
        const __m256i beneath = _mm256_loadu_si256(at);
        if constexpr (kMasked) SharesOfEight(mask, x, firstShares, secondShares);
        const auto [first, second] =
            BlendHalves<kMasked, kAdjusts, kTinted>(low, up, beneath, weights, firstShares, secondShares);
        _mm256_storeu_si256(at, _mm256_packus_epi16(first, second));
    }
    if (x < count)
        BlendUp<kMasked, kAdjusts, kTinted>(lower + x, upper + x, rowWeights, row + x, count - x, mask.From(x));
}

/// Two adjacent columns' texels weighed across, the first column's in the lower half.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i WeighedColumns(const Pixel* texels, const Column& first,
                                                                          const Column& second) {
    const __m128i pairs =
        _mm_unpacklo_epi64(wide::Adjacent(texels + first.tap.first), wide::Adjacent(texels + second.tap.first));
    return _mm256_mullo_epi16(_mm256_cvtepu8_epi16(pairs), _mm256_set_m128i(second.across, first.across));
}

/// `FilterAcross` of texels that lie side by side, eight columns at a time, and what is left over as it does.
[[gnu::target("avx2")]] void FilterAcrossEight(const Pixel* texels, const Column* columns, Pixel* into, int count) {
    // The packed sums hold columns 0, 2, 4 and 6 in the lower half and the odd ones in the upper.
    const __m256i inOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        const Column* eight = columns + x;
        const __m256i a = WeighedColumns(texels, eight[0], eight[1]);
        const __m256i b = WeighedColumns(texels, eight[2], eight[3]);
        const __m256i c = WeighedColumns(texels, eight[4], eight[5]);
        const __m256i d = WeighedColumns(texels, eight[6], eight[7]);
        const __m256i low =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b)), 8);
        const __m256i high =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_unpacklo_epi64(c, d), _mm256_unpackhi_epi64(c, d)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(into + x),
                            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(low, high), inOrder));
    }
    if (x < count) FilterAcross<true>(texels, columns + x, into + x, count - x);
}

/// The two rows of texels that a row of pixels reads, from the lower, and the columns' taps that filter them across:
/// laid out in sixteens sixteen at a time, and eight at a time each column's first texel and its weight across, one
/// after another: held at its edges, a picture's column reads its first texel and the one after it.
struct SixteenColumns;
struct EightPicks;
/// The lines of texels that a row of pixels further on reads, which the loop eight at a time asks for as it goes, a
/// few each eight, so that the memory's queue is fed while the loop works rather than filled all at once before it:
/// up to two runs of lines, the second taken on once the first is done.
struct LinesToAsk {
    const char* at = nullptr;
    const char* past = nullptr;
    const char* next = nullptr;
    const char* nextPast = nullptr;

    /// Asks for the next line, if any is left.
    [[gnu::always_inline]] void One() {
        if (at >= past) {
            if (next >= nextPast) return;
            at = next;
            past = nextPast;
            next = nextPast;
        }
        __builtin_prefetch(at);
        at += kCacheLine;
    }
    /// Asks for all that is left, and leaves nothing.
    void Rest() {
        for (; at < past; at += kCacheLine) __builtin_prefetch(at);
        for (; next < nextPast; next += kCacheLine) __builtin_prefetch(next);
        *this = {};
    }
};
struct FusedRows {
    const SixteenColumns* sixteens;
    const Pixel* texels[2];
    /// Eight at a time, each column's first texel and its weight across, one after another, and the picture's width.
    const int* firsts = nullptr;
    const int* seconds = nullptr;
    int extent = 0;
    /// Eight at a time, the lines still to be asked for, which the loop takes on and leaves as it has left them.
    LinesToAsk* asks = nullptr;
    /// Eight at a time, the eights of columns from the box's first laid out, and their windows.
    const EightPicks* picks = nullptr;
    const int* windows = nullptr;
};

/// An eight's columns of both rows of texels filtered across, their channels in sixteen bits and negated, as the byte
/// multiplies leave them: pixels 0, 1, 4 and 5 in the first of each row and 2, 3, 6 and 7 in the second, as unpacking a
/// packed row of eight lays them out.
struct EightFiltered {
    __m256i lowFirsts;
    __m256i lowSeconds;
    __m256i upFirsts;
    __m256i upSeconds;
};

/// Where an eight of columns reads its window and how it weighs what it reads there: each column's first texel within
/// the window and the texel after it, with the high bit of each of its bytes set where it lies in the window's upper
/// half, which the permutes leave aside and the blends between the halves take as their choice; and the weights of
/// pixels 0, 1, 4 and 5 and of 2, 3, 6 and 7 as signed bytes, out of 128 and negated, the first texel's in each word's
/// low byte and the second's in its high byte, as `_mm256_maddubs_epi16` takes them beside the two texels' bytes
/// interleaved: negated, 128 fits a signed byte, and the sum of the two products, at most 255 x 128, never saturates.
/// Laid out once a call for the eights counted from the box's first column, as they depend on the columns alone, and
/// held unaligned there, as a thread's buffer need not start on a register's width.
struct EightPicks {
    __m256i_u at;
    __m256i_u next;
    __m256i_u firstWeights;
    __m256i_u secondWeights;
};

/// The picks of the eight columns from `x`, from the columns' first texels and the weights of their second, into
/// `picks`, and the window that holds their texels: the lowest first texel of the eight's ends, held back from the
/// row's end so as not to read past it; -1 where no window of sixteen holds them, as in a picture drawn at under half
/// its size or one under sixteen texels wide.
[[gnu::always_inline, gnu::target("avx2")]] inline int PicksOfEight(const int* firsts, const int* seconds, int x,
                                                                    int extent, EightPicks& picks) {
    const int window = std::min(std::min(firsts[x], firsts[x + 7]), extent - 16);
    if (window < 0) return -1;
    const __m256i at =
        _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(firsts + x)), _mm256_set1_epi32(window));
    // Each column's second texel lies one past its first, within the window.
    if (!_mm256_testz_si256(_mm256_cmpgt_epi32(at, _mm256_set1_epi32(14)), _mm256_set1_epi32(-1))) return -1;
    const __m256i next = _mm256_add_epi32(at, _mm256_set1_epi32(1));
    // Each pixel's weights in its four words: the second texel's weight out of 128 (the columns' weights out of 256
    // are even), the two negated into a word's bytes, the words paired, then each pair of pixels' spread.
    const __m256i bytes = _mm256_set1_epi32(0xff);
    const __m256i halves = _mm256_srli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(seconds + x)), 1);
    const __m256i firstWeight = _mm256_and_si256(_mm256_sub_epi32(halves, _mm256_set1_epi32(128)), bytes);
    const __m256i secondWeight = _mm256_and_si256(_mm256_sub_epi32(_mm256_setzero_si256(), halves), bytes);
    const __m256i word = _mm256_or_si256(firstWeight, _mm256_slli_epi32(secondWeight, 8));
    const __m256i paired = _mm256_or_si256(word, _mm256_slli_epi32(word, 16));
    const auto marked = [](__m256i places) __attribute__((always_inline, target("avx2"))) {
        return _mm256_or_si256(places, _mm256_and_si256(_mm256_cmpgt_epi32(places, _mm256_set1_epi32(7)),
                                                        _mm256_set1_epi32(static_cast<int>(0x80808080u))));
    };
    picks = {
        .at = marked(at),
        .next = marked(next),
        .firstWeights = _mm256_unpacklo_epi32(paired, paired),
        .secondWeights = _mm256_unpackhi_epi32(paired, paired),
    };
    return window;
}

/// One row's window from `window` filtered across as `picks` read it, the channels that `FilterAcrossEight` gives,
/// negated: each column's two texels interleaved byte by byte and weighed by one byte multiply, whose pairs' sums are
/// the negated sums of `FilterAcrossEight` over 128 rather than 256 (its weights are even), and cut as it cuts them,
/// a negated sum rounded up to whole 128ths.
[[gnu::always_inline, gnu::target("avx2")]] inline void PickedAndWeighed(const Pixel* window, const EightPicks& picks,
                                                                         __m256i& firsts, __m256i& seconds) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8));
    const __m256i lefts = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, picks.at),
                                             _mm256_permutevar8x32_epi32(high, picks.at), picks.at);
    const __m256i rights = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, picks.next),
                                              _mm256_permutevar8x32_epi32(high, picks.next), picks.next);
    const __m256i up = _mm256_set1_epi16(127);
    firsts = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(lefts, rights), picks.firstWeights), up), 7);
    seconds = _mm256_srai_epi16(
        _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(lefts, rights), picks.secondWeights), up), 7);
}

/// The lower and the upper row's channels, negated as `PickedAndWeighed` leaves them, weighed up as `wide::WeighedUp`
/// weighs them: the lower row's channel and the rounded high half of the rows' difference times `upWeight`, the upper
/// row's weight out of 256 in fifteen bits of fraction, which is the same share rounded the same way. The whole
/// weight, 256, is held at 32767, which still takes the whole of any difference of two bytes.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i NegatedWeighedUp(__m256i lower, __m256i upper,
                                                                            __m256i upWeight) {
    return _mm256_sub_epi16(_mm256_mulhrs_epi16(_mm256_sub_epi16(lower, upper), upWeight), lower);
}

/// The eight columns from `x` of both rows filtered across from a window of sixteen texels that holds them all, each
/// column's two texels picked out of it by the window's halves' permutes, the picks worked out for this row alone:
/// false where no window holds them.
[[gnu::always_inline, gnu::target("avx2")]] inline bool FilteredInWindow(const FusedRows& rows, int x,
                                                                         EightFiltered& into) {
    EightPicks picks;
    const int window = PicksOfEight(rows.firsts, rows.seconds, x, rows.extent, picks);
    if (window < 0) return false;
    PickedAndWeighed(rows.texels[0] + window, picks, into.lowFirsts, into.lowSeconds);
    PickedAndWeighed(rows.texels[1] + window, picks, into.upFirsts, into.upSeconds);
    return true;
}

/// The picks of the first `count` eights of columns and each eight's window, or -1 where a window does not hold its
/// texels, as `PicksOfEight` finds them.
[[gnu::target("avx2")]] void LayOutEights(const int* firsts, const int* seconds, int count, int extent,
                                          EightPicks* picks, int* windows) {
    for (int group = 0; group < count; group++)
        windows[group] = PicksOfEight(firsts, seconds, 8 * group, extent, picks[group]);
}

/// Four of an eight's columns of a row of texels filtered across, their channels in sixteen bits: columns `k` and
/// `k` + 1 in the lower half and the two four beyond them in the upper, from each column's first texel `at` and the
/// weights across of each column and the one four beyond it, `across`, as `FilterAcrossEight` sums them.
[[gnu::always_inline, gnu::target("avx2")]] inline __m256i FilteredPairs(const Pixel* texels, const int* at,
                                                                         const __m256i* across, int k) {
    const __m256i first = _mm256_mullo_epi16(
        _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(wide::Adjacent(texels + at[k]), wide::Adjacent(texels + at[k + 4]))),
        across[k]);
    const __m256i second =
        _mm256_mullo_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi64(wide::Adjacent(texels + at[k + 1]),
                                                                   wide::Adjacent(texels + at[k + 5]))),
                           across[k + 1]);
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_unpacklo_epi64(first, second), _mm256_unpackhi_epi64(first, second)), 8);
}

/// A row of pixels from `begin` to `end`, counted from the box's first column, its two rows of texels filtered across
/// in registers and blended up and over it in one loop, eight pixels at a time, for pictures held at their edges under
/// no grid mask: what `FilterAcrossEight` and `BlendUpEight` do, without the filtered rows' trip through memory between
/// them. Each eight's columns go in pairs, one in each half, as unpacking a packed row of eight would lay out its
/// pixels, and each pixel comes out of the same sums: the pixels beyond a row's ink read clear texels alone, which
/// filter to nothing as a filtered row holds them. From a place in the eights that were laid out, the eights take
/// their picks from there; else each eight works its own out. What is left over goes two and one at a time, as
/// `BlendUp` does.
template <bool kAdjusts, bool kTinted>
[[gnu::always_inline, gnu::target("avx2")]] inline void FilterAndBlendEight(const FusedRows& rows,
                                                                            const RowWeights& rowWeights, Pixel* row,
                                                                            int begin, int end) {
    const __m256i zero = _mm256_setzero_si256();
    const EightWeights weights = EightOf(rowWeights);
    // The upper row's weight out of 256 in fifteen bits of fraction, the whole one held at 32767.
    const __m256i upWeight = _mm256_min_epu16(_mm256_slli_epi16(weights.upper, 7), _mm256_set1_epi16(32767));
    const __m256i shares = _mm256_set1_epi16(256);
    const int* const firsts = rows.firsts;
    const int* const seconds = rows.seconds;
    const Pixel* const lower = rows.texels[0];
    const Pixel* const upper = rows.texels[1];
    LinesToAsk asks = *rows.asks;
    // Columns k and k + 4 share a register, the first in the lower half, and so do their weights across, made here
    // from the weights of the second texels: few calls come here, where every call would make them.
    const auto columnByColumn = [&](int x) __attribute__((always_inline, target("avx2"))) {
        const int* at = firsts + x;
        const auto acrossOf = [&](int k) { return wide::PairWeights(static_cast<std::uint32_t>(seconds[x + k])); };
        __m256i across[4];
        for (int k = 0; k < 4; k++) across[k] = _mm256_set_m128i(acrossOf(k + 4), acrossOf(k));
        // Negated, as the byte multiplies leave them.
        const auto negated = [&](const Pixel* texels, int k) __attribute__((always_inline, target("avx2"))) {
            return _mm256_sub_epi16(zero, FilteredPairs(texels, at, across, k));
        };
        return EightFiltered{negated(lower, 0), negated(lower, 2), negated(upper, 0), negated(upper, 2)};
    };
    const auto blendEight = [&](int x, const EightFiltered& filtered) __attribute__((always_inline, target("avx2"))) {
        const auto [lowFirsts, lowSeconds, upFirsts, upSeconds] = filtered;
        // Pixels of clear texels in both rows leave what lies beneath as it is.
        const __m256i either =
            _mm256_or_si256(_mm256_or_si256(lowFirsts, lowSeconds), _mm256_or_si256(upFirsts, upSeconds));
        if (_mm256_testz_si256(either, either)) return;
        auto* to = reinterpret_cast<__m256i*>(row + x);
        const __m256i texelsFirsts = NegatedWeighedUp(lowFirsts, upFirsts, upWeight);
        const __m256i texelsSeconds = NegatedWeighedUp(lowSeconds, upSeconds, upWeight);
        if constexpr (!kAdjusts && !kTinted) {
            // As `BlendUpEight` stores pixels opaque in both rows: each alpha filtered across 255, negated the most
            // of all, so that the greatest of them is that.
            const __m256i most =
                _mm256_max_epi16(_mm256_max_epi16(lowFirsts, lowSeconds), _mm256_max_epi16(upFirsts, upSeconds));
            const auto alphas =
                static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(most, _mm256_set1_epi16(-255))));
            if ((alphas & 0xc0c0c0c0u) == 0xc0c0c0c0u) {
                _mm256_storeu_si256(to, _mm256_packus_epi16(texelsFirsts, texelsSeconds));
                return;
            }
        }
        const __m256i beneath = _mm256_loadu_si256(to);
        const __m256i firsts = BlendWeighedPair<false, kAdjusts, kTinted>(
            texelsFirsts, _mm256_unpacklo_epi8(beneath, zero), weights, shares);
        const __m256i seconds = BlendWeighedPair<false, kAdjusts, kTinted>(
            texelsSeconds, _mm256_unpackhi_epi8(beneath, zero), weights, shares);
        _mm256_storeu_si256(to, _mm256_packus_epi16(firsts, seconds));
    };
    int x = begin;
    if (rows.picks && x % 8 == 0) {
        const EightPicks* const picks = rows.picks;
        const int* const windows = rows.windows;
        for (; x + 8 <= end; x += 8) {
            asks.One();
            asks.One();
            const int group = x / 8;
            const int window = windows[group];
            EightFiltered filtered;
            if (window >= 0) {
                PickedAndWeighed(lower + window, picks[group], filtered.lowFirsts, filtered.lowSeconds);
                PickedAndWeighed(upper + window, picks[group], filtered.upFirsts, filtered.upSeconds);
            } else {
                filtered = columnByColumn(x);
            }
            blendEight(x, filtered);
        }
    } else {
        for (; x + 8 <= end; x += 8) {
            asks.One();
            asks.One();
            EightFiltered filtered;
            if (!FilteredInWindow(rows, x, filtered)) filtered = columnByColumn(x);
            blendEight(x, filtered);
        }
    }
    const __m128i whole = _mm_set1_epi16(256);
    const auto weighed = [&](const Pixel* texels, int at) __attribute__((always_inline)) {
        return _mm_mullo_epi16(wide::Widen(wide::Adjacent(texels + firsts[at])),
                               wide::PairWeights(static_cast<std::uint32_t>(seconds[at])));
    };
    for (; x + 2 <= end; x += 2) {
        const auto pair = [&](const Pixel* texels) __attribute__((always_inline)) {
            const __m128i first = weighed(texels, x);
            const __m128i second = weighed(texels, x + 1);
            return _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second)),
                                  8);
        };
        const __m128i low = pair(lower);
        const __m128i up = pair(upper);
        if (wide::IsZero(_mm_or_si128(low, up))) continue;
        Pixel* to = row + x;
        const __m128i beneath = wide::Widen(wide::Adjacent(to));
        const __m128i blended = BlendPair<false, kAdjusts, kTinted>(low, up, beneath, rowWeights, whole);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(blended, blended));
    }
    if (x < end) {
        const auto one = [&](const Pixel* texels) __attribute__((always_inline)) {
            const __m128i sums = weighed(texels, x);
            return _mm_srli_epi16(_mm_add_epi16(sums, _mm_srli_si128(sums, 8)), 8);
        };
        const __m128i low = one(lower);
        const __m128i up = one(upper);
        if (!wide::IsZero(_mm_move_epi64(_mm_or_si128(low, up))))
            row[x] = wide::Narrow(BlendPair<false, kAdjusts, kTinted>(low, up, wide::Widen(row[x]), rowWeights, whole));
    }
    *rows.asks = asks;
}

/// Each row of pixels' taps, and the columns that it draws: where it reads the ink of either of its rows of texels,
/// within its extent.
struct RowPlan {
    Tap rows;
    int begin;
    int end;
};

/// What the rows of a call filtered in registers eight at a time read and keep from row to row:
/// the rows' plans, counted from the target's bottom, the box's first column and width, the target and the picture,
/// the columns' tables and the eights laid out, the asking ahead, and the tint.
struct EightRows {
    const RowPlan* plans;
    int low;
    int high;
    int left;
    int width;
    Image* target;
    const Image* picture;
    const int* firsts;
    const int* seconds;
    const EightPicks* picks;
    const int* windows;
    /// The parts that the call draws, from left to right, where it draws more than one.
    std::span<const PixelRect> parts;
    /// How many rows ahead each row asks for the texels of, where the rows ask at all, the two rows of texels asked
    /// for last, and the lines still to be asked for.
    int rowsAhead;
    bool asks;
    Tap* asked;
    LinesToAsk* toAsk;
    __m128i tint;
    __m128i adjustment;
};

/// The rows of a call filtered in registers eight at a time, each row, or with `kApart` each span of each row over the
/// parts, drawn by `FilterAndBlendEight` from and to the eights laid out, and each row asking ahead as `Blend`'s own
/// loop of rows asks for the others, in one loop built with the row's: what the call hands every row is read once, in
/// registers or near them, rather than through a call for each span and the lambdas' captures. A call over one part
/// has a loop of its own without the parts.
template <bool kAdjusts, bool kTinted, bool kApart>
[[gnu::target("avx2")]] void FilterAndBlendEightRows(const EightRows& call) {
    const RowPlan* const plans = call.plans;
    const int width = call.width;
    const int high = call.high;
    const int rowsAhead = call.rowsAhead;
    const int* const firsts = call.firsts;
    const Image& picture = *call.picture;
    Image& target = *call.target;
    const std::span<const PixelRect> parts = call.parts;
    LinesToAsk toAsk = *call.toAsk;
    Tap asked = *call.asked;
    for (int y = call.low; y < high; y++) {
        // What the row before left unasked.
        toAsk.Rest();
        if (call.asks && y + rowsAhead < high) {
            const RowPlan& ahead = plans[y + rowsAhead];
            if (ahead.begin < ahead.end) {
                const int from = std::min(firsts[ahead.begin], firsts[ahead.end - 1]);
                const int to = std::max(firsts[ahead.begin], firsts[ahead.end - 1]) + 1;
                for (const int row : {ahead.rows.first, ahead.rows.second}) {
                    if (row == asked.first || row == asked.second) continue;
                    const auto* at = reinterpret_cast<const char*>(picture.Row(row) + from);
                    const auto* past = reinterpret_cast<const char*>(picture.Row(row) + to + 1);
                    at -= reinterpret_cast<std::uintptr_t>(at) % kCacheLine;
                    if (toAsk.at == toAsk.past) {
                        toAsk.at = at;
                        toAsk.past = past;
                    } else {
                        toAsk.next = at;
                        toAsk.nextPast = past;
                    }
                }
                asked = ahead.rows;
            }
        }
        const RowPlan& plan = plans[y];
        if (plan.begin >= plan.end) continue;
        const Tap rows = plan.rows;
        const RowWeights weights = WeightsOfRow(rows, call.tint, call.adjustment);
        const FusedRows both{nullptr,          {picture.Row(rows.first), picture.Row(rows.second)},
                             firsts,           call.seconds,
                             picture.Size().x, &toAsk,
                             call.picks,       call.windows};
        Pixel* const row = target.Row(y) + call.left;
        if constexpr (!kApart) {
            // The pixels beyond the row's ink read clear texels alone, which leave what lies beneath as it is: the row
            // is drawn from and to the eights that were laid out, where it can.
            const int begin = std::max(plan.begin, 0) / 8 * 8;
            int end = std::min(plan.end, width);
            if ((end + 7) / 8 * 8 <= width) end = (end + 7) / 8 * 8;
            FilterAndBlendEight<kAdjusts, kTinted>(both, weights, row, begin, end);
        } else {
            // The parts on this row, left to right, those that touch drawn as one span: each span in turn, found
            // before the one place where a span is drawn.
            for (size_t next = 0;;) {
                while (next < parts.size() && (y < parts[next].low.y || y >= parts[next].high.y)) next++;
                if (next == parts.size()) break;
                const int from = parts[next].low.x - call.left;
                int to = parts[next].high.x - call.left;
                for (next++; next < parts.size(); next++) {
                    const PixelRect& part = parts[next];
                    if (y < part.low.y || y >= part.high.y) continue;
                    if (part.low.x - call.left != to) break;
                    to = part.high.x - call.left;
                }
                int begin = std::max(from, plan.begin);
                int end = std::min(to, plan.end);
                if (begin >= end) continue;
                // The pixels beyond the row's ink read clear texels alone, which leave what lies beneath as it is:
                // within the span, the row is drawn from and to the eights that were laid out, where it can.
                if (begin / 8 * 8 >= from) begin = begin / 8 * 8;
                if ((end + 7) / 8 * 8 <= to) end = (end + 7) / 8 * 8;
                FilterAndBlendEight<kAdjusts, kTinted>(both, weights, row, begin, end);
            }
        }
    }
    *call.toAsk = toAsk;
    *call.asked = asked;
}

using EightRowsDrawer = void (*)(const EightRows&);

// GCC's AVX-512 intrinsics start some results from a register left undefined, which it then warns of where they are
// inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The same passes sixteen pixels at a time in AVX-512's registers, built for processors that have its byte and word
// forms and its byte permute, and chosen as the program runs. Each quarter of a register holds what an SSE2 register
// held, as each half of AVX2's does, so every pixel comes out of the same sums, rounded the same way.

/// `RowWeights` in each quarter.
struct SixteenWeights {
    __m512i lower;
    __m512i upper;
    __m512i tint;
    __m512i adjustment;
};

[[gnu::always_inline, gnu::target("avx512f,avx512bw,avx512vbmi")]] inline SixteenWeights SixteenOf(
    const RowWeights& weights) {
    return {_mm512_broadcast_i32x4(weights.lower), _mm512_broadcast_i32x4(weights.upper),
            _mm512_broadcast_i32x4(weights.tint), _mm512_broadcast_i32x4(weights.adjustment)};
}

/// `BlendUp` sixteen pixels at a time, what is left over masked, for pictures under no grid mask: under one, the
/// mask's shares, gathered pixel by pixel, cost more than the wider sums spare.
template <bool kAdjusts, bool kTinted = true>
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void BlendUpSixteen(const Pixel* lower, const Pixel* upper,
                                                                   const RowWeights& rowWeights, Pixel* row, int count,
                                                                   const MaskRow&) {
    const SixteenWeights weights = SixteenOf(rowWeights);
    const __m512i shares = _mm512_set1_epi16(256);
    for (int x = 0; x < count; x += 16) {
        const int left = count - x;
        const auto pixels = left >= 16 ? __mmask16{0xffff} : static_cast<__mmask16>((1u << left) - 1);
        const __m512i low = _mm512_maskz_loadu_epi32(pixels, lower + x);
        const __m512i up = _mm512_maskz_loadu_epi32(pixels, upper + x);
        const __m512i either = _mm512_or_si512(low, up);
        if (_mm512_test_epi32_mask(either, either) == 0) continue;
        Pixel* at = row + x;
        if constexpr (!kAdjusts && !kTinted) {
            // As `BlendUpEight` stores pixels opaque in both rows.
            const __m512i both = _mm512_and_si512(low, up);
            const __mmask64 alphas = 0x8888888888888888u;
            if ((_mm512_cmpeq_epi8_mask(both, _mm512_set1_epi8(-1)) & alphas) == alphas) {
                _mm512_storeu_si512(at, wide::WeighedUpPacked(low, up, weights.lower, weights.upper));
                continue;
            }
        }
        const __m512i beneath = _mm512_maskz_loadu_epi32(pixels, at);
        const auto [first, second] = BlendHalves<false, kAdjusts, kTinted>(low, up, beneath, weights, shares, shares);
        _mm512_mask_storeu_epi32(at, pixels, _mm512_packus_epi16(first, second));
    }
}

/// Sixteen columns' taps of texels side by side, laid out for `FilterAcrossSixteen`: the texels that they read lie in
/// a window of `kWindow` from `window`, loaded as `loads` allows, so as not to read past the row's end.
struct alignas(64) SixteenColumns {
    static constexpr int kWindow = 32;

    /// For each half of the sixteen, the byte of the window at which each channel of each column's first texel lies,
    /// in the even bytes, the odd ones read as nought: each quarter holds two columns, 0 and 1, 4 and 5, 8 and 9, 12
    /// and 13 in the first half and the two after each in the second, which packing the halves' sums puts in order.
    std::uint8_t firsts[2][64];
    /// The second texel's weight out of 256, in each lane that `firsts` fills.
    std::uint16_t seconds[2][32];
    int window;
    std::uint16_t loads[2];
};

/// `columns`, `count` of them, of a picture held at its edges, laid out sixteen at a time into the first of `into`, the
/// last sixteen made up with the last column: false where some sixteen read further apart than a window holds, as in a
/// picture drawn at under half its size.
bool LayOutSixteen(const Column* columns, int count, int extent, std::vector<SixteenColumns>& into) {
    const auto groups = static_cast<size_t>((count + 15) / 16);
    SixteenColumns* laidOut = AtLeast(into, groups);
    for (size_t group = 0; group < groups; group++) {
        SixteenColumns& sixteen = laidOut[group];
        const auto column = [&](int k) -> const Column& {
            return columns[std::min(static_cast<int>(group) * 16 + k, count - 1)];
        };
        // Held at its edges, a picture's columns are read in order, one way or the other, so a sixteen's texels lie
        // between its ends' taps.
        const int low = std::min(column(0).tap.first, column(15).tap.first);
        const int high = std::max(column(0).tap.first, column(15).tap.first);
        if (high + 1 - low >= SixteenColumns::kWindow) return false;
        sixteen.window = low;
        const int texels = extent - low;
        const auto loaded = [](int lanes) {
            return static_cast<std::uint16_t>(lanes >= 16 ? 0xffff : lanes <= 0 ? 0 : (1u << lanes) - 1);
        };
        sixteen.loads[0] = loaded(texels);
        sixteen.loads[1] = loaded(texels - 16);
        for (int half = 0; half < 2; half++) {
            for (int quarter = 0; quarter < 4; quarter++) {
                for (int pair = 0; pair < 2; pair++) {
                    // A column's four channels in four words: its texel's bytes in each word's low byte, and its
                    // weight in each word.
                    const Column& at = column(4 * quarter + 2 * half + pair);
                    const int word = 8 * quarter + 4 * pair;
                    const auto fours = [](std::uint64_t value) { return value * 0x0001000100010001u; };
                    const std::uint64_t bytes =
                        fours(static_cast<std::uint64_t>(4 * (at.tap.first - low))) + 0x0003000200010000u;
                    const std::uint64_t weights = fours(at.tap.weight);
                    std::memcpy(&sixteen.firsts[half][2 * word], &bytes, sizeof bytes);
                    std::memcpy(&sixteen.seconds[half][word], &weights, sizeof weights);
                }
            }
        }
    }
    return true;
}

/// One half of a sixteen's columns filtered across from its window, `low` and `high`, as `FilterAcross` cuts them.
[[gnu::always_inline, gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i WeighedAcross(
    const SixteenColumns& sixteen, int half, __m512i low, __m512i high) {
    const __mmask64 lowBytes = 0x5555555555555555u;
    const __m512i at = _mm512_load_si512(sixteen.firsts[half]);
    const __m512i second = _mm512_load_si512(sixteen.seconds[half]);
    const __m512i lefts = _mm512_maskz_permutex2var_epi8(lowBytes, low, at, high);
    const __m512i rights =
        _mm512_maskz_permutex2var_epi8(lowBytes, low, _mm512_add_epi8(at, _mm512_set1_epi8(4)), high);
    return _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_mullo_epi16(lefts, _mm512_sub_epi16(_mm512_set1_epi16(256), second)),
                         _mm512_mullo_epi16(rights, second)),
        8);
}

/// One sixteen of a row of texels filtered across, packed in order as `FilterAcross` leaves them.
[[gnu::always_inline, gnu::target("avx512f,avx512bw,avx512vbmi")]] inline __m512i FilteredSixteen(
    const SixteenColumns& sixteen, const Pixel* texels) {
    const Pixel* window = texels + sixteen.window;
    const __m512i low = _mm512_maskz_loadu_epi32(sixteen.loads[0], window);
    const __m512i high = _mm512_maskz_loadu_epi32(sixteen.loads[1], window + 16);
    return _mm512_packus_epi16(WeighedAcross(sixteen, 0, low, high), WeighedAcross(sixteen, 1, low, high));
}

/// One sixteen of a row of texels filtered across, its two halves' channels in sixteen bits as `WeighedAcross` leaves
/// them, before they are packed.
struct FilteredHalves {
    __m512i firsts;
    __m512i seconds;
};

[[gnu::always_inline, gnu::target("avx512f,avx512bw,avx512vbmi")]] inline FilteredHalves FilteredHalvesOf(
    const SixteenColumns& sixteen, const Pixel* texels) {
    const Pixel* window = texels + sixteen.window;
    const __m512i low = _mm512_maskz_loadu_epi32(sixteen.loads[0], window);
    const __m512i high = _mm512_maskz_loadu_epi32(sixteen.loads[1], window + 16);
    return {WeighedAcross(sixteen, 0, low, high), WeighedAcross(sixteen, 1, low, high)};
}

/// `FilterAcross` of texels that lie side by side, `count` sixteens of columns laid out by `LayOutSixteen`, each
/// sixteen's texels picked out of its window by a byte permute.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void FilterAcrossSixteen(const Pixel* texels,
                                                                        const SixteenColumns* sixteens, Pixel* into,
                                                                        int count) {
    for (int group = 0; group < count; group++)
        _mm512_storeu_si512(into + 16 * group, FilteredSixteen(sixteens[group], texels));
}

/// A row of pixels from `begin` to `end`, counted from the box's first column, its two rows of texels filtered across
/// in registers and blended up and over it in one loop, sixteen pixels at a time, for pictures under no grid mask:
/// what `FilterAcrossSixteen` and `BlendUpSixteen` do, without the filtered rows' trip through memory between them.
/// The sixteens go from the box's first column, as the columns are laid out, and each pixel comes out of the same sums:
/// the pixels beyond a row's ink read clear texels alone, which filter to nothing, as a filtered row holds them.
template <bool kAdjusts, bool kTinted>
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] void FilterAndBlendSixteen(const FusedRows& rows,
                                                                          const RowWeights& rowWeights, Pixel* row,
                                                                          int begin, int end) {
    const __m512i zero = _mm512_setzero_si512();
    const SixteenWeights weights = SixteenOf(rowWeights);
    const __m512i shares = _mm512_set1_epi16(256);
    for (int group = begin / 16; 16 * group < end; group++) {
        const int first = std::max(begin - 16 * group, 0);
        const int past = std::min(end - 16 * group, 16);
        const auto pixels = static_cast<__mmask16>((0xffffu >> (16 - (past - first))) << first);
        // Each row's two halves, their channels in sixteen bits, laid out as unpacking the packed row would lay them
        // out (each is at most 255): pixels 0, 1, 4, 5, 8, 9, 12 and 13 in the first, the others in the second.
        const SixteenColumns& sixteen = rows.sixteens[group];
        const auto [lowFirsts, lowSeconds] = FilteredHalvesOf(sixteen, rows.texels[0]);
        const auto [upFirsts, upSeconds] = FilteredHalvesOf(sixteen, rows.texels[1]);
        // Pixels of clear texels in both rows leave what lies beneath as it is, so that those beyond the drawn ones
        // may count here too.
        const __m512i either =
            _mm512_or_si512(_mm512_or_si512(lowFirsts, lowSeconds), _mm512_or_si512(upFirsts, upSeconds));
        if (_mm512_test_epi64_mask(either, either) == 0) continue;
        Pixel* at = row + 16 * group;
        if constexpr (!kAdjusts && !kTinted) {
            // As `BlendUpEight` stores pixels opaque in both rows, where the whole sixteen is drawn.
            const __m512i all =
                _mm512_and_si512(_mm512_and_si512(lowFirsts, lowSeconds), _mm512_and_si512(upFirsts, upSeconds));
            const __mmask32 alphas = 0x88888888u;
            if (pixels == 0xffff && (_mm512_cmpeq_epi16_mask(all, _mm512_set1_epi16(255)) & alphas) == alphas) {
                _mm512_storeu_si512(
                    at, _mm512_packus_epi16(wide::WeighedUp(lowFirsts, upFirsts, weights.lower, weights.upper),
                                            wide::WeighedUp(lowSeconds, upSeconds, weights.lower, weights.upper)));
                continue;
            }
        }
        const __m512i beneath = _mm512_maskz_loadu_epi32(pixels, at);
        const __m512i firsts = BlendPair<false, kAdjusts, kTinted>(
            lowFirsts, upFirsts, _mm512_unpacklo_epi8(beneath, zero), weights, shares);
        const __m512i seconds = BlendPair<false, kAdjusts, kTinted>(
            lowSeconds, upSeconds, _mm512_unpackhi_epi8(beneath, zero), weights, shares);
        _mm512_mask_storeu_epi32(at, pixels, _mm512_packus_epi16(firsts, seconds));
    }
}

using FusedRow = void (*)(const FusedRows&, const RowWeights&, Pixel*, int, int);

#pragma GCC diagnostic pop

/// Whether the processor has AVX-512's foundation, its byte and word forms and its byte permute, with the system's
/// leave to use its registers.
bool HasSixteen() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}

const bool hasSixteen = HasSixteen();

/// Whether the processor has AVX2, with the system's leave to use its registers.
bool HasEight() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

std::atomic<BlendLanes> lanesInUse{HasEight() ? BlendLanes::Eight : BlendLanes::Four};

using RowFilter = void (*)(const Pixel*, const Column*, Pixel*, int);
using RowBlender = void (*)(const Pixel*, const Pixel*, const RowWeights&, Pixel*, int, const MaskRow&);

/// How many pixels at a time `Blend` works on now.
int LanesInUse() {
    if (lanesInUse.load(std::memory_order_relaxed) != BlendLanes::Eight) return 4;
    return hasSixteen && WideRegistersInUse() == WideRegisters::Avx512 ? 16 : 8;
}

template <bool kMasked, bool kAdjusts, bool kTinted = true>
RowBlender BlenderOf(int lanes) {
    if constexpr (!kMasked) {
        if (lanes == 16) return &BlendUpSixteen<kAdjusts, kTinted>;
    }
    return lanes >= 8 ? &BlendUpEight<kMasked, kAdjusts, kTinted> : &BlendUp<kMasked, kAdjusts, kTinted>;
}

/// The parts of `quad` that `clips` hold within the target, from left to right where there are several, into `parts`;
/// and the box about them, which the columns and the rows of pixels of a call count from.
PixelRect PartsOf(const UprightQuad& quad, const Image& target, std::span<const PixelRect> clips,
                  std::vector<PixelRect>& parts) {
    parts.clear();
    PixelRect drawn{target.Whole().high, target.Whole().low};
    for (const PixelRect& clip : clips) {
        const PixelRect part = quad.pixels.Within(clip).Within(target.Whole());
        if (part.IsEmpty()) continue;
        parts.push_back(part);
        drawn = drawn.Joined(part);
    }
    if (parts.size() > 1) std::ranges::sort(parts, {}, [](const PixelRect& part) { return part.low.x; });
    return drawn;
}

/// Where the quad's first column and first row of pixels sample the picture, as texel places less half a texel, and
/// the step from one to the next. Each column samples the same texels in every row, and each row in every column,
/// stepping from the quad's own first column and row, so that a part of the quad is drawn as the whole is. What little
/// the texels move along the other axis is taken at the quad's middle.
struct QuadSteps {
    std::int64_t left = 0;
    std::int64_t stepX = 0;
    std::int64_t bottom = 0;
    std::int64_t stepY = 0;
};

QuadSteps StepsOf(const UprightQuad& quad) {
    const glm::dvec2 middle = glm::dvec2(quad.pixels.low + quad.pixels.high) * 0.5;
    const auto stepsFrom = [&](double origin, double along, double across, int first) {
        return std::pair(TexelPlace(origin + along * (first + 0.5) + across - 0.5), TexelPlace(along));
    };
    const auto [left, stepX] = stepsFrom(quad.origin.x, quad.alongX.x, quad.alongY.x * middle.y, quad.pixels.low.x);
    const auto [bottom, stepY] = stepsFrom(quad.origin.y, quad.alongY.y, quad.alongX.y * middle.x, quad.pixels.low.y);
    return {left, stepX, bottom, stepY};
}

/// The taps of the first and the last row of pixels of the box `drawn`, and of its first and last column, on a
/// picture of `size` held at its edges: its rows and columns are read in order, one way or the other, so those read
/// lie between these.
struct OuterTaps {
    Tap firstRow;
    Tap lastRow;
    Tap firstColumn;
    Tap lastColumn;
};

OuterTaps OuterTapsOf(const UprightQuad& quad, const QuadSteps& steps, const PixelRect& drawn, glm::ivec2 size) {
    const auto placeOf = [](std::int64_t from, std::int64_t step, int at, int first) {
        return from + step * (at - first);
    };
    return {
        .firstRow = TapAt<false>(placeOf(steps.bottom, steps.stepY, drawn.low.y, quad.pixels.low.y), size.y),
        .lastRow = TapAt<false>(placeOf(steps.bottom, steps.stepY, drawn.high.y - 1, quad.pixels.low.y), size.y),
        .firstColumn = TapAt<false>(placeOf(steps.left, steps.stepX, drawn.low.x, quad.pixels.low.x), size.x),
        .lastColumn = TapAt<false>(placeOf(steps.left, steps.stepX, drawn.high.x - 1, quad.pixels.low.x), size.x),
    };
}

/// Asks for the lines from `at` up to `past`.
void AskForLines(const char* at, const char* past) {
    for (at -= reinterpret_cast<std::uintptr_t>(at) % kCacheLine; at < past; at += kCacheLine) __builtin_prefetch(at);
}

/// Asks for the ink of the rows of texels that the rows of pixels read, which comes from memory, gone cold since the
/// frame before: asked for before the columns are worked out, it has come by the time that the rows are. Returns the
/// lowest of those rows and the highest.
std::pair<int, int> AskForInkOfRows(const RowInk& ink, const OuterTaps& taps) {
    const int lowest = std::min(taps.firstRow.first, taps.lastRow.first);
    const int highest = std::max(taps.firstRow.second, taps.lastRow.second);
    AskForLines(reinterpret_cast<const char*>(ink.rows.data() + lowest),
                reinterpret_cast<const char*>(ink.rows.data() + highest + 1));
    return {lowest, highest};
}

/// Asks for a small call's texels all at once, where they take at most `kMostLinesAskedFirst` lines, and says whether
/// it did: the rows then ask for nothing.
bool AskForTexelsFirst(const Image& picture, const OuterTaps& taps) {
    const int lowRow = std::min(taps.firstRow.first, taps.lastRow.first);
    const int highRow = std::max(taps.firstRow.second, taps.lastRow.second);
    const int from = std::min(taps.firstColumn.first, taps.lastColumn.first);
    const int to = std::max(taps.firstColumn.second, taps.lastColumn.second);
    // Each row's texels, and a line that it may begin within and one that it may end within.
    const std::int64_t lines =
        std::int64_t{highRow - lowRow + 1} *
        (std::int64_t{to - from + 1} * std::int64_t{sizeof(Pixel)} / std::int64_t{kCacheLine} + 2);
    if (lines > kMostLinesAskedFirst) return false;
    for (int row = lowRow; row <= highRow; row++) {
        AskForLines(reinterpret_cast<const char*>(picture.Row(row) + from),
                    reinterpret_cast<const char*>(picture.Row(row) + to + 1));
    }
    return true;
}

/// How a call filters the rows of texels that it keeps across: a texel at a time where the picture repeats or is one
/// texel across, else eight at a time where the call works on eight pixels or more, as the filter of eight reads
/// texels side by side.
RowFilter FilterOf(const TextureImage& texture, int lanes) {
    if (texture.repeats || texture.image.Size().x < 2) return &FilterAcross<false>;
    return lanes >= 8 ? &FilterAcrossEight : &FilterAcross<true>;
}

/// How a call blends the rows that it keeps, masked or adjusted or not, and tinted by `factor`: untinted where that is
/// whole.
RowBlender BlenderOf(bool masked, bool adjusts, const glm::uvec4& factor, int lanes) {
    if (masked) return adjusts ? BlenderOf<true, true>(lanes) : BlenderOf<true, false>(lanes);
    if (adjusts) return BlenderOf<false, true>(lanes);
    return factor == glm::uvec4(256) ? BlenderOf<false, false, false>(lanes) : BlenderOf<false, false>(lanes);
}

/// The quad's tint out of 256, blue lowest; light that adds keeps no alpha, so that it leaves all that lies beneath.
glm::uvec4 TintFactorOf(const UprightQuad& quad) {
    return glm::uvec4(glm::round(glm::clamp(quad.tint, 0.f, 1.f) * 256.f) * Vec4(1, 1, 1, quad.additive ? 0 : 1));
}

/// `factor` for both pixels of a pair, as `RowWeights` holds it.
__m128i TintLanesOf(const glm::uvec4& factor) {
    const auto lane = [](std::uint32_t value) { return static_cast<short>(value); };
    return _mm_set_epi16(lane(factor.a), lane(factor.r), lane(factor.g), lane(factor.b), lane(factor.a), lane(factor.r),
                         lane(factor.g), lane(factor.b));
}

}  // namespace

std::optional<UprightQuad> UprightQuad::Of(const FrameVertex* corners, const PixelRect& viewport, glm::ivec2 size) {
    // The rasteriser snaps corners to a 256th of a pixel, so a quad that is upright once snapped covers what an
    // upright one would.
    glm::dvec2 places[6];
    glm::i64vec2 snapped[6];
    for (int k = 0; k < 6; k++) {
        places[k] = PlaceOf(corners[k], viewport);
        if (!std::isfinite(places[k].x) || !std::isfinite(places[k].y)) return std::nullopt;
        if (std::abs(places[k].x) > kLargestEntry || std::abs(places[k].y) > kLargestEntry) return std::nullopt;
        snapped[k] = glm::i64vec2(RoundedToWhole(places[k].x * kSubpixels), RoundedToWhole(places[k].y * kSubpixels));
        if (corners[k].color != corners[0].color || corners[k].flags != corners[0].flags ||
            corners[k].region != corners[0].region) {
            return std::nullopt;
        }
    }
    glm::i64vec2 low = snapped[0];
    glm::i64vec2 high = snapped[0];
    for (const glm::i64vec2& place : snapped) {
        low = glm::min(low, place);
        high = glm::max(high, place);
    }
    // Every corner on a corner of the box, and the two triangles covering different halves of it.
    int cornersSeen = 0;
    for (int k = 0; k < 6; k++) {
        const bool onX = snapped[k].x == low.x || snapped[k].x == high.x;
        const bool onY = snapped[k].y == low.y || snapped[k].y == high.y;
        if (!onX || !onY) return std::nullopt;
        cornersSeen |= 1 << ((snapped[k].x == high.x ? 1 : 0) + (snapped[k].y == high.y ? 2 : 0));
    }
    if (cornersSeen != 0b1111 || high.x <= low.x || high.y <= low.y) return std::nullopt;
    const auto twiceArea = [&](int first) {
        const glm::i64vec2 a = snapped[first + 1] - snapped[first];
        const glm::i64vec2 b = snapped[first + 2] - snapped[first];
        return std::abs(a.x * b.y - a.y * b.x);
    };
    if (twiceArea(0) + twiceArea(3) != 2 * (high.x - low.x) * (high.y - low.y)) return std::nullopt;

    // The texels as an affine function of the place, from the first triangle, which the second must follow.
    const glm::dvec2 e1 = places[1] - places[0];
    const glm::dvec2 e2 = places[2] - places[0];
    const double determinant = e1.x * e2.y - e2.x * e1.y;
    if (!(std::abs(determinant) > 1e-12)) return std::nullopt;
    const glm::dvec2 t0 = TexelsOf(corners[0], size);
    const glm::dvec2 f1 = TexelsOf(corners[1], size) - t0;
    const glm::dvec2 f2 = TexelsOf(corners[2], size) - t0;
    UprightQuad quad;
    quad.alongX = (f1 * e2.y - f2 * e1.y) / determinant;
    quad.alongY = (f2 * e1.x - f1 * e2.x) / determinant;
    quad.origin = t0 - quad.alongX * places[0].x - quad.alongY * places[0].y;
    for (int k = 3; k < 6; k++) {
        const glm::dvec2 expected = quad.origin + quad.alongX * places[k].x + quad.alongY * places[k].y;
        if (glm::length(expected - TexelsOf(corners[k], size)) > kTexelTolerance) return std::nullopt;
    }
    quad.pixels = {{FirstCentreFrom(low.x), FirstCentreFrom(low.y)},
                   {FirstCentreFrom(high.x), FirstCentreFrom(high.y)}};
    quad.tint = corners[0].color;
    quad.additive = corners[2].flags.x > 0.5f;
    return quad;
}

bool Blend(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip,
           const QuadMask& mask, const QuadAdjustment* adjustment) {
    return Blend(quad, texture, target, std::span(&clip, 1), mask, adjustment);
}

bool Blend(const UprightQuad& quad, const TextureImage& texture, Image& target, std::span<const PixelRect> clips,
           const QuadMask& mask, const QuadAdjustment* adjustment) {
    if (!texture.image || texture.filter != TextureImage::Filter::Linear) return false;
    const glm::dvec2 extent(quad.pixels.high - quad.pixels.low);
    if (std::abs(quad.alongX.y) * extent.x + std::abs(quad.alongY.x) * extent.y > kUprightTolerance) return false;
    thread_local std::vector<PixelRect> parts;
    const PixelRect drawn = PartsOf(quad, target, clips, parts);
    if (parts.empty()) return true;
    const bool apart = parts.size() > 1;

    const glm::ivec2 size = texture.image.Size();
    const int width = drawn.high.x - drawn.low.x;
    thread_local std::vector<Column> columnBuffer;
    Column* const columns = AtLeast(columnBuffer, static_cast<size_t>(width));
    const auto [left, stepX, bottom, stepY] = StepsOf(quad);
    // Where the picture's rows have ink, as a picture's are known to, a row of pixels is drawn only where it reads
    // some and a row of texels filtered only where it is read for its own: the pixels beyond read clear texels alone,
    // which filter to nothing and leave the target as it was. Held at its edges, the picture's columns are read in
    // order, one way or the other, each tap its first texel and the next.
    const RowInk* ink =
        texture.rowInk && !texture.repeats && size.x >= 2 && texture.rowInk->rows.size() == static_cast<size_t>(size.y)
            ? &*texture.rowInk
            : nullptr;
    int lowestRow = size.y;
    int highestRow = -1;
    bool askedFirst = false;
    if (!texture.repeats) {
        const OuterTaps outer = OuterTapsOf(quad, {left, stepX, bottom, stepY}, drawn, size);
        if (ink) std::tie(lowestRow, highestRow) = AskForInkOfRows(*ink, outer);
        askedFirst = AskForTexelsFirst(texture.image, outer);
    }
    // Sixteen at a time, a picture held at its edges is filtered across from the sixteens' lay-out, which reads the
    // columns' taps alone: their weights for the filters of four and eight are made only where one of those runs.
    const int lanes = LanesInUse();
    const bool maySixteen = lanes == 16 && !texture.repeats && size.x >= 2;
    // Eight at a time, where the rows are filtered in registers as they are blended (below), the loop reads each
    // column's first texel and the weight of the one after it side by side, and nothing else of the columns: those
    // are all that its taps make, where the rest of the call reads the first texels too.
    const bool fusesEight =
        lanes == 8 && !texture.repeats && size.x >= 2 && !mask.image && std::abs(stepY) >= kFusedStep;
    thread_local std::vector<int> eightFirsts;
    thread_local std::vector<int> eightSeconds;
    int* const firsts = fusesEight ? AtLeast(eightFirsts, static_cast<size_t>(width)) : nullptr;
    int* const seconds = fusesEight ? AtLeast(eightSeconds, static_cast<size_t>(width)) : nullptr;
    const auto tapColumns = [&]<bool kRepeats, bool kWeighs>() {
        for (int k = 0; k < width; k++) {
            const Tap tap = ColumnTapAt<kRepeats>(left + stepX * (drawn.low.x + k - quad.pixels.low.x), size.x);
            Column& column = columns[k];
            column.tap.first = tap.first;
            column.tap.second = tap.second;
            column.tap.weight = tap.weight;
            if constexpr (kWeighs) column.across = wide::PairWeights(tap.weight);
        }
    };
    if (texture.repeats) {
        tapColumns.template operator()<true, true>();
    } else if (fusesEight) {
        for (int k = 0; k < width; k++) {
            const Tap tap = ColumnTapAt<false>(left + stepX * (drawn.low.x + k - quad.pixels.low.x), size.x);
            firsts[k] = tap.first;
            seconds[k] = static_cast<int>(tap.weight);
        }
    } else if (maySixteen) {
        tapColumns.template operator()<false, false>();
    } else {
        tapColumns.template operator()<false, true>();
    }
    // Where the rows are filtered in registers eight at a time, each eight of columns from the box's first picks its
    // texels out of its window in the same places in every row, laid out here once for them all.
    thread_local std::vector<EightPicks> eightPicks;
    thread_local std::vector<int> eightWindows;
    if (fusesEight) {
        const int groups = width / 8;
        LayOutEights(firsts, seconds, groups, size.x, AtLeast(eightPicks, static_cast<size_t>(groups)),
                     AtLeast(eightWindows, static_cast<size_t>(groups)));
    }
    // A column's first texel and the one after it, wherever its taps were put.
    const auto firstOf = [&](int k) { return firsts ? firsts[k] : columns[k].tap.first; };
    const auto secondOf = [&](int k) { return firsts ? firsts[k] + 1 : columns[k].tap.second; };

    const glm::uvec4 factor = TintFactorOf(quad);
    const __m128i tint = TintLanesOf(factor);
    const RowFilter filterAcross = FilterOf(texture, lanes);
    // Sixteen columns at a time where each sixteen's texels lie within a window, as they do where the picture is
    // drawn at half its size or larger; else eight.
    thread_local std::vector<SixteenColumns> sixteens;
    const bool bySixteen = maySixteen && LayOutSixteen(columns, width, size.x, sixteens);
    // A picture drawn at under half its size is filtered eight at a time after all.
    if (maySixteen && !bySixteen) {
        for (int k = 0; k < width; k++) columns[k].across = wide::PairWeights(columns[k].tap.weight);
    }
    const RowBlender blendUp = BlenderOf(mask.image != nullptr, adjustment != nullptr, factor, lanes);
    const bool singleMask = mask.image && mask.image->Size() == glm::ivec2(1, 1);
    // Sixteen or eight at a time and under no grid mask, where each row of pixels steps far enough up the picture that
    // the rows beside it seldom read the same row of texels, the two rows that it reads are filtered across in
    // registers as they are blended; drawn larger, or near a texel to a pixel, each row of texels is filtered once into
    // a row of its own for all the rows of pixels that read it, which costs less than filtering it again for each.
    // Eight at a time the picture is held at its edges, as the filter of eight reads texels side by side.
    // Sixteen at a time each row is drawn by a call of its own; eight at a time the rows go through one loop (below).
    const bool fuses = bySixteen ? !mask.image && std::abs(stepY) >= kFusedStep : fusesEight;
    const FusedRow fusedRow = !fuses || !bySixteen        ? nullptr
                              : adjustment                ? &FilterAndBlendSixteen<true, true>
                              : factor == glm::uvec4(256) ? &FilterAndBlendSixteen<false, false>
                                                          : &FilterAndBlendSixteen<false, true>;
    // How many of the pixels read only texels before each column of texels, from the side where the pixels begin:
    // the pixels that read a span of columns lie from the count at its first column's neighbour before it to the count
    // at its end. Taken from the pixels' columns in one pass, over the columns of texels that they read: before those
    // none of the pixels are, past them all.
    const bool rightward = stepX >= 0;
    // Each pixel's first texel counted from the side where the pixels begin, in order from the first pixel.
    const auto keyOf = [&](int pixel) {
        const int first = firstOf(pixel);
        return rightward ? first : size.x - 1 - first;
    };
    thread_local std::vector<int> pixelsBeforeBuffer;
    int* pixelsBefore = nullptr;
    int firstKey = 0;
    int pastKeys = 0;
    if (ink) {
        firstKey = keyOf(0);
        pastKeys = keyOf(width - 1) + 1;
        pixelsBefore = AtLeast(pixelsBeforeBuffer, static_cast<size_t>(pastKeys - firstKey + 1));
        int* counts = pixelsBefore - firstKey;
        int column = firstKey;
        for (int k = 0; k < width; k++) {
            for (const int key = keyOf(k); column <= key; column++) counts[column] = k;
        }
        counts[pastKeys] = width;
    }
    // Where each row of pixels meets the parts, from the first that it draws to the end of the last, counted from the
    // box's first column.
    const int height = drawn.high.y - drawn.low.y;
    thread_local std::vector<std::pair<int, int>> extents;
    const std::pair<int, int>* extentOfRow = nullptr;
    if (apart) {
        extents.assign(static_cast<size_t>(height), {width, 0});
        for (const PixelRect& part : parts) {
            for (int y = part.low.y; y < part.high.y; y++) {
                auto& [begin, end] = extents[static_cast<size_t>(y - drawn.low.y)];
                begin = std::min(begin, part.low.x - drawn.low.x);
                end = std::max(end, part.high.x - drawn.low.x);
            }
        }
        extentOfRow = extents.data() - drawn.low.y;
    }
    const auto extentAt = [&](int y) { return extentOfRow ? extentOfRow[y] : std::pair(0, width); };
    // Each row of pixels' taps, and the columns that it draws: where it reads the ink of either of its rows of texels,
    // within its extent. Worked out once for the asking ahead and the drawing alike.
    thread_local std::vector<RowPlan> plans;
    RowPlan* const planOf = AtLeast(plans, static_cast<size_t>(height)) - drawn.low.y;
    // The pixels that read each of the rows of texels that the rows of pixels read, by row from the lowest: none,
    // where a row has no ink, so that joined with the other row's it leaves that as it is. Only the rows that are read
    // are worked out: a picture drawn smaller than its size has rows between them that no row of pixels reads. Kept
    // only where the rows of texels are filtered into rows of their own, whose filter alone reads it again: filtered in
    // registers as they are blended, the rows read their texels straight, over the columns that the plans give.
    thread_local std::vector<std::pair<int, int>> inkOfRows;
    std::pair<int, int>* const inkOfRow =
        ink && !fuses ? AtLeast(inkOfRows, static_cast<size_t>(highestRow - lowestRow + 1)) - lowestRow : nullptr;
    // Each way of sampling in a loop of its own, which keeps each tap in registers, the row's columns worked out as
    // its taps are, and the table of each row of texels' pixels written only where the kept rows' filter reads it
    // (`kKeeps`). Each of its two rows of texels' ink is turned into pixels as the row reads it, again where the row
    // before read it too: that gives what it gave then, and costs less than the branch that would tell the two apart,
    // which a picture drawn smaller than its size takes by no pattern that can be learnt. What the loop reads is held
    // in locals, which its stores into the tables cannot change.
    const auto planRows = [&]<bool kRepeats, bool kKeeps>() {
        const RowInk::Span* const inkOfTexels = ink ? ink->rows.data() : nullptr;
        const int columnsOfTexels = size.x;
        const int rows = size.y;
        const int boxWidth = width;
        const int lowKey = firstKey;
        const int highKey = pastKeys;
        const int* const before = pixelsBefore;
        const bool forward = rightward;
        const auto pixelsOf = [=](int row) -> std::pair<int, int> {
            const RowInk::Span span = inkOfTexels[row];
            if (span.IsEmpty()) return {boxWidth, 0};
            const int from = forward ? std::max(span.begin - 1, 0) : columnsOfTexels - span.end;
            const int to = forward ? span.end : columnsOfTexels - std::max(span.begin - 1, 0);
            return {before[std::clamp(from, lowKey, highKey) - lowKey],
                    before[std::clamp(to, lowKey, highKey) - lowKey]};
        };
        for (int y = drawn.low.y; y < drawn.high.y; y++) {
            const Tap taps = TapAt<kRepeats>(bottom + stepY * (y - quad.pixels.low.y), rows);
            RowPlan& plan = planOf[y];
            plan.rows.first = taps.first;
            plan.rows.second = taps.second;
            plan.rows.weight = taps.weight;
            auto [begin, end] = extentAt(y);
            if constexpr (!kRepeats) {
                if (inkOfTexels) {
                    const std::pair<int, int> lower = pixelsOf(taps.first);
                    const std::pair<int, int> upper = pixelsOf(taps.second);
                    if constexpr (kKeeps) {
                        inkOfRow[taps.first] = lower;
                        inkOfRow[taps.second] = upper;
                    }
                    begin = std::max(begin, std::min(lower.first, upper.first));
                    end = std::min(end, std::max(lower.second, upper.second));
                }
            }
            plan.begin = begin;
            plan.end = end;
        }
    };
    if (texture.repeats) {
        planRows.template operator()<true, false>();
    } else if (fuses) {
        planRows.template operator()<false, false>();
    } else {
        planRows.template operator()<false, true>();
    }
    // The columns that the rows of pixels from `y` on draw while they read the picture's row `row`: those that read a
    // row lie together.
    const auto reachOf = [&](int y, int row) {
        std::pair<int, int> reach{width, 0};
        for (int at = y; at < drawn.high.y; at++) {
            const Tap rows = planOf[at].rows;
            if (rows.first != row && rows.second != row) break;
            const auto [begin, end] = extentAt(at);
            if (begin >= end) continue;
            reach = {std::min(reach.first, begin), std::max(reach.second, end)};
        }
        return reach;
    };
    // The rows of the picture filtered across, the two last asked for, by the row that they filter, each over the
    // columns that it was filtered for, made only where the rows are filtered so. Sixteen at a time, the rows are
    // filtered in whole sixteens of columns, the last past the box's width.
    thread_local std::vector<Pixel> filtered[2];
    int filters[2] = {-1, -1};
    std::pair<int, int> covered[2];
    const auto filteredWidth = static_cast<size_t>(bySixteen ? (width + 15) / 16 * 16 : width);
    Pixel* const filteredRows[2] = {fuses ? nullptr : AtLeast(filtered[0], filteredWidth),
                                    fuses ? nullptr : AtLeast(filtered[1], filteredWidth)};
    const auto filteredRow = [&](int row, int keeping, int y) -> const Pixel* {
        const auto [need, needEnd] = extentAt(y);
        int slot = -1;
        for (int k = 0; k < 2; k++) {
            if (filters[k] != row) continue;
            if (covered[k].first <= need && needEnd <= covered[k].second) return filteredRows[k];
            slot = k;
        }
        if (slot < 0) slot = filters[0] == keeping ? 1 : 0;
        const auto [from, to] = apart ? reachOf(y, row) : std::pair(0, width);
        filters[slot] = row;
        covered[slot] = {from, to};
        Pixel* into = filteredRows[slot];
        const auto [inkBegin, inkEnd] = inkOfRow ? inkOfRow[row] : std::pair(0, width);
        const int begin = std::max(inkBegin, from);
        const int end = std::min(inkEnd, to);
        if (bySixteen) {
            // The columns of a sixteen beyond those that read the row's ink read clear texels alone, which filter to
            // nothing, as the ends are filled.
            const int first = end > begin ? begin / 16 : 0;
            const int past = end > begin ? (end + 15) / 16 : 0;
            std::fill(into, into + first * 16, Pixel{0});
            FilterAcrossSixteen(texture.image.Row(row), sixteens.data() + first, into + first * 16, past - first);
            std::fill(into + std::min(past * 16, width), into + width, Pixel{0});
            return into;
        }
        if (begin == 0 && end == width) {
            filterAcross(texture.image.Row(row), columns, into, width);
            return into;
        }
        std::fill(into, into + std::max(begin, 0), Pixel{0});
        if (end > begin) filterAcross(texture.image.Row(row), columns + begin, into + begin, end - begin);
        std::fill(into + std::max(begin, end), into + width, Pixel{0});
        return into;
    };
    // Asks for the texels that the row of pixels `y` will read, where it reads the picture's ink, but for the rows of
    // texels asked for last or all asked for first. The pixels that it blends over are not asked for: each piece of
    // the damage starts from its copy of the underlay or its fill just before the first batch that reaches it, so the
    // first picture over it finds them near, and asking for them again cost more than it spared the later pictures.
    // Eight at a time, where the rows are filtered in registers, the rows after the first few ask in their own loop
    // (`FilterAndBlendEightRows`), which hands the lines to the eights to ask for as they go, and asks for what they
    // leave at the row's end: all at once, a row's asks fill the memory's queue, and wait for room in it with no
    // pixels worked out meanwhile.
    Tap asked{-1, -1};
    LinesToAsk toAsk;
    const auto askForTexelsOf = [&](const RowPlan& plan) {
        const int begin = plan.begin;
        const int end = plan.end;
        const Tap rows = plan.rows;
        const int from = texture.repeats ? 0 : std::min(firstOf(begin), firstOf(end - 1));
        const int to = texture.repeats ? size.x - 1 : std::max(secondOf(begin), secondOf(end - 1));
        for (const int row : {rows.first, rows.second}) {
            if (row == asked.first || row == asked.second) continue;
            const auto* at = reinterpret_cast<const char*>(texture.image.Row(row) + from);
            const auto* past = reinterpret_cast<const char*>(texture.image.Row(row) + to + 1);
            at -= reinterpret_cast<std::uintptr_t>(at) % kCacheLine;
            for (; at < past; at += kCacheLine) __builtin_prefetch(at);
        }
        asked = rows;
    };
    const auto askForRowsOf = [&](int y) {
        const RowPlan& plan = planOf[y];
        if (!askedFirst && plan.begin < plan.end) askForTexelsOf(plan);
    };
    const int rowsAhead = std::clamp((kPixelsAhead + width - 1) / width, kRowsAhead, kMostRowsAhead);
    for (int y = drawn.low.y + 1; y < std::min(drawn.low.y + rowsAhead, drawn.high.y); y++) askForRowsOf(y);
    // The rows drawn in a loop of their own for each way of filtering, so that the filtered rows' bookkeeping stays
    // out of the rows filtered in registers, and theirs out of the others.
    const auto drawRows = [&]<bool kFused>() {
        for (int y = drawn.low.y; y < drawn.high.y; y++) {
            if (y + rowsAhead < drawn.high.y) askForRowsOf(y + rowsAhead);
            const RowPlan& plan = planOf[y];
            if (plan.begin >= plan.end) continue;
            const Tap rows = plan.rows;
            const RowWeights weights = WeightsOfRow(rows, tint, adjustment ? adjustment->lanes : _mm_setzero_si128());
            Pixel* row = target.Row(y) + drawn.low.x;
            const Pixel* lower = nullptr;
            const Pixel* upper = nullptr;
            const FusedRows both{sixteens.data(), {texture.image.Row(rows.first), texture.image.Row(rows.second)}};
            if constexpr (!kFused) {
                lower = filteredRow(rows.first, rows.second, y);
                upper = filteredRow(rows.second, rows.first, y);
            }
            const MaskRow under{
                .pixels = !mask.image  ? nullptr
                          : singleMask ? mask.image->Row(0)
                                       : mask.image->Row(y - mask.origin.y) + drawn.low.x - mask.origin.x,
                .single = singleMask,
                .shares = mask.shares,
            };
            const auto blendSpan = [&](int from, int to) {
                const int begin = std::max(from, plan.begin);
                const int end = std::min(to, plan.end);
                if (begin >= end) return;
                if constexpr (kFused) {
                    fusedRow(both, weights, row, begin, end);
                } else {
                    blendUp(lower + begin, upper + begin, weights, row + begin, end - begin, under.From(begin));
                }
            };
            if (!apart) {
                blendSpan(0, width);
                continue;
            }
            // The parts on this row, left to right, those that touch drawn as one span.
            int spanBegin = 0;
            int spanEnd = 0;
            for (const PixelRect& part : parts) {
                if (y < part.low.y || y >= part.high.y) continue;
                const int begin = part.low.x - drawn.low.x;
                const int end = part.high.x - drawn.low.x;
                if (begin != spanEnd) {
                    blendSpan(spanBegin, spanEnd);
                    spanBegin = begin;
                }
                spanEnd = end;
            }
            blendSpan(spanBegin, spanEnd);
        }
    };
    if (fusesEight) {
        const auto drawerOf = [&]<bool kApart>() -> EightRowsDrawer {
            return adjustment                  ? &FilterAndBlendEightRows<true, true, kApart>
                   : factor == glm::uvec4(256) ? &FilterAndBlendEightRows<false, false, kApart>
                                               : &FilterAndBlendEightRows<false, true, kApart>;
        };
        const EightRowsDrawer drawEights =
            apart ? drawerOf.template operator()<true>() : drawerOf.template operator()<false>();
        drawEights({
            .plans = planOf,
            .low = drawn.low.y,
            .high = drawn.high.y,
            .left = drawn.low.x,
            .width = width,
            .target = &target,
            .picture = &texture.image,
            .firsts = firsts,
            .seconds = seconds,
            .picks = eightPicks.data(),
            .windows = eightWindows.data(),
            .parts = parts,
            .rowsAhead = rowsAhead,
            .asks = !askedFirst,
            .asked = &asked,
            .toAsk = &toAsk,
            .tint = tint,
            .adjustment = adjustment ? adjustment->lanes : _mm_setzero_si128(),
        });
    } else if (fusedRow) {
        drawRows.template operator()<true>();
    } else {
        drawRows.template operator()<false>();
    }
    toAsk.Rest();
    return true;
}

BlendLanes LimitBlendLanes(BlendLanes lanes) {
    return lanesInUse.exchange(HasEight() ? lanes : BlendLanes::Four);
}

BlendLanes BlendLanesInUse() {
    return lanesInUse.load(std::memory_order_relaxed);
}

bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip) {
    return Composite(quad, texture, target, std::span(&clip, 1));
}

bool Composite(const UprightQuad& quad, const TextureImage& texture, Image& target, std::span<const PixelRect> clips) {
    if (clips.empty()) return true;
    // Whether a picture lands a texel to a pixel, and whether pixman can place it, does not hang on the clip: the first
    // answers for them all.
    // A picture that lands a texel to a pixel is blended straight, as pixman would draw it but in one pass.
    if (CompositePixelForPixel(quad, texture, target, clips.front())) {
        for (const PixelRect& clip : clips.subspan(1)) CompositePixelForPixel(quad, texture, target, clip);
        return true;
    }
    const Vec4 tint = glm::clamp(quad.tint, 0.f, 1.f);
    // Eight pixels at a time, asking for its texels ahead and passing over what lies beyond its rows' ink, the
    // renderer's own pass is faster than pixman's filter and blend in a frame, whose pictures come from memory; four at
    // a time, pixman's are as fast for a picture as it is, untinted. With a fade the own pass is as fast or faster; a
    // coloured tint would take pixman two passes through its general path, and light that adds it cannot blend, as it
    // would add to the target's alpha.
    const bool grey = tint.r == tint.a && tint.g == tint.a && tint.b == tint.a;
    if (tint.a < 1 || !grey || quad.additive || BlendLanesInUse() == BlendLanes::Eight) {
        if (Blend(quad, texture, target, clips)) return true;
    }
    // pixman turns down a quad that it cannot place whatever part of it is asked for, and draws nothing where no part
    // lies within the clip.
    for (const PixelRect& clip : clips) {
        if (!CompositeByPixman(quad, texture, target, clip)) return false;
    }
    return true;
}

bool CompositeByPixman(const UprightQuad& quad, const TextureImage& texture, Image& target, const PixelRect& clip) {
    if (!texture.image || quad.additive) return false;
    const Vec4 tint = glm::clamp(quad.tint, 0.f, 1.f);
    const bool grey = tint.r == tint.a && tint.g == tint.a && tint.b == tint.a;
    const PixelRect drawn = quad.pixels.Within(clip).Within(target.Whole());
    if (drawn.IsEmpty()) return true;

    // pixman counts rows from the top, of the target and of the picture alike, and samples at pixel centres.
    const double targetHeight = target.Size().y;
    const double pictureHeight = texture.image.Size().y;
    const glm::dvec3 rowX(quad.alongX.x, -quad.alongY.x, quad.alongY.x * targetHeight + quad.origin.x);
    const glm::dvec3 rowY(-quad.alongX.y, quad.alongY.y, pictureHeight - quad.origin.y - quad.alongY.y * targetHeight);
    for (const double entry : {rowX.x, rowX.y, rowX.z, rowY.x, rowY.y, rowY.z}) {
        if (!(std::abs(entry) < kLargestEntry)) return false;
    }
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    for (int column = 0; column < 3; column++) {
        transform.matrix[0][column] = pixman_double_to_fixed(rowX[column]);
        transform.matrix[1][column] = pixman_double_to_fixed(rowY[column]);
    }
    const PixmanImage picture(texture.image);
    const PixmanImage onto(target);
    pixman_image_t* source = picture.get();
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(
        source, texture.filter == TextureImage::Filter::Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
        nullptr, 0);
    pixman_image_set_repeat(source, texture.repeats ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);

    const int top = target.Size().y - drawn.high.y;
    const glm::ivec2 extent = drawn.high - drawn.low;
    const auto composite = [&](pixman_op_t op, pixman_image_t* mask) {
        pixman_image_composite32(op, source, mask, onto.get(), drawn.low.x, top, 0, 0, drawn.low.x, top, extent.x,
                                 extent.y);
        if (mask) pixman_image_unref(mask);
    };
    const auto sixteenBits = [](float value) { return static_cast<std::uint16_t>(std::lround(value * 65535.f)); };
    const auto solid = [](pixman_color_t colour) { return pixman_image_create_solid_fill(&colour); };
    if (grey) {
        // A shade of grey tints as pixman masks: the picture times the tint's alpha, over.
        composite(PIXMAN_OP_OVER, tint.a < 1 ? solid({0, 0, 0, sixteenBits(tint.a)}) : nullptr);
    } else {
        // A coloured tint in two steps: what lies beneath fades as the tinted picture's alpha covers it, then the
        // picture adds itself, each channel times the tint's.
        composite(PIXMAN_OP_OUT_REVERSE, solid({0, 0, 0, sixteenBits(tint.a)}));
        pixman_image_t* colour =
            solid({sixteenBits(tint.r), sixteenBits(tint.g), sixteenBits(tint.b), sixteenBits(tint.a)});
        pixman_image_set_component_alpha(colour, 1);
        composite(PIXMAN_OP_ADD, colour);
    }
    return true;
}

}  // namespace engine::cpu

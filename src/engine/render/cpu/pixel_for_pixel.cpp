#include "engine/render/cpu/pixel_for_pixel.h"

#include <emmintrin.h>
#include <pixman.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/render/cpu/wide_pixel.h"

namespace engine::cpu {
namespace {

/// A texel in pixman's fixed point, which has sixteen bits of fraction.
constexpr std::int64_t kFixedTexel = pixman_fixed_1;
constexpr int kFixedFraction = 16;
/// pixman weighs the two texels on either side by the seven highest bits of the fraction.
constexpr int kWeightBits = 7;
constexpr int kWholeWeight = 1 << kWeightBits;
/// Beyond this pixman's sixteen-bit whole part overflows, and `Composite` leaves the quad alone.
constexpr double kLargestPlacement = 30000;

/// Where the pixels along one axis read the picture, as pixman counts both, from the left and from the top: pixel n
/// reads texel `step * n + first`, and where it filters, that texel and the next with `weight` out of `kWholeWeight`
/// on the next. The same for every pixel, as they lie a texel apart.
struct Reading {
    int step = 1;
    std::int64_t first = 0;
    int weight = 0;
};

/// pixman puts pixel n's centre at `scale * (n + 1/2) + offset`, in its fixed point. Read pixel for pixel, it takes
/// the texel that holds it, the one before where it lies on their edge; filtered, the texel that holds the place half
/// a texel before it and the next, weighed by where that place falls between their centres.
Reading ReadingOf(pixman_fixed_t scale, pixman_fixed_t offset, bool filtered) {
    const int step = scale > 0 ? 1 : -1;
    const std::int64_t centre = step * kFixedTexel / 2 + offset;
    if (!filtered) return {step, (centre - pixman_fixed_e) >> kFixedFraction, 0};
    const std::int64_t before = centre - kFixedTexel / 2;
    return {step, before >> kFixedFraction,
            static_cast<int>((before >> (kFixedFraction - kWeightBits)) & (kWholeWeight - 1))};
}

struct Placement {
    Reading across;
    Reading down;
};

/// How the texels lie under the pixels, from pixman's transform as `Composite` makes it, or none where pixman would
/// scale or turn the picture, or flip its columns: what it does then is not a texel to a pixel.
std::optional<Placement> PlacementOf(const UprightQuad& quad, const TextureImage& texture, const Image& target) {
    const double targetHeight = target.Size().y;
    const double pictureHeight = texture.image.Size().y;
    const double rowX[3] = {quad.alongX.x, -quad.alongY.x, quad.alongY.x * targetHeight + quad.origin.x};
    const double rowY[3] = {-quad.alongX.y, quad.alongY.y,
                            pictureHeight - quad.origin.y - quad.alongY.y * targetHeight};
    pixman_fixed_t x[3];
    pixman_fixed_t y[3];
    for (int column = 0; column < 3; column++) {
        if (!(std::abs(rowX[column]) < kLargestPlacement) || !(std::abs(rowY[column]) < kLargestPlacement)) {
            return std::nullopt;
        }
        x[column] = pixman_double_to_fixed(rowX[column]);
        y[column] = pixman_double_to_fixed(rowY[column]);
    }
    if (x[0] != kFixedTexel || x[1] != 0 || y[0] != 0 || std::abs(y[1]) != kFixedTexel) return std::nullopt;
    const bool filtered = texture.filter == TextureImage::Filter::Linear;
    return Placement{ReadingOf(x[0], x[2], filtered), ReadingOf(y[1], y[2], filtered)};
}

/// A row of the picture from its top, held at its first and last.
const Pixel* PictureRow(const Image& picture, std::int64_t fromTop) {
    const int last = picture.Size().y - 1;
    return picture.Row(last - static_cast<int>(std::clamp<std::int64_t>(fromTop, 0, last)));
}

/// The texels that `count` pixels read from texel `first` of a picture's row on, held at its first and last: the row
/// itself where it reaches, else copied into `spare`.
const Pixel* TexelsOf(const Pixel* texels, int width, std::int64_t first, int count, std::vector<Pixel>& spare) {
    if (first >= 0 && first + count <= width) return texels + first;
    spare.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; k++) spare[k] = texels[std::clamp<std::int64_t>(first + k, 0, width - 1)];
    return spare.data();
}

/// pixman's filter over `count` pixels from texel `first` of the rows `upper` and `lower` on, each with the texel after
/// it, held at the row's ends: weighed down within sixteen bits, then paired channel by channel and weighed across
/// within thirty-two, and cut to a whole number once.
void FilterRow(const Pixel* upper, const Pixel* lower, int width, std::int64_t first, const Placement& placement,
               Pixel* into, int count) {
    const auto weight = [](int share) { return static_cast<short>(share); };
    const __m128i downward = _mm_set1_epi16(weight(placement.down.weight));
    const __m128i rest = _mm_set1_epi16(weight(kWholeWeight - placement.down.weight));
    const short next = weight(placement.across.weight);
    const short before = weight(kWholeWeight - placement.across.weight);
    const __m128i across = _mm_set_epi16(next, before, next, before, next, before, next, before);
    const auto down = [&](__m128i upperPair, __m128i lowerPair) {
        return _mm_add_epi16(_mm_mullo_epi16(wide::Widen(upperPair), rest),
                             _mm_mullo_epi16(wide::Widen(lowerPair), downward));
    };
    const auto cut = [](__m128i sums) { return _mm_srli_epi32(sums, 2 * kWeightBits); };
    const auto filterAt = [&](int k) {
        const auto left = static_cast<int>(std::clamp<std::int64_t>(first + k, 0, width - 1));
        const auto right = static_cast<int>(std::clamp<std::int64_t>(first + k + 1, 0, width - 1));
        const __m128i pair = down(wide::Pair(upper[left], upper[right]), wide::Pair(lower[left], lower[right]));
        const __m128i channels = cut(_mm_madd_epi16(_mm_unpacklo_epi16(pair, _mm_srli_si128(pair, 8)), across));
        const __m128i words = _mm_packs_epi32(channels, channels);
        into[k] = static_cast<Pixel>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    };
    // Two pixels at a time where both their texels lie within the row: each row's texels from the first pixel's and
    // from the next, weighed down, give both pixels' pairs.
    const auto inside = [&](std::int64_t pixel) { return static_cast<int>(std::clamp<std::int64_t>(pixel, 0, count)); };
    const int begin = inside(-first);
    const int end = std::max(begin, inside(width - 1 - first));
    for (int k = 0; k < begin; k++) filterAt(k);
    int k = begin;
    for (; k + 2 <= end; k += 2) {
        const std::int64_t at = first + k;
        const __m128i now = down(wide::Adjacent(upper + at), wide::Adjacent(lower + at));
        const __m128i after = down(wide::Adjacent(upper + at + 1), wide::Adjacent(lower + at + 1));
        const __m128i channels = _mm_packs_epi32(cut(_mm_madd_epi16(_mm_unpacklo_epi16(now, after), across)),
                                                 cut(_mm_madd_epi16(_mm_unpackhi_epi16(now, after), across)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(into + k), _mm_packus_epi16(channels, channels));
    }
    for (; k < count; k++) filterAt(k);
}

/// `count` texels each weighed with the one at the same place of `second`, `weight` out of `kWholeWeight` on that one,
/// and cut to a whole number, four at a time: pixman's filter where it weighs only across or only down, as its sums
/// come to the same then.
void Weigh(const Pixel* first, const Pixel* second, int weight, Pixel* into, int count) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i onSecond = _mm_set1_epi16(static_cast<short>(weight));
    const __m128i onFirst = _mm_set1_epi16(static_cast<short>(kWholeWeight - weight));
    const auto weighed = [&](__m128i a, __m128i b) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, onFirst), _mm_mullo_epi16(b, onSecond)), kWeightBits);
    };
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + k),
                         _mm_packus_epi16(weighed(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
                                          weighed(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero))));
    }
    for (; k < count; k++) into[k] = wide::Narrow(weighed(wide::Widen(first[k]), wide::Widen(second[k])));
}

/// Each channel of two pixels times its factor out of 255, rounded as pixman rounds.
[[gnu::always_inline]] inline __m128i Times(__m128i channels, __m128i factors) {
    // (t + t / 256) / 256 of the rounded product t, as t * 257 / 65536.
    const __m128i product = _mm_add_epi16(_mm_mullo_epi16(channels, factors), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(product, _mm_set1_epi16(0x0101));
}

/// Two texels, each channel times its factor when `kTinted`, over two pixels beneath: pixman's premultiplied over,
/// what lies beneath kept as the texel's alpha leaves it, and the two added and held at 255 when packed.
template <bool kTinted>
[[gnu::always_inline]] inline __m128i OverPair(__m128i texels, __m128i beneath, __m128i factors) {
    if constexpr (kTinted) texels = Times(texels, factors);
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(texels, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(texels, Times(beneath, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

/// Opaque white in the tint, worked out once, and what it leaves of each channel beneath, out of 255.
struct TintedWhite {
    __m128i white;
    __m128i keptUnder;

    explicit TintedWhite(__m128i factors)
        : white(Times(_mm_set1_epi16(255), factors)),
          keptUnder(_mm_sub_epi16(
              _mm_set1_epi16(255),
              _mm_shufflehi_epi16(_mm_shufflelo_epi16(white, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3)))) {}

    /// Over four pixels.
    __m128i Over(__m128i beneath) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i low = _mm_add_epi16(white, Times(_mm_unpacklo_epi8(beneath, zero), keptUnder));
        const __m128i high = _mm_add_epi16(white, Times(_mm_unpackhi_epi8(beneath, zero), keptUnder));
        return _mm_packus_epi16(low, high);
    }
};

/// A row of texels over a row of pixels, four at a time. Clear texels leave what lies beneath; untinted, opaque ones
/// take its place, and tinted, opaque white ones, as a tutorial's dim is but for its hole, blend the tint itself, which
/// is worked out once.
template <bool kTinted>
void OverRow(const Pixel* texels, Pixel* row, int count, __m128i factors) {
    const __m128i zero = _mm_setzero_si128();
    const TintedWhite white(factors);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + x));
        if (wide::IsZero(source)) continue;
        auto* at = reinterpret_cast<__m128i*>(row + x);
        if constexpr (!kTinted) {
            constexpr int kAlphaBytes = 0x8888;
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(source, _mm_set1_epi8(-1))) & kAlphaBytes) == kAlphaBytes) {
                _mm_storeu_si128(at, source);
                continue;
            }
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi8(source, _mm_set1_epi8(-1))) == 0xffff) {
            _mm_storeu_si128(at, white.Over(_mm_loadu_si128(at)));
            continue;
        }
        const __m128i beneath = _mm_loadu_si128(at);
        const __m128i low =
            OverPair<kTinted>(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(beneath, zero), factors);
        const __m128i high =
            OverPair<kTinted>(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(beneath, zero), factors);
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
    for (; x < count; x++) {
        if (texels[x] == 0) continue;
        row[x] = wide::Narrow(OverPair<kTinted>(wide::Widen(texels[x]), wide::Widen(row[x]), factors));
    }
}

/// What `OverRow` gives where every texel is opaque white, without reading them: the tint, worked out once, over
/// each pixel, four at a time.
void OverWhite(Pixel* row, int count, __m128i factors) {
    const TintedWhite white(factors);
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(at, white.Over(_mm_loadu_si128(at)));
    }
    for (; x < count; x++) {
        row[x] = wide::Narrow(_mm_add_epi16(white.white, Times(wide::Widen(row[x]), white.keptUnder)));
    }
}

}  // namespace

bool CompositePixelForPixel(const UprightQuad& quad, const TextureImage& texture, Image& target,
                            const PixelRect& clip) {
    if (!texture.image || texture.image.Whole().IsEmpty() || texture.repeats || quad.additive) return false;
    const bool filtered = texture.filter == TextureImage::Filter::Linear;
    const Vec4 tint = glm::clamp(quad.tint, 0.f, 1.f);
    const bool grey = tint.r == tint.a && tint.g == tint.a && tint.b == tint.a;
    // A filtered picture in a tint is the renderer's own pass's.
    if (filtered && (tint.a < 1 || !grey)) return false;
    const std::optional<Placement> placement = PlacementOf(quad, texture, target);
    if (!placement) return false;
    const PixelRect drawn = quad.pixels.Within(clip).Within(target.Whole());
    if (drawn.IsEmpty()) return true;

    // pixman tints by a mask of the tint's colour, each channel cut to eight bits from the sixteen it is given in: the
    // picture's channels times the tint's alpha when it is grey, else each times its own, before the picture blends.
    const auto eightBits = [](float value) {
        return static_cast<short>(static_cast<std::uint16_t>(std::lround(value * 65535.f)) >> 8);
    };
    const short alpha = eightBits(tint.a);
    const short red = eightBits(tint.r);
    const short green = eightBits(tint.g);
    const short blue = eightBits(tint.b);
    const __m128i factors = _mm_set_epi16(alpha, red, green, blue, alpha, red, green, blue);
    const auto over = grey && tint.a >= 1 ? &OverRow<false> : &OverRow<true>;

    const Image& picture = texture.image;
    const int pictureWidth = picture.Size().x;
    const int lastRow = picture.Size().y - 1;
    const int width = drawn.high.x - drawn.low.x;
    const std::int64_t firstTexel = placement->across.first + drawn.low.x;
    const int across = placement->across.weight;
    const int down = placement->down.weight;
    thread_local std::vector<Pixel> weighed;
    thread_local std::vector<Pixel> upperSpare;
    thread_local std::vector<Pixel> lowerSpare;
    // Only grown: made narrower and wider again, it would fill what it grew by with zeros in every call.
    if (weighed.size() < static_cast<size_t>(width)) weighed.resize(static_cast<size_t>(width));
    // The pixels from `begin` up to `end` of a row, which read the picture's row `fromTop` and, filtered down, the
    // next.
    const auto drawRun = [&](int y, std::int64_t fromTop, int begin, int end) {
        const int count = end - begin;
        const std::int64_t first = firstTexel + begin;
        const Pixel* upper = PictureRow(picture, fromTop);
        const Pixel* source = weighed.data();
        if (across != 0 && down != 0) {
            FilterRow(upper, PictureRow(picture, fromTop + 1), pictureWidth, first, *placement, weighed.data(), count);
        } else if (across != 0) {
            const Pixel* texels = TexelsOf(upper, pictureWidth, first, count + 1, upperSpare);
            Weigh(texels, texels + 1, across, weighed.data(), count);
        } else if (down != 0) {
            Weigh(TexelsOf(upper, pictureWidth, first, count, upperSpare),
                  TexelsOf(PictureRow(picture, fromTop + 1), pictureWidth, first, count, lowerSpare), down,
                  weighed.data(), count);
        } else {
            source = TexelsOf(upper, pictureWidth, first, count, upperSpare);
        }
        over(source, target.Row(y) + drawn.low.x + begin, count, factors);
    };

    // Where the picture's clear tiles are known, the pixels that read only those are passed over: what they would
    // read is clear, filtered or tinted, and leaves what lies beneath. Pixel k reads the texels from `firstTexel + k`
    // on, and filtered across the next too, held at the row's ends, so that a tile at either end is read by every
    // pixel beyond it. Read a texel to a pixel, those that read a tile known to be opaque white, as most of a
    // tutorial's dim is, blend white in the tint without reading it: the texels of a frame's size go cold between
    // frames, and the pixels beneath are read in any case.
    const ClearTiles* tiles = texture.clearTiles ? &*texture.clearTiles : nullptr;
    if (tiles && tiles->count != (picture.Size() + (ClearTiles::kSide - 1)) / ClearTiles::kSide) tiles = nullptr;
    const int reach = across != 0 ? 1 : 0;
    const auto columnOf = [&](std::int64_t texel) {
        return static_cast<int>(std::clamp<std::int64_t>(texel, 0, pictureWidth - 1)) / ClearTiles::kSide;
    };
    const int firstColumn = columnOf(firstTexel);
    const int lastColumn = columnOf(firstTexel + width - 1 + reach);
    // The runs of pixels that read a tile with ink, joined where they touch, and those that read a white tile: the same
    // for every row that reads the same rows of tiles, up to sixteen rows together, so found once for them.
    struct Run {
        int from;
        int to;
        bool white;
    };
    thread_local std::vector<Run> runs;
    glm::ivec2 runsOf{-1, -1};
    const auto findRuns = [&](int upperTiles, int lowerTiles) {
        runs.clear();
        // Read a texel to a pixel, each pixel reads one tile, so the runs of the two kinds never overlap.
        int begin = 0;
        int end = 0;
        bool whiteRun = false;
        const auto addRun = [&](int from, int to, bool white) {
            if (to > from) runs.push_back({from, to, white});
        };
        for (int column = firstColumn; column <= lastColumn; column++) {
            if (tiles->IsClear(column, upperTiles) && tiles->IsClear(column, lowerTiles)) continue;
            const bool white = !filtered && tiles->IsWhite(column, upperTiles) && tiles->IsWhite(column, lowerTiles);
            const std::int64_t low = std::int64_t{column} * ClearTiles::kSide - reach - firstTexel;
            const std::int64_t high = std::int64_t{column + 1} * ClearTiles::kSide - firstTexel;
            const int from = column == 0 ? 0 : static_cast<int>(std::clamp<std::int64_t>(low, 0, width));
            const int to =
                column == tiles->count.x - 1 ? width : static_cast<int>(std::clamp<std::int64_t>(high, 0, width));
            if (from >= to) continue;
            if (from > end || white != whiteRun) {
                addRun(begin, end, whiteRun);
                begin = std::max(from, end);
                whiteRun = white;
            }
            end = std::max(end, to);
        }
        addRun(begin, end, whiteRun);
    };
    for (int y = drawn.low.y; y < drawn.high.y; y++) {
        const int fromTop = target.Size().y - 1 - y;
        const std::int64_t row = placement->down.step * std::int64_t{fromTop} + placement->down.first;
        if (!tiles) {
            drawRun(y, row, 0, width);
            continue;
        }
        const int upperTiles = static_cast<int>(std::clamp<std::int64_t>(row, 0, lastRow)) / ClearTiles::kSide;
        const int lowerTiles = down != 0
                                   ? static_cast<int>(std::clamp<std::int64_t>(row + 1, 0, lastRow)) / ClearTiles::kSide
                                   : upperTiles;
        if (runsOf != glm::ivec2(upperTiles, lowerTiles)) {
            findRuns(upperTiles, lowerTiles);
            runsOf = {upperTiles, lowerTiles};
        }
        for (const Run& run : runs) {
            if (run.white) {
                OverWhite(target.Row(y) + drawn.low.x + run.from, run.to - run.from, factors);
            } else {
                drawRun(y, row, run.from, run.to);
            }
        }
    }
    return true;
}

}  // namespace engine::cpu

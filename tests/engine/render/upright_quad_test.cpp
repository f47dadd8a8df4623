#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/cpu/filtered_span.h"
#include "engine/render/cpu/shaders.h"
#include "engine/render/cpu/upright_quad.h"
#include "engine/render/cpu/wide_pixel.h"
#include "support/random_pixels.h"

namespace engine::cpu {
namespace {

constexpr glm::ivec2 kTargetSize{96, 80};

/// Random texels, or with `opaque` each of them opaque, as most of a picture's inside is; with `extremes` each channel
/// of each texel that is not clear taken to 0 or 255, and its alpha to 255, so that 255 lies beside 0 in every channel.
TextureImage PictureOf(glm::ivec2 size, bool repeats, std::uint32_t seed, bool opaque = false, bool extremes = false) {
    TextureImage picture{RandomPicture(size, seed), repeats};
    for (int y = 0; (opaque || extremes) && y < size.y; y++) {
        for (Pixel& texel : std::span(picture.image.Row(y), static_cast<size_t>(size.x))) {
            if (extremes && AlphaOf(texel) != 0) {
                Pixel taken = PackPixel(0, 0, 0, 255);
                for (int shift = 0; shift < 24; shift += 8) {
                    if (2 * (texel >> shift & 0xff) > AlphaOf(texel)) taken |= Pixel{0xff} << shift;
                }
                texel = taken;
            }
            if (opaque) texel |= PackPixel(0, 0, 0, 255);
        }
    }
    return picture;
}

Image Beneath() {
    return RandomBeneath(kTargetSize, 3);
}

struct QuadCase {
    const char* name;
    glm::ivec2 pictureSize;
    /// The quad's lower left corner and size on the target, in pixels.
    glm::dvec2 place;
    glm::dvec2 extent;
    /// The part of the picture that it shows, from its bottom left, and whether it shows it turned over.
    Vec4 region{0, 0, 1, 1};
    bool flipped = false;
    Vec4 tint{1, 1, 1, 1};
    bool additive = false;
    bool repeats = false;
    /// Every texel opaque, but where the ends of its rows are made clear.
    bool opaque = false;
    /// Every channel of every texel 0 or 255, as `PictureOf` makes them.
    bool extremes = false;
    /// Under the grid mask, which lets each pixel through by its own share.
    bool masked = false;
    /// Drawn by adjust_color, which multiplies each colour channel and adds in proportion to alpha before the tint.
    bool adjusted = false;
    Vec3 multi{1, 1, 1};
    Vec3 offset{0, 0, 0};
};

std::array<FrameVertex, 6> CornersOf(const QuadCase& quad) {
    const auto corner = [&](int x, int y) {
        const glm::dvec2 at = (quad.place + glm::dvec2(x, y) * quad.extent) / glm::dvec2(kTargetSize);
        const float u = quad.flipped ? 1.f - static_cast<float>(x) : static_cast<float>(x);
        FrameVertex vertex{};
        vertex.positionAndUv = Vec4(static_cast<float>(at.x), static_cast<float>(at.y), u, static_cast<float>(y));
        vertex.region = quad.region;
        vertex.color = quad.tint;
        vertex.flags = Vec3(quad.additive ? 1 : 0, quad.masked ? 1 : 0, 1);
        return vertex;
    };
    return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
}

/// A part of a picture shown turned over and tinted, `extent` pixels from `place` on the target: near a texel to a
/// pixel up the picture (41.1 pixels for 43.2 texels), its rows of texels are kept for the rows of pixels beside;
/// shrunk further (30.2 pixels), each row of pixels filters its two in registers as it blends them, its columns read
/// from right to left.
QuadCase TurnedOverPart(const char* name, glm::dvec2 place, glm::dvec2 extent) {
    return {.name = name,
            .pictureSize = {64, 48},
            .place = place,
            .extent = extent,
            .region = {0.2f, 0.1f, 0.9f, 1.f},
            .flipped = true,
            .tint = {0.3f, 0.4f, 0.5f, 0.5f}};
}

/// A picture nearly twice its size shrunk, tinted grey.
const QuadCase kShrunkAlmostTwice{.name = "shrunk_almost_twice",
                                  .pictureSize = {77, 61},
                                  .place = {10.7, 2.2},
                                  .extent = {40.5, 32.1},
                                  .tint = {0.6f, 0.6f, 0.6f, 0.6f}};
/// An opaque picture shrunk, untinted.
const QuadCase kOpaqueShrunk{
    .name = "opaque_shrunk", .pictureSize = {70, 57}, .place = {3.3, 5.6}, .extent = {61.2, 43.7}, .opaque = true};

/// `quad` over texels of 0 and 255 alone.
QuadCase WithExtremes(QuadCase quad, const char* name) {
    quad.name = name;
    quad.extremes = true;
    return quad;
}

// Pictures shrunk, to less than half their size too, and enlarged, tinted grey, in colour and adding light, repeating,
// turned over, shrunk and turned over, clamped at their edges beyond a part that reaches them, a picture a texel wide,
// opaque and untinted, masked, and with adjust_color's channels brightened past a byte, darkened below nothing and
// adding light; and texels of 0 and 255 alone, shrunk up the picture as the loop eight at a time draws them, weighed
// across all on the first texel (a texel to a pixel across, on the texels' centres), all on the second (held beyond
// the edges) and between, opaque, untinted and tinted.
const QuadCase kQuadCases[] = {
    {.name = "shrunk", .pictureSize = {70, 57}, .place = {3.3, 5.6}, .extent = {41.2, 33.7}},
    kShrunkAlmostTwice,
    {.name = "enlarged",
     .pictureSize = {9, 7},
     .place = {1.5, 1.5},
     .extent = {60, 50},
     .tint = {0.9f, 0.5f, 0.2f, 0.9f}},
    {.name = "adding_light",
     .pictureSize = {40, 40},
     .place = {20.25, 10.75},
     .extent = {30, 30},
     .tint = {0.8f, 0.7f, 0.3f, 0.8f},
     .additive = true},
    {.name = "shrunk_past_half", .pictureSize = {131, 57}, .place = {13.1, 5.6}, .extent = {40.3, 33.7}},
    {.name = "repeating",
     .pictureSize = {13, 11},
     .place = {0, 0},
     .extent = {96, 80},
     .region = {0, 0, 3.5f, 2.5f},
     .repeats = true},
    TurnedOverPart("turned_over_part", {30.4, 20.9}, {37.3, 41.1}),
    TurnedOverPart("turned_over_shrunk", {30.4, 8.9}, {37.3, 30.2}),
    {.name = "beyond_the_edges", .pictureSize = {30, 20}, .place = {-12.6, -7.3}, .extent = {120, 95}},
    {.name = "a_texel_wide", .pictureSize = {1, 16}, .place = {40.5, 3.5}, .extent = {11, 70}},
    kOpaqueShrunk,
    {.name = "opaque_enlarged", .pictureSize = {9, 7}, .place = {-4.5, 1.5}, .extent = {70, 50}, .opaque = true},
    {.name = "masked",
     .pictureSize = {50, 44},
     .place = {5.5, 6.25},
     .extent = {80.2, 70.6},
     .tint = {0.5f, 0.7f, 0.9f, 0.9f},
     .masked = true},
    {.name = "masked_and_untinted",
     .pictureSize = {70, 70},
     .place = {-3.5, 20.25},
     .extent = {60, 60},
     .masked = true},
    {.name = "adjusted_past_a_byte",
     .pictureSize = {70, 57},
     .place = {3.3, 5.6},
     .extent = {81.2, 63.7},
     .tint = {0.9f, 0.8f, 0.7f, 0.9f},
     .adjusted = true,
     .multi = {1.6f, 0.4f, 2.5f},
     .offset = {0.3f, 0.f, 0.5f}},
    {.name = "adjusted_darker",
     .pictureSize = {9, 7},
     .place = {1.5, 1.5},
     .extent = {60, 50},
     .adjusted = true,
     .multi = {0.5f, 0.8f, 1.f},
     .offset = {-0.2f, 0.1f, -0.6f}},
    {.name = "adjusted_adding_light",
     .pictureSize = {40, 40},
     .place = {20.25, 10.75},
     .extent = {30, 30},
     .tint = {0.8f, 0.7f, 0.3f, 0.8f},
     .additive = true,
     .adjusted = true,
     .multi = {1.2f, 1.f, 0.f},
     .offset = {0.f, 0.4f, 0.f}},
    {.name = "adjusted_repeating_turned_over",
     .pictureSize = {13, 11},
     .place = {0, 0},
     .extent = {96, 80},
     .region = {0.2f, 0.f, 3.5f, 2.5f},
     .flipped = true,
     .repeats = true,
     .adjusted = true,
     .multi = {1.f, 0.5f, 0.5f},
     .offset = {0.25f, 0.f, 0.f}},
    {.name = "extremes_a_texel_across", .pictureSize = {48, 60}, .place = {8, 4}, .extent = {48, 40}, .extremes = true},
    {.name = "extremes_beyond_the_edges",
     .pictureSize = {30, 40},
     .place = {-12.6, 7.3},
     .extent = {120, 30},
     .extremes = true},
    WithExtremes(kOpaqueShrunk, "extremes_opaque"),
    WithExtremes(kShrunkAlmostTwice, "extremes_tinted"),
};

TextureImage GridMask() {
    return RandomGridMask(kTargetSize, 5);
}

/// A picture on six corners with what its shader's counterpart needs to draw it: the sprite shader's, or adjust_color's
/// with its numbers, and a grid mask, read where the corners are masked.
struct ShadedPicture {
    ShadedPicture(TextureImage picture, std::array<FrameVertex, 6> corners, TextureImage mask, bool masked,
                  const std::optional<std::pair<Vec3, Vec3>>& adjustment)
        : picture(std::move(picture)),
          corners(corners),
          shader(*CounterpartOf(adjustment ? "adjust_color" : "sprite")),
          mask(std::move(mask)),
          masked(masked),
          sampled{{reinterpret_cast<std::uintptr_t>(&this->picture), nullptr},
                  {reinterpret_cast<std::uintptr_t>(&this->mask), nullptr}} {
        // adjust_color's numbers, in the order that it declares them.
        if (adjustment) {
            for (const Vec3& three : {adjustment->first, adjustment->second}) {
                for (int k = 0; k < 3; k++) values.emplace_back(three[k], 0, 0, 0);
            }
        }
    }
    ShadedPicture(const ShadedPicture&) = delete;
    ShadedPicture& operator=(const ShadedPicture&) = delete;

    /// The triangles from corner `first`, `count` corners of them, by the counterpart.
    void Draw(Image& target, const PixelRect& clip, size_t first = 0, size_t count = 6) const {
        shader.draw(
            {.target = &target,
             .viewport = viewport,
             .clip = clip,
             .vertices = std::span(corners).subspan(first, count),
             .reach = {},
             .inputs = {.face = &shader.Face(masked), .values = std::span(values), .textures = std::span(sampled)},
             .masked = masked});
    }

    /// Both triangles by the counterpart in one call over all of `clips`, which do not overlap.
    void DrawOver(Image& target, std::span<const PixelRect> clips) const {
        PixelRect around = clips.front();
        for (const PixelRect& clip : clips) around = around.Joined(clip);
        shader.draw(
            {.target = &target,
             .viewport = viewport,
             .clip = around,
             .clips = clips,
             .vertices = std::span(corners),
             .reach = {},
             .inputs = {.face = &shader.Face(masked), .values = std::span(values), .textures = std::span(sampled)},
             .masked = masked});
    }

    const TextureImage picture;
    const std::array<FrameVertex, 6> corners;
    const PixelRect viewport{{0, 0}, kTargetSize};
    const Counterpart& shader;
    const TextureImage mask;
    const bool masked;
    const BatchLook::Sampled sampled[2];
    std::vector<Vec4> values;
};

/// adjust_color's numbers of a case that is adjusted.
std::optional<std::pair<Vec3, Vec3>> AdjustmentOf(const auto& shaded) {
    if (!shaded.adjusted) return std::nullopt;
    return std::pair{shaded.multi, shaded.offset};
}

/// A case's quad with what drawing it asks for. A masked or adjusted quad is drawn by its counterpart, which hands an
/// upright one to the same pass with the mask or the adjustment; the same counterpart draws each triangle on its own.
struct DrawnQuad : ShadedPicture {
    DrawnQuad(const QuadCase& quadCase, std::uint32_t seed)
        : DrawnQuad(quadCase,
                    PictureOf(quadCase.pictureSize, quadCase.repeats, seed, quadCase.opaque, quadCase.extremes)) {}
    DrawnQuad(const QuadCase& quadCase, TextureImage picture, TextureImage mask = GridMask())
        : ShadedPicture(std::move(picture), CornersOf(quadCase), std::move(mask), quadCase.masked,
                        AdjustmentOf(quadCase)),
          quadCase(quadCase),
          quad(UprightQuad::Of(corners.data(), viewport, this->picture.image.Size())) {}

    /// In one pass, or by the counterpart where it is masked or adjusted.
    void Blend(Image& target, const PixelRect& clip) const {
        if (quadCase.masked || quadCase.adjusted) return Draw(target, clip);
        ASSERT_TRUE(cpu::Blend(*quad, picture, target, clip));
    }

    const QuadCase& quadCase;
    const std::optional<UprightQuad> quad;
};

class UprightQuads : public testing::TestWithParam<QuadCase> {};

// An upright picture blended in one pass looks as its two triangles do through the loop that draws any triangle, to
// a step of its weights across, which are coarser, and a step or two more of rounding where the two find the texel
// places a hair apart, across and up; and drawn in parts, each clipped, it is drawn exactly as it is whole.
TEST_P(UprightQuads, BlendAsTheirTrianglesDrawAndInPartsAsWhole) {
    const QuadCase& quadCase = GetParam();
    const DrawnQuad drawn(quadCase, 11);
    const TextureImage& picture = drawn.picture;
    const PixelRect& viewport = drawn.viewport;
    const std::optional<UprightQuad>& quad = drawn.quad;
    ASSERT_TRUE(quad);
    const auto blend = [&](Image& target, const PixelRect& clip) { drawn.Blend(target, clip); };
    const auto drawByShader = [&](Image& target, size_t first, size_t count, const PixelRect& clip) {
        drawn.Draw(target, clip, first, count);
    };
    Image blended = Beneath();
    blend(blended, viewport);
    if (quadCase.adjusted) {
        // What the counterpart drew is the one pass's, adjusted.
        const auto inSteps = [](Vec3 value) { return glm::ivec3(glm::round(value * 256.f)); };
        const QuadAdjustment adjustment{wide::Adjustment(inSteps(quadCase.multi), inSteps(quadCase.offset))};
        Image direct = Beneath();
        ASSERT_TRUE(cpu::Blend(*quad, picture, direct, viewport, {}, &adjustment));
        ASSERT_TRUE(SamePixels(direct, blended));
    }

    Image triangles = Beneath();
    for (size_t first : {0, 3}) drawByShader(triangles, first, 3, viewport);
    long apart = 0;
    // adjust_color's multipliers, up to 2.5 here, make the step across one more.
    const int mostApart = quadCase.adjusted ? 3 : 2;
    for (int y = 0; y < kTargetSize.y; y++) {
        for (int x = 0; x < kTargetSize.x; x++) {
            const Pixel a = blended.At(x, y);
            const Pixel b = triangles.At(x, y);
            int most = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const int difference =
                    std::abs(static_cast<int>(a >> shift & 0xff) - static_cast<int>(b >> shift & 0xff));
                ASSERT_LE(difference, mostApart) << "at " << x << ", " << y;
                most = std::max(most, difference);
            }
            // The pass weighs across in 128ths, where the loop of triangles weighs in 256ths, which moves a channel
            // by a step at most, adjusted by one more.
            apart += most > mostApart - 1;
        }
    }
    EXPECT_LT(apart, kTargetSize.x * kTargetSize.y / 50);

    Image inParts = Beneath();
    const glm::ivec2 middle{37, 29};
    for (const PixelRect& part :
         {PixelRect{{0, 0}, middle}, PixelRect{{middle.x, 0}, {kTargetSize.x, middle.y}},
          PixelRect{{0, middle.y}, {middle.x, kTargetSize.y}}, PixelRect{middle, kTargetSize}}) {
        blend(inParts, part);
    }
    ASSERT_TRUE(SamePixels(blended, inParts));
}

/// How many pixels at a time the passes work on, as far as the processor allows: for upright pictures four, eight or
/// sixteen, and for turned ones two, four or eight.
void UseLanes(int lanes) {
    LimitBlendLanes(lanes == 4 ? BlendLanes::Four : BlendLanes::Eight);
    LimitWideRegisters(lanes == 16 ? WideRegisters::Avx512 : WideRegisters::Avx2);
}

/// Puts the passes back on the most lanes that the processor has.
struct Widest {
    ~Widest() { UseLanes(16); }
};

/// Whether the processor lets the passes work on `lanes` at a time.
bool HasLanes(int lanes) {
    const Widest widest;
    UseLanes(lanes);
    return lanes == 4 ||
           (BlendLanesInUse() == BlendLanes::Eight && (lanes == 8 || WideRegistersInUse() == WideRegisters::Avx512));
}

/// Blends a quad whole and then again in columns whose widths leave every remainder of a run of eight, then in wider
/// ones that leave a run of sixteen and parts of one.
template <class Drawn>
Image DrawnWholeAndInColumns(const Drawn& drawn) {
    Image target = Beneath();
    drawn.Blend(target, drawn.viewport);
    for (int x = 0, width = 1; x < kTargetSize.x; x += width, width = width % 15 + 1) {
        drawn.Blend(target, {{x, 0}, {std::min(x + width, kTargetSize.x), kTargetSize.y}});
    }
    constexpr int kWider[] = {17, 21, 26, 31, 16};
    for (int x = 0, k = 0; x < kTargetSize.x; x += kWider[k], k = (k + 1) % 5) {
        drawn.Blend(target, {{x, 0}, {std::min(x + kWider[k], kTargetSize.x), kTargetSize.y}});
    }
    return target;
}

/// The quad drawn whole and in columns with the pass's loops of so many lanes.
Image DrawnWithLanes(const DrawnQuad& drawn, int lanes) {
    UseLanes(lanes);
    return DrawnWholeAndInColumns(drawn);
}

// Eight pixels at a time, where the processor has AVX2, and sixteen, where it has AVX-512, the pass gives exactly the
// pixels that it gives four at a time: each quad drawn whole and then again in columns whose widths leave every
// remainder of a run of eight and of sixteen, through the shaders' counterparts where it is masked or adjusted.
TEST_P(UprightQuads, DrawTheSamePixelsSixteenAndEightAtATimeAsFour) {
    if (!HasLanes(8)) GTEST_SKIP() << "the processor has no AVX2";
    const Widest widest;
    const DrawnQuad drawn(GetParam(), 13);
    ASSERT_TRUE(drawn.quad);
    const Image four = DrawnWithLanes(drawn, 4);
    EXPECT_GT(PixelsApart(four, Beneath()), 200);
    ASSERT_TRUE(SamePixels(four, DrawnWithLanes(drawn, 8)));
    if (HasLanes(16)) {
        ASSERT_TRUE(SamePixels(four, DrawnWithLanes(drawn, 16)));
    }
}

/// A grid mask as a board's: cells of one alpha each, 5 to 19 pixels across and 3 to 10 up, opaque, clear or between,
/// with some of their rims' pixels of other alphas.
TextureImage MaskOfCells() {
    std::mt19937 random(23);
    constexpr std::uint8_t kAlphas[] = {255, 255, 0, 140, 90, 230};
    Bitmap bitmap{kTargetSize.x, kTargetSize.y,
                  std::vector<std::uint8_t>(static_cast<size_t>(kTargetSize.x) * kTargetSize.y * 4)};
    for (int y0 = 0; y0 < kTargetSize.y; y0 += 3 + static_cast<int>(random() % 8)) {
        for (int x0 = 0, width = 0; x0 < kTargetSize.x; x0 += width) {
            width = 5 + static_cast<int>(random() % 15);
            const std::uint8_t alpha = kAlphas[random() % 6];
            for (int y = y0; y < kTargetSize.y; y++) {
                for (int x = x0; x < std::min(x0 + width, kTargetSize.x); x++) {
                    const bool rim = (x == x0 || y == y0) && random() % 3 == 0;
                    const auto at = (static_cast<size_t>(y) * kTargetSize.x + x) * 4;
                    const auto value = rim ? static_cast<std::uint8_t>(random() % 256) : alpha;
                    bitmap.bytes[at] = bitmap.bytes[at + 1] = bitmap.bytes[at + 2] = bitmap.bytes[at + 3] = value;
                }
            }
        }
    }
    return {Image::Of(bitmap), false, TextureImage::Filter::Nearest};
}

// Eight pixels that read one alpha of the mask, as within a board's cells, share its one share: a masked quad over a
// mask of cells gives the same pixels eight at a time as four, whole and in columns that start its rows everywhere.
TEST(MaskedUprightQuads, EightsOfOneAlphaAsFourAtATime) {
    if (!HasLanes(8)) GTEST_SKIP() << "the processor has no AVX2";
    const Widest widest;
    int drawn = 0;
    for (const QuadCase& quadCase : kQuadCases) {
        if (!quadCase.masked) continue;
        drawn++;
        const DrawnQuad quad(quadCase,
                             PictureOf(quadCase.pictureSize, quadCase.repeats, 13, quadCase.opaque, quadCase.extremes),
                             MaskOfCells());
        ASSERT_TRUE(quad.quad);
        const Image four = DrawnWithLanes(quad, 4);
        EXPECT_GT(PixelsApart(four, Beneath()), 200);
        ASSERT_TRUE(SamePixels(four, DrawnWithLanes(quad, 8))) << quadCase.name;
    }
    EXPECT_GE(drawn, 2);
}

/// A picture with clear texels about a round shape, as a piece's picture has, wider than it is tall so that it
/// reaches both sides in the middle rows, two bands of clear rows across it and rows whose ink is a single texel at
/// one side or the other. Where `inkKnown`, it knows where each row's ink lies, as a rasterised picture does.
TextureImage WithClearEnds(glm::ivec2 size, bool repeats, bool inkKnown, bool opaque = false) {
    TextureImage picture = PictureOf(size, repeats, 19, opaque);
    for (int y = 0; y < size.y; y++) {
        Pixel* row = picture.image.Row(y);
        const double up = (y + 0.5) / size.y * 2 - 1;
        const double reach = std::sqrt(std::max(0.0, 1 - up * up)) * 0.65 * size.x;
        const int begin = std::clamp(static_cast<int>(std::lround(size.x / 2.0 - reach)), 0, size.x);
        const int end = std::clamp(static_cast<int>(std::lround(size.x / 2.0 + reach)), begin, size.x);
        std::fill(row, row + begin, Pixel{0});
        std::fill(row + end, row + size.x, Pixel{0});
        if (y % 9 == 4 || (y >= size.y / 3 && y < size.y / 3 + 3)) std::fill(row, row + size.x, Pixel{0});
        if (y % 7 == 2) {
            std::fill(row, row + size.x, Pixel{0});
            row[y % 14 == 2 ? 0 : size.x - 1] = PackPixel(90, 20, 200, 230);
        }
    }
    if (inkKnown) picture.rowInk = RowInk::Of(picture.image);
    return picture;
}

/// Draws a picture's quad with `draw` as it reads every texel (`reading`) and as it knows where each row has ink
/// (`knowing`), with each of `lanesOfEach` that the processor has, and expects the same pixels, which the picture
/// changes; `laneNames` says how many pixels each draws at a time.
template <class Drawn, class Draw>
void ExpectTheSamePixelsKnowingTheInk(const Drawn& reading, const Drawn& knowing, const Draw& draw,
                                      std::span<const int> lanesOfEach, std::span<const char* const> laneNames) {
    const Widest widest;
    for (size_t k = 0; k < lanesOfEach.size(); k++) {
        if (!HasLanes(lanesOfEach[k])) continue;
        UseLanes(lanesOfEach[k]);
        const Image expected = draw(reading);
        EXPECT_GT(PixelsApart(expected, Beneath()), 100);
        ASSERT_TRUE(SamePixels(expected, draw(knowing))) << laneNames[k] << " at a time";
    }
}

// Where the pass knows where each row of the picture has ink, it leaves unread the pixels whose texels all lie beyond,
// and the texels themselves: every pixel comes out as it does with every texel read, drawn whole and in columns that
// start and end rows everywhere, sixteen, eight and four at a time, masked, adjusted, turned over and beyond the edges.
TEST_P(UprightQuads, PassOverWhatLiesBeyondEachRowsInkExactly) {
    const QuadCase& quadCase = GetParam();
    const DrawnQuad reading(quadCase, WithClearEnds(quadCase.pictureSize, quadCase.repeats, false, quadCase.opaque));
    const DrawnQuad knowing(quadCase, WithClearEnds(quadCase.pictureSize, quadCase.repeats, true, quadCase.opaque));
    ASSERT_TRUE(reading.quad);
    const auto draw = [&](const DrawnQuad& drawn) { return DrawnWholeAndInColumns(drawn); };
    constexpr int kLanes[] = {4, 8, 16};
    constexpr const char* kNames[] = {"four", "eight", "sixteen"};
    ExpectTheSamePixelsKnowingTheInk(reading, knowing, draw, kLanes, kNames);
}

// A quad drawn over many parts of the target in one call, as a frame's damage hands it over, gives every pixel that
// it gives drawn part by part: parts that touch side by side and one above another, parts apart by a pixel or two, thin
// ones, rows that meet parts of different heights, a ring about an inside left undrawn; at each width, by the
// counterpart (masked, adjusted, or composited as the sprite shader is) and by the pass itself, reading every texel and
// knowing where each row has ink.
TEST_P(UprightQuads, DrawOverManyPartsInOneCallAsPartByPart) {
    const QuadCase& quadCase = GetParam();
    const DrawnQuad plain(quadCase, 17);
    const DrawnQuad knowing(quadCase, WithClearEnds(quadCase.pictureSize, quadCase.repeats, true, quadCase.opaque));
    ASSERT_TRUE(plain.quad);
    const std::vector<std::vector<PixelRect>> partings = {
        {{{0, 0}, {37, 29}}, {{37, 0}, {96, 29}}, {{0, 29}, {37, 80}}, {{37, 29}, {96, 80}}},
        {{{5, 3}, {20, 40}},
         {{20, 10}, {33, 25}},
         {{40, 50}, {70, 52}},
         {{71, 0}, {96, 80}},
         {{0, 60}, {30, 80}},
         {{33, 41}, {40, 79}},
         {{41, 5}, {42, 45}}},
        {{{10, 10}, {80, 20}}, {{10, 60}, {80, 70}}, {{10, 20}, {20, 60}}, {{70, 20}, {80, 60}}},
        // Apart by two columns, so that the right one starts its rows within an eight of the box's columns.
        {{{0, 0}, {19, 80}}, {{21, 0}, {96, 80}}},
    };
    const Widest widest;
    for (const int lanes : {4, 8, 16}) {
        if (!HasLanes(lanes)) continue;
        UseLanes(lanes);
        for (const DrawnQuad* drawn : {&plain, &knowing}) {
            for (size_t parting = 0; parting < partings.size(); parting++) {
                const std::vector<PixelRect>& parts = partings[parting];
                const auto where = [&] {
                    return testing::Message() << lanes << " at a time, parting " << parting
                                              << (drawn == &knowing ? ", knowing the ink" : "");
                };
                Image partByPart = Beneath();
                for (const PixelRect& part : parts) drawn->Draw(partByPart, part);
                EXPECT_GT(PixelsApart(partByPart, Beneath()), 20) << where();
                Image together = Beneath();
                drawn->DrawOver(together, parts);
                ASSERT_TRUE(SamePixels(partByPart, together)) << where();
                if (quadCase.masked || quadCase.adjusted) continue;
                Image byPass = Beneath();
                for (const PixelRect& part : parts) ASSERT_TRUE(cpu::Blend(*drawn->quad, drawn->picture, byPass, part));
                Image byPassTogether = Beneath();
                ASSERT_TRUE(cpu::Blend(*drawn->quad, drawn->picture, byPassTogether, parts));
                ASSERT_TRUE(SamePixels(byPass, byPassTogether)) << where();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, UprightQuads, testing::ValuesIn(kQuadCases),
                         [](const testing::TestParamInfo<QuadCase>& info) { return std::string(info.param.name); });

struct TurnedCase {
    const char* name;
    glm::ivec2 pictureSize;
    /// The picture's centre on the target, its size there, in pixels, and how far it is turned about the centre.
    glm::dvec2 centre;
    glm::dvec2 extent;
    double degrees;
    Vec4 region{0, 0, 1, 1};
    Vec4 tint{1, 1, 1, 1};
    bool repeats = false;
    bool masked = false;
    /// Under a mask of a single pixel, as while drawing into a render texture, which every pixel reads.
    bool singleMask = false;
    /// Drawn by adjust_color, as `QuadCase` has it.
    bool adjusted = false;
    Vec3 multi{1, 1, 1};
    Vec3 offset{0, 0, 0};
};

// Turned pictures: shrunk, enlarged, a part of a larger one whose neighbours it filters, repeating, faded and in
// colour, under the mask and under one of a single pixel, half outside the target, a texel wide, and adjusted, held
// at its edges and repeating.
const TurnedCase kTurnedCases[] = {
    {.name = "shrunk", .pictureSize = {70, 57}, .centre = {40.3, 35.6}, .extent = {50.2, 41.7}, .degrees = 30},
    {.name = "enlarged_in_colour",
     .pictureSize = {9, 7},
     .centre = {50.5, 40.5},
     .extent = {60, 50},
     .degrees = -47,
     .tint = {0.9f, 0.5f, 0.2f, 0.9f}},
    {.name = "a_part",
     .pictureSize = {64, 48},
     .centre = {45.2, 38.9},
     .extent = {47.3, 41.1},
     .degrees = 12.5,
     .region = {0.2f, 0.1f, 0.9f, 1.f},
     .tint = {0.6f, 0.6f, 0.6f, 0.6f}},
    {.name = "repeating",
     .pictureSize = {13, 11},
     .centre = {48, 40},
     .extent = {70, 60},
     .degrees = 75,
     .region = {-0.5f, 0, 2.5f, 1.5f},
     .repeats = true},
    {.name = "masked",
     .pictureSize = {50, 44},
     .centre = {47.7, 41.3},
     .extent = {62.2, 55.6},
     .degrees = 140,
     .tint = {0.5f, 0.7f, 0.9f, 0.9f},
     .masked = true},
    {.name = "masked_repeating",
     .pictureSize = {17, 12},
     .centre = {44.1, 36.8},
     .extent = {66.4, 58.1},
     .degrees = -21,
     .region = {0.3f, -0.2f, 2.1f, 1.9f},
     .repeats = true,
     .masked = true},
    {.name = "under_a_single_pixel",
     .pictureSize = {40, 31},
     .centre = {49.4, 39.2},
     .extent = {55.5, 47.3},
     .degrees = 63,
     .tint = {0.8f, 0.8f, 0.8f, 0.8f},
     .masked = true,
     .singleMask = true},
    {.name = "half_outside", .pictureSize = {30, 20}, .centre = {90.6, 5.3}, .extent = {60, 45}, .degrees = 200},
    {.name = "held_beyond_its_edges",
     .pictureSize = {36, 27},
     .centre = {47.5, 40.2},
     .extent = {70.3, 61.7},
     .degrees = 2.5,
     .region = {-0.3f, -0.25f, 1.35f, 1.3f}},
    {.name = "a_texel_wide", .pictureSize = {1, 16}, .centre = {46.5, 38.5}, .extent = {20, 64}, .degrees = 35},
    {.name = "adjusted",
     .pictureSize = {33, 29},
     .centre = {47.3, 40.6},
     .extent = {57.1, 49.9},
     .degrees = 105,
     .tint = {0.9f, 0.8f, 0.7f, 0.9f},
     .adjusted = true,
     .multi = {1.6f, 0.4f, 2.5f},
     .offset = {0.3f, 0.f, -0.5f}},
    {.name = "adjusted_repeating",
     .pictureSize = {13, 11},
     .centre = {48, 40},
     .extent = {70, 60},
     .degrees = -33,
     .region = {0.2f, 0.f, 2.5f, 1.5f},
     .repeats = true,
     .masked = true,
     .adjusted = true,
     .multi = {1.f, 0.5f, 0.5f},
     .offset = {0.25f, 0.f, 0.f}},
};

/// A mask of one pixel, which lets every pixel through by two thirds.
TextureImage SinglePixelMask() {
    Image image({1, 1});
    image.Row(0)[0] = PackPixel(170, 170, 170, 170);
    return {std::move(image), false, TextureImage::Filter::Nearest};
}

/// A case's turned picture with what its shader's counterpart needs to draw it.
struct DrawnTurned : ShadedPicture {
    explicit DrawnTurned(const TurnedCase& turned)
        : DrawnTurned(turned, PictureOf(turned.pictureSize, turned.repeats, 17)) {}
    DrawnTurned(const TurnedCase& turned, TextureImage picture)
        : ShadedPicture(std::move(picture), CornersOf(turned), turned.singleMask ? SinglePixelMask() : GridMask(),
                        turned.masked, AdjustmentOf(turned)) {}

    static std::array<FrameVertex, 6> CornersOf(const TurnedCase& turned) {
        const double angle = turned.degrees * 3.14159265358979 / 180;
        const glm::dvec2 across = glm::dvec2(std::cos(angle), std::sin(angle)) * turned.extent.x;
        const glm::dvec2 up = glm::dvec2(-std::sin(angle), std::cos(angle)) * turned.extent.y;
        const auto corner = [&](int x, int y) {
            const glm::dvec2 at = (turned.centre + across * (x - 0.5) + up * (y - 0.5)) / glm::dvec2(kTargetSize);
            FrameVertex vertex{};
            vertex.positionAndUv =
                Vec4(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(x), static_cast<float>(y));
            vertex.region = turned.region;
            vertex.color = turned.tint;
            vertex.flags = Vec3(0, turned.masked ? 1 : 0, 1);
            return vertex;
        };
        return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
    }

    /// Whole, then again in columns of `widths` in turn, so that rows start and end at every place of a run.
    void DrawInColumns(Image& target, std::span<const int> widths) const {
        for (int x = 0, k = 0; x < kTargetSize.x; x += widths[k], k = (k + 1) % static_cast<int>(widths.size())) {
            Draw(target, PixelRect{{x, 0}, {std::min(x + widths[k], kTargetSize.x), kTargetSize.y}});
        }
    }
};

class TurnedPictures : public testing::TestWithParam<TurnedCase> {};

// A turned picture's rows go several pixels at a time where all of them read texels within the picture: drawn in
// columns a pixel wide, so that every pixel goes on its own, it is drawn exactly as whole, and in wider parts too.
TEST_P(TurnedPictures, DrawPixelByPixelAsWhole) {
    const DrawnTurned drawn(GetParam());
    Image whole = Beneath();
    drawn.Draw(whole, drawn.viewport);
    EXPECT_GT(PixelsApart(whole, Beneath()), 500);
    for (const int width : {1, 7}) {
        Image inColumns = Beneath();
        drawn.DrawInColumns(inColumns, std::array{width});
        ASSERT_TRUE(SamePixels(whole, inColumns)) << "in columns of " << width;
    }
}

// A turned quad's two triangles go row by row together: each pixel comes out as it does with the triangles drawn one
// after the other, those on their diagonal and those that only one of them reaches included, whole and in columns.
TEST_P(TurnedPictures, DrawBothTrianglesTogetherAsOneAfterTheOther) {
    const DrawnTurned drawn(GetParam());
    const std::array kWidths{1, 3, 7, 16};
    for (const bool inColumns : {false, true}) {
        Image together = Beneath();
        Image apart = Beneath();
        for (int x = 0, k = 0; x < kTargetSize.x; x += kWidths[k], k = (k + 1) % static_cast<int>(kWidths.size())) {
            const PixelRect clip = inColumns
                                       ? PixelRect{{x, 0}, {std::min(x + kWidths[k], kTargetSize.x), kTargetSize.y}}
                                       : drawn.viewport;
            drawn.Draw(together, clip);
            drawn.Draw(apart, clip, 0, 3);
            drawn.Draw(apart, clip, 3, 3);
            if (!inColumns) break;
        }
        EXPECT_GT(PixelsApart(together, Beneath()), 500);
        ASSERT_TRUE(SamePixels(together, apart)) << (inColumns ? "in columns" : "whole");
    }
}

// Four pixels at a time, where the processor has AVX2, and eight, where it has AVX-512, the rows give exactly the
// pixels that they give two at a time: each picture drawn whole and then again in columns 1 to 17 pixels wide, which
// start and end its rows at every place of a run of four or eight, and leave every count of pixels to the masked step
// that ends a row of eights.
TEST_P(TurnedPictures, DrawTheSamePixelsFourAndEightAtATimeAsTwo) {
    if (!HasLanes(8)) GTEST_SKIP() << "the processor has no AVX2";
    const Widest widest;
    const DrawnTurned drawn(GetParam());
    const auto draw = [&](int lanes) {
        UseLanes(lanes);
        Image target = Beneath();
        drawn.Draw(target, drawn.viewport);
        drawn.DrawInColumns(target, std::array{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17});
        return target;
    };
    const Image two = draw(4);
    EXPECT_GT(PixelsApart(two, Beneath()), 500);
    ASSERT_TRUE(SamePixels(two, draw(8))) << "four at a time";
    // Without AVX-512 the test has checked all that the processor can run, and passes.
    if (HasLanes(16)) {
        ASSERT_TRUE(SamePixels(two, draw(16))) << "eight at a time";
    }
}

// Where the picture knows where each of its rows has ink, a turned row leaves unread its pixels at either end that
// read only clear texels, filter neighbours and texels held at the edges included: every pixel comes out as it does
// with every texel read, whole and in columns that start and end rows everywhere, four and two at a time.
TEST_P(TurnedPictures, PassOverWhatLiesBeyondEachRowsInkExactly) {
    const TurnedCase& turned = GetParam();
    const DrawnTurned reading(turned, WithClearEnds(turned.pictureSize, turned.repeats, false));
    const DrawnTurned knowing(turned, WithClearEnds(turned.pictureSize, turned.repeats, true));
    const auto draw = [&](const DrawnTurned& drawn) {
        Image target = Beneath();
        drawn.Draw(target, drawn.viewport);
        drawn.DrawInColumns(target, std::array{1, 2, 3, 4, 5, 6, 7, 8, 9});
        return target;
    };
    constexpr int kLanes[] = {4, 8, 16};
    constexpr const char* kNames[] = {"two", "four", "eight"};
    ExpectTheSamePixelsKnowingTheInk(reading, knowing, draw, kLanes, kNames);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TurnedPictures, testing::ValuesIn(kTurnedCases),
                         [](const testing::TestParamInfo<TurnedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::cpu

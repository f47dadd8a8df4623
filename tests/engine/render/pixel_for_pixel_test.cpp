#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "engine/render/cpu/pixel_for_pixel.h"
#include "engine/render/cpu/upright_quad.h"
#include "support/random_pixels.h"

namespace engine::cpu {
namespace {

constexpr glm::ivec2 kTargetSize{96, 80};

TextureImage PictureOf(glm::ivec2 size, TextureImage::Filter filter, double opaque, std::uint32_t seed) {
    return {RandomPicture(size, seed, opaque), false, filter};
}

/// A tutorial's dim as its render texture holds it: opaque white but for a clear round hole with a soft rim.
TextureImage DimWithHole(glm::ivec2 size) {
    Image image(size);
    const glm::dvec2 centre = glm::dvec2(size) * glm::dvec2(0.4, 0.55);
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const double distance = std::hypot(x + 0.5 - centre.x, y + 0.5 - centre.y);
            const auto alpha = static_cast<std::uint32_t>(std::lround(std::clamp((distance - 14) / 5, 0.0, 1.0) * 255));
            image.Row(y)[x] = PackPixel(alpha, alpha, alpha, alpha);
        }
    }
    return {std::move(image), false, TextureImage::Filter::Nearest};
}

Image Beneath() {
    return RandomBeneath(kTargetSize, 3);
}

using Filter = TextureImage::Filter;

struct PlacedCase {
    const char* name;
    glm::ivec2 pictureSize;
    Filter filter = Filter::Nearest;
    /// The quad's lower left corner on the target, in pixels. Places that floats hold exactly, so that the quad lands
    /// a texel to a pixel.
    glm::dvec2 place{0, 0};
    /// The part of the picture that it shows, from its bottom left, beyond its edges where it reaches past them.
    Vec4 region{0, 0, 1, 1};
    bool rowsTurned = false;
    Vec4 tint{1, 1, 1, 1};
    PixelRect clip{{0, 0}, kTargetSize};
    double opaque = 0.2;
    /// What the sums from a frame's float corners leave on the quad of a render texture: a hair before its place,
    /// and a step that is a hair more than a texel, which pixman's fixed point cuts to one.
    bool hair = false;
    /// A tutorial's dim with its hole in place of random texels.
    bool dim = false;
};

void PrintTo(const PlacedCase& placed, std::ostream* out) {
    *out << placed.name;
}

/// The corners of the quad, a texel to a pixel, as the draw list gives them: places and texel coordinates in floats.
std::array<FrameVertex, 6> CornersOf(const PlacedCase& placed) {
    const glm::dvec2 extent = glm::dvec2(placed.pictureSize) *
                              glm::dvec2(placed.region.z - placed.region.x, placed.region.w - placed.region.y);
    const auto corner = [&](int x, int y) {
        const glm::dvec2 at = (placed.place + glm::dvec2(x, y) * extent) / glm::dvec2(kTargetSize);
        const float v = placed.rowsTurned ? 1.f - static_cast<float>(y) : static_cast<float>(y);
        FrameVertex vertex{};
        vertex.positionAndUv = Vec4(static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(x), v);
        vertex.region = placed.region;
        vertex.color = placed.tint;
        vertex.flags = Vec3(0, 0, 1);
        return vertex;
    };
    return {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
}

/// The quad of the case, with its hair.
std::optional<UprightQuad> QuadOf(const PlacedCase& placed, const std::array<FrameVertex, 6>& corners) {
    std::optional<UprightQuad> quad =
        UprightQuad::Of(corners.data(), PixelRect{{0, 0}, kTargetSize}, placed.pictureSize);
    if (quad && placed.hair) {
        constexpr double kLonger = 1 + 0x1p-25;
        quad->alongX.x *= kLonger;
        quad->alongY.y *= kLonger;
        quad->origin += glm::dvec2(-1.6093254568971829e-05, -2.861023034483881e-05);
    }
    return quad;
}

constexpr Vec4 kDim{0.062253f, 0.0282968f, 0.124506f, 0.721569f};
constexpr Vec4 kFade{0.6f, 0.6f, 0.6f, 0.6f};
constexpr PixelRect kMiddle{{13, 9}, {70, 61}};

// Render textures of the target's size, read pixel for pixel: untinted, under a coloured dim and a grey fade,
// clipped, with the hair of their corners, mostly opaque, and a tutorial's dim, opaque white about its hole. Smaller
// pictures with their rows in either order, moved by whole texels and by parts of one, their pixels' centres on the
// texels' edges, reading beyond their edges and lying off the target; and filtered ones at texel centres, a hair before
// them, between them across, up or both, and a texel wide.
const PlacedCase kPlacedCases[] = {
    {.name = "frame_untinted", .pictureSize = kTargetSize},
    {.name = "frame_dimmed", .pictureSize = kTargetSize, .tint = kDim, .hair = true},
    {.name = "frame_faded_clipped", .pictureSize = kTargetSize, .tint = kFade, .clip = kMiddle},
    {.name = "frame_mostly_opaque", .pictureSize = kTargetSize, .opaque = 0.9, .hair = true},
    {.name = "frame_mostly_opaque_dimmed", .pictureSize = kTargetSize, .tint = kDim, .clip = kMiddle, .opaque = 0.9},
    {.name = "tutorial_dim", .pictureSize = kTargetSize, .tint = kDim, .hair = true, .dim = true},
    {.name = "tutorial_dim_faded_clipped", .pictureSize = kTargetSize, .tint = kFade, .clip = kMiddle, .dim = true},
    {.name = "rows_turned", .pictureSize = {51, 40}, .place = {6, 5}, .rowsTurned = true},
    {.name = "rows_turned_dimmed_clipped",
     .pictureSize = {60, 70},
     .place = {21, 5},
     .rowsTurned = true,
     .tint = kDim,
     .clip = kMiddle},
    {.name = "moved_by_parts", .pictureSize = {51, 40}, .place = {3.75, 2.5}, .tint = kFade},
    {.name = "centres_on_edges_beyond_the_picture",
     .pictureSize = {40, 30},
     .place = {6, 10},
     .region = {-0.25f, -0.25f, 1.25f, 1.25f},
     .tint = kDim},
    {.name = "off_the_target", .pictureSize = {120, 100}, .place = {-9, -10}, .rowsTurned = true, .tint = kFade},
    {.name = "filtered_at_centres", .pictureSize = {39, 30}, .filter = Filter::Linear, .place = {12, 5}},
    {.name = "filtered_a_hair_before",
     .pictureSize = kTargetSize,
     .filter = Filter::Linear,
     .clip = kMiddle,
     .hair = true},
    {.name = "filtered_between_centres_beyond_the_picture",
     .pictureSize = {39, 30},
     .filter = Filter::Linear,
     .place = {10.5, 3.75},
     .region = {-0.25f, -0.25f, 1.25f, 1.25f}},
    {.name = "filtered_across_beyond_the_picture",
     .pictureSize = {39, 30},
     .filter = Filter::Linear,
     .place = {10.5, 5},
     .region = {-0.25f, 0, 1.25f, 1}},
    {.name = "filtered_between_rows", .pictureSize = {39, 30}, .filter = Filter::Linear, .place = {12, 7.5}},
    {.name = "filtered_rows_turned_between",
     .pictureSize = {51, 40},
     .filter = Filter::Linear,
     .place = {30.75, 12.5},
     .rowsTurned = true,
     .opaque = 0.9},
    {.name = "filtered_a_texel_wide",
     .pictureSize = {1, 30},
     .filter = Filter::Linear,
     .place = {40.5, 10},
     .region = {-1, 0, 2, 1}},
};

class PixelForPixel : public testing::TestWithParam<PlacedCase> {};

// A picture a texel to a pixel is blended straight, and comes out as pixman composites it, bit for bit; `Composite`
// draws it so.
TEST_P(PixelForPixel, BlendAsPixmanComposites) {
    const PlacedCase& placed = GetParam();
    const TextureImage picture =
        placed.dim ? DimWithHole(placed.pictureSize) : PictureOf(placed.pictureSize, placed.filter, placed.opaque, 7);
    const std::array<FrameVertex, 6> corners = CornersOf(placed);
    const std::optional<UprightQuad> quad = QuadOf(placed, corners);
    ASSERT_TRUE(quad);

    // pixman, placed, filtered, clamped and tinted as `Composite` has it draw a picture that no pass of its own takes.
    Image expected = Beneath();
    ASSERT_TRUE(CompositeByPixman(*quad, picture, expected, placed.clip));
    Image straight = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, picture, straight, placed.clip));
    Image composited = Beneath();
    ASSERT_TRUE(Composite(*quad, picture, composited, placed.clip));
    ASSERT_TRUE(SamePixels(expected, straight));
    ASSERT_TRUE(SamePixels(expected, composited));
    // Most of what it covers, all but the clear texels.
    const Image beneath = Beneath();
    EXPECT_GT(PixelsApart(expected, beneath), quad->pixels.Within(placed.clip).Within(beneath.Whole()).Area() / 2);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PixelForPixel, testing::ValuesIn(kPlacedCases),
                         [](const testing::TestParamInfo<PlacedCase>& info) { return std::string(info.param.name); });

/// The case's picture with clear parts, as a render texture has where nothing was drawn: a block in the middle, one
/// along its left edge and one at its top right corner, at no tile's edges, and its top row of tiles, which ends where
/// the next row's ink begins; the dim's hole besides for the dim.
TextureImage WithClearParts(const PlacedCase& placed) {
    TextureImage picture =
        placed.dim ? DimWithHole(placed.pictureSize) : PictureOf(placed.pictureSize, placed.filter, placed.opaque, 7);
    const glm::ivec2 size = placed.pictureSize;
    const PixelRect clear[] = {
        {size * 2 / 10 + 1, size * 7 / 10 - 1},
        {{0, size.y / 4}, {size.x / 3 + 3, size.y}},
        {size * 6 / 10 + 3, size},
        {{0, size.y - ClearTiles::kSide}, size},
    };
    for (const PixelRect& each : clear) {
        const PixelRect rect = each.Within(picture.image.Whole());
        if (rect.IsEmpty()) continue;
        for (int y = rect.low.y; y < rect.high.y; y++) {
            std::fill(picture.image.Row(y) + rect.low.x, picture.image.Row(y) + rect.high.x, 0);
        }
    }
    return picture;
}

// Where the picture's clear tiles are known, the pixels that read only those are passed over, and every pixel comes
// out as it does with every texel read: inside the clip and across its edges, clamped beyond the picture's, filtered,
// where a pixel's texels straddle a tile's edge, and tinted.
TEST_P(PixelForPixel, PassOverTheClearTilesExactly) {
    const PlacedCase& placed = GetParam();
    TextureImage picture = WithClearParts(placed);
    const std::array<FrameVertex, 6> corners = CornersOf(placed);
    const std::optional<UprightQuad> quad = QuadOf(placed, corners);
    ASSERT_TRUE(quad);
    Image expected = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, picture, expected, placed.clip));

    picture.clearTiles = ClearTiles::Of(picture.image, std::nullopt);
    const long clearTiles = std::ranges::count_if(picture.clearTiles->clear, [](std::uint8_t clear) { return clear; });
    if (placed.pictureSize.x > 2 * ClearTiles::kSide) {
        EXPECT_GT(clearTiles, 0);
    }
    EXPECT_LT(clearTiles, std::ssize(picture.clearTiles->clear));
    // The dim's white tiles blend unread, up to the hole's rim and the clear parts, a texel to a pixel.
    if (placed.dim) {
        EXPECT_GT(std::ranges::count(picture.clearTiles->white, 1), 0);
    }
    Image skipping = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, picture, skipping, placed.clip));
    EXPECT_TRUE(SamePixels(expected, skipping));
}

// The tiles wholly outside a render texture's ink are clear unread; the others are read. A map that holds every tile
// clear is believed: the pass reads nothing.
TEST(PixelForPixelClearTiles, FoundWithinTheInkAndBelieved) {
    TextureImage picture = PictureOf(kTargetSize, Filter::Nearest, 0.2, 5);
    // Ink in two rectangles, one of them across tiles' edges; clear beyond them.
    const std::vector<PixelRect> ink = {{{5, 3}, {30, 20}}, {{40, 50}, {90, 66}}};
    Image inked(kTargetSize);
    for (const PixelRect& rect : ink) {
        for (int y = rect.low.y; y < rect.high.y; y++) {
            std::copy(picture.image.Row(y) + rect.low.x, picture.image.Row(y) + rect.high.x, inked.Row(y) + rect.low.x);
        }
    }
    picture.image = std::move(inked);
    const ClearTiles read = ClearTiles::Of(picture.image, std::nullopt);
    const ClearTiles withInk = ClearTiles::Of(picture.image, ink);
    EXPECT_EQ(read.count, glm::ivec2(6, 5));
    EXPECT_EQ(read.clear, withInk.clear);
    // The tile at the top left, beyond both, and the one at the bottom left, under the first.
    EXPECT_TRUE(read.IsClear(0, 0));
    EXPECT_FALSE(read.IsClear(0, read.count.y - 1));

    const PlacedCase frame{.name = "", .pictureSize = kTargetSize, .tint = kDim};
    const std::array<FrameVertex, 6> corners = CornersOf(frame);
    const std::optional<UprightQuad> quad = QuadOf(frame, corners);
    ASSERT_TRUE(quad);
    picture.clearTiles = read;
    std::ranges::fill(picture.clearTiles->clear, 1);
    Image target = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, picture, target, target.Whole()));
    EXPECT_TRUE(SamePixels(Beneath(), target));

    // A map that holds every tile opaque white is believed too, read a texel to a pixel: each pixel blends white in
    // the tint, clipped, as an opaque white picture gives, whatever the texels hold.
    TextureImage white{Image(kTargetSize), false, Filter::Nearest};
    for (int y = 0; y < kTargetSize.y; y++) {
        std::fill(white.image.Row(y), white.image.Row(y) + kTargetSize.x, ~Pixel{0});
    }
    Image expected = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, white, expected, kMiddle));
    std::ranges::fill(picture.clearTiles->clear, 0);
    picture.clearTiles->white.assign(picture.clearTiles->clear.size(), 1);
    target = Beneath();
    ASSERT_TRUE(CompositePixelForPixel(*quad, picture, target, kMiddle));
    EXPECT_TRUE(SamePixels(expected, target));
    EXPECT_FALSE(SamePixels(Beneath(), target));
    // Found so in an opaque white picture, and not where one texel of a tile differs.
    white.image.Row(kTargetSize.y - 1)[ClearTiles::kSide + 3] = PackPixel(255, 254, 255, 255);
    const ClearTiles found = ClearTiles::Of(white.image, std::nullopt);
    EXPECT_EQ(std::ranges::count(found.white, 1), std::ssize(found.white) - 1);
    EXPECT_FALSE(found.IsWhite(1, 0));
    EXPECT_TRUE(found.IsWhite(0, 0));
    EXPECT_EQ(std::ranges::count(found.clear, 1), 0);
}

// Quads that do not land a texel to a pixel, or that pixman does not draw, are left to the others, untouched.
TEST(PixelForPixelLeaves, WhatIsNotATexelToAPixel) {
    struct Left {
        const char* name;
        PlacedCase placed;
        bool repeats = false;
        bool additive = false;
        /// How far its right corners move across, in pixels.
        double wider = 0;
        bool columnsTurned = false;
    };
    const PlacedCase frame{.name = "", .pictureSize = kTargetSize};
    const PlacedCase filtered{.name = "", .pictureSize = {39, 30}, .filter = Filter::Linear, .place = {12, 5}};
    PlacedCase filteredFaded = filtered;
    filteredFaded.tint = kFade;
    PlacedCase filteredDimmed = filtered;
    filteredDimmed.tint = kDim;
    const Left cases[] = {
        {"filtered_and_faded", filteredFaded}, {"filtered_and_dimmed", filteredDimmed},
        {"adding_light", frame, false, true},  {"repeating", frame, true},
        {"scaled", frame, false, false, 3},    {"columns_turned", frame, false, false, 0, true},
    };
    for (const Left& left : cases) {
        TextureImage texture = PictureOf(left.placed.pictureSize, left.placed.filter, 0.2, 7);
        texture.repeats = left.repeats;
        std::array<FrameVertex, 6> corners = CornersOf(left.placed);
        for (FrameVertex& corner : corners) {
            if (corner.positionAndUv.z > 0.5f) corner.positionAndUv.x += static_cast<float>(left.wider / kTargetSize.x);
            if (left.columnsTurned) corner.positionAndUv.z = 1.f - corner.positionAndUv.z;
            corner.flags.x = left.additive ? 1.f : 0.f;
        }
        const std::optional<UprightQuad> quad = QuadOf(left.placed, corners);
        ASSERT_TRUE(quad) << left.name;
        Image target = Beneath();
        EXPECT_FALSE(CompositePixelForPixel(*quad, texture, target, target.Whole())) << left.name;
        const Image beneath = Beneath();
        for (int y = 0; y < kTargetSize.y; y++) {
            for (int x = 0; x < kTargetSize.x; x++) {
                ASSERT_EQ(target.At(x, y), beneath.At(x, y)) << left.name << " at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace engine::cpu

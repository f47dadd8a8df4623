#include <array>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/cpu/device.h"
#include "engine/render/cpu/shaders.h"
#include "support/counterpart_checks.h"
#include "support/random_pixels.h"
#include "support/world_test.h"

namespace engine::cpu {
namespace {

constexpr glm::ivec2 kTargetSize{120, 100};

struct MaskCase {
    const char* name;
    /// The picture of holes: its size, the rectangles of texels that hold random ink, and what the mask is told of
    /// where ink lies (the inked rectangles, unless given; none for unknown).
    glm::ivec2 holesSize = kTargetSize;
    std::vector<PixelRect> inked{};
    std::optional<std::vector<PixelRect>> told{};
    bool unknown = false;
    bool filtered = false;
    /// The mask's lower left corner and size on the target, in pixels, and its turn about its middle in degrees.
    glm::dvec2 place{0, 0};
    glm::dvec2 extent{120, 100};
    double turn = 0;
    /// The part of the picture that the mask's corners show.
    Vec4 region{0, 0, 1, 1};
    Vec2 screenSize{120, 100};
    bool additive = false;
    PixelRect clip{{0, 0}, kTargetSize};
    /// Under the grid mask, which the mask may or may not let reach it.
    bool masked = false;
    bool underMask = false;
};

void PrintTo(const MaskCase& mask, std::ostream* out) {
    *out << mask.name;
}

/// Clear but for random texels within the rectangles.
TextureImage HolesOf(const MaskCase& mask) {
    const Image ink = RandomPicture(mask.holesSize, 11);
    Image holes(mask.holesSize);
    holes.Fill(holes.Whole(), 0);
    for (const PixelRect& rect : mask.inked) holes.CopyFrom(ink, rect);
    TextureImage texture{std::move(holes), false,
                         mask.filtered ? TextureImage::Filter::Linear : TextureImage::Filter::Nearest};
    if (!mask.unknown) texture.ink = mask.told ? *mask.told : mask.inked;
    return texture;
}

std::array<FrameVertex, 6> CornersOf(const MaskCase& mask) {
    return TurnedQuad(mask.place, mask.extent, mask.turn, kTargetSize, [&](FrameVertex& vertex, int, int) {
        vertex.region = mask.region;
        vertex.color = Vec4(1);
        vertex.flags = Vec3(mask.additive ? 1 : 0, mask.underMask ? 1 : 0, 0);
    });
}

// Holes apart, overlapping and at the picture's edges; none; where they lie unknown, or told larger than they are; a
// filtered picture, one smaller than the target, part of one, a turned mask, a clipped one, one adding light, and the
// grid mask.
const MaskCase kMaskCases[] = {
    {.name = "holes_apart", .inked = {{{10, 12}, {22, 20}}, {{70, 60}, {95, 71}}, {{40, 80}, {44, 96}}}},
    {.name = "holes_overlapping", .inked = {{{30, 30}, {60, 50}}, {{50, 40}, {80, 70}}}},
    {.name = "holes_at_the_edges", .inked = {{{0, 40}, {8, 55}}, {{100, 90}, {120, 100}}, {{55, 0}, {66, 3}}}},
    {.name = "no_holes", .inked = {}},
    {.name = "holes_unknown", .inked = {{{10, 12}, {22, 20}}}, .unknown = true},
    {.name = "told_wider", .inked = {{{20, 20}, {30, 30}}}, .told = std::vector<PixelRect>{{{5, 5}, {90, 60}}}},
    {.name = "filtered", .inked = {{{30, 20}, {50, 35}}, {{60, 70}, {64, 90}}}, .filtered = true},
    {.name = "smaller_picture", .holesSize = {60, 50}, .inked = {{{10, 10}, {20, 16}}, {{40, 30}, {52, 44}}}},
    {.name = "part_of_the_picture",
     .inked = {{{30, 30}, {40, 42}}, {{85, 15}, {96, 27}}},
     .region = {0.2f, 0.1f, 0.9f, 0.8f}},
    {.name = "turned",
     .inked = {{{30, 30}, {45, 40}}, {{70, 55}, {80, 75}}},
     .place = {15, 12},
     .extent = {85, 70},
     .turn = 27},
    {.name = "tall_screen", .inked = {{{50, 50}, {60, 58}}}, .screenSize = {540, 960}},
    {.name = "clipped", .inked = {{{20, 20}, {70, 60}}}, .clip = {{17, 23}, {71, 64}}},
    {.name = "adding_light", .inked = {{{40, 40}, {56, 52}}}, .additive = true},
    {.name = "masked_but_not_reached", .inked = {{{40, 40}, {56, 52}}}, .masked = true},
    {.name = "masked", .inked = {{{40, 40}, {56, 52}}}, .masked = true, .underMask = true},
};

class HoleMasks : public testing::TestWithParam<MaskCase> {};

// A mask blended a span at a time about its holes gives every pixel that shading each one on its own gives.
TEST_P(HoleMasks, DrawAsEachPixelShadedOnItsOwn) {
    const MaskCase& mask = GetParam();
    const Counterpart& shader = *CounterpartOf("tutoral_mask");
    ASSERT_NE(shader.draw, shader.stepwise);
    const std::array<FrameVertex, 6> corners = CornersOf(mask);
    const TextureImage holes = HolesOf(mask);
    const TextureImage grid = RandomGridMask(kTargetSize, 5);
    // The main texture is the face's first sampler, and the grid mask its second when masked.
    const BatchLook::Sampled sampled[2] = {{reinterpret_cast<std::uintptr_t>(&holes), nullptr},
                                           {reinterpret_cast<std::uintptr_t>(&grid), nullptr}};
    const std::vector<Vec4> values{Vec4(mask.screenSize, 0, 0)};
    const Image stepwise =
        DrawnAsStepwise(shader, {corners, mask.clip, values, sampled, mask.masked}, RandomBeneath(kTargetSize, 7));
    EXPECT_GT(PixelsApart(stepwise, RandomBeneath(kTargetSize, 7)), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoleMasks, testing::ValuesIn(kMaskCases),
                         [](const testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// A list drawn on a clear background, as a render texture is, tells where its ink lies: every pixel that is not clear
// lies within its rectangles, which leave most of a sparse picture out, corners far outside the target or not; on a
// coloured background it tells nothing.
class HoleMaskInk : public WorldTest {};

TEST_F(HoleMaskInk, AListOnAClearBackgroundKnowsWhereItsInkLies) {
    constexpr glm::ivec2 kSize{90, 160};
    for (const float backgroundAlpha : {0.f, 0.5f}) {
        SCOPED_TRACE(backgroundAlpha);
        cpu::Device device;
        DrawList holes;
        holes.background = {0, 0, 0, backgroundAlpha};
        AppendQuad(holes.vertices, {}, {0.1f, 0.1f}, {0.25f, 0.2f}, {1, 1, 1, 1});
        AppendQuad(holes.vertices, {}, {0.9f, 0.93f}, {1.2f, 1.1f}, {0.2f, 0.2f, 0.2f, 0.3f});
        // A turned triangle, and a thin one whose far corner lies a hundred million targets away.
        for (const Vec2 corner : {Vec2(0.4f, 0.5f), Vec2(0.71f, 0.58f), Vec2(0.52f, 0.77f), Vec2(0, 0.3f),
                                  Vec2(1e8f, 0.3f), Vec2(0, 0.32f)}) {
            Vertex& vertex = holes.vertices.emplace_back();
            vertex.position = Vec3(corner, 0);
        }
        holes.commands.push_back({.material = nullptr, .first = 0, .count = holes.vertices.size()});
        Image drawn(kSize);
        device.DrawFrame(holes, drawn, {{0, 0}, kSize}, 0, nullptr);
        const std::optional<std::vector<PixelRect>> ink = InkOf(holes, kSize);
        if (backgroundAlpha > 0) {
            EXPECT_FALSE(ink.has_value());
            continue;
        }
        ASSERT_TRUE(ink.has_value());
        long inked = 0;
        long covered = 0;
        for (int y = 0; y < kSize.y; y++) {
            for (int x = 0; x < kSize.x; x++) {
                const bool within = std::ranges::any_of(*ink, [&](const PixelRect& rect) {
                    return !rect.Within({{x, y}, {x + 1, y + 1}}).IsEmpty();
                });
                covered += within;
                if (drawn.At(x, y) == 0) continue;
                inked++;
                EXPECT_TRUE(within) << "ink at " << x << ", " << y << " outside the rectangles";
            }
        }
        EXPECT_GT(inked, 500);
        EXPECT_LT(covered, kSize.x * kSize.y / 3);
    }
}

}  // namespace
}  // namespace engine::cpu

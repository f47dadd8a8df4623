#include <array>
#include <random>

#include <gtest/gtest.h>

#include "engine/render/cpu/shaders.h"
#include "support/counterpart_checks.h"
#include "support/random_pixels.h"

namespace engine::cpu {
namespace {

constexpr glm::ivec2 kTargetSize{120, 100};

Image Beneath() {
    return RandomBeneath(kTargetSize, 7);
}

struct OverlayCase {
    const char* name;
    /// guide_circle's hole, or else guide_rect's.
    bool round = true;
    /// The overlay's lower left corner and size on the target, in pixels, and its turn about its middle in degrees.
    glm::dvec2 place{4, 6};
    glm::dvec2 extent{110, 88};
    double turn = 0;
    /// The hole's centre from the overlay's middle, in the overlay's units, of which it is `units` across and up.
    Vec2 center{0, 0};
    Vec2 units{110, 88};
    /// The circle's diameter, or the rectangle's half width and height.
    float diameter = 30;
    Vec2 half{12, 9};
    float sliderBorder = 6;
    /// The tint at each corner: the same at all four but for one that fades across.
    Vec4 tint{0, 0, 0, 0.7f};
    Vec4 otherTint{0, 0, 0, 0.7f};
    bool additive = false;
    PixelRect clip{{0, 0}, kTargetSize};
    /// Under the grid mask, which this overlay may or may not let reach it.
    bool masked = false;
    bool underMask = false;
};

void PrintTo(const OverlayCase& overlay, std::ostream* out) {
    *out << overlay.name;
}

std::array<FrameVertex, 6> CornersOf(const OverlayCase& overlay) {
    return TurnedQuad(overlay.place, overlay.extent, overlay.turn, kTargetSize, [&](FrameVertex& vertex, int x, int y) {
        vertex.region = Vec4(0, 0, 1, 1);
        vertex.color = x == 1 && y == 1 ? overlay.otherTint : overlay.tint;
        vertex.flags = Vec3(overlay.additive ? 1 : 0, overlay.underMask ? 1 : 0, 0);
    });
}

TextureImage GridMask() {
    return RandomGridMask(kTargetSize, 5);
}

// Holes inside the overlay, across its edge, beyond it and larger than it; turned overlays, a clipped one, faded
// tints, one whose tint changes across it, one adding light, and the grid mask.
const OverlayCase kOverlayCases[] = {
    {.name = "circle_inside", .center = {10.3f, -7.6f}},
    {.name = "circle_without_a_border", .center = {-20.f, 15.5f}, .diameter = 25.5f, .sliderBorder = 0},
    {.name = "circle_wide_rim", .center = {3.f, 2.f}, .diameter = 60, .sliderBorder = 28},
    {.name = "circle_across_the_edge", .center = {50.f, 30.f}, .diameter = 40},
    {.name = "circle_beyond_the_overlay", .center = {200.f, -150.f}},
    {.name = "circle_larger_than_the_overlay", .diameter = 130, .sliderBorder = 40},
    {.name = "circle_no_hole", .diameter = 0, .sliderBorder = 0},
    {.name = "circle_in_other_units",
     .center = {0.2f, 0.1f},
     .units = {1.8f, 2.4f},
     .diameter = 0.9f,
     .sliderBorder = 0.3f},
    {.name = "circle_turned", .place = {10, 10}, .extent = {80, 70}, .turn = 21, .center = {6, -4}},
    {.name = "circle_clipped", .center = {-5.f, 4.f}, .diameter = 44, .clip = {{17, 23}, {71, 64}}},
    {.name = "circle_faded",
     .center = {1, 1},
     .tint = {0.1f, 0.05f, 0.2f, 0.23f},
     .otherTint = {0.1f, 0.05f, 0.2f, 0.23f}},
    {.name = "circle_gone", .tint = {0, 0, 0, 0}, .otherTint = {0, 0, 0, 0}},
    {.name = "circle_opaque", .center = {-30, 0}, .tint = {0.2f, 0.3f, 0.4f, 1}, .otherTint = {0.2f, 0.3f, 0.4f, 1}},
    {.name = "circle_fading_across", .otherTint = {0, 0, 0, 0.2f}},
    {.name = "circle_adding_light",
     .tint = {0.3f, 0.3f, 0.1f, 0.5f},
     .otherTint = {0.3f, 0.3f, 0.1f, 0.5f},
     .additive = true},
    {.name = "circle_masked_but_not_reached", .masked = true},
    {.name = "circle_masked", .masked = true, .underMask = true},
    {.name = "rect_inside", .round = false, .center = {-9.4f, 5.2f}},
    {.name = "rect_without_a_border", .round = false, .center = {7, 3}, .half = {20.5f, 4.25f}, .sliderBorder = 0},
    {.name = "rect_across_the_edge", .round = false, .center = {-48, -40}, .half = {15, 12}},
    {.name = "rect_beyond_the_overlay", .round = false, .center = {-300, 10}},
    {.name = "rect_wider_than_the_overlay", .round = false, .half = {100, 5}},
    {.name = "rect_turned", .round = false, .place = {15, 12}, .extent = {75, 66}, .turn = -33, .center = {4, 4}},
    {.name = "rect_clipped", .round = false, .half = {25, 20}, .clip = {{30, 0}, {58, 47}}},
    {.name = "rect_faded", .round = false, .tint = {0, 0, 0, 0.41f}, .otherTint = {0, 0, 0, 0.41f}},
    {.name = "rect_fading_across", .round = false, .otherTint = {0.2f, 0, 0, 0.9f}},
    {.name = "rect_masked", .round = false, .masked = true, .underMask = true},
};

class GuideOverlays : public testing::TestWithParam<OverlayCase> {};

// An overlay blended a span at a time about its hole gives every pixel that shading each one on its own gives.
TEST_P(GuideOverlays, DrawAsEachPixelShadedOnItsOwn) {
    const OverlayCase& overlay = GetParam();
    const Counterpart& shader = *CounterpartOf(overlay.round ? "guide_circle" : "guide_rect");
    ASSERT_NE(shader.draw, shader.stepwise);
    const std::array<FrameVertex, 6> corners = CornersOf(overlay);
    const TextureImage mask = GridMask();
    // The main texture is the face's first sampler, and the grid mask its second when masked.
    const BatchLook::Sampled sampled[2] = {{0, nullptr}, {reinterpret_cast<std::uintptr_t>(&mask), nullptr}};
    // The shader's numbers, in the order that it declares them.
    const Vec4 center(overlay.center, 0, 0);
    const Vec4 units(overlay.units, 0, 0);
    std::vector<Vec4> values;
    if (overlay.round) {
        values = {center, Vec4(overlay.diameter), Vec4(overlay.sliderBorder), units};
    } else {
        values = {center, Vec4(overlay.half.x), Vec4(overlay.half.y), Vec4(overlay.sliderBorder), units};
    }
    const Image stepwise = DrawnAsStepwise(shader, {corners, overlay.clip, values, sampled, overlay.masked}, Beneath());
    // Each case draws something, the one whose tint is clear aside.
    if (overlay.tint.a > 0) {
        EXPECT_GT(PixelsApart(stepwise, Beneath()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GuideOverlays, testing::ValuesIn(kOverlayCases),
                         [](const testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine::cpu

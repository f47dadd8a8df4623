#include <random>

#include <gtest/gtest.h>

#include "engine/render/cpu/raster.h"
#include "engine/render/cpu/wide_pixel.h"

namespace engine::cpu {
namespace {

/// A premultiplied pixel: no channel above its alpha.
Pixel PremultipliedPixel(std::mt19937& random) {
    const std::uint32_t alpha = random() % 256;
    const auto channel = [&] { return alpha == 0 ? 0 : random() % (alpha + 1); };
    return PackPixel(channel(), channel(), channel(), alpha);
}

// The four-lane blend and scaling give what the two-channel ones give, for every kind of source: clear, opaque and
// between, and for a source brighter than its alpha, as light that adds makes it.
TEST(WidePixels, BlendAndScaleAsThePairsDo) {
    std::mt19937 random(7);
    for (int k = 0; k < 200'000; k++) {
        const Pixel destination = PremultipliedPixel(random);
        Pixel source = PremultipliedPixel(random);
        if (k % 4 == 0) source = random() & 0x00ffffff;
        if (k % 7 == 0) source |= 0xff000000;
        const Pixel blended = wide::Over(destination, wide::Widen(source), source);
        ASSERT_EQ(blended, Over(destination, source)) << std::hex << destination << " " << source;

        const std::uint32_t share = random() % 257;
        const Pixel scaled = wide::Narrow(wide::Scaled(wide::Widen(source), _mm_set1_epi16(static_cast<short>(share))));
        const auto byHand = [&](std::uint32_t value) { return (value * share + 128) >> 8; };
        ASSERT_EQ(scaled, PackPixel(byHand(RedOf(source)), byHand(GreenOf(source)), byHand(BlueOf(source)),
                                    byHand(AlphaOf(source))));
    }
}

}  // namespace
}  // namespace engine::cpu

/*
 * Draws the current world with both renderers, measures the two frames against each other and
 * turns the measure into test expectations. Each way in ends in DifferenceOf, whether the frames
 * are drawn here or brought by the caller. That function yields numbers and a picture and judges
 * nothing; ExpectFramesAgree holds the numbers to the limits and, when ZODOZ_SHOTS is set, leaves
 * pictures and a table row behind.
 */
#include "support/renderers.h"

#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/display.h"

namespace {

/// Below this a difference is rounding, and its picture is not worth keeping.
constexpr int kVisibleStep = 3;

/// The world drawn whole by GL and by the CPU.
std::pair<engine::Bitmap, engine::Bitmap> DrawnByBoth() {
    // The display is a temporary that goes at the end of the statement, so GL's is closed before
    // the CPU's opens.
    engine::Bitmap gl = engine::Display::OpenOffScreen(engine::RendererKind::Gl)->Capture();
    engine::Bitmap cpu = engine::Display::OpenOffScreen(engine::RendererKind::Cpu)->Capture();
    return {std::move(gl), std::move(cpu)};
}

}  // namespace

RendererDifference DifferenceOf(const engine::Bitmap& gl, const engine::Bitmap& cpu) {
    RendererDifference difference;
    // Frames that can't be matched byte for byte get the worst values, which break both limits in
    // ExpectFramesAgree. The picture is then GL's frame in its own colours, not dimmed.
    if (gl.width != cpu.width || gl.height != cpu.height || gl.bytes.size() != cpu.bytes.size()) {
        difference.largest = glm::ivec4(255);
        difference.mean = glm::dvec4(255);
        difference.pixels = static_cast<long>(std::max(gl.width * gl.height, cpu.width * cpu.height));
        difference.picture = gl;
        return difference;
    }
    difference.picture = {gl.width, gl.height, std::vector<std::uint8_t>(gl.bytes.size())};
    glm::dvec4 sum{0};
    for (size_t at = 0; at + 4 <= gl.bytes.size(); at += 4) {
        const std::uint8_t* a = &gl.bytes[at];
        const std::uint8_t* b = &cpu.bytes[at];
        int most = 0;
        for (int channel = 0; channel < 4; channel++) {
            const int apart = std::abs(a[channel] - b[channel]);
            difference.largest[channel] = std::max(difference.largest[channel], apart);
            sum[channel] += apart;
            most = std::max(most, apart);
        }
        // The weights add up to 256, so a shift by 8 would give plain grey; the shift by 10
        // quarters it as well. White becomes 63, darker than the faintest red below.
        const auto grey = static_cast<std::uint8_t>((a[0] * 77 + a[1] * 150 + a[2] * 29) >> 10);
        std::uint8_t* shown = &difference.picture.bytes[at];
        shown[0] = shown[1] = shown[2] = grey;
        shown[3] = 255;
        if (most > 0) {
            difference.pixels++;
            // A difference of 1 gives 112 and one of 9 gives 240; from 10 on the sum passes 255
            // and is capped, as the cast would wrap 256 round to black.
            shown[0] = static_cast<std::uint8_t>(std::min(255, 96 + 16 * most));
            shown[1] = shown[2] = 0;
        }
    }
    // Empty frames are divided by 1, not by 0, and so get a mean of zero.
    const double count = std::max<double>(1, static_cast<double>(gl.bytes.size() / 4));
    difference.mean = sum / count;
    return difference;
}

RendererDifference CompareRenderers() {
    const auto [gl, cpu] = DrawnByBoth();
    return DifferenceOf(gl, cpu);
}

void ExpectFramesAgree(std::string_view name, const engine::Bitmap& gl, const engine::Bitmap& cpu) {
    const RendererDifference difference = DifferenceOf(gl, cpu);
    const int largest = std::max(std::max(difference.largest.r, difference.largest.g),
                                 std::max(difference.largest.b, difference.largest.a));
    // The worst channel's average, not that of all four: red alone 2 steps off everywhere gives 2
    // and fails, where a mean over the channels would be 0.5.
    const double mean = std::max(std::max(difference.mean.r, difference.mean.g),
                                 std::max(difference.mean.b, difference.mean.a));
    EXPECT_LE(largest, kMostRendererDifference) << name << ": a channel differs by that much between the renderers";
    EXPECT_LE(mean, kMostMeanRendererDifference) << name << ": the channels differ by that much on average";
    const char* folder = std::getenv("ZODOZ_SHOTS");
    if (!folder) return;
    // Neither expectation above ends the function, so a failing comparison still leaves its
    // pictures. A largest difference of 5 saves this one alone, 13 the two frames as well.
    if (largest >= kVisibleStep) difference.picture.SavePng(fmt::format("{}/{}_renderers.png", folder, name));
    if (largest > kMostRendererDifference) {
        gl.SavePng(fmt::format("{}/{}_gl.png", folder, name));
        cpu.SavePng(fmt::format("{}/{}_cpu.png", folder, name));
    }
    // One line at a time, so that tests that run side by side can share the file.
    const std::string line = fmt::format("{}\t{}\t{} {} {} {}\t{:.4f} {:.4f} {:.4f} {:.4f}\t{}\n", name, largest,
                                         difference.largest.r, difference.largest.g, difference.largest.b,
                                         difference.largest.a, difference.mean.r, difference.mean.g,
                                         difference.mean.b, difference.mean.a, difference.pixels);
    if (FILE* file = std::fopen(fmt::format("{}/renderer_differences.tsv", folder).c_str(), "a")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

void ExpectRenderersAgree(std::string_view name) {
    const auto [gl, cpu] = DrawnByBoth();
    ExpectFramesAgree(name, gl, cpu);
}

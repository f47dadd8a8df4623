#pragma once

#include <string_view>

#include "engine/assets/picture.h"
#include "engine/render/renderer_choice.h"

/// How far the CPU renderer's frame lies from GL's, channel by channel: red, green, blue and alpha.
struct RendererDifference {
    glm::ivec4 largest{0};
    glm::dvec4 mean{0};
    /// Pixels in which any channel differs.
    long pixels = 0;
    /// GL's frame, dimmed to grey, with each pixel that differs in red, the brighter the more it differs.
    engine::Bitmap picture;
};

/// The difference between two frames of the same size; frames of different sizes differ by 255 everywhere.
RendererDifference DifferenceOf(const engine::Bitmap& gl, const engine::Bitmap& cpu);

/// Draws what the cameras of the current world see off screen, whole, with GL and then on the CPU, one display after
/// the other, and compares the frames. No display may be open.
RendererDifference CompareRenderers();

/// The most that a channel of a pixel may differ between the renderers, and the most that it may differ on average:
/// well below what a person can see. The renderers round some blends and filters apart by a step or two, and a few
/// pixels where a shader's edge falls between two pixel centres by a few steps more (one pixel of a masked sprite's
/// rim, where the grid mask's edge meets a picture's edge, by 9); a screen-wide veil that rounds one step apart
/// everywhere moves the average by most of a step.
inline constexpr int kMostRendererDifference = 12;
inline constexpr double kMostMeanRendererDifference = 1;

/// Both renderers draw the current world as a person sees it alike. When ZODOZ_SHOTS names a folder, the difference
/// is added to renderer_differences.tsv there and, where some pixel differs by more than a step or two, its picture is
/// saved as NAME_renderers.png.
void ExpectRenderersAgree(std::string_view name);
/// The same for two frames already drawn.
void ExpectFramesAgree(std::string_view name, const engine::Bitmap& gl, const engine::Bitmap& cpu);

/// The renderer that displays open with, while this lives; then the choice is the machine's again.
struct ChosenRenderer {
    explicit ChosenRenderer(engine::RendererKind renderer) { engine::ChooseRenderer(renderer); }
    ~ChosenRenderer() { engine::ChooseRenderer(engine::RendererKind::Automatic); }
    ChosenRenderer(const ChosenRenderer&) = delete;
    ChosenRenderer& operator=(const ChosenRenderer&) = delete;
};

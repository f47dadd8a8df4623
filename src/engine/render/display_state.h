#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/damage.h"
#include "engine/render/display.h"
#include "engine/render/frame_building.h"
#include "engine/render/gl_probe.h"
#include "engine/render/scene_drawing.h"

namespace engine {

/// What a display does, as each renderer does it. Made by `OpenGlState` or `OpenCpuState`.
struct Display::State {
    virtual ~State() = default;

    virtual RendererKind DrawsWith() const = 0;
    /// As `Display::Draw`: draws what changed, and in a window shows it.
    virtual bool Draw() = 0;
    virtual void Present() = 0;
    virtual Bitmap Capture() = 0;
    virtual Bitmap Shown() const = 0;
    virtual int DrawCalls() const = 0;
    virtual int GraphicsVendorId() const = 0;
    virtual SDL_Window* Window() const = 0;
};

namespace displays {

/// A window or off screen, of that many points.
struct Opening {
    bool offScreen = false;
    std::string title;
    int width = 1;
    int height = 1;
    /// GL is not to be used where it draws in software: then no state is made.
    bool onlyHardware = false;
};

/// The GL renderer's state, or null when it would draw in software and `onlyHardware` is asked. Throws when there is
/// no display, or no GL ES 3.0 to draw with.
std::unique_ptr<Display::State> OpenGlState(const Opening& opening);
/// The CPU renderer's state. Throws when there is no display, or a window that has no surface of its own to draw into.
std::unique_ptr<Display::State> OpenCpuState(const Opening& opening);
/// What a probe of this program found GL's renderer to be, asked once for windows and once off screen, and started
/// ahead by `ProbeGlAhead` where that was called.
GlProbeAnswer ProbedGl(bool offScreen);

/// SDL's video subsystem, up for as long as what this returns is held (a `Video`).
std::shared_ptr<void> HoldVideo(bool offScreen);

/// What `Open` opens with: each renderer's state, and the probe that tells whose GL's renderer is.
struct Openers {
    /// What the program, the environment and the machine say before any GL is touched.
    std::function<RendererChoice(RendererKind asked)> choose = RendererToOpen;
    std::function<std::unique_ptr<Display::State>(const Opening&)> gl = OpenGlState;
    std::function<std::unique_ptr<Display::State>(const Opening&)> cpu = OpenCpuState;
    /// What GL's renderer would be, in a window or off screen, asked without loading GL in this process.
    std::function<GlProbeAnswer(bool offScreen)> probe = ProbedGl;
    /// SDL's video subsystem, held while GL is tried where the CPU may draw instead.
    std::function<std::shared_ptr<void>(bool offScreen)> holdVideo = HoldVideo;
};

/// Opens the renderer that `asked`, the program or the environment names, or else the one that suits the machine:
/// GL where the probe finds a graphics card's renderer, the CPU otherwise. Where the CPU cannot show a window, GL
/// shows it instead unless the CPU was named. Logs which draws, and why, in one line.
std::unique_ptr<Display::State> Open(Opening opening, RendererKind asked, const Openers& openers = {});

/// SDL's video subsystem, for as long as this lives: off screen, or with the drivers that can show a window.
class Video {
public:
    explicit Video(bool offScreen);
    Video(const Video&) = delete;
    ~Video();
};

/// Throws with what SDL says went wrong.
[[noreturn]] void Fail(std::string_view what);

/// The scene as a display draws it, frame after frame: a list for the frames that are shown, kept from one to the
/// next, and one for captures, so that a capture leaves what is kept for the next frame alone.
class SceneFrames {
public:
    /// Draws the scene into a list and hands it to `draw`, which draws it with a device and returns what that did;
    /// then lets go of the frame's materials. Returns whether any pixel may have changed.
    template <class Draw>
    bool DrawWith(bool capture, Draw draw) {
        DrawList& list = capture ? captures : shown;
        DrawFrame(list);
        const Drawn drawn = draw(std::as_const(list));
        calls = drawn.calls;
        damaged = drawn.rects;
        list.LetGo();
        return drawn.changed;
    }

    /// The draw calls of the last frame drawn.
    int Calls() const { return calls; }
    /// Where the last frame drawn changed what was there; empty when it changed it all.
    const std::vector<PixelRect>& Damaged() const { return damaged; }

private:
    DrawList shown;
    DrawList captures;
    int calls = 0;
    std::vector<PixelRect> damaged;
};

/// The Screen's size in pixels.
glm::ivec2 ScreenSize();

/// The largest part of `area` that has the Screen's shape, in the middle of it.
PixelRect Fit(glm::ivec2 area);

/// The most pixels that a window is drawn at: more than an 8K screen has. X lets a window grow to 65535 pixels a side,
/// where its surface or back buffer alone would take gigabytes, and SDL counts the bytes of a window's surface in 32
/// bits: one of 34464 x 34464 pixels gets 435 MB of the 4.4 GB that it needs, which a frame drawn whole runs past.
constexpr std::int64_t kMostWindowPixels = std::int64_t{8192} * 4096;

/// Whether a window is drawn at its size, which it is up to `kMostWindowPixels`. Larger, it is left as it is until it
/// is smaller again, which the log says once each time it grows past them.
class WindowSizeLimit {
public:
    bool Allows(glm::ivec2 pixels);

private:
    bool refused = false;
};

}  // namespace displays
}  // namespace engine

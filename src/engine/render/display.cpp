#include "engine/render/display.h"

#include <cctype>

#include <SDL.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/host/device.h"
#include "engine/host/x11/sub_buffer.h"
#include "engine/render/gl/device.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// Mesa is unloaded without freeing what it set up, which is not a leak of ours.
#ifdef __SANITIZE_ADDRESS__
using DriverCall = __lsan::ScopedDisabler;
#else
struct DriverCall {};
#endif

[[noreturn]] void Fail(std::string_view what) {
    throw std::runtime_error(fmt::format("{}: {}", what, SDL_GetError()));
}

/// The video drivers to try for a window, unless the user chose some: those that can show one, and Wayland only when a
/// compositor is announced, because asking for one that is not there prints to standard error before failing.
std::string WindowDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return {};
    const bool wayland = SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view driver = SDL_GetVideoDriver(i);
        const bool showsWindows = driver != "offscreen" && driver != "dummy" && driver != "evdev";
        if (!showsWindows || (driver == "wayland" && !wayland)) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return drivers;
}

/// Mesa's software renderer starts a thread for every core and wakes them all for every frame; beyond a few, waking
/// them costs more than the frames they share, and a frame that redraws a small part of the screen gains nothing from
/// them. The user's own choice stands.
constexpr const char* kSoftwareRendererThreads = "4";

/// SDL's video subsystem, for as long as this lives.
struct Video {
    explicit Video(bool offScreen) {
        const std::string drivers = offScreen ? "offscreen" : WindowDrivers();
        if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
        const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (!drivers.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (result != 0) Fail(offScreen ? "cannot draw off screen" : "there is no display to open a window on");
    }
    Video(const Video&) = delete;
    ~Video() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

std::string Lowered(const char* text) {
    std::string lower = text ? text : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string GlString(GLenum name) {
    return Lowered(reinterpret_cast<const char*>(glGetString(name)));
}

/// Whether a window's back buffer still holds the last frame once it has been shown, so that the next frame can be
/// drawn over it. OpenGL promises nothing of the kind; Mesa's software renderer under GLX shows a frame by copying its
/// one back buffer to the window, and leaves it as it was.
bool KeepsBackBuffer() {
    using GetContext = void* (*)();
    const auto currentContext = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    const std::string renderer = GlString(GL_RENDERER);
    const bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    return software && std::string_view(SDL_GetCurrentVideoDriver()) == "x11" && currentContext && currentContext();
}

glm::ivec2 ScreenSize() {
    return {Screen::Width(), Screen::Height()};
}

/// The largest part of `area` that has the Screen's shape.
gl::Viewport Fit(glm::ivec2 area) {
    const Vec2 room = Vec2(area) / Vec2(ScreenSize());
    const glm::ivec2 size = glm::max(glm::round(Vec2(ScreenSize()) * std::min(room.x, room.y)), 1.f);
    return {(area - size) / 2, size};
}

}  // namespace

struct Display::State {
    State(bool offScreen, const std::string& title, int width, int height) : offScreen(offScreen), video(offScreen) {
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if (!offScreen && (driver == "offscreen" || driver == "dummy")) {
            throw std::runtime_error("there is no display to open a window on");
        }
        [[maybe_unused]] const DriverCall driverCall;
        setenv("LP_NUM_THREADS", kSoftwareRendererThreads, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window) Fail("cannot open a window");
        context.reset(SDL_GL_CreateContext(window.get()));
        if (!context) Fail("OpenGL ES 3.0 is not available");
        device.emplace();
        keepsBackBuffer = !offScreen && KeepsBackBuffer();
        if (keepsBackBuffer) subBuffer = x11::SubBufferCopy::For(window.get());
        // Captures off screen keep every picture in its place, so that the same game gives the same pictures.
        if (!offScreen) device->ForgetUnusedPictures();
    }

    bool DrawScene(GLuint framebuffer, gl::Viewport viewport, FrameHistory* history) {
        DrawFrame(list);
        [[maybe_unused]] const DriverCall driverCall;
        const Drawn drawn = device->DrawFrame(list, framebuffer, viewport, Time::Now(), history);
        drawCalls = drawn.calls;
        damaged = drawn.rects;
        list.Clear({});  // Lets go of this world's materials.
        return drawn.changed;
    }

    /// Draws into the frame that is shown, which keeps its pixels, whatever changed since the last. Returns whether
    /// anything did.
    bool DrawShown(glm::ivec2 size, gl::Viewport viewport) {
        if (std::exchange(shownSize, size) != size) history.Forget();
        if (keepsBackBuffer) return DrawScene(0, viewport, &history);
        if (!shown || shown->image.size != size) {
            if (offScreen) {
                shown.emplace(size);
            } else {
                shown.emplace(gl::Image::WindowLike(size));
            }
        }
        return DrawScene(shown->framebuffer, viewport, &history);
    }

    /// Shows the frame that was drawn last: only where it changed, after `Draw`, when the window's back buffer keeps
    /// its pixels and parts of it can be shown on their own; otherwise the whole.
    void Present(bool onlyDamaged = false) {
        if (keepsBackBuffer && subBuffer && onlyDamaged && !damaged.empty()) {
            [[maybe_unused]] const DriverCall driverCall;
            for (const PixelRect& rect : damaged) {
                subBuffer->Copy(rect.low.x, rect.low.y, rect.high.x - rect.low.x, rect.high.y - rect.low.y);
            }
            return;
        }
        if (keepsBackBuffer) return SDL_GL_SwapWindow(window.get());
        if (!shown) return;
        [[maybe_unused]] const DriverCall driverCall;
        const glm::ivec2 size = shown->image.size;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shown->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
        SDL_GL_SwapWindow(window.get());
    }

    const gl::Target& DrawOffScreen() {
        if (!target || target->image.size != ScreenSize()) target.emplace(ScreenSize());
        DrawScene(target->framebuffer, {{0, 0}, ScreenSize()}, nullptr);
        return *target;
    }

    bool offScreen;
    Video video;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> context{nullptr, SDL_GL_DeleteContext};
    std::optional<gl::Device> device;
    /// For captures, drawn whole each time.
    std::optional<gl::Target> target;
    /// What the window shows, or what `Draw` drew off screen.
    std::optional<gl::Target> shown;
    FrameHistory history;
    glm::ivec2 shownSize{0, 0};
    bool keepsBackBuffer = false;
    /// Where the window shows parts of its back buffer on their own.
    std::unique_ptr<x11::SubBufferCopy> subBuffer;
    /// Where the last frame drawn changed the shown one; empty when it changed it all.
    std::vector<PixelRect> damaged;
    DrawList list;
    int drawCalls = 0;
};

Display::Display(std::unique_ptr<State> state) : state(std::move(state)) {}

Display::~Display() = default;

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, int width, int height) {
    return std::unique_ptr<Display>(new Display(std::make_unique<State>(false, title, width, height)));
}

std::unique_ptr<Display> Display::OpenOffScreen() {
    return std::unique_ptr<Display>(new Display(std::make_unique<State>(true, "", 1, 1)));
}

bool Display::Draw() {
    if (state->offScreen) {
        const bool changed = state->DrawShown(ScreenSize(), {{0, 0}, ScreenSize()});
        if (changed) glFinish();
        return changed;
    }
    glm::ivec2 pixels;
    SDL_GL_GetDrawableSize(Window(), &pixels.x, &pixels.y);
    const bool changed = state->DrawShown(pixels, Fit(pixels));
    if (changed) state->Present(true);
    return changed;
}

void Display::Present() {
    if (!state->offScreen) state->Present();
}

Bitmap Display::Capture() {
    return state->DrawOffScreen().Read();
}

Bitmap Display::Shown() const {
    return state->shown ? state->shown->Read() : Bitmap{};
}

int Display::DrawCalls() const {
    return state->drawCalls;
}

int Display::GraphicsVendorId() const {
    const std::string names = GlString(GL_VENDOR) + " " + GlString(GL_RENDERER);
    const std::pair<const char*, int> kVendors[] = {
        {"intel", 0x8086}, {"amd", 0x1002}, {"radeon", 0x1002}, {"nvidia", 0x10de}, {"nouveau", 0x10de},
    };
    for (const auto& [name, id] : kVendors)
        if (names.find(name) != std::string::npos) return id;
    return 0;
}

SDL_Window* Display::Window() const {
    return state->window.get();
}

Vec2 Display::WindowToScreen(Vec2 point) const {
    glm::ivec2 points;
    SDL_GetWindowSize(Window(), &points.x, &points.y);
    const gl::Viewport viewport = Fit(points);
    return (Vec2(point.x, points.y - point.y) - Vec2(viewport.corner)) / Vec2(viewport.size) * Vec2(ScreenSize());
}

}  // namespace engine

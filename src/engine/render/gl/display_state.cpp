#include "engine/render/display_state.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include <SDL.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/host/x11/errors_caught.h"
#include "engine/host/x11/sub_buffer.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl_probe.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"

namespace engine::gl {
namespace {

/// Mesa is unloaded without freeing what it set up, which is not a leak of ours.
#ifdef __SANITIZE_ADDRESS__
using DriverCall = __lsan::ScopedDisabler;
#else
struct DriverCall {};
#endif

std::string GlString(GLenum name) {
    const char* text = reinterpret_cast<const char*>(glGetString(name));
    std::string lower = text ? text : "";
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

/// Whether a window's back buffer still holds the last frame once it has been shown, so that the next frame can be
/// drawn over it. OpenGL promises nothing of the kind; Mesa's software renderer under GLX shows a frame by copying its
/// one back buffer to the window, and leaves it as it was.
bool KeepsBackBuffer() {
    using GetContext = void* (*)();
    const auto currentContext = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    return IsSoftwareRenderer(GlString(GL_RENDERER)) && std::string_view(SDL_GetCurrentVideoDriver()) == "x11" &&
           currentContext && currentContext();
}

/// Mesa's software renderer starts a thread for every core and wakes them all for every frame; beyond a few, waking
/// them costs more than the frames they share, and a frame that redraws a small part of the screen gains nothing from
/// them. The user's own choice stands.
constexpr const char* kSoftwareRendererThreads = "4";

/// The context that both the game and the probe ask for.
void AskForGlEs3() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

Viewport ViewportOf(const PixelRect& rect) {
    return {rect.low, rect.high - rect.low};
}

/// Draws with OpenGL ES 3.0, into a window's back buffer or a framebuffer of its own.
class GlState final : public Display::State {
public:
    explicit GlState(const displays::Opening& opening) : offScreen(opening.offScreen), video(opening.offScreen) {
        [[maybe_unused]] const DriverCall driverCall;
        setenv("LP_NUM_THREADS", kSoftwareRendererThreads, 0);
        AskForGlEs3();
        {
            const x11::ErrorsCaught refused;
            window.reset(SDL_CreateWindow(opening.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          opening.width, opening.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
            if (!window) displays::Fail("cannot open a window");
            context.reset(SDL_GL_CreateContext(window.get()));
            if (!context) displays::Fail("OpenGL ES 3.0 is not available");
            if (const std::string lacking = FindGlCalls(); !lacking.empty()) {
                displays::Fail("OpenGL ES 3.0 is not available: its library has no " + lacking);
            }
            // Making the context waits for the server's answers to all that came before.
            if (!refused.First().empty()) {
                throw std::runtime_error("GL cannot draw: the X server refused what it asked: " + refused.First());
            }
        }
        software = IsSoftwareRenderer(GlString(GL_RENDERER));
        if (software && opening.onlyHardware) return;
        device.emplace();
        keepsBackBuffer = !offScreen && KeepsBackBuffer();
        if (keepsBackBuffer) subBuffer = x11::SubBufferCopy::For(window.get());
        // Captures off screen keep every picture in its place, so that the same game gives the same pictures.
        if (!offScreen) device->ForgetUnusedPictures();
    }

    /// Whether it draws in software.
    bool software = false;

    RendererKind DrawsWith() const override { return RendererKind::Gl; }

    bool Draw() override {
        if (offScreen) {
            const bool changed = DrawShown(displays::ScreenSize(), {{0, 0}, displays::ScreenSize()});
            if (changed) glFinish();
            return changed;
        }
        const glm::ivec2 pixels = PixelsOfWindow();
        // The driver sizes the window's buffers anew as it is drawn into at another size.
        if (!sizeLimit.Allows(pixels)) return false;
        const bool changed = DrawShown(pixels, ViewportOf(displays::Fit(pixels)));
        if (changed) Show(true);
        return changed;
    }

    void Present() override {
        if (!offScreen && sizeLimit.Allows(PixelsOfWindow())) Show();
    }

    Bitmap Capture() override {
        const glm::ivec2 size = displays::ScreenSize();
        if (!target || target->image.size != size) target.emplace(size);
        DrawScene(target->framebuffer, {{0, 0}, size}, nullptr);
        return target->Read();
    }

    Bitmap Shown() const override { return shown ? shown->Read() : Bitmap{}; }

    int DrawCalls() const override { return frames.Calls(); }

    int GraphicsVendorId() const override {
        const std::string names = GlString(GL_VENDOR) + " " + GlString(GL_RENDERER);
        const std::pair<const char*, int> kVendors[] = {
            {"intel", 0x8086}, {"amd", 0x1002}, {"radeon", 0x1002}, {"nvidia", 0x10de}, {"nouveau", 0x10de},
        };
        for (const auto& [name, id] : kVendors)
            if (names.find(name) != std::string::npos) return id;
        return 0;
    }

    SDL_Window* Window() const override { return window.get(); }

private:
    glm::ivec2 PixelsOfWindow() const {
        glm::ivec2 pixels;
        SDL_GL_GetDrawableSize(window.get(), &pixels.x, &pixels.y);
        return pixels;
    }

    bool DrawScene(GLuint framebuffer, Viewport viewport, FrameHistory* history) {
        return frames.DrawWith(history == nullptr, [&](const DrawList& list) {
            [[maybe_unused]] const DriverCall driverCall;
            return device->DrawFrame(list, framebuffer, viewport, Time::ShaderNow(), history);
        });
    }

    /// Draws into the frame that is shown, which keeps its pixels, whatever changed since the last. Returns whether
    /// anything did.
    bool DrawShown(glm::ivec2 size, Viewport viewport) {
        const double now = static_cast<double>(SDL_GetTicks64()) / 1000;
        if (std::exchange(shownSize, size) != size) resizedAt = now;
        if (!offScreen && now - resizedAt < kWholeSecondsAfterResize) history.Forget();
        if (keepsBackBuffer) return DrawScene(0, viewport, &history);
        if (!shown || shown->image.size != size) {
            if (offScreen) {
                shown.emplace(size);
            } else {
                shown.emplace(Image::WindowLike(size));
            }
        }
        return DrawScene(shown->framebuffer, viewport, &history);
    }

    /// Shows the frame that was drawn last: only where it changed, after `Draw`, when the window's back buffer keeps
    /// its pixels and parts of it can be shown on their own; otherwise the whole.
    void Show(bool onlyDamaged = false) {
        if (keepsBackBuffer && subBuffer && onlyDamaged && !frames.Damaged().empty()) {
            [[maybe_unused]] const DriverCall driverCall;
            for (const PixelRect& rect : frames.Damaged()) {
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

    bool offScreen;
    displays::Video video;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> context{nullptr, SDL_GL_DeleteContext};
    std::optional<Device> device;
    /// For captures, drawn whole each time.
    std::optional<Target> target;
    /// What the window shows, or what `Draw` drew off screen.
    std::optional<Target> shown;
    FrameHistory history;
    glm::ivec2 shownSize{0, 0};
    displays::WindowSizeLimit sizeLimit;
    /// A window manager that fits a new window to the desktop resizes it while its first frames are drawn, and the
    /// driver gives the window's buffer its new size only some swaps later: a frame drawn in part over that buffer
    /// would keep pieces of the picture at the old size and place, and a still one would not be drawn again. For a
    /// while after a change of size every frame is drawn and shown whole.
    static constexpr double kWholeSecondsAfterResize = 1;
    /// When the size last changed, in seconds since the start; far back until it does.
    double resizedAt = -kWholeSecondsAfterResize;
    bool keepsBackBuffer = false;
    /// Where the window shows parts of its back buffer on their own.
    std::unique_ptr<x11::SubBufferCopy> subBuffer;
    displays::SceneFrames frames;
};

}  // namespace
}  // namespace engine::gl

namespace engine::displays {

std::unique_ptr<Display::State> OpenGlState(const Opening& opening) {
    auto state = std::make_unique<gl::GlState>(opening);
    if (state->software && opening.onlyHardware) return nullptr;
    return state;
}

}  // namespace engine::displays

namespace engine {
namespace {

/// Writes the probe's answer, all on one line, and ends the process without tearing down what it made.
[[noreturn]] void GiveProbeAnswer(std::string_view kind, std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    const std::string line = fmt::format("{} {}\n", kind, text);
    for (size_t written = 0; written < line.size();) {
        const ssize_t wrote = write(STDOUT_FILENO, line.data() + written, line.size() - written);
        if (wrote <= 0) break;
        written += static_cast<size_t>(wrote);
    }
    _exit(0);
}

/// Before any of the program's own objects are made or its threads started: the probe needs only SDL and GL.
[[gnu::constructor(101)]] void AnswerGlProbeFirst() {
    AnswerGlProbe();
}

}  // namespace

void AnswerGlProbe() {
    const char* asked = std::getenv(kGlProbeVariable);
    if (!asked) return;
    const bool offScreen = std::string_view(asked) == kGlProbeOffScreen;
    try {
        const displays::Video video(offScreen);
        gl::AskForGlEs3();
        setenv("LP_NUM_THREADS", gl::kSoftwareRendererThreads, 0);
        // Hidden: a context needs a window to be made for, not one that shows.
        SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) displays::Fail("cannot open a window");
        if (!SDL_GL_CreateContext(window)) displays::Fail("OpenGL ES 3.0 is not available");
        if (const std::string lacking = gl::FindGlCalls(); !lacking.empty()) {
            displays::Fail("OpenGL ES 3.0 is not available: its library has no " + lacking);
        }
        const char* renderer = reinterpret_cast<const char*>(gl::glGetString(GL_RENDERER));
        GiveProbeAnswer("renderer", renderer ? renderer : "");
    } catch (const std::exception& error) {
        GiveProbeAnswer("none", error.what());
    }
}

}  // namespace engine

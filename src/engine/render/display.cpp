#include "engine/render/display.h"

#include <SDL.h>

#include <optional>

#include "engine/host/log.h"
#include "engine/render/display_state.h"
#include "engine/scene/world.h"

namespace engine {
namespace displays {
namespace {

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

}  // namespace

void Fail(std::string_view what) {
    throw std::runtime_error(fmt::format("{}: {}", what, SDL_GetError()));
}

Video::Video(bool offScreen) {
    const std::string drivers = offScreen ? "offscreen" : WindowDrivers();
    if (!drivers.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!drivers.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (result != 0) Fail(offScreen ? "cannot draw off screen" : "there is no display to open a window on");
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (!offScreen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("there is no display to open a window on");
    }
}

Video::~Video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::shared_ptr<void> HoldVideo(bool offScreen) {
    return std::make_shared<Video>(offScreen);
}

glm::ivec2 ScreenSize() {
    return {Screen::Width(), Screen::Height()};
}

PixelRect Fit(glm::ivec2 area) {
    const Vec2 room = Vec2(area) / Vec2(ScreenSize());
    const glm::ivec2 size = glm::max(glm::round(Vec2(ScreenSize()) * std::min(room.x, room.y)), 1.f);
    const glm::ivec2 corner = (area - size) / 2;
    return {corner, corner + size};
}

bool WindowSizeLimit::Allows(glm::ivec2 pixels) {
    const bool allowed = std::int64_t{pixels.x} * pixels.y <= kMostWindowPixels;
    if (!allowed && !refused) {
        Log::Warning("the window is not drawn at {} x {} pixels, more than {} million: only once it is smaller",
                     pixels.x, pixels.y, kMostWindowPixels / 1'000'000);
    }
    refused = !allowed;
    return allowed;
}

namespace {

/// The probe started ahead of a window's opening, and what each kind of probe answered: the answer holds for as long
/// as the process runs.
std::optional<GlProbe> windowProbe;
std::optional<GlProbeAnswer> probed[2];

}  // namespace

GlProbeAnswer ProbedGl(bool offScreen) {
    std::optional<GlProbeAnswer>& answer = probed[offScreen];
    if (!answer) {
        if (!offScreen && windowProbe) {
            answer = windowProbe->Answer();
            windowProbe.reset();
        } else {
            answer = GlProbe::OfThisProgram(offScreen).Answer();
        }
    }
    return *answer;
}

namespace {

/// GL where the CPU has failed; failing too, it says why each could not.
std::unique_ptr<Display::State> OpenGlAfterTheCpu(const Opening& opening, const Openers& openers,
                                                  std::string_view cpuFailure) {
    try {
        return openers.gl(opening);
    } catch (const std::exception& error) {
        throw std::runtime_error(
            fmt::format("cannot draw in a window: not on the CPU ({}), nor with GL ({})", cpuFailure, error.what()));
    }
}

}  // namespace

std::unique_ptr<Display::State> Open(Opening opening, RendererKind asked, const Openers& openers) {
    RendererChoice choice = openers.choose(asked);
    const std::string_view where = opening.offScreen ? "off screen" : "in a window";
    if (choice.renderer == RendererKind::Automatic) {
        const GlProbeAnswer answer = openers.probe(opening.offScreen);
        if (answer.renderer.empty()) {
            choice.renderer = RendererKind::Cpu;
            choice.why = fmt::format("GL cannot be asked what it draws with: {}", answer.failure);
        } else if (IsSoftwareRenderer(answer.renderer)) {
            choice.renderer = RendererKind::Cpu;
            choice.why = fmt::format("GL would draw in software ({})", answer.renderer);
        } else {
            choice.why = fmt::format("GL draws through {}", answer.renderer);
        }
    }
    if (choice.renderer == RendererKind::Cpu) {
        std::string cpuFailure;
        try {
            std::unique_ptr<Display::State> state = openers.cpu(opening);
            Log::Info("drawing on the CPU {}: {}", where, choice.why);
            return state;
        } catch (const std::exception& error) {
            if (opening.offScreen) throw;
            if (choice.forced) {
                throw std::runtime_error(
                    fmt::format("cannot draw on the CPU {}, {}: {}", where, choice.why, error.what()));
            }
            cpuFailure = error.what();
        }
        // The only way left to show anything, even in software.
        std::unique_ptr<Display::State> state = OpenGlAfterTheCpu(opening, openers, cpuFailure);
        Log::Info("drawing with GL {}: the CPU cannot: {}", where, cpuFailure);
        return state;
    }
    // Where the probe found a graphics card, the game's own context is one too, unless the machine changed between the
    // two: then it is dropped as soon as made, and the CPU draws. SDL's video subsystem stays up from the one to the
    // other, and the CPU's window opens on the connections to the display that GL's window had: quitting the subsystem
    // in between closes them, and starting it again could then find no display to open.
    opening.onlyHardware = !choice.forced;
    const std::shared_ptr<void> video = opening.onlyHardware ? openers.holdVideo(opening.offScreen) : nullptr;
    std::string whyNotGl;
    bool glInSoftware = false;
    try {
        if (std::unique_ptr<Display::State> state = openers.gl(opening)) {
            Log::Info("drawing with GL {}: {}", where, choice.why);
            return state;
        }
        glInSoftware = true;
        whyNotGl = "GL draws in software";
    } catch (const std::exception& error) {
        if (choice.forced) {
            throw std::runtime_error(fmt::format("cannot draw with GL {}, {}: {}", where, choice.why, error.what()));
        }
        whyNotGl = error.what();
    }
    std::string cpuFailure;
    try {
        std::unique_ptr<Display::State> state = openers.cpu(opening);
        Log::Info("drawing on the CPU {}: {}", where, whyNotGl);
        return state;
    } catch (const std::exception& error) {
        if (opening.offScreen || !glInSoftware) throw;
        cpuFailure = error.what();
    }
    // GL in software is the only way left to show anything, as where the CPU was chosen.
    opening.onlyHardware = false;
    std::unique_ptr<Display::State> state = OpenGlAfterTheCpu(opening, openers, cpuFailure);
    Log::Info("drawing with GL {}: the CPU cannot: {}", where, cpuFailure);
    return state;
}

}  // namespace displays

Display::Display(std::unique_ptr<State> state) : state(std::move(state)) {}

Display::~Display() = default;

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, int width, int height, RendererKind renderer) {
    return std::unique_ptr<Display>(new Display(displays::Open({.title = title, .width = width, .height = height}, renderer)));
}

std::unique_ptr<Display> Display::OpenOffScreen(RendererKind renderer) {
    return std::unique_ptr<Display>(new Display(displays::Open({.offScreen = true, .title = {}}, renderer)));
}

void Display::ProbeGlAhead() {
    if (displays::windowProbe || displays::probed[false]) return;
    if (RendererToOpen(RendererKind::Automatic).renderer == RendererKind::Automatic) {
        displays::windowProbe.emplace(GlProbe::OfThisProgram(false));
    }
}

RendererKind Display::DrawsWith() const {
    return state->DrawsWith();
}

bool Display::Draw() {
    return state->Draw();
}

void Display::Present() {
    state->Present();
}

Bitmap Display::Capture() {
    return state->Capture();
}

Bitmap Display::Shown() const {
    return state->Shown();
}

int Display::DrawCalls() const {
    return state->DrawCalls();
}

int Display::GraphicsVendorId() const {
    return state->GraphicsVendorId();
}

SDL_Window* Display::Window() const {
    return state->Window();
}

Vec2 Display::WindowToScreen(Vec2 point) const {
    glm::ivec2 points;
    SDL_GetWindowSize(Window(), &points.x, &points.y);
    const PixelRect viewport = displays::Fit(points);
    const Vec2 size(viewport.high - viewport.low);
    return (Vec2(point.x, points.y - point.y) - Vec2(viewport.low)) / size * Vec2(displays::ScreenSize());
}

}  // namespace engine

#include "engine/render/display.h"

#include <SDL.h>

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

glm::ivec2 ScreenSize() {
    return {Screen::Width(), Screen::Height()};
}

PixelRect Fit(glm::ivec2 area) {
    const Vec2 room = Vec2(area) / Vec2(ScreenSize());
    const glm::ivec2 size = glm::max(glm::round(Vec2(ScreenSize()) * std::min(room.x, room.y)), 1.f);
    const glm::ivec2 corner = (area - size) / 2;
    return {corner, corner + size};
}

/// Opens the renderer that is asked for, or the one that suits the machine: GL unless it draws in software.
std::unique_ptr<Display::State> Open(Opening opening, RendererKind asked) {
    std::string why;
    const RendererKind renderer = RendererToOpen(asked, &why);
    const std::string_view where = opening.offScreen ? "off screen" : "in a window";
    if (renderer == RendererKind::Cpu) {
        Log::Info("drawing on the CPU {}: {}", where, why);
        return OpenCpuState(opening);
    }
    opening.onlyHardware = renderer == RendererKind::Automatic;
    try {
        if (std::unique_ptr<Display::State> state = OpenGlState(opening)) {
            Log::Info("drawing with GL {}: {}", where, why);
            return state;
        }
        Log::Info("drawing on the CPU {}: GL draws in software", where);
    } catch (const std::exception& error) {
        if (renderer == RendererKind::Gl) throw;
        Log::Info("drawing on the CPU {}: {}", where, error.what());
    }
    return OpenCpuState(opening);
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

#include "engine/host/x11/events_waiting.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include "virtual_desktop.h"

// Last, since they define names as macros.
#include <X11/Xlib.h>

namespace engine::x11 {
namespace {

constexpr const char* kTitle = "A window whose events are waited for";
constexpr glm::ivec2 kDesktop{300, 300};

/// SDL's video on the desktop of its own, with one window, while this lives.
struct SdlWindow {
    SdlWindow() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
        window = SDL_CreateWindow(kTitle, 0, 0, 100, 100, SDL_WINDOW_SHOWN);
        if (!window) throw std::runtime_error(SDL_GetError());
    }
    ~SdlWindow() {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    /// Takes in every event that has come, as a frame's pump does.
    void Pump() const {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    ::Display* XDisplay() const {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        return SDL_GetWindowWMInfo(window, &info) ? info.info.x11.display : nullptr;
    }

    SDL_Window* window = nullptr;
};

// Whatever the desktop sends the window is seen as waiting, whether it is still on the connection or the X library has
// taken it in already (as SDL's present does while it waits for its answer), until a pump takes it; and once the pump
// has, nothing is.
TEST(EventsWaitingTest, SeesWhatIsOnTheConnectionOrInTheQueueUntilAPumpTakesIt) {
    VirtualDesktop desktop(kDesktop);
    const SdlWindow sdl;
    const std::unique_ptr<EventsWaiting> waiting = EventsWaiting::For(sdl.window);
    ASSERT_TRUE(waiting) << "an X11 window is watched";
    const std::optional<VirtualDesktop::WindowId> window = desktop.Find(kTitle);
    ASSERT_TRUE(window);
    ::Display* const display = sdl.XDisplay();
    ASSERT_TRUE(display);

    XSync(display, False);
    sdl.Pump();
    EXPECT_FALSE(waiting->Any()) << "at rest";

    // The desktop's request is done by the time that it returns, and what it sends the window is on the connection.
    desktop.Resize(*window, {120, 140});
    EXPECT_TRUE(waiting->Any()) << "on the connection";

    // A round trip reads the connection to its answer, and queues the events that came before it.
    XSync(display, False);
    ASSERT_GT(XEventsQueued(display, QueuedAlready), 0);
    EXPECT_TRUE(waiting->Any()) << "in the X library's queue";

    sdl.Pump();
    EXPECT_FALSE(waiting->Any()) << "once pumped";
}

}  // namespace
}  // namespace engine::x11

#include "engine/host/x11/connection_lost.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <utility>

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/host/log.h"
#include "engine/host/x11/xlib.h"

namespace engine::x11 {
namespace {

/// What the one handler of the process knows, set once the window opens.
struct Ending {
    std::function<void()> last;
    std::thread::id owner;
    /// Set by the first thread that finds a connection broken; any other one waits for it to end the process.
    std::atomic<bool> begun = false;
};

Ending& TheEnding() {
    static Ending* const ending = new Ending;  // Never destroyed: it is needed until the very end.
    return *ending;
}

/// Set while this thread ends the process, so that a broken connection that `last` meets after all ends it at once.
thread_local bool endingHere = false;

#ifdef SDL_VIDEO_DRIVER_X11
/// Must not return: the X library ends the process when its handler does. Nothing in here asks anything of X again.
[[noreturn]] void EndOnLostConnection(Display* display) {
    Ending& ending = TheEnding();
    if (endingHere) ::_exit(1);
    if (ending.begun.exchange(true)) {
        // Another thread is ending the process already.
        for (;;) ::pause();
    }
    endingHere = true;
    // The name was read as the connection opened, and is only looked at here.
    const char* name = display ? DisplayString(display) : nullptr;
    Log::Error("the connection to the display {} was lost; the program ends", name && *name ? name : "(unnamed)");
    if (ending.last && std::this_thread::get_id() == ending.owner) {
        try {
            ending.last();
        } catch (const std::exception& error) {
            Log::Error("the last writes before the end failed: {}", error.what());
        } catch (...) {
        }
    }
    std::fflush(stdout);
    ::_exit(1);
}

int HandleLostConnection(Display* display) {
    EndOnLostConnection(display);
}
#endif

}  // namespace

std::unique_ptr<ConnectionLoss> ConnectionLoss::For([[maybe_unused]] SDL_Window* window,
                                                    [[maybe_unused]] std::function<void()> last) {
#ifdef SDL_VIDEO_DRIVER_X11
    std::unique_ptr<Xlib> xlib = X11WindowOf(window) ? Xlib::Loaded() : nullptr;
    const auto handle = xlib ? xlib->Find<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler") : nullptr;
    if (!handle) return nullptr;
    Ending& ending = TheEnding();
    ending.last = std::move(last);
    ending.owner = std::this_thread::get_id();
    void* former = reinterpret_cast<void*>(handle(HandleLostConnection));
    return std::unique_ptr<ConnectionLoss>(new ConnectionLoss(std::move(xlib), former));
#else
    return nullptr;
#endif
}

ConnectionLoss::ConnectionLoss(std::unique_ptr<Xlib> xlib, void* former) : xlib(std::move(xlib)), former(former) {}

ConnectionLoss::~ConnectionLoss() {
#ifdef SDL_VIDEO_DRIVER_X11
    if (const auto handle = xlib->Find<decltype(XSetIOErrorHandler)>("XSetIOErrorHandler"))
        handle(reinterpret_cast<XIOErrorHandler>(former));
    TheEnding().last = nullptr;
#endif
}

}  // namespace engine::x11

#include "engine/host/x11/events_waiting.h"

#include <dlfcn.h>
#include <poll.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::x11 {

std::unique_ptr<EventsWaiting> EventsWaiting::For([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    // The library that SDL loaded, held for as long as this asks it.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return nullptr;
    // `XPending` would flush what is still to be sent and, with its queue empty, read the connection twice; and a flush
    // of the X library reads it too. The length of its queue alone reads nothing.
    const auto queued = reinterpret_cast<QueuedCall>(dlsym(xlib, "XEventsQueued"));
    const auto connectionOf = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XConnectionNumber"));
    const int connection = connectionOf ? connectionOf(info.info.x11.display) : -1;
    if (!queued || connection < 0) {
        dlclose(xlib);
        return nullptr;
    }
    return std::unique_ptr<EventsWaiting>(new EventsWaiting(xlib, info.info.x11.display, connection, queued));
#else
    return nullptr;
#endif
}

EventsWaiting::~EventsWaiting() {
    dlclose(xlib);
}

bool EventsWaiting::Any() const {
    // The X library's `QueuedAlready`.
    constexpr int kQueuedAlready = 0;
    if (queued(display, kQueuedAlready) > 0) return true;
    // Readable, closed or broken: the pump reads it, and the X library reports what went wrong.
    pollfd readable{.fd = connection, .events = POLLIN, .revents = 0};
    return poll(&readable, 1, 0) != 0;
}

}  // namespace engine::x11

#include "engine/host/x11/events_waiting.h"

#include <dlfcn.h>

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
    // `XPending` flushes what is still to be sent, looks at the queue and, when that is empty, reads the connection.
    const auto pending = reinterpret_cast<PendingCall>(dlsym(xlib, "XPending"));
    if (!pending) {
        dlclose(xlib);
        return nullptr;
    }
    return std::unique_ptr<EventsWaiting>(new EventsWaiting(xlib, info.info.x11.display, pending));
#else
    return nullptr;
#endif
}

EventsWaiting::~EventsWaiting() {
    dlclose(xlib);
}

bool EventsWaiting::Any() const {
    return pending(display) > 0;
}

}  // namespace engine::x11

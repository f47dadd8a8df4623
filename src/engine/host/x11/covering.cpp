#include "engine/host/x11/covering.h"

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::x11 {

bool WatchCovering([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // SDL has loaded X11 already; the program need not link it.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) return false;
    const auto getAttributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(library, "XGetWindowAttributes"));
    const auto selectInput = reinterpret_cast<decltype(&XSelectInput)>(dlsym(library, "XSelectInput"));
    XWindowAttributes attributes;
    const bool watching = getAttributes && selectInput &&
                          getAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0;
    if (watching) {
        selectInput(info.info.x11.display, info.info.x11.window, attributes.your_event_mask | VisibilityChangeMask);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    dlclose(library);
    return watching;
#else
    return false;
#endif
}

std::optional<bool> CoveringOf([[maybe_unused]] const SDL_Event& event) {
#ifdef SDL_VIDEO_DRIVER_X11
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x11 = event.syswm.msg->msg.x11.event;
    if (x11.type != VisibilityNotify) return std::nullopt;
    return x11.xvisibility.state == VisibilityFullyObscured;
#else
    return std::nullopt;
#endif
}

}  // namespace engine::x11

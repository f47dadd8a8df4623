#include "engine/host/x11/window_attributes.h"

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::x11 {

bool WithWindowAttributes([[maybe_unused]] SDL_Window* window,
                          [[maybe_unused]] const std::function<bool(const WindowAttributes&)>& use) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    const auto getAttributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(xlib, "XGetWindowAttributes"));
    const auto screenNumber = reinterpret_cast<decltype(&XScreenNumberOfScreen)>(dlsym(xlib, "XScreenNumberOfScreen"));
    XWindowAttributes attributes;
    const bool described =
        getAttributes && screenNumber && getAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0;
    const bool answer = described && use({.display = info.info.x11.display,
                                          .window = info.info.x11.window,
                                          .screen = screenNumber(attributes.screen),
                                          .eventMask = attributes.your_event_mask,
                                          .xlib = xlib});
    dlclose(xlib);
    return answer;
#else
    return false;
#endif
}

}  // namespace engine::x11

/*
 * Gathers display, window, screen number and event mask into one struct and lends it to a
 * callback. The library handle is released on return, so neither `xlib` nor calls found through it
 * should be kept by the callback.
 */
#include "engine/host/x11/window_attributes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/host/x11/xlib.h"

namespace engine::x11 {

bool WithWindowAttributes([[maybe_unused]] SDL_Window* window,
                          [[maybe_unused]] const std::function<bool(const WindowAttributes&)>& use) {
#ifdef SDL_VIDEO_DRIVER_X11
    const std::optional<X11Window> x11 = X11WindowOf(window);
    const std::unique_ptr<Xlib> xlib = x11 ? Xlib::Loaded() : nullptr;
    if (!xlib) return false;
    const auto getAttributes = xlib->Find<decltype(XGetWindowAttributes)>("XGetWindowAttributes");
    const auto screenNumber = xlib->Find<decltype(XScreenNumberOfScreen)>("XScreenNumberOfScreen");
    auto* const display = static_cast<Display*>(x11->display);
    XWindowAttributes attributes;
    // The order matters: both calls must be found before one is made, and `attributes` is filled
    // only when the result is not zero.
    const bool described = getAttributes && screenNumber && getAttributes(display, x11->window, &attributes) != 0;
    // `&&` keeps `use` from running on attributes that were never filled.
    return described && use({.display = display,
                             .window = x11->window,
                             .screen = screenNumber(attributes.screen),
                             .eventMask = attributes.your_event_mask,
                             .xlib = xlib.get()});
#else
    return false;
#endif
}

}  // namespace engine::x11

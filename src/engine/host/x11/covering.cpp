/*
 * Subscribes a window to X11 visibility events and reads them back out of SDL's event stream.
 * WatchCovering has to succeed first, since it is what lets such events reach CoveringOf.
 */
#include "engine/host/x11/covering.h"

#include "engine/host/x11/window_attributes.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/host/x11/xlib.h"

namespace engine::x11 {

bool WatchCovering([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    return WithWindowAttributes(window, [](const WindowAttributes& x11) {
        const auto selectInput = x11.xlib->Find<decltype(XSelectInput)>("XSelectInput");
        if (!selectInput) return false;
        // XSelectInput replaces this client's whole mask, so the bits already selected are kept;
        // without them SDL would lose its own input events.
        selectInput(static_cast<Display*>(x11.display), x11.window, x11.eventMask | VisibilityChangeMask);
        // SDL leaves these raw window system events disabled by default.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        return true;
    });
#else
    return false;
#endif
}

std::optional<bool> CoveringOf([[maybe_unused]] const SDL_Event& event) {
#ifdef SDL_VIDEO_DRIVER_X11
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x11 = event.syswm.msg->msg.x11.event;
    if (x11.type != VisibilityNotify) return std::nullopt;
    // A partly covered window gives false, not null.
    return x11.xvisibility.state == VisibilityFullyObscured;
#else
    return std::nullopt;
#endif
}

}  // namespace engine::x11

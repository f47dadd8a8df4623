#include "engine/host/x11/errors_caught.h"

#include <dlfcn.h>

#include <utility>

#include <SDL.h>
#include <SDL_syswm.h>

#include <fmt/format.h>

namespace engine::x11 {
namespace {

/// Those of the one catcher that lives at a time, which SDL's windows are made on the main thread for.
std::string first;
void* loaded = nullptr;

#ifdef SDL_VIDEO_DRIVER_X11
int Note(Display* display, XErrorEvent* error) {
    if (!first.empty()) return 0;
    char text[256] = "";
    if (const auto describe = reinterpret_cast<decltype(&XGetErrorText)>(dlsym(loaded, "XGetErrorText"))) {
        describe(display, error->error_code, text, sizeof text);
    }
    first = fmt::format("{} (request {}.{})", text[0] ? text : "an error", error->request_code, error->minor_code);
    return 0;
}
#endif

}  // namespace

ErrorsCaught::ErrorsCaught() {
#ifdef SDL_VIDEO_DRIVER_X11
    xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    const auto handle = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    if (!handle) {
        dlclose(std::exchange(xlib, nullptr));
        return;
    }
    first.clear();
    loaded = xlib;
    former = reinterpret_cast<void*>(handle(Note));
#endif
}

ErrorsCaught::~ErrorsCaught() {
#ifdef SDL_VIDEO_DRIVER_X11
    if (!xlib) return;
    if (const auto handle = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler")); handle) {
        handle(reinterpret_cast<XErrorHandler>(former));
    }
    loaded = nullptr;
    dlclose(xlib);
#endif
}

const std::string& ErrorsCaught::First() const {
    return first;
}

}  // namespace engine::x11

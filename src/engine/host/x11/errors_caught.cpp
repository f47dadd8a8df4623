/*
 * Swaps in an X error handler for the lifetime of one object and keeps the first error as text.
 * Xlib handlers take no user data, so handler and object share the file's globals.
 */
#include "engine/host/x11/errors_caught.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <utility>

#include <fmt/format.h>

#include "engine/host/x11/xlib.h"

namespace engine::x11 {
namespace {

/// Those of the one catcher that lives at a time, which SDL's windows are made on the main thread for.
std::string first;
const Xlib* loaded = nullptr;

#ifdef SDL_VIDEO_DRIVER_X11
int Note(Display* display, XErrorEvent* error) {
    // Later errors are often consequences of the first, so they are dropped.
    if (!first.empty()) return 0;
    char text[256] = "";
    if (const auto describe = loaded->Find<decltype(XGetErrorText)>("XGetErrorText")) {
        describe(display, error->error_code, text, sizeof text);
    }
    // With no description, request 150 and minor code 5 give "an error (request 150.5)".
    first = fmt::format("{} (request {}.{})", text[0] ? text : "an error", error->request_code, error->minor_code);
    return 0;
}
#endif

}  // namespace

ErrorsCaught::ErrorsCaught() {
#ifdef SDL_VIDEO_DRIVER_X11
    std::unique_ptr<Xlib> library = Xlib::Loaded();
    const auto handle = library ? library->Find<decltype(XSetErrorHandler)>("XSetErrorHandler") : nullptr;
    if (!handle) return;
    xlib = std::move(library);
    // The globals are set before the handler goes in, because Note dereferences `loaded`.
    first.clear();
    loaded = xlib.get();
    former = reinterpret_cast<void*>(handle(Note));
#endif
}

ErrorsCaught::~ErrorsCaught() {
#ifdef SDL_VIDEO_DRIVER_X11
    // Null when the constructor installed nothing, so there is no handler to restore.
    if (!xlib) return;
    if (const auto handle = xlib->Find<decltype(XSetErrorHandler)>("XSetErrorHandler")) {
        handle(reinterpret_cast<XErrorHandler>(former));
    }
    loaded = nullptr;
#endif
}

const std::string& ErrorsCaught::First() const {
    return first;
}

}  // namespace engine::x11

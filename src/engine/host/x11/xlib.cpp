#include "engine/host/x11/xlib.h"

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::x11 {

std::unique_ptr<Xlib> Xlib::Loaded() {
    // RTLD_NOLOAD never loads the library, but a handle it returns still counts as a reference,
    // which the destructor's dlclose gives back.
    void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return handle ? std::unique_ptr<Xlib>(new Xlib(handle)) : nullptr;
}

Xlib::~Xlib() {
    dlclose(handle);
}

void* Xlib::Symbol(const char* name) const {
    return dlsym(handle, name);
}

std::optional<X11Window> X11WindowOf([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    // SDL checks this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
    return X11Window{.display = info.info.x11.display, .window = info.info.x11.window};
#else
    return std::nullopt;
#endif
}

}  // namespace engine::x11

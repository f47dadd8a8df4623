#include "engine/host/x11/sub_buffer.h"

#include <cstring>
#include <string_view>

#include <dlfcn.h>

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine::x11 {

std::unique_ptr<SubBufferCopy> SubBufferCopy::For([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    // SDL has loaded X11 already, and its GL library once the context exists.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return nullptr;
    const auto getAttributes = reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(xlib, "XGetWindowAttributes"));
    const auto screenNumber = reinterpret_cast<decltype(&XScreenNumberOfScreen)>(dlsym(xlib, "XScreenNumberOfScreen"));
    XWindowAttributes attributes;
    const bool described =
        getAttributes && screenNumber && getAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0;
    const int screen = described ? screenNumber(attributes.screen) : -1;
    dlclose(xlib);
    if (screen < 0) return nullptr;

    using QueryExtensions = const char* (*)(void* display, int screen);
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    const auto queryExtensions = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto currentDisplay = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    const auto currentDrawable = reinterpret_cast<CurrentDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    if (!queryExtensions || !currentDisplay || !currentDrawable) return nullptr;
    void* const display = currentDisplay();
    const unsigned long drawable = currentDrawable();
    if (display != info.info.x11.display || drawable == 0) return nullptr;
    // A name found in the list, not only as the start of a longer one.
    const char* const extensions = queryExtensions(display, screen);
    constexpr std::string_view kExtension = "GLX_MESA_copy_sub_buffer";
    bool listed = false;
    for (std::string_view rest = extensions ? extensions : ""; !rest.empty() && !listed;) {
        const size_t end = std::min(rest.find(' '), rest.size());
        listed = rest.substr(0, end) == kExtension;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const auto copy = reinterpret_cast<CopyCall>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!listed || !copy) return nullptr;
    return std::unique_ptr<SubBufferCopy>(new SubBufferCopy(display, drawable, copy));
#else
    return nullptr;
#endif
}

void SubBufferCopy::Copy(int x, int y, int width, int height) const {
    if (width > 0 && height > 0) copy(display, drawable, x, y, width, height);
}

}  // namespace engine::x11

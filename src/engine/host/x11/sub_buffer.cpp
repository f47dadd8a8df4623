/*
 * Finds out whether the current GLX context can copy part of its back buffer, then keeps the
 * display, drawable and call needed to do it. The window's GL context must be current when For
 * runs, as display and drawable are taken from it.
 */
#include "engine/host/x11/sub_buffer.h"

#include "engine/host/x11/window_attributes.h"

#include <cstring>
#include <string_view>


#include <SDL.h>

namespace engine::x11 {

std::unique_ptr<SubBufferCopy> SubBufferCopy::For([[maybe_unused]] SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
    void* x11Display = nullptr;
    int screen = -1;
    WithWindowAttributes(window, [&](const WindowAttributes& x11) {
        x11Display = x11.display;
        screen = x11.screen;
        return true;
    });
    // Still -1 when the lambda never ran, as for a window that is not an X11 one.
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
    // No current context gives a null display and drawable 0; a context on another display
    // connection is refused too.
    if (display != x11Display || drawable == 0) return nullptr;
    // A name found in the list, not only as the start of a longer one.
    const char* const extensions = queryExtensions(display, screen);
    constexpr std::string_view kExtension = "GLX_MESA_copy_sub_buffer";
    bool listed = false;
    // Walks the space-separated names. For "GLX_A GLX_B", the first pass compares "GLX_A" and
    // leaves "GLX_B"; the second takes the rest, as `find` gives npos and `min` cuts it to the
    // size.
    for (std::string_view rest = extensions ? extensions : ""; !rest.empty() && !listed;) {
        const size_t end = std::min(rest.find(' '), rest.size());
        listed = rest.substr(0, end) == kExtension;
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    // A non-null pointer alone proves nothing, since GLX may return one for a call it does not
    // support; hence the list is checked as well.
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

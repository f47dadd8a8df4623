#pragma once

#include <memory>

struct SDL_Window;

namespace engine::x11 {

/// Shows a part of a window's back buffer without a swap, where the window is an X11 one and its GL context can copy
/// parts of it (`GLX_MESA_copy_sub_buffer`): the back buffer keeps its pixels, and only the part travels to the server.
class SubBufferCopy {
public:
    /// Null where the window or its current context cannot copy parts.
    static std::unique_ptr<SubBufferCopy> For(SDL_Window* window);

    /// Shows that rectangle of the back buffer, in pixels from the bottom left corner.
    void Copy(int x, int y, int width, int height) const;

private:
    using CopyCall = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);

    SubBufferCopy(void* display, unsigned long drawable, CopyCall copy)
        : display(display), drawable(drawable), copy(copy) {}

    void* display;
    unsigned long drawable;
    CopyCall copy;
};

}  // namespace engine::x11

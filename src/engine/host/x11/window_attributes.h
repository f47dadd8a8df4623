#pragma once

#include <functional>

struct SDL_Window;

namespace engine::x11 {

class Xlib;

/// The X11 side of an SDL window, read through the X library that SDL has loaded already (the program need not link
/// it).
struct WindowAttributes {
    void* display = nullptr;
    unsigned long window = 0;
    int screen = -1;
    long eventMask = 0;
    /// The loaded X library, to look further calls up in while `use` runs.
    const Xlib* xlib = nullptr;
};

/// Calls `use` with the window's X11 side and answers what it answers; false, without calling it, where the window is
/// not an X11 one or X11 cannot describe it.
bool WithWindowAttributes(SDL_Window* window, const std::function<bool(const WindowAttributes&)>& use);

}  // namespace engine::x11

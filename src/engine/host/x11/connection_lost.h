#pragma once

#include <functional>
#include <memory>

#include "engine/host/x11/xlib.h"

struct SDL_Window;

namespace engine::x11 {

/// While this lives, a connection to the X server that breaks (the server ended or crashed, the session logged out)
/// ends the program in its own words: one error line in the log that names the display, then `last`, then the end, at
/// once, with exit code 1. The X library's own handler would write its own line to standard error alone and call
/// `exit`, whose destructors and the libraries' handlers at exit run while the program's other threads still do.
/// `last` is for what the program still holds unwritten: it must not touch the display, and runs only on the thread
/// that made this, where the program's state lives; a connection found broken on another thread ends the program
/// without it. One lives at a time.
class ConnectionLoss {
public:
    /// Null where the window is not an X11 one.
    static std::unique_ptr<ConnectionLoss> For(SDL_Window* window, std::function<void()> last);
    /// Gives the X library back its former handler.
    ~ConnectionLoss();

private:
    ConnectionLoss(std::unique_ptr<Xlib> xlib, void* former);

    /// The library that SDL loaded, held for as long as its handler is this one.
    std::unique_ptr<Xlib> xlib;
    void* former;
};

}  // namespace engine::x11

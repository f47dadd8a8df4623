#pragma once

#include <memory>

#include "engine/host/x11/xlib.h"

struct SDL_Window;

namespace engine::x11 {

/// Tells whether a window's connection to the X server holds anything for SDL's event pump: an event that the X library
/// has taken in already, or anything that has arrived on the connection since. Asking reads nothing: it looks at the X
/// library's queue and at whether the connection has anything to read, where a pump reads it four times to find it
/// empty. Nor does it send what the X library holds to be sent: that goes with the next present, round trip or pump.
class EventsWaiting {
public:
    /// Null where the window is not an X11 one.
    static std::unique_ptr<EventsWaiting> For(SDL_Window* window);
    ~EventsWaiting();

    bool Any() const;

private:
    using QueuedCall = int(void* display, int mode);

    EventsWaiting(std::unique_ptr<Xlib> xlib, void* display, int connection, QueuedCall* queued)
        : xlib(std::move(xlib)), display(display), connection(connection), queued(queued) {}

    /// The library that SDL loaded, held for as long as this asks it.
    std::unique_ptr<Xlib> xlib;
    void* display;
    /// The connection's file descriptor.
    int connection;
    QueuedCall* queued;
};

}  // namespace engine::x11

#pragma once

#include <memory>

struct SDL_Window;

namespace engine::x11 {

/// Tells whether a window's connection to the X server holds anything for SDL's event pump: an event that the X library
/// has taken in already, or one that has arrived on the connection since. Asking reads the connection at most once,
/// where a pump reads it four times to find it empty.
class EventsWaiting {
public:
    /// Null where the window is not an X11 one.
    static std::unique_ptr<EventsWaiting> For(SDL_Window* window);
    ~EventsWaiting();

    EventsWaiting(const EventsWaiting&) = delete;
    EventsWaiting& operator=(const EventsWaiting&) = delete;

    bool Any() const;

private:
    using PendingCall = int (*)(void* display);

    EventsWaiting(void* xlib, void* display, PendingCall pending) : xlib(xlib), display(display), pending(pending) {}

    void* xlib;
    void* display;
    PendingCall pending;
};

}  // namespace engine::x11

#include "engine/host/x11/events_waiting.h"

#include <poll.h>

#include <utility>

#include "engine/host/x11/xlib.h"

namespace engine::x11 {

std::unique_ptr<EventsWaiting> EventsWaiting::For(SDL_Window* window) {
    const std::optional<X11Window> x11 = X11WindowOf(window);
    std::unique_ptr<Xlib> xlib = x11 ? Xlib::Loaded() : nullptr;
    if (!xlib) return nullptr;
    // `XPending` would flush what is still to be sent and, with its queue empty, read the connection twice; and a flush
    // of the X library reads it too. The length of its queue alone reads nothing.
    QueuedCall* const queued = xlib->Find<QueuedCall>("XEventsQueued");
    const auto connectionOf = xlib->Find<int(void*)>("XConnectionNumber");
    const int connection = connectionOf ? connectionOf(x11->display) : -1;
    if (!queued || connection < 0) return nullptr;
    return std::unique_ptr<EventsWaiting>(new EventsWaiting(std::move(xlib), x11->display, connection, queued));
}

EventsWaiting::~EventsWaiting() = default;

bool EventsWaiting::Any() const {
    // The X library's `QueuedAlready`.
    constexpr int kQueuedAlready = 0;
    if (queued(display, kQueuedAlready) > 0) return true;
    // Readable, closed or broken: the pump reads it, and the X library reports what went wrong.
    pollfd readable{.fd = connection, .events = POLLIN, .revents = 0};
    return poll(&readable, 1, 0) != 0;
}

}  // namespace engine::x11

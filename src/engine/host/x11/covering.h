#pragma once

#include <optional>

struct SDL_Window;
union SDL_Event;

/// What SDL does not pass on from X11 by itself. Kept apart, since X11's headers define names that clash with ours.
namespace engine::x11 {

/// Asks X11 to say when the window is wholly covered by others. False where the window is not an X11 one.
bool WatchCovering(SDL_Window* window);

/// Whether the window is now wholly covered, when the event says so; null for any other event.
std::optional<bool> CoveringOf(const SDL_Event& event);

}  // namespace engine::x11

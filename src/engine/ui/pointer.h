#pragma once

#include "engine/scene/node.h"

namespace engine {

struct PointerEvent {
    Vec2 position{};  ///< Screen pixels.
    Ref<Node> hit;    ///< The topmost graphic under the pointer.
};

/// Hears the pointer. A press goes to the topmost graphic that is a raycast target, which hides it from all beneath,
/// and bubbles up from there to the first node with a handler. That handler hears the rest of the gesture.
class PointerHandler : public Component {
public:
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Follows `OnPointerUp` when the pointer was let go over the same handler.
    virtual void OnPointerClick(const PointerEvent&) {}
};

struct Pointer {
    /// The node of the topmost graphic that takes the pointer at a screen position.
    static Ref<Node> Raycast(Vec2 screen);
    /// The screen rectangle that a node with a `RectTransform` covers.
    static Rect ScreenRect(const Node& node);

    /// Turns this frame's touches into events.
    static void Dispatch();
};

}  // namespace engine

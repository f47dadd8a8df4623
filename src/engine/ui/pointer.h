#pragma once

#include "engine/scene/node.h"

namespace engine {

struct PointerEvent {
    Vec2 position{};  ///< Screen pixels.
    Ref<Node> hit;    ///< The topmost graphic under the pointer.
    Vec2 pressPosition{};
    Vec2 delta{};  ///< Since the gesture's last event.
};

/// Hears the pointer. A press goes to the topmost graphic that is a raycast target, which hides it from all beneath,
/// and bubbles up from there to the first node with a handler. That handler hears the rest of the gesture, unless
/// the pointer travels far enough to start a drag: then the first handler from the pressed graphic upwards that takes
/// a drag in that direction hears the drag instead, and the one pressed is let go without a click. So a list inside
/// a pager scrolls on a drag along it, and the pager turns on a drag across it.
class PointerHandler : public Component {
public:
    /// Screen pixels that a pointer must travel, at the reference size, before a drag starts.
    static constexpr float kDragThreshold = 10;

    virtual void OnPointerDown(const PointerEvent&) {}
    /// The pointer moved while no drag was taken.
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    /// Follows `OnPointerUp` when the pointer was let go over the same handler.
    virtual void OnPointerClick(const PointerEvent&) {}

    /// Whether it takes a drag that has travelled `travel` screen pixels from the press.
    virtual bool TakesDrag(Vec2 /*travel*/) const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

/// A component beside a graphic that lets some touches through it: where it answers false, the graphic is not hit and
/// the touch goes on to what lies below. A tutorial overlay uses it to pass touches only over the control it points at.
class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    /// Whether a touch at that screen position hits the graphic.
    virtual bool IsRaycastLocationValid(Vec2 screen) const = 0;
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

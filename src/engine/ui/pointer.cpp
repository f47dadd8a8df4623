/*
 * Turns each frame's touches into calls on handlers. Dispatch finds the graphic under a touch with
 * HitSearch, keeps one Gesture per finger in the world's shared Gestures, and hands both to
 * Deliver, which calls the pressed or the dragged handler. On a move, Deliver first lets StartDrag
 * decide whether the gesture turns from a press into a drag. A Gesture lives from Began until
 * Ended or Canceled, and handlers can be switched off in between, so they are checked again before
 * they are called.
 */
#include "engine/ui/pointer.h"

#include <tuple>

#include "engine/host/input.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

/// What one finger is doing.
struct Gesture {
    Ref<PointerHandler> pressed;  ///< Null once a drag let it go.
    Ref<PointerHandler> dragged;
    // The graphic first hit, from which DragTaker climbs. It may lie deeper than the node of the
    // pressed handler.
    Ref<Node> pressedNode;
    Vec2 pressPosition{};
    Vec2 lastPosition{};
};

struct Gestures {
    OrderedMap<int, Gesture> held;
};

/// Walks the scene in tree order and keeps the graphic under a point that is drawn last.
class HitSearch {
public:
    explicit HitSearch(Vec2 screen) : screen(screen) {}

    Ref<Node> Run() {
        for (const auto& root : World::Roots()) Visit(*root, {});
        return hit;
    }

private:
    /// Overlay or not, camera depth, sorting layer, sorting order.
    using Rank = std::tuple<bool, int, int, int>;

    // Passed by value, so that what a canvas sets here holds for its own subtree and not for its
    // siblings.
    struct Context {
        const Canvas* root = nullptr;
        Rank rank{};
    };

    void Visit(Node& node, Context context) {
        if (!node.ActiveSelf()) return;
        if (const Ref<Canvas> canvas = node.GetComponent<Canvas>()) {
            // A disabled canvas, or a world-space one with no canvas above it, takes its whole
            // subtree out of the search.
            if (!canvas->Enabled() || (!context.root && canvas->worldSpace)) return;
            if (!context.root) context.root = canvas.Get();
            const Ref<Camera> camera = context.root->camera;
            // The camera is the root canvas's even for a nested canvas, which brings only its own
            // sorting. Without a camera the first element is true, which compares above false, so
            // an overlay beats a camera canvas of whatever depth.
            context.rank = {!camera, camera ? camera->depth.Get() : 0,
                            SortingLayerIndex(canvas->sortingLayer.Get()).value_or(0), canvas->sortingOrder.Get()};
        }
        if (context.root) {
            const Ref<CanvasGroup> group = node.GetComponent<CanvasGroup>();
            if (group && !group->blocksRaycasts) return;
            // What a mask clips away cannot be hit, so a point outside it skips the children too.
            // A plain graphic does not limit its children this way.
            if (node.GetComponent<RectMask>() && !Covers(node, context)) return;
            Consider(node, context);
        }
        for (const auto& child : node.Children()) Visit(*child, context);
    }

    void Consider(Node& node, const Context& context) {
        const Ref<Graphic> graphic = node.GetComponent<Graphic>();
        if (!graphic || !graphic->Enabled() || !graphic->raycastTarget || !Covers(node, context)) return;
        // Only a lower rank loses: at equal rank the node visited later replaces the earlier one.
        if (hit && context.rank < hitRank) return;
        if (Filtered(node)) return;
        hit = &node;
        hitRank = context.rank;
    }

    /// Whether a filter on the node lets the touch through.
    bool Filtered(const Node& node) const {
        for (const auto& component : node.Components()) {
            const auto* filter = dynamic_cast<const RaycastFilter*>(component.get());
            if (filter && component->Enabled() && !filter->IsRaycastLocationValid(screen)) return true;
        }
        return false;
    }

    bool Covers(const Node& node, const Context& context) const {
        const Ref<RectTransform> rect = node.GetComponent<RectTransform>();
        const Vec3 scale = node.WorldScale();
        // A node scaled to zero has no inverse transform to bring the point into its space.
        if (!rect || scale.x == 0 || scale.y == 0) return false;
        return rect->LocalRect().Contains(node.InverseTransformPoint(context.root->ScreenToWorld(screen)));
    }

    Vec2 screen;
    Ref<Node> hit;
    Rank hitRank{};
};

Ref<PointerHandler> HandlerAt(Ref<Node> node) {
    for (; node; node = node->Parent()) {
        const Ref<PointerHandler> handler = node->GetComponent<PointerHandler>();
        if (handler && handler->IsActiveAndEnabled()) return handler;
    }
    return nullptr;
}

/// The first handler from `node` upwards that takes a drag.
Ref<PointerHandler> DragTaker(Ref<Node> node, Vec2 travel) {
    for (; node; node = node->Parent()) {
        // Every component is asked, since a node can hold several handlers and one may refuse a
        // direction that another takes.
        for (const auto& component : node->Components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            if (handler && handler->IsActiveAndEnabled() && handler->TakesDrag(travel)) return handler;
        }
    }
    return nullptr;
}

bool Usable(const Ref<PointerHandler>& handler) {
    return handler && handler->IsActiveAndEnabled();
}

void StartDrag(Gesture& gesture, const PointerEvent& event) {
    const Vec2 travel = event.position - gesture.pressPosition;
    // The threshold grows with the canvas: at a scale factor of 2, a travel of 19 pixels is still
    // a press and 20 may start a drag.
    if (gesture.dragged || glm::length(travel) < PointerHandler::kDragThreshold * Canvas::ScaleFactor()) return;
    gesture.dragged = DragTaker(gesture.pressedNode, travel);
    // With no taker the press goes on, and the next move asks again with its new travel, so a
    // later change of direction can still start a drag.
    if (!gesture.dragged) return;
    if (gesture.pressed != gesture.dragged) {
        // The pressed handler is released before the other one begins, so the two never hold the
        // gesture together.
        if (Usable(gesture.pressed)) gesture.pressed->OnPointerUp(event);
        gesture.pressed = nullptr;
    }
    gesture.dragged->OnBeginDrag(event);
}

void Deliver(const Touch& touch, Gesture& gesture, const PointerEvent& event) {
    const Ref<PointerHandler> pressed = Usable(gesture.pressed) ? gesture.pressed : nullptr;
    if (touch.phase == TouchPhase::Began) {
        if (pressed) pressed->OnPointerDown(event);
        return;
    }
    if (touch.phase == TouchPhase::Moved) {
        StartDrag(gesture, event);
        // The move that starts a drag also gives its first OnDrag, right after OnBeginDrag.
        if (Usable(gesture.dragged)) return gesture.dragged->OnDrag(event);
        if (pressed) pressed->OnPointerDrag(event);
        return;
    }
    if (Usable(gesture.dragged)) gesture.dragged->OnEndDrag(event);
    // A handler that was pressed and then took the drag itself ends with OnEndDrag and hears
    // neither up nor click.
    if (!pressed || gesture.pressed == gesture.dragged) return;
    pressed->OnPointerUp(event);
    // The release must lead to the same handler, not the same graphic: a press on a button's icon
    // let go on its label still clicks. A canceled touch gives the up alone.
    if (touch.phase == TouchPhase::Ended && HandlerAt(event.hit) == pressed) pressed->OnPointerClick(event);
}

}  // namespace

Ref<Node> Pointer::Raycast(Vec2 screen) {
    return HitSearch(screen).Run();
}

// The node needs a RectTransform and a canvas above it. The corners are sorted at the end, as a
// negative scale can swap them.
Rect Pointer::ScreenRect(const Node& node) {
    const Rect local = node.GetComponent<RectTransform>()->LocalRect();
    const Ref<Canvas> canvas = Canvas::RootOf(node);
    const Vec2 a = canvas->WorldToScreen(node.ToWorld().Point(local.min));
    const Vec2 b = canvas->WorldToScreen(node.ToWorld().Point(local.max));
    return {glm::min(a, b), glm::max(a, b)};
}

void Pointer::Dispatch() {
    for (const Touch& touch : Input::Touches()) {
        auto& held = World::Shared<Gestures>().held;
        if (touch.phase == TouchPhase::Stationary || (touch.phase != TouchPhase::Began && !held.Contains(touch.finger)))
            continue;

        const Ref<Node> hit = Raycast(touch.position);
        if (touch.phase == TouchPhase::Began)
            held[touch.finger] = {HandlerAt(hit), nullptr, hit, touch.position, touch.position};
        // Handlers work on a copy, which is written back afterwards, also when one of them threw a
        // standard exception. A drag that had begun by then goes on.
        Gesture gesture = held[touch.finger];
        const PointerEvent event{touch.position, hit, gesture.pressPosition, touch.position - gesture.lastPosition};
        gesture.lastPosition = touch.position;
        try {
            Deliver(touch, gesture, event);
        } catch (const std::exception& error) {
            ReportFailure("a pointer event", error);
        }
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            held.Remove(touch.finger);
        } else {
            held[touch.finger] = gesture;
        }
    }
}

}  // namespace engine

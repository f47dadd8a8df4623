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

/// The handler that each finger pressed.
struct Gestures {
    OrderedMap<int, Ref<PointerHandler>> held;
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

    struct Context {
        const Canvas* root = nullptr;
        Rank rank{};
    };

    void Visit(Node& node, Context context) {
        if (!node.ActiveSelf()) return;
        if (const Ref<Canvas> canvas = node.GetComponent<Canvas>()) {
            if (!canvas->Enabled() || (!context.root && canvas->worldSpace)) return;
            if (!context.root) context.root = canvas.Get();
            const Ref<Camera> camera = context.root->camera;
            context.rank = {!camera, camera ? camera->depth : 0, SortingLayerIndex(canvas->sortingLayer).value_or(0),
                            canvas->sortingOrder};
        }
        if (context.root) {
            const Ref<CanvasGroup> group = node.GetComponent<CanvasGroup>();
            if (group && !group->blocksRaycasts) return;
            if (node.GetComponent<RectMask>() && !Covers(node, context)) return;
            Consider(node, context);
        }
        for (const auto& child : node.Children()) Visit(*child, context);
    }

    void Consider(Node& node, const Context& context) {
        const Ref<Graphic> graphic = node.GetComponent<Graphic>();
        if (!graphic || !graphic->Enabled() || !graphic->raycastTarget || !Covers(node, context)) return;
        if (hit && context.rank < hitRank) return;
        hit = &node;
        hitRank = context.rank;
    }

    bool Covers(const Node& node, const Context& context) const {
        const Ref<RectTransform> rect = node.GetComponent<RectTransform>();
        const Vec3 scale = node.WorldScale();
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

void Deliver(const Touch& touch, Ref<PointerHandler> handler, const PointerEvent& event) {
    if (touch.phase == TouchPhase::Began) return handler->OnPointerDown(event);
    if (touch.phase == TouchPhase::Moved) return handler->OnPointerDrag(event);
    handler->OnPointerUp(event);
    if (touch.phase == TouchPhase::Ended && HandlerAt(event.hit) == handler) handler->OnPointerClick(event);
}

}  // namespace

Ref<Node> Pointer::Raycast(Vec2 screen) {
    return HitSearch(screen).Run();
}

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
        if (touch.phase == TouchPhase::Stationary || (touch.phase != TouchPhase::Began && !held[touch.finger]))
            continue;

        const PointerEvent event{touch.position, Raycast(touch.position)};
        if (touch.phase == TouchPhase::Began) held[touch.finger] = HandlerAt(event.hit);
        const Ref<PointerHandler> handler = held[touch.finger];
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) held.Remove(touch.finger);
        try {
            if (handler && handler->IsActiveAndEnabled()) Deliver(touch, handler, event);
        } catch (const std::exception& error) {
            ReportFailure("a pointer event", error);
        }
    }
}

}  // namespace engine

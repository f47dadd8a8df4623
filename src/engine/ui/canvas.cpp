#include "engine/ui/canvas.h"

#include <array>
#include <cstdint>

#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/scene/shape.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(Canvas);
ENGINE_COMPONENT(CanvasGroup);
ENGINE_COMPONENT(RectMask);

float Canvas::ScaleFactor() {
    return std::min(Screen::Size().x / kReferenceWidth, Screen::Size().y / kReferenceHeight);
}

namespace {

Ref<Canvas> OutermostCanvasOf(const Node& node) {
    const Ref<Canvas> outer = node.Parent() ? OutermostCanvasOf(*node.Parent()) : nullptr;
    return outer ? outer : node.GetComponent<Canvas>();
}

}  // namespace

Ref<Canvas> Canvas::RootOf(const Node& node) {
    // The same few nodes ask in every frame (a row placed over a list, a point turned into screen pixels), and the walk
    // up to the outermost canvas reads every node above them, cold since the frame before. What it finds follows from
    // the scene's shape alone, which nodes lie above and which components they have, so it is kept while that stays.
    struct Found {
        const Node* node = nullptr;
        std::uint64_t shape = 0;
        Ref<Canvas> canvas;
    };
    static thread_local std::array<Found, 16> found;
    const std::uint64_t shape = SceneShapeChanges();
    Found& slot = found[(reinterpret_cast<std::uintptr_t>(&node) * 0x9e3779b97f4a7c15ull) >> 60];
    if (slot.node != &node || slot.shape != shape) slot = {&node, shape, OutermostCanvasOf(node)};
    return slot.canvas;
}

Vec2 Canvas::WorldToScreen(Vec3 world) const {
    return camera ? camera->WorldToScreenPoint(world) : world;
}

Vec3 Canvas::ScreenToWorld(Vec2 screen) const {
    return camera ? camera->ScreenToWorldPoint(Vec3(screen, planeDistance)) : Vec3(screen, 0);
}

void Canvas::OnEnable() {
    fitted.reset();
    Fit();
}

void Canvas::Fit() {
    const Placement wanted{Screen::Size(), camera ? camera->GetNode()->Position() : Vec3(0),
                           camera ? camera->orthographicSize.Get() : 0};
    if (std::exchange(fitted, wanted) == wanted || worldSpace || RootOf(OwnNode()) != this) return;

    Node& own = OwnNode();
    Ref<RectTransform> rect = own.GetComponent<RectTransform>();
    if (!rect) rect = own.AddComponent<RectTransform>();
    const float pixelsPerUnit = matchHeight ? wanted.screen.y / kReferenceHeight : ScaleFactor();
    const Vec2 size = wanted.screen / pixelsPerUnit;
    rect->SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect->SetSizeDelta(size);

    const float scale = camera ? 2 * wanted.cameraSize / size.y : pixelsPerUnit;
    own.SetLocalScale(Vec3(scale) / (own.Parent() ? own.Parent()->WorldScale() : Vec3(1)));
    own.SetPosition(ScreenToWorld(wanted.screen * rect->Pivot()));
}

}  // namespace engine

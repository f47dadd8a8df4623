#include "engine/ui/canvas.h"

#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(Canvas);
ENGINE_COMPONENT(CanvasGroup);
ENGINE_COMPONENT(RectMask);

float Canvas::ScaleFactor() {
    return std::min(Screen::Size().x / kReferenceWidth, Screen::Size().y / kReferenceHeight);
}

Ref<Canvas> Canvas::RootOf(const Node& node) {
    const Ref<Canvas> outer = node.Parent() ? RootOf(*node.Parent()) : nullptr;
    return outer ? outer : node.GetComponent<Canvas>();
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

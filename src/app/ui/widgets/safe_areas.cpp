#include "app/ui/widgets/safe_areas.h"

#include <cmath>

#include "app/ui/peer_links.h"
#include "engine/host/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace app {

ENGINE_COMPONENT(ScreenTopSafeArea);
ENGINE_COMPONENT(ScreenBottomSafeArea);
ENGINE_COMPONENT(ScreenScaleSafeArea);
ENGINE_COMPONENT(ScreenScaleSafeAreaHight);
ENGINE_COMPONENT(Test);

namespace {

/// The bottom inset counts one and a half times: the home screen's bars leave that much room under the notch.
constexpr float kBottomInsetWeight = 1.5f;

engine::Vec2 SizeOf(const engine::Ref<engine::Node>& node) {
    const auto rect = node ? node->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->Size() : engine::Vec2{};
}

/// |offsetMax.y|: how far the rectangle's top lies from its top anchor.
float TopOffset(const engine::Node& node) {
    const auto rect = node.GetComponent<engine::RectTransform>();
    if (!rect) return 0;
    return std::abs(rect->AnchoredPosition().y + rect->SizeDelta().y * (1 - rect->Pivot().y));
}

void MoveTo(engine::Node& node, float y) {
    const engine::Vec3 at = node.LocalPosition();
    node.SetLocalPosition({at.x, y, at.z});
}

}  // namespace

float GetTopSafeArea(const engine::Node& rect, float scale) {
    const engine::Rect safe = ui_links::SafeArea();
    const engine::Ref<engine::Canvas> canvas = engine::Canvas::RootOf(rect);
    if (!canvas) return 0;
    if (scale == 0) scale = 1;
    // The scale divides the screen height before it is measured in the rectangle, not the measured y.
    const float screenY = (kBottomInsetWeight * safe.min.y + safe.Size().y) / scale;
    return rect.InverseTransformPoint(canvas->ScreenToWorld({0, screenY})).y;
}

void ScreenTopSafeArea::UpdateSafeArea() {
    const float a = TopOffset(OwnNode());
    const float s = std::abs(GetTopSafeArea(OwnNode(), 1));
    if (a < s) MoveTo(OwnNode(), a + (OwnNode().LocalPosition().y - s));
}

void ScreenBottomSafeArea::OnFirstFrame() {
    const engine::Ref<engine::Node> parent = OwnNode().Parent();
    if (!parent) return;
    const float a = TopOffset(OwnNode());
    const float s = GetTopSafeArea(*parent, 1);
    if (s > a) MoveTo(OwnNode(), a + (OwnNode().LocalPosition().y - s));
}

void ScreenScaleToReference::Fit() {
    const engine::Ref<engine::Node> target = _Target ? _Target : engine::Ref<engine::Node>(&OwnNode());
    const auto along = [this](engine::Vec2 size) { return axis == Axis::Width ? size.x : size.y; };
    const float reference = along(SizeOf(_Content));
    const float own = along(SizeOf(target));
    if (own + _Num <= 0 || own == reference - _Num) return;
    if (onlyShrinks && own < reference - _Num) return;
    target->SetLocalScale(engine::Vec3(reference / (own + _Num)));
}

}  // namespace app

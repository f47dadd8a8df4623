/*
 * Insets a stretched rectangle by the screen's safe insets, and does so again when the insets or
 * the screen size change; after a change to the edge flags alone, Fit must be called.
 */
#include "engine/ui/safe_area.h"

#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(SafeArea);

void SafeArea::LateUpdate() {
    if (Screen::SafeInsets() != fitted || Screen::Size() != fittedScreen) Fit();
}

void SafeArea::Fit() {
    const Ref<RectTransform> rect = OwnNode().GetComponent<RectTransform>();
    const Ref<Node> parent = OwnNode().Parent();
    const Ref<RectTransform> around = parent ? parent->GetComponent<RectTransform>() : nullptr;
    // Leaves before noting the insets, so LateUpdate tries again until both rectangles exist.
    if (!rect || !around) return;
    fitted = Screen::SafeInsets();
    fittedScreen = Screen::Size();

    // From screen pixels to the parent's units.
    const Vec2 scale = around->Size() / fittedScreen;
    const Vec2 low = Vec2(left ? fitted.left : 0, bottom ? fitted.bottom : 0) * scale;
    const Vec2 high = Vec2(right ? fitted.right : 0, top ? fitted.top : 0) * scale;
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta(-(low + high));
    // Shrinking happens about the pivot, which this makes up for. A top inset of 50 with pivot 0.5
    // gives a size delta of -50 and a position of -25, so the bottom edge stays put.
    rect->SetAnchoredPosition(low - (low + high) * rect->Pivot());
}

}  // namespace engine

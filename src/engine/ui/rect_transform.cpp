/*
 * Works out a rectangle from anchors, pivot and size within the parent's rectangle, and puts the
 * node's layout origin on its anchors. The setters that change the rectangle call Relayout, which
 * carries the change down to the rectangles that depend on it.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_COMPONENT(RectTransform);

void RectTransform::Anchors::Read(const Value& value, const Loader&) {
    Vec4 numbers{};
    LoadValue(numbers, value);
    // Two numbers make a point: [0.5, 1] sets both min and max to (0.5, 1).
    if (value.Items().size() == 3) value.Fail("an anchor is two or four numbers");
    min = numbers;
    max = value.Items().size() == 4 ? Vec2(numbers.z, numbers.w) : min;
}

Rect RectTransform::ParentRect() const {
    const Ref<Node> parent = OwnNode().Parent();
    const Ref<RectTransform> above = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return above ? above->LocalRect() : Rect();
}

Vec2 RectTransform::Size() const {
    // Anchors from (0, 0) to (1, 1) in a parent of 600 by 800 with a size of (-20, -40) give 580
    // by 760.
    return anchors->min == anchors->max ? size.Get() : size.Get() + (anchors->max - anchors->min) * ParentRect().Size();
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    OwnNode().SetLayoutPosition({value, OwnNode().LayoutPosition().z});
}

void RectTransform::SetSizeDelta(Vec2 value) {
    if (std::exchange(size, value) != value) Relayout();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchors = {min, max};
    Relayout();
}

void RectTransform::SetPivot(Vec2 value) {
    pivot = value;
    Relayout();
}

void RectTransform::Place() {
    const Rect parent = ParentRect();
    // The pivot picks the point between the anchors: in a parent from -300 to 300, anchors 0 and 1
    // with pivot 0.5 give x = 0.
    OwnNode().SetLayoutOrigin(parent.min +
                              parent.Size() * (anchors->min + (anchors->max - anchors->min) * pivot.Get()));
}

void RectTransform::Relayout() {
    Place();
    for (const auto& child : OwnNode().Children())
        if (const Ref<RectTransform> below = child->GetComponent<RectTransform>()) below->Relayout();
}

}  // namespace engine

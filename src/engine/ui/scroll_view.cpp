/*
 * Scrolls a content node by changing its anchored position, during a drag from the pointer and
 * otherwise frame by frame. OnBeginDrag notes where pointer and content start, OnDrag places the
 * content from there, and LateUpdate measures its speed meanwhile. Once the drag has ended,
 * LateUpdate lets the content glide on at that speed or springs it back to an edge. Overshoot
 * tells both phases how far the content is out of bounds, and MoveContent applies each new
 * position and reports it.
 */
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/scene/shape.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

/// How far a content dragged `overStretch` beyond its edge shows there: less and less, never a whole view.
float RubberBand(float overStretch, float viewSize) {
    constexpr float kGive = 0.55f;
    if (viewSize <= 0) return 0;
    // In a view of 800, a stretch of 100 shows as about 51 and one of 800 as about 284. The sign
    // of the stretch is kept.
    return (1 - 1 / (std::abs(overStretch) * kGive / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

/// A spring that comes to rest at `target` in about `seconds` without overshooting.
float SpringTowards(float current, float target, float& speed, float seconds, float delta) {
    // The lower limit keeps a time of zero from dividing by zero.
    const float omega = 2 / std::max(seconds, 1e-4f);
    const float x = omega * delta;
    // Approximates e to the power of -x: for x = 1 it gives 0.3683 against 0.3679. It stays
    // between 0 and 1 however long the frame is.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * delta;
    speed = (speed - omega * temp) * decay;
    return target + (change + temp) * decay;
}

/// Below this speed, in content units a second, a glide stops.
constexpr float kRestingSpeed = 1;
/// How quickly the measured speed of a drag follows the finger.
constexpr float kSpeedFollowing = 10;

}  // namespace

ENGINE_COMPONENT(ScrollView);

void ScrollView::Validate(const Value& definition) {
    if (!content) definition.Fail("a scroll view needs its content");
    if (!viewport && !OwnNode().GetComponent<RectTransform>()) definition.Fail("a scroll view needs a rectangle");
    if (!content->GetNode()->IsChildOf(viewport ? *viewport->GetNode() : OwnNode()))
        definition.Fail("a scroll view's content must lie inside its viewport");
}

void ScrollView::OnCreate() {
    Node& view = *View().GetNode();
    // The mask clips the drawing and also keeps Pointer::Raycast from hitting rows that are
    // scrolled out of view.
    if (!view.GetComponent<RectMask>()) view.AddComponent<RectMask>();
}

void ScrollView::OnDisable() {
    // Forgets the drag without emitting `dragEnded`. The gesture may still send events if the view
    // is enabled again, and OnDrag and OnEndDrag then ignore them.
    dragging = false;
    velocity = springSpeed = {};
}

RectTransform& ScrollView::View() const {
    return viewport ? *viewport : *OwnNode().GetComponent<RectTransform>();
}

const ScrollView::KeptBounds& ScrollView::Bounds() const {
    const RectTransform& viewRect = View();
    const std::uint64_t shape = SceneShapeChanges();
    // The pointers are compared too, because `content` and `viewport` are public and can be
    // exchanged at any time.
    if (kept.view == &viewRect && kept.content == content.Get() && kept.shape == shape &&
        kept.noted == Layout::NotedChanges())
        return kept;
    const Node& view = *viewRect.GetNode();
    const Node& node = *content->GetNode();
    for (const Node* above = &view; above; above = above->Parent().Get()) above->MarkReadByLayouts();
    for (const Node* above = &node; above; above = above->Parent().Get()) above->MarkReadByLayouts();
    const Rect local = content->LocalRect();
    const Affine toView = view.ToWorld().Inverse();
    // Two opposite corners are brought into the view's space and sorted below, as a negative scale
    // can swap them.
    const Vec3 a = toView.Point(node.TransformPoint(Vec3(local.min, 0)));
    const Vec3 b = toView.Point(node.TransformPoint(Vec3(local.max, 0)));
    kept = {.view = &viewRect,
            .content = content.Get(),
            .shape = shape,
            .noted = Layout::NotedChanges(),
            .viewBounds = viewRect.LocalRect(),
            .contentBounds = {glm::min(Vec2(a), Vec2(b)), glm::max(Vec2(a), Vec2(b))}};
    return kept;
}

Rect ScrollView::ViewBounds() const {
    // Bounds dereferences the content, so without one the view is measured directly.
    return content ? Bounds().viewBounds : View().LocalRect();
}

Rect ScrollView::ContentBounds() const {
    return Bounds().contentBounds;
}

Vec2 ScrollView::ViewPoint(Vec2 screen) const {
    const Ref<Canvas> canvas = Canvas::RootOf(OwnNode());
    const Node& view = *View().GetNode();
    return canvas ? Vec2(view.InverseTransformPoint(canvas->ScreenToWorld(screen))) : screen;
}

Vec2 ScrollView::Overshoot(Vec2 delta) const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vec2 offset{};
    for (int axis = 0; axis < 2; ++axis) {
        if (Axes()[axis] == 0) continue;
        const float low = bounds.min[axis] + delta[axis];
        const float high = bounds.max[axis] + delta[axis];
        // Content smaller than the view keeps to its top, or its left.
        const bool small = bounds.Size()[axis] < view.Size()[axis];
        if (small) {
            // Small content has one right place, so even lying wholly inside the view counts as an
            // overshoot. On y the upper edges are aligned, as y points up.
            offset[axis] = axis == 1 ? view.max.y - high : view.min.x - low;
        } else if (low > view.min[axis]) {
            offset[axis] = view.min[axis] - low;
        } else if (high < view.max[axis]) {
            // With a view up to 400 and content up to 400, a delta of -100 leaves the top at 300,
            // so the offset is 100. Content at least as large as the view cannot leave a gap at
            // both ends, so one branch is enough.
            offset[axis] = view.max[axis] - high;
        }
    }
    return offset;
}

Vec2 ScrollView::NormalizedPosition() const {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vec2 position{};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = bounds.Size()[axis] - view.Size()[axis];
        // A view from -400 to 400 over content from -2600 to 400 has room 2200 and reads 2200 /
        // 2200 = 1, the top. Beyond an edge the result leaves the range from 0 to 1.
        if (room > 0) position[axis] = (view.min[axis] - bounds.min[axis]) / room;
    }
    return position;
}

void ScrollView::SetNormalizedPosition(Vec2 value) {
    const Rect view = ViewBounds();
    const Rect bounds = ContentBounds();
    Vec2 delta{};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = bounds.Size()[axis] - view.Size()[axis];
        // The inverse of NormalizedPosition: with the numbers there, 0.5 asks for a lower edge at
        // -1500, so the content moves up by 1100. The value is not clamped here.
        if (room > 0) delta[axis] = view.min[axis] - value[axis] * room - bounds.min[axis];
    }
    MoveContent(content->AnchoredPosition() + delta * Axes());
    StopMovement();
}

void ScrollView::MoveContent(Vec2 position) {
    // LateUpdate comes here in every frame outside a drag, so this check keeps `scrolled` silent
    // while the content rests.
    if (position == content->AnchoredPosition()) return;
    content->SetAnchoredPosition(position);
    scrolled.Emit(NormalizedPosition());
}

bool ScrollView::TakesDrag(Vec2 travel) const {
    if (!content) return false;
    if (horizontal && vertical) return true;
    // Equal travel on both axes counts as vertical: (10, 10) is taken by a vertical list and
    // refused by a horizontal one.
    const bool along = std::abs(travel.x) > std::abs(travel.y);
    return horizontal ? along : vertical && !along;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    dragging = true;
    velocity = springSpeed = {};
    // Starts from the pointer's place now, not from the press, so the content does not jump by the
    // distance that started the drag.
    pointerStart = ViewPoint(event.position);
    contentStart = content->AnchoredPosition();
    lastPosition = contentStart;
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!dragging) return;
    const Vec2 travel = (ViewPoint(event.position) - pointerStart) * Axes();
    // Placed from the start of the drag rather than step by step, so a finger that returns from
    // beyond an edge finds the same point of the content under it.
    Vec2 position = contentStart + travel;
    const Vec2 offset = Overshoot(position - content->AnchoredPosition());
    // This alone is the clamped position. Elastic then lets a part of the offset through again,
    // and Unrestricted takes all of it back.
    position += offset;
    if (movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberBand(offset[axis], ViewBounds().Size()[axis]);
    } else if (movementType == MovementType::Unrestricted) {
        position -= offset;
    }
    MoveContent(position);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    if (!std::exchange(dragging, false)) return;
    dragEnded.Emit();
}

void ScrollView::LateUpdate() {
    if (!content) return;
    const float delta = Time::UnscaledDelta();
    Vec2 position = content->AnchoredPosition();
    if (dragging) {
        // The speed closes a share of its gap to the finger's in each frame, about a sixth at 60
        // frames a second, so one jerky frame does not decide the glide. A finger held still lets
        // the speed fade before release. The cap at 1 keeps a long frame from overshooting the
        // measured speed.
        if (inertia)
            velocity = Lerp(velocity, (position - lastPosition) / delta, std::min(delta * kSpeedFollowing, 1.0f));
        lastPosition = position;
        return;
    }
    const Vec2 offset = Overshoot({});
    for (int axis = 0; axis < 2; ++axis) {
        if (Axes()[axis] == 0) continue;
        if (movementType == MovementType::Elastic && offset[axis] != 0) {
            const float target = position[axis] + offset[axis];
            position[axis] = SpringTowards(position[axis], target, springSpeed[axis], elasticity, delta);
            // The spring only draws nearer and nearer, so the last hundredth is skipped to bring
            // it to rest.
            if (std::abs(position[axis] - target) < 0.01f) position[axis] = target, springSpeed[axis] = 0;
            // The glide ends here: the spring works with its own speed, kept apart for each axis.
            velocity[axis] = 0;
        } else if (inertia && velocity[axis] != 0) {
            // The power makes the slowing independent of the frame rate: at 0.135, a speed of 1000
            // is 135 after a second, in however many frames. A negative rate is raised to 0, since
            // its fractional power is not a number.
            velocity[axis] *= std::pow(std::max(decelerationRate, 0.0f), delta);
            if (std::abs(velocity[axis]) < kRestingSpeed) velocity[axis] = 0;
            position[axis] += velocity[axis] * delta;
        } else {
            velocity[axis] = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        const Vec2 beyond = Overshoot(position - content->AnchoredPosition());
        position += beyond;
        // Only the axis that ran into an edge stops; the other glides on.
        velocity *= Vec2(beyond.x == 0 ? 1 : 0, beyond.y == 0 ? 1 : 0);
    }
    lastPosition = position;
    MoveContent(position);
}

}  // namespace engine

#pragma once

#include <cstdint>

#include "engine/ui/pointer.h"

namespace engine {

class RectTransform;

/// What happens when the content is dragged beyond its edges: nothing stops it, it springs back, or it stops there.
enum class MovementType { Unrestricted, Elastic, Clamped };
ENGINE_ENUM_NAMES(MovementType, "Unrestricted", "Elastic", "Clamped");

/// Scrolls `content` inside `viewport`, which clips it. A drag along an axis that it scrolls moves the content with the
/// finger; let go, it glides on and slows by `decelerationRate` a second, and springs back within `elasticity`
/// seconds when it is beyond an edge. A drag across a list that scrolls only one way is left to whatever holds the
/// list, such as a pager. The content stays on its anchors; only its anchored position moves.
///
///     list:
///       RectTransform: {size: [600, 800]}
///       Image: {color: "#00000000"}            # catches presses between the rows
///       ScrollView: {content: content, vertical: true}
///       children:
///         content: {RectTransform: {anchor: [0.5, 1], pivot: [0.5, 1], size: [600, 3000]}}
class ScrollView : public PointerHandler {
public:
    /// From (0, 0), the content's bottom left in view, to (1, 1), its top right; an axis along which the content fits
    /// the view reads 0.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 value);
    /// Content units a second.
    Vec2 Velocity() const { return velocity; }
    void SetVelocity(Vec2 value) { velocity = value; }
    void StopMovement() { velocity = {}; }
    bool IsDragging() const { return dragging; }
    /// The content's rectangle in the viewport's space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    // Public, so that a row can hand on the drags that it hears.
    bool TakesDrag(Vec2 travel) const override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    void Fields(auto& field) {
        field("content", content);
        field("viewport", viewport);
        field("horizontal", horizontal);
        field("vertical", vertical);
        field("movementType", movementType);
        field("elasticity", elasticity);
        field("inertia", inertia);
        field("decelerationRate", decelerationRate);
    }

    Ref<RectTransform> content;
    /// The clipping rectangle; the scroll view's own when not given.
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    /// The share of its speed that a gliding content keeps after a second; 0 stops it at once.
    float decelerationRate = 0.135f;

    /// The normalised position, whenever the content moved.
    Signal<Vec2> scrolled;
    Signal<> dragEnded;

private:
    void Validate(const Value& definition) override;
    void OnCreate() override;
    void OnDisable() override;
    void LateUpdate() override;

    RectTransform& View() const;
    /// Where a screen point lies in the viewport's space.
    Vec2 ViewPoint(Vec2 screen) const;
    /// How far the content must move to lie within its bounds again, were it moved by `delta`.
    Vec2 Overshoot(Vec2 delta) const;
    Vec2 Axes() const { return {horizontal ? 1 : 0, vertical ? 1 : 0}; }
    void MoveContent(Vec2 position);

    /// Both bounds, worked out again only once the scene's shape has changed or a change was noted within a node
    /// marked as read by layouts, as the view and the content are, with every node above them, whose places and
    /// rectangles the bounds follow from. Asked in every frame, at rest they stay as they are.
    struct KeptBounds {
        const RectTransform* view = nullptr;
        const RectTransform* content = nullptr;
        std::uint64_t shape = ~std::uint64_t{0};
        std::uint64_t noted = ~std::uint64_t{0};
        Rect viewBounds{};
        Rect contentBounds{};
    };
    const KeptBounds& Bounds() const;

    mutable KeptBounds kept;
    bool dragging = false;
    Vec2 pointerStart{};
    Vec2 contentStart{};
    Vec2 velocity{};
    Vec2 springSpeed{};
    Vec2 lastPosition{};
};

}  // namespace engine

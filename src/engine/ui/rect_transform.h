#pragma once

#include "engine/scene/node.h"

namespace engine {

/// Gives a node a rectangle, held by anchors in the rectangle of its parent. The node's origin is the pivot, and its
/// `position` in templates and clips is the anchored position.
class RectTransform : public Component {
public:
    using ChangesNoted = RectTransform;

    /// The rectangle in the node's own space.
    Rect LocalRect() const {
        // Once: where the anchors stretch, the size is worked out from every rectangle above.
        const Vec2 own = Size();
        return {-pivot.Get() * own, (1.0f - pivot.Get()) * own};
    }
    Vec2 Size() const;

    /// From the anchors to the pivot.
    Vec2 AnchoredPosition() const { return OwnNode().LayoutPosition(); }
    void SetAnchoredPosition(Vec2 value);
    /// The size beyond the distance between the anchors: where they coincide, simply the size.
    Vec2 SizeDelta() const { return size; }
    void SetSizeDelta(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    Vec2 AnchorMin() const { return anchors->min; }
    Vec2 AnchorMax() const { return anchors->max; }
    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value);

    /// Puts this node and those below it on their anchors again.
    void Relayout();

    void Fields(auto& field) {
        field("anchor", anchors);
        field("pivot", pivot);
        field("size", size);
    }

private:
    /// Fractions of the parent: `[x, y]` for a point, `[minX, minY, maxX, maxY]` to stretch.
    struct Anchors {
        void Read(const Value& value, const Loader& loader);

        Vec2 min{0.5f, 0.5f};
        Vec2 max{0.5f, 0.5f};
    };

    void OnParentChanged() override { Place(); }
    Rect ParentRect() const;
    void Place();

    Watched<Anchors> anchors;
    Watched<Vec2> pivot = Vec2{0.5f, 0.5f};
    Watched<Vec2> size = Vec2{};
};

}  // namespace engine

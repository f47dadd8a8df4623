#pragma once

#include "core/board/enums.h"
#include "core/controller/auto_player.h"

namespace core {

/// Turns touches into moves. It has no thresholds of time or distance: a swipe begins when the finger leaves the cell
/// on which it came down, and a tap is a touch that ends there.
class EliminateInteraction : public Component {
public:
    void InitialInteraction(Ref<EliminateManager> owner) { manager = owner; }

    /// One frame of input.
    void Interaction();
    /// Whether a touch ended in this frame.
    bool WinInteraction() const { return GetInteractInfo().interType == TouchStep::End; }
    void ClearInteractInfo() { currentSelectedGrid = nullptr; }

    /// The first finger that lies over a cell, or else the last.
    InteractInfo GetInteractInfo() const;
    /// The cell under a point of the world, or null.
    Ref<EliminateGrid> GetDistanceJudgeGrid(Vec3 point) const;
    /// An exact diagonal goes up or down.
    static EliminateDirection SwipeDirection(Vec2 swipe);

private:
    Vec3 ToWorld(Vec2 screenPosition) const;
    void Begin(Vec2 position);
    void Tap();
    void Swipe(Vec2 position);

    Ref<EliminateManager> manager;
    Ref<EliminateGrid> currentSelectedGrid;
    Vec2 startPosition{};
};

}  // namespace core

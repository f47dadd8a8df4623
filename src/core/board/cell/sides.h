#pragma once

#include "core/board/table.h"

namespace core {

inline constexpr float kCellSize = EliminateConstant::GRID_SIDE_SIZE;
inline constexpr float kHalfCell = EliminateConstant::GRID_HALF_SIDE_SIZE;

/// The offset of `distance` world units in a direction; none for `None`.
inline Vec3 Towards(EliminateDirection direction, float distance) {
    const Cell step = StepOf(direction);
    return {step.w * distance, step.h * distance, 0};
}

/// Markers are drawn for pieces that fall down. This turns one, in degrees, for pieces that fall another way.
constexpr float MarkerAngle(EliminateDirection direction) {
    switch (direction) {
        case EliminateDirection::Up: return 180;
        case EliminateDirection::Left: return -90;
        case EliminateDirection::Right: return 90;
        default: return 0;
    }
}

/// Hangs a node under a cell, upright and unscaled, at an offset from its centre.
inline void HangAt(Ref<Node> node, Ref<Node> cell, Vec3 offset) {
    node->SetParent(cell, false);
    node->ResetLocalTransform();
    node->SetLocalPosition(offset);
}

}  // namespace core

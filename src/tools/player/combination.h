#pragma once

#include <string_view>

#include "tools/player/board_snapshot.h"

namespace tools {

enum class CombinationType {
    NONE,
    MATCH,
    // A match that makes this special piece.
    HORIZONTAL,
    VERTICAL,
    COLOR,
    MISSILE,
    BOMB,
    BOOSTERANDBOOSTER,
    CLICKBOOSTER,
    BOOSTERANDNORMAL,
};

enum class TriggerType { SWITCH, CLICK };

std::string_view NameOf(CombinationType type);

/// A move that the automatic player could make. It points into a snapshot, and lasts until that is rebuilt.
struct Combination {
    /// Whether it is a match that makes a special piece.
    bool IsBoosterComba() const {
        return combinationType >= CombinationType::HORIZONTAL && combinationType <= CombinationType::BOMB;
    }

    /// Whether the two pieces are of these types, in either order.
    bool TargetOrMoveIsBooster(core::ItemType one, core::ItemType other) const {
        return (moveItem->itemType == one && targetItem->itemType == other) ||
               (moveItem->itemType == other && targetItem->itemType == one);
    }

    engine::List<const MiddleItem*> items{};  ///< The pieces that it clears.
    CombinationType combinationType = CombinationType::NONE;
    TriggerType triggerType = TriggerType::SWITCH;
    const MiddleItem* moveItem = nullptr;    ///< The piece to drag or tap.
    const MiddleItem* targetItem = nullptr;  ///< Where to drag it; for a tap, the same piece.
    /// Where the special piece that it makes should come to lie.
    const MiddleItem* combaBoosterCenter = nullptr;
    /// For a match in a column: the piece above it, and the one whose place that will fall to.
    const MiddleItem* topItem = nullptr;
    const MiddleItem* bottomItem = nullptr;
    int clearLevel = 0;  ///< Its score: the higher the better.
};

}  // namespace tools

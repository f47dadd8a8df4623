#pragma once

#include "core/board/item_type.h"
#include "engine/base/containers.h"

namespace tools {

/// What the automatic player reads off the level's screen.
struct LevelProgress {
    static constexpr int kGoalSlots = 4;

    /// What is left of the first goal of this type; 0 when it is no goal.
    int GetItemCount(core::ItemType type) const {
        for (int slot = 0; slot < kGoalSlots; ++slot)
            if (targetItemType[slot] == type) return targetCount[slot];
        return 0;
    }

    /// A piggy bank stays on the board after its goal is reached, but is no longer worth a hit.
    bool CheckSomeObstaicTargetIsZero(core::ItemType type) const {
        if (type != core::ItemType::PiggyBank) return false;
        for (int slot = 0; slot < kGoalSlots; ++slot)
            if (targetItemType[slot] == type && targetCount[slot] < 1) return true;
        return false;
    }

    int levelStep = 0;       ///< The moves left.
    int nowTargetCount = 0;  ///< The goal pieces left, all told.
    engine::Array<core::ItemType, kGoalSlots> targetItemType{};
    engine::Array<int, kGoalSlots> targetCount{};
};

}  // namespace tools

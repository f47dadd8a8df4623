#pragma once

#include <optional>

#include "core/board/table.h"

namespace core {

/// Where the pieces that the goals still need lie on the page, and what it takes to clear them.
struct GoalSurvey {
    static constexpr int kNoGoal = -1;

    /// Nothing when no single action can finish the level, or when the board is beyond this simple model.
    static std::optional<GoalSurvey> Take(const EliminateManager& manager, const EliminateGamingUI& gamingUI);

    /// What the survey knows of one cell.
    struct Place {
        ItemType targetType = ItemType::None;
        int itemID = kNoGoal;     ///< The goal piece, or the falling one whose way the cell is in.
        bool hasGrass = false;    ///< Holes count, since they need none.
        bool pathToLong = false;  ///< On a fall path, where a missile cannot stand in for a hit.
        int waferLife = 0;
        ItemType prop = ItemType::None;
        bool hasCommonestColour = false;
    };

    Board<Place> places{};
    List<int> itemTotalLife;  ///< The hits that each goal piece needs.
    ItemType commonestColour = ItemType::Match1;
    int commonestCount = 0;
};

}  // namespace core

// Where missiles go.

#include "rules_test.h"

namespace {

using enum core::EliminateItemType;

class Targeting : public RulesTest {};

TEST_F(Targeting, TheWayOfAFallingGoalIsWalkedOnceEvenRoundAPortalLoop) {
    // The bottom cell leads back to the top one, where the doughnut stands.
    ShowStill("'dr', 'gb', 'rg', 'b|'", "portals: {from: a1, to: a4}", "{DoughNut: 1}");
    EXPECT_EQ(Rule().CountOneGridPriority(Grid("a3"), true, Missle), 200);
    EXPECT_EQ(Rule().CountOneGridPriority(Grid("a1"), true, Missle), 198);
    EXPECT_TRUE(Rule().FindMostDestroyGrid(true, Missle).grid);
}

struct Payload {
    core::ItemType type;
    int value;  ///< Of the one cell that the tutorial leaves open, worth 0 itself.
};

// A line counts the shut cells along it at what they are worth. A bomb leaves them out, or the open cell, which has
// nothing but shut cells round it, would lose to them.
const Payload kPayloads[] = {{Missle, 0}, {Vertical, -200000}, {Horizon, -100000}, {Bomb, 0}};

TEST_F(Targeting, DuringATutorialStepMissilesGoToTheCellsItLists) {
    ShowStill("'rg', 'gb', 'br'", "tutorial: [{tap: a1, missiles: a1}]");
    for (const Payload& payload : kPayloads) {
        SCOPED_TRACE(static_cast<int>(payload.type));
        const core::MissleTarget target = Rule().FindMostDestroyGrid(true, payload.type);
        EXPECT_EQ(target.grid, Grid("a1"));
        EXPECT_EQ(target.priority, payload.value);
    }
}

}  // namespace

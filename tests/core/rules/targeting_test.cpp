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

}  // namespace

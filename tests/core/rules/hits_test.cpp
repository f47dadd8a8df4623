// Pieces that are hit until they go, and what happens when they will not.

#include "rules_test.h"

namespace {

using enum core::EliminateItemType;

class Hits : public RulesTest {};

TEST_F(Hits, APieceThatTakesNoHitIsLeftAsItWas) {
    // An uncharged lightning takes no hits at all.
    PlayStill("'ZZ-------', 'ZZ-bg-r--', 'ZZzbgrg|-'",
              "legend: {Z: {piece: ChargeLightning, count: 1}, z: ChargeLightningBattery}", "{ChargeLightning: 2}");
    const int lives = Piece("a1")->itemController->BroadLifeCount();
    core::FlyList flights;
    EXPECT_FALSE(React().DestroyOneItemDefinitely(Piece("a1"), &flights, true, -1));
    EXPECT_EQ(Piece("a1")->itemController->BroadLifeCount(), lives);
}

struct Stubborn {
    const char* name;
    void (*clear)(core::EliminateReact& react, engine::Ref<core::EliminateGrid> grid);
};

// Each of these puts another piece where a doughnut stood, which nothing can destroy.
const Stubborn kStubborn[] = {
    {"booster placed", [](core::EliminateReact& react,
                          engine::Ref<core::EliminateGrid> grid) { react.ReplaceOnePropToGrid(grid, Bomb, true); }},
    {"left over from a reshuffle",
     [](core::EliminateReact& react, engine::Ref<core::EliminateGrid> grid) {
         react.RefreshGrids({{grid, nullptr, grid->GetMatchItem()}});
     }},
};

TEST_F(Hits, APieceThatWillNotGiveWayIsRemovedByForceAndCredited) {
    for (const Stubborn& stubborn : kStubborn) {
        SCOPED_TRACE(stubborn.name);
        PlayStill("'grb|', 'rdgb'", "", "{DoughNut: 2}");
        stubborn.clear(React(), Grid("b1"));
        Settle();
        EXPECT_EQ(Goal(DoughNut), 1);
        EXPECT_EQ(Count(DoughNut), 0);
    }
}

}  // namespace

// Pieces that are hit until they go, and what happens when they will not.

#include "core/rules/piece_handle.h"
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

TEST_F(Hits, AHandleLetsGoOfAPieceThatThePoolHasHandedOutAgain) {
    PlayStill("'grb|', 'rgrb'");
    React().ReplaceOnePropToGrid(Grid("a1"), Bomb, true);  // From the pool, to which it will go back.
    const engine::Ref<core::EliminateItem> piece = Piece("a1");
    const core::PieceHandle handle(piece);
    EXPECT_EQ(handle.Alive(), piece);

    React().ForceDestroyOneItem(piece);
    game.Step(300);
    engine::Ref<core::EliminateItem> again;
    for (int i = 0; i < 1000 && !(again && &*again == &*piece); ++i) {
        again = core::EliminateItem::Take(game.Manager(), Bomb);
    }
    ASSERT_TRUE(again && &*again == &*piece);
    Grid("c2")->ReplaceItem(again, true, false, true);
    EXPECT_FALSE(handle.Alive());
    EXPECT_EQ(core::PieceHandle(again).Alive(), again);
}

}  // namespace

// Obstacles, covers and floors: what hits them, what they count for, and what they leave behind.
//
// Most boards here have no spawners and keep a few upright rockets in columns of their own: a tap on one is a move that
// touches nothing else.

#include "core/board/piece_shape.h"
#include "core/rules/react.h"
#include "engine/render/sprite_renderer.h"
#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;
using Layer = core::EliminateLayer;

// Plays small boards and reads the result from goals, counts and the contents of cells. Hit
// strikes a blow and gives it time to finish, without spending a move. Tap and Swap spend one, and
// so also bring on what happens when a move ends.
class ObstaclesTest : public LevelTest {
protected:
    // With no spawners, nothing new drops in to blur a count. The sketch has to supply the goals
    // and the board.
    void PlayStill(std::string_view sketch) {
        Play(fmt::format("moves: 20\nspawn: none\nslide: false\ngaps: closed\n{}", sketch));
    }

    /// What a piece sets off may outlast the board's unrest by a moment.
    void Hit(Spot cell, int times = 1) {
        // Each blow is settled before the next, which then meets whatever has come to lie in the
        // cell.
        for (int i = 0; i < times; ++i) {
            Hammer(cell);
            game.Step(40);
            Settle();
        }
    }

    /// Hits the first cell that holds the type.
    void HitA(ItemType type, int times = 1) {
        // The list is kept in a variable because the iterator points into it. A failed assertion
        // leaves this helper, but not the test that called it.
        const auto pieces = game.Pieces();
        const auto piece = std::ranges::find(pieces, type, &tools::PieceState::type);
        ASSERT_NE(piece, pieces.end()) << core::NameOf(type);
        Hit({piece->h, piece->w}, times);
    }

    bool HasGrass(Spot cell) const { return Grid(cell)->ExistGrass(); }
};

// What it takes to remove one piece, and the goal that its removal counts for.
struct Toll {
    core::ItemType piece;
    // May differ from the piece, as several types can share a goal: GemStone2 counts for
    // GemStone1.
    core::ItemType goal;
    // In all, with the match included where it is heeded.
    int hits;
    // False where a match of red takes nothing, as with ObstacleColorCyan2.
    bool heedsMatch = true;
};

const Toll kTolls[] = {
    {ObstacleFive, ObstacleFive, 5},
    {ObstacleOne, ObstacleFive, 1},
    {ObstacleColorRed3, ObstacleColor, 3},
    {ObstacleColorCyan2, ObstacleColor, 2, false},
    {MoveBox3, MoveBox3, 3},
    {DogBox5, TargetDog, 5},
    {Cookie3, Cookie2, 3},
    {Coconut3, Coconut1, 3, false},
    {GemStone2, GemStone1, 2, false},
    {Acorn, Acorn, 2, false},
    {Shell, Shell, 3},
    {Chicken, Chicken, 4},
    {Popsicle, Popsicle, 2},
    {FishBiscuit, FishBiscuit, 1},
    {Diaper1, Diaper1, 1},
    {Flower, Flower, 2},
    {Scallop, Scallop, 1, false},
    {Virus, Virus, 1},
    {VirusSpawner, VirusSpawner, 3},
    {DevilAngel, DevilAngel, 2, false},
    {ShooterUp4, Shooter, 4, false},
    {WaterBalloon, WaterBalloon, 1, false},
    {MysteryBag2, MysteryBag2, 1},
    {FishBowlWithFish3, Fish, 3},
    {JamJar, JamJar, 2},
    {CloudGenerator, CloudGenerator, 2},
    {CookieBox, CookieBox, 3},
    {MagicBottle, MagicBottle, 2},
    {Rocket, Rocket, 2},
    {IceGenerator, IceGenerator, 5},
    {BearGenerator, BearGenerator, 5},
    {GrassPackHorizon3, GrassPack, 3},
    {GrassPackVertical5, GrassPack, 5},
    {Fragstone, Fragstone, 3},

    {CoverIce2, CoverIce1, 2},
    {CoverGrass2, CoverGrass, 2},
    {Tile, Tile, 1},
    {Locker2, Locker, 2, false},
    {Locker, Locker, 1, false},

    {UnderGrass2, UnderGrass1, 2},
    {UnderIce, UnderIce, 2},
    {Jam, Jam, 1},
    {Filth, Filth, 3},
    {Plasticine, Plasticine, 1},
    {CeramicTile, CeramicTile, 2, false},
};

// A row of red is matched on a floor or above anything else, and the hammer does the rest.
TEST_F(ObstaclesTest, EachTakesItsHitsAndCountsOnce) {
    for (const Toll& toll : kTolls) {
        SCOPED_TRACE(core::NameOf(toll.piece));
        const core::PieceShape shape = core::ShapeOf(toll.piece);
        const bool isFloor = shape.height == core::PieceShape::Height::Ground;
        const std::string row = isFloor ? "--" : shape.columns == 2 ? "XX" : "X-";
        // The piece lies under the match, from row 2 down, in as many cells as its shape asks for;
        // a floor lies beneath the first red in row 3 instead. A piece of one cell gives the rows
        // "rrgr-||", "X------" and "-------".
        PlayStill(fmt::format("goals: {{{}: 3}}\nlegend: {{X: {}}}\nboard: [{}rgr-||, '{}-----', '{}-----']",
                              core::NameOf(toll.goal),
                              isFloor ? fmt::format("[red, {}]", core::NameOf(toll.piece)) : core::NameOf(toll.piece),
                              isFloor ? "X" : "r", row, shape.rows == 2 ? row : "--"));
        // Read back from the game, which may keep the goal under another type than the one
        // written.
        const ItemType goal = game.Targets().begin()->first;

        Swap("d3", "c3");
        // The flag becomes the number of hits so far: 1 after a heeded match, otherwise 0.
        // ObstacleColorRed3 then needs two blows and Coconut3 three. The goal must hold at 3
        // before each of them, so a credit that comes too early fails here.
        for (int hits = toll.heedsMatch; hits < toll.hits; ++hits) {
            EXPECT_EQ(Goal(goal), 3) << "after " << hits;
            Hit(isFloor ? "a3" : "a2");
        }
        EXPECT_EQ(Goal(goal), 2);
        EXPECT_EQ(Count(toll.piece), 0);
    }
}

TEST_F(ObstaclesTest, ACrateLooksDifferentAfterEachHit) {
    // A goal of two for a single crate keeps the level open after the crate is gone.
    PlayStill("goals: {ObstacleFive: 2}\nboard: [5-|]");
    std::vector<engine::Sprite> seen;
    // The look is taken before the blow, so the last round still finds the crate with one life.
    for (int life = 5; life > 0; --life) {
        const engine::Sprite look =
            Piece("a1")->GetNode()->Find("wave/show/lifeChangeShow")->GetComponent<engine::SpriteRenderer>()->sprite;
        EXPECT_THAT(seen, testing::Not(testing::Contains(look)));
        seen.push_back(look);
        Hit("a1");
    }
}

TEST_F(ObstaclesTest, AMatchUnderARopeTakesOnlyTheRope) {
    PlayStill("goals: {red: 9}\nlegend: {X: [red, Locker1, Jam]}\nboard: [Xrgr-||]");
    Swap("d1", "c1");
    EXPECT_EQ(Count(Locker1), 0);
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(Count(Jam), 1);
    // Three reds are matched, but the one under the rope stays, so 9 - 2 = 7.
    EXPECT_EQ(Goal(Match1), 7);
}

TEST_F(ObstaclesTest, AWallStopsAVirusButNotPlasticine) {
    PlayStill(R"(
goals: {Virus: 1, Plasticine: 1}
legend: {P: [red, Plasticine]}
board: [gvb-----, -----|||, gPb--|||]
walls: {right: b1 b3}
)");
    // Neither is hit in this move, so both spread by a cell and each goal rises from 1 to 2. The
    // wall to the right of b3 leaves a3 to the virus.
    Tap("f1");
    EXPECT_EQ(TypeAt("a3"), Virus);
    EXPECT_EQ(Goal(Virus), 2);
    EXPECT_EQ(Goal(Plasticine), 2);
    Tap("g1");
    // With a3 and b3 taken and the wall in its way, the virus has nowhere to go, while the
    // plasticine crosses its own wall and holds three cells.
    EXPECT_EQ(Count(Virus), 2);
    EXPECT_EQ(Count(Plasticine), 3);
}

TEST_F(ObstaclesTest, AMoveThatKillsAVirusHoldsTheRestBack) {
    PlayStill("goals: {Virus: 2}\nboard: [v-vgb-|, '|-----|']");
    // The rocket shares its column with the virus at a2. The other virus has a green piece beside
    // it, but waits for a move without a kill.
    Tap("a1");
    EXPECT_EQ(Count(Virus), 1);
    Tap("g1");
    EXPECT_EQ(Count(Virus), 2);
}

TEST_F(ObstaclesTest, GrassGoesWithAMatchAndATurfRollUnrollsAcrossItself) {
    PlayStill(R"(
goals: {Grass: 30}
legend: {G: [red, Grass], H: GrassPackHorizon1, V: GrassPackVertical1}
board: [VGrgr-|, V_-_-_-, -------, _HH_---, ___----]
)");
    const int before = Goal(Grass);
    // The roll lies over b2 and c2 and unrolls along both columns, past the gap in row 3. New
    // grass grows in b1, b2, b4, c1, c2 and c5; b5 has its own already, so six are counted.
    Hit("b2");
    for (const Spot cell : {"b1", "c1", "b2", "c2", "b4", "c5"}) EXPECT_TRUE(HasGrass(cell));
    EXPECT_FALSE(HasGrass("a2"));
    EXPECT_EQ(Goal(Grass), before - 6);

    // The upright roll unrolls along rows 4 and 5 in the same way.
    Hit("a4");
    for (const Spot cell : {"a4", "a5", "f4", "g5"}) EXPECT_TRUE(HasGrass(cell));

    PlayStill("goals: {Grass: 30}\nlegend: {G: [red, Grass]}\nboard: [Grgr-|]");
    // The match takes in a1, b1 and c1, and the grass under a1 spreads beneath it. The green that
    // is swapped to d1 is no part of it.
    Swap("d1", "c1");
    EXPECT_TRUE(HasGrass("c1"));
    EXPECT_FALSE(HasGrass("d1"));
}

TEST_F(ObstaclesTest, ADyeCellConsumesItsColourUnlessThatIsCovered) {
    PlayStill(R"(
goals: {Cherry: 9}
legend: {X: [red, CoverIce1]}
board: [r----, r----, g-X-|]
cells: [{at: a1 c1, consumes: red}]
)");
    EXPECT_EQ(Goal(Cherry), 9);
    // The green goes, and the two reds above fall into a1 in turn. Each is consumed there, so 9 -
    // 2 = 7.
    Hit("a1");
    EXPECT_EQ(Goal(Cherry), 7);
    // The cell left this red alone while it was under ice, and takes it once the blow has broken
    // that.
    Hit("c1");
    EXPECT_EQ(Goal(Cherry), 6);
}

TEST_F(ObstaclesTest, ADyeBagTakesTheColourOfAMatchAndThenMatchesAsThat) {
    PlayStill("goals: {DyeOnlyBag: 3}\nlegend: {E: DyeOnlyBag, T: DyeBag}\nboard: [rrgr---, EETr-||]");
    // The red row matched in row 2 dyes the bags below it. None of them has gone yet, so the goal
    // stays at 3.
    Swap("d2", "c2");
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(TypeAt("c1"), DyeBag) << "it has only lost its bow";
    EXPECT_EQ(Goal(DyeOnlyBag), 3);
    // The red of d1 joins the dyed bags at a1 and b1. They match as red but count as bags, 3 - 2 =
    // 1. The bag that moves to d1 lies beside this match and turns red in its turn.
    Swap("d1", "c1");
    EXPECT_EQ(Goal(DyeOnlyBag), 1);
    EXPECT_EQ(TypeAt("d1"), Match1);
}

TEST_F(ObstaclesTest, WhatIsBuriedCountsWhenItsLastCellIsUncovered) {
    PlayStill(R"(
goals: {Letter: 2, Fragstone: 2}
legend: {T: [Letter, UnderGrass2, None], F: Fragstone}
board: [TT-FF-|]
)");
    // Leaves both one blow short: b1 still has a layer of its grass, and e1 has taken two of its
    // three hits.
    Hit("a1", 2);
    Hit("b1");
    Hit("d1", 3);
    Hit("e1", 2);
    EXPECT_EQ(Goal(Letter) + Goal(Fragstone), 4);
    Hit("b1");
    Hit("e1");
    EXPECT_EQ(Goal(Letter), 1);
    EXPECT_EQ(Goal(Fragstone), 1);
    // The rocket is what remains.
    EXPECT_EQ(game.Pieces().Count(), 1);
}

TEST_F(ObstaclesTest, GeneratorsCoverTheCellsAroundThemAndRaiseTheGoal) {
    struct Cover {
        ItemType generator;
        int hits;
        ItemType laid, goal;
        int cells;
    };
    // A generator of 2 by 2 cells covers a block of 4 by 4, which is 16; one of a single cell
    // covers 3 by 3, which is 9.
    const Cover kCovers[] = {{IceGenerator, 5, UnderGrass2, UnderGrass1, 16},
                             {JamJar, 2, Jam, Jam, 9},
                             {CloudGenerator, 2, CoverGrass, CoverGrass, 9}};
    for (const Cover& cover : kCovers) {
        SCOPED_TRACE(core::NameOf(cover.generator));
        const bool isLarge = cover.generator == IceGenerator;
        // The generator starts at c4: "XX" in rows 4 and 3 when it is large, or a lone X among
        // crates.
        PlayStill(fmt::format(
            "goals: {{{}: 1}}\nlegend: {{X: {}}}\n"
            "board: [555555--, 555555--, 55X{}55--, 55{}55--, 555555--, 555555-|]",
            core::NameOf(cover.goal), core::NameOf(cover.generator), isLarge ? "X" : "5", isLarge ? "XX" : "55"));
        Hit("c4", cover.hits);
        EXPECT_EQ(Count(cover.laid), cover.cells);
        // What is laid is added to the goal, which ends at 17 or 10.
        EXPECT_EQ(Goal(cover.goal), 1 + cover.cells);
    }
}

TEST_F(ObstaclesTest, ThrowersPutThreePiecesOnTheBoardOrCreditThoseWithoutRoom) {
    PlayStill(R"(
goals: {DoughNut: 9, Cookie2: 9}
legend: {G: {piece: BearGenerator, bears: [DoughNut, DoughNut1, DoughNut]}, K: CookieBox}
board: [GG-rg-K--, GG-gr-5-|]
)");
    Hit("a1", 5);
    EXPECT_EQ(Count(DoughNut), 2);
    EXPECT_EQ(Count(DoughNut1), 1);
    Hit("g2", 3);
    EXPECT_EQ(Count(Cookie2), 3);
    // The cookies have landed but are not yet gathered, so the goal has not moved.
    EXPECT_EQ(Goal(Cookie2), 9);

    PlayStill("goals: {Cookie2: 9}\nlegend: {K: CookieBox}\nboard: [K-_-|]");
    Hit("a1", 3);
    // There is little room here: 9 less the goal is what was credited straight away, and with the
    // cookies that landed it has to make three.
    EXPECT_EQ(Count(Cookie2) + 9 - Goal(Cookie2), 3);
}

TEST_F(ObstaclesTest, ABearGeneratorThrowsNoMoreBearsThanItIsGiven) {
    PlayStill("goals: {DoughNut: 9}\nlegend: {G: BearGenerator}\nboard: [GG-rg----, GG-gr-5-|]");
    // Called directly with a list of one, which must not be filled up to three.
    game.Manager()->GenerateBears(Piece("a1"), {DoughNut1});
    game.Step(60);
    Settle();
    EXPECT_EQ(Count(DoughNut1), 1);
    EXPECT_EQ(Count(DoughNut), 0);
    EXPECT_EQ(Goal(DoughNut), 9);
}

TEST_F(ObstaclesTest, ABottleAndARocketBoxStrikeThreeGoals) {
    for (const ItemType box : {MagicBottle, Rocket}) {
        SCOPED_TRACE(core::NameOf(box));
        PlayStill(fmt::format("goals: {{ObstacleFive: 5}}\nlegend: {{X: {}}}\nboard: [X-11111-|]", core::NameOf(box)));
        Hit("a1", 2);
        // Three of the five crates are struck, and each has a single life: 5 - 3 = 2.
        EXPECT_EQ(Goal(ObstacleFive), 2);
    }
}

TEST_F(ObstaclesTest, ABubbleSwapsItsPieceEveryMoveAndCountsWhenThatGoes) {
    PlayStill("goals: {BubbleMachine: 3}\ndye: [blue]\nlegend: {M: BubbleMachine}\nboard: [M-r-||||]");
    Hit("a1", 2);
    ASSERT_TRUE(Piece("c1")->ExistBubbleItem());
    Tap("e1");
    const ItemType first = TypeAt("c1");
    Tap("f1");
    // The piece in the bubble changes between red and the blue given as dye. Two looks, one move
    // apart, must show both, in either order.
    EXPECT_THAT((std::array{first, TypeAt("c1")}), testing::UnorderedElementsAre(Match1, Match3));
    Hit("c1");
    EXPECT_EQ(Goal(BubbleMachine), 2);
    EXPECT_EQ(TypeAt("c1"), None);
}

TEST_F(ObstaclesTest, AMysteryBagFollowsTheLevelsRule) {
    PlayStill(R"(
goals: {red: 9}
legend: {m: MysteryBag1}
generate: [{from: MysteryBag1, here: [Bomb], always: [Coin], maybe: [Cookie1], count: 3}]
board: [m-gb-|]
)");
    // The count of 3 takes in the bomb left in place and the coin, so one is left for the maybe
    // list. The pieces at c1 and d1 give room for the two throws.
    Hit("a1");
    EXPECT_EQ(TypeAt("a1"), Bomb);
    EXPECT_EQ(Count(Coin), 1);
    EXPECT_EQ(Count(Cookie1), 1);
}

TEST_F(ObstaclesTest, AThrowOfNothingLocksNothing) {
    PlayStill(R"(
goals: {red: 9}
legend: {m: MysteryBag1}
generate: [{from: MysteryBag1, maybe: {Coin: 0}, count: 1}]
board: [m-g-|]
)");
    Hit("a1");
    EXPECT_EQ(TypeAt("c1"), Match2);
    // Coin has weight 0, so there is nothing to pick, and no cell may stay locked for a throw that
    // does not come.
    EXPECT_FALSE(Grid("c1")->IsMissleLock());
}

TEST_F(ObstaclesTest, AGeneratorClosesOnceItsGoalIsCovered) {
    for (const auto& [generator, made] : {std::pair{Generator3, Match6}, {PopsicleBucket, Popsicle}}) {
        SCOPED_TRACE(core::NameOf(generator));
        PlayStill(fmt::format("goals: {{{}: 5}}\nlegend: {{X: {}}}\nboard: [g-g-g-g--, -X-----|-, b-b-b-b--]",
                              core::NameOf(made), core::NameOf(generator)));
        // Two blows make three pieces. Three of the five wanted leave the generator open; six
        // cover the goal, and it takes no more hits although none has been gathered.
        Hit("b2", 2);
        EXPECT_EQ(Count(made), 3);
        EXPECT_TRUE(Piece("b2")->EnableDestroy(All));
        Hit("b2", 2);
        EXPECT_EQ(Count(made), 6);
        EXPECT_FALSE(Piece("b2")->EnableDestroy(All));
    }
}

TEST_F(ObstaclesTest, MachinesCountEveryHitAndStopAtTheirGoal) {
    for (const ItemType machine : {PiggyBank, Popcorn, IronBoxCandy}) {
        SCOPED_TRACE(core::NameOf(machine));
        // The board holds no red, so that goal keeps the level open after the machine's own is
        // met.
        PlayStill(fmt::format("goals: {{{0}: 2, red: 1}}\nlegend: {{X: {0}}}\nboard: [X-|]", core::NameOf(machine)));
        Hit("a1");
        EXPECT_EQ(Goal(machine), 1);
        Hit("a1");
        EXPECT_EQ(Goal(machine), 0);
        // The comparison gives 1 for PiggyBank, which stays on the board when it is done, and 0
        // for the others, which leave it.
        EXPECT_EQ(Count(machine), machine == PiggyBank);
        EXPECT_FALSE(game.Manager()->reactions->CanHammerHit(Grid("a1")));
    }
}

TEST_F(ObstaclesTest, NappiesSplitDownToSingleOnes) {
    PlayStill("goals: {Diaper1: 5}\nlegend: {D: Diaper5}\nboard: [DD--, DD-|]");
    // One piece of four cells becomes smaller ones with a controller each, so a1 and b1 no longer
    // share their hits.
    Hit("a1", 2);
    EXPECT_EQ(Piece("a1")->itemController->itemType, Diaper3);
    EXPECT_NE(Piece("a1")->itemController, Piece("b1")->itemController);
    Hit("a1", 2);
    Hit("b1", 2);
    EXPECT_EQ(Count(DiaperListener), 0);
    EXPECT_EQ(Count(Diaper1), 4);
    // The four single nappies still lie on the board, so nothing has counted yet.
    EXPECT_EQ(Goal(Diaper1), 5);
}

TEST_F(ObstaclesTest, ABiscuitBoxSplitsIntoHalvesThatFallAndHoldTwoEach) {
    PlayStill("goals: {FishBiscuit: 5}\nlegend: {B: FishBiscuitBox}\nboard: [BB___--, BB___--, _____--, _____-|]");
    Hit("a4", 4);
    ASSERT_EQ(Count(FishBiscuitBoxMoveListener), 4);
    // The halves have fallen away from the box's place, so they are found by type. Once the first
    // is used up, the same search finds the second.
    HitA(FishBiscuitBoxMoveListener, 2);
    HitA(FishBiscuitBoxMoveListener, 2);
    EXPECT_EQ(Count(FishBiscuitBoxMoveListener), 0);
    EXPECT_EQ(Count(FishBiscuit), 4);
    EXPECT_EQ(Goal(FishBiscuit), 5);
}

TEST_F(ObstaclesTest, NoBiscuitIsLostWhenABoxHasNoRoomForItsHalves) {
    PlayStill("goals: {FishBiscuit: 9}\nlegend: {B: FishBiscuitBox}\nboard: [BB--, BB-|]");
    Hit("a1", 4);
    // A half has two cells and holds two biscuits, so each of its cells stands for one still
    // inside. With the loose and the credited ones they must make four.
    EXPECT_EQ(Count(FishBiscuitBoxMoveListener) + Count(FishBiscuit) + 9 - Goal(FishBiscuit), 4);
}

TEST_F(ObstaclesTest, AMatchOfBalloonsSplashesOnce) {
    PlayStill("goals: {WaterBalloon: 9}\nlegend: {W: WaterBalloon}\nboard: [WWgW5--, 55555-|]");
    // The swap lines up balloons in a2, b2 and c2. A full crate has LifeIndex 4: d1 loses one,
    // however many balloons burst, and e1 is out of reach.
    Swap("d2", "c2");
    EXPECT_EQ(Goal(WaterBalloon), 6);
    EXPECT_EQ(Piece("d1")->LifeIndex(), 3);
    EXPECT_EQ(Piece("e1")->LifeIndex(), 4);
}

TEST_F(ObstaclesTest, AFishFleesToAFreeBowlAndIsCaughtInTheLast) {
    PlayStill("goals: {Fish: 2}\nlegend: {F: FishBowlWithFish1, E: FishBowlEmpty2}\nboard: [FE-|]");
    // The fish leaps to the bowl at b1, which has two lives. With no other bowl to flee to, it is
    // caught when the second goes.
    Hit("a1");
    EXPECT_TRUE(Piece("b1")->ExistFish());
    Hit("b1");
    EXPECT_EQ(Goal(Fish), 2);
    Hit("b1");
    EXPECT_EQ(Goal(Fish), 1);
}

TEST_F(ObstaclesTest, DoughnutsAndFreedPenguinsLeaveByExits) {
    PlayStill(R"(
goals: {DoughNut: 2, Penguin: 3}
legend: {P: Penguin}
board: [PP-PP----, PP-PP-d--, 11-11-1-|]
exits: ends
)");
    Hit("g1");
    EXPECT_EQ(Goal(DoughNut), 1);

    // This penguin is freed first and rests on two crates, so it can leave when both are gone.
    Hit("a2");
    Hit("a1");
    EXPECT_EQ(TypeAt("a1"), None) << "it rests on the other crate";
    Hit("b1");
    EXPECT_EQ(Goal(Penguin), 2);

    // Here the crates go first, so the penguin comes down still frozen, and the blow that frees it
    // lets it out.
    Hit("d1");
    Hit("e1");
    EXPECT_EQ(TypeAt("d1"), PenguinListener) << "it waits in its ice";
    Hit("e2");
    EXPECT_EQ(Goal(Penguin), 1);
    EXPECT_EQ(Count(PenguinListener), 0);
}

TEST_F(ObstaclesTest, ExtraMovesAndCoinsCountUpwards) {
    PlayStill("goals: {Coin: 9}\nlegend: {S: Step3}\nboard: [Srrgr-|, -$-----]");
    const int coins = Goal(Coin);
    // The match lies beside Step3 and above the coin at b1. One move is spent and three are
    // gained: 20 - 1 + 3 = 22.
    Swap("e2", "d2");
    EXPECT_EQ(game.Moves(), 22);
    EXPECT_EQ(Goal(Coin), coins + 1);
}

TEST_F(ObstaclesTest, AScallopTogglesEachMoveAndAFlowerLeftAloneCloses) {
    PlayStill("goals: {Scallop: 2}\nlegend: {S: Scallop, F: Flower}\nboard: [S-F-----, --|-||||]");
    // The rocket hits the flower above it, which then falls to c1 with LifeIndex 0, and the move
    // shuts the scallop.
    Tap("c1");
    game.Step(60);
    EXPECT_FALSE(Piece("a2")->EnableDestroy(Bomb));
    EXPECT_EQ(Piece("c1")->LifeIndex(), 0);
    // This rocket touches neither: the scallop opens again, and the flower regains its life.
    Tap("e1");
    game.Step(60);
    EXPECT_TRUE(Piece("a2")->EnableDestroy(Bomb));
    EXPECT_EQ(Piece("c1")->LifeIndex(), 1);
}

TEST_F(ObstaclesTest, PiecesFallBehindTilesAndWithTheirIce) {
    PlayStill(R"(
goals: {red: 9}
legend: {T: [Tile, None], X: [red, CoverIce1], Y: [red, Locker1]}
board: [g-X-Y--, T-_-_--, _-_-_-|]
)");
    // The green falls through a2, where the tile stays on its own layer. The red in column c keeps
    // its ice on the way down, and the one under Locker1 does not fall.
    EXPECT_EQ(TypeAt("a1"), Match2);
    EXPECT_EQ(TypeAt("a2", Layer::Up3), Tile);
    EXPECT_EQ(TypeAt("c1", Layer::Up1), CoverIce1);
    EXPECT_EQ(TypeAt("e3"), Match1);
}

TEST_F(ObstaclesTest, WallsHoldSwapsAndFallsWhilePortalsAndGravityLeadOn) {
    PlayStill(R"(
goals: {red: 9}
board: [g-b-_-_y-, _-_-_---|, rrgr-----]
gravity: [vvvv^v<<v, vvvv^vvvv, vvvvvvvvv]
walls: {right: c1, below: a3}
portals: {from: c2, to: e2}
)");
    // The wall below a3 holds the green above an empty cell. The blue falls to c2, goes through
    // the portal to e2 and rises to e3, where gravity points up. The yellow is drawn left from h3.
    EXPECT_EQ(TypeAt("a3"), Match2);
    EXPECT_EQ(TypeAt("e3"), Match3);
    EXPECT_EQ(TypeAt("g3"), Match4);
    // This would line up three reds, but the wall between c1 and d1 bars the swap, and no move is
    // spent.
    Swap("d1", "c1");
    EXPECT_EQ(game.Moves(), 20);
}

}  // namespace

// The large pieces that are emptied, charged or filled. Nothing is spawned on these boards, and the vertical lines at
// their right edges are moves that touch nothing else.

#include "core/board/animator.h"
#include "engine/animation/animator.h"
#include "engine/assets/templates.h"
#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;

class Machines : public LevelTest {
protected:
    /// Adds a goal that is never met, so that the level outlasts the piece.
    void PlayStill(std::string_view goals, std::string_view legend, std::string_view board) {
        // Doubled braces come out as single ones, so goals of "UFO: 20" give "goals: {orange: 99,
        // UFO: 20}".
        Play(fmt::format("moves: 30\nspawn: none\nslide: false\ngoals: {{orange: 99, {}}}\nlegend: {{{}}}\nboard: [{}]",
                         goals, legend, board));
    }

    // A large piece has one count for its cells, so a1 and b2 give the same number. The cell must
    // hold a piece.
    int Lives(Spot cell) const { return Piece(cell)->itemController->BroadLifeCount(); }

    // The qualified call matters: this method hides the inherited one, and a plain Hammer(cell)
    // would call itself without end.
    void Hammer(Spot cell, int times = 1) {
        for (int i = 0; i < times; ++i) LevelTest::Hammer(cell);
    }
};

/// A piece of two cells by two.
struct Cabinet {
    // Goes after "X: " in the legend, so it is either a type name or a whole mapping in braces.
    const char* name;
    core::ItemType goal;
    int lives;
    // Taken from the goal by the time the piece is gone. It need not equal the lives: Coke has 7
    // and credits 6.
    int credits;
    int lostToMatch;  ///< Of red pieces, beside two of its cells.
    int lostToBomb;   ///< Over two of its cells.
};

// The two ice creams differ in their colours alone: a red match takes a life from the one that
// holds red and none from the other.
const Cabinet kCabinets[] = {
    {"UFO", UFO, 3, 1, 0, 1},
    {"Bottles", Bottles, 8, 8, 2, 2},
    {"HardBottles", HardBottles, 4, 4, 0, 1},
    {"Coke", Coke, 7, 6, 0, 1},
    {"WhackAMole", WhackAMole, 4, 4, 1, 1},
    {"ChickenTarget", ChickenTarget, 15, 1, 2, 2},
    {"{piece: Icecream, colours: [blue, red]}", Icecream, 6, 6, 1, 1},
    {"{piece: Icecream, colours: [blue, green]}", Icecream, 6, 6, 0, 1},
};

TEST_F(Machines, EachTakesTheHitsThatItShouldAndIsCreditedOnce) {
    for (const Cabinet& cabinet : kCabinets) {
        SCOPED_TRACE(cabinet.name);
        const std::string goal = fmt::format("{}: 20", NameOf(cabinet.goal));
        const std::string legend = fmt::format("X: {}", cabinet.name);

        // The swap brings red to c3, above c2 and c1. The lower two of that column lie beside b2
        // and b1.
        PlayStill(goal, legend, "'__br---', 'XXrg--|', 'XXrb--|'");
        Swap("d3", "c3");
        EXPECT_EQ(Lives("a1"), cabinet.lives - cabinet.lostToMatch);

        PlayStill(goal, legend, "'XX-----', 'XX-*--|'");
        Tap("d1");
        EXPECT_EQ(Lives("a1"), cabinet.lives - cabinet.lostToBomb);

        // Leaves one life: for Coke that is 7 - 1 - 1 = 5 blows. The last blow falls on b2, which
        // stands for the piece as well as a1 does.
        Hammer("a1", cabinet.lives - cabinet.lostToBomb - 1);
        EXPECT_EQ(Lives("b2"), 1);
        Hammer("b2");
        EXPECT_EQ(Goal(cabinet.goal), 20 - cabinet.credits);
        for (const Spot cell : {"a1", "a2", "b1", "b2"}) EXPECT_EQ(TypeAt(cell), None);
    }
}

TEST_F(Machines, TheHenIgnoresMatches) {
    PlayStill("ChickenTarget: 1", "X: ChickenTarget", "'__br---', 'XXrg--|', 'XXrb--|'");
    // Fifteen lives less nine leave six. From there a match beside the hen takes nothing, though
    // the same match takes two from a full one.
    Hammer("a1", 9);
    Swap("d3", "c3");
    EXPECT_EQ(Lives("a1"), core::EliminateItem::kHenLives);
}

TEST_F(Machines, TheUfoWaitsAndThenSweepsTheBoard) {
    PlayStill("ObstacleOne: 9", "X: UFO", "'XX----2', 'XX=-1-2', '2222222'");
    Hammer("a2", 2);
    // The rocket takes the third life. It runs along row 2, so the crates at a1 and g1 lie out of
    // its way and lose their life to the sweep.
    game.Tap(Spot("c2"));
    game.Step(2 * 60);
    EXPECT_EQ(TypeAt("a2"), None);
    EXPECT_EQ(Piece("g1")->LifeIndex(), 1);
    Settle();
    EXPECT_EQ(Piece("g1")->LifeIndex(), 0);
    EXPECT_EQ(Piece("a1")->LifeIndex(), 0);
}

TEST_F(Machines, ABulbHeedsOnlyTheColourThatWasLitWhenTheMoveBegan) {
    const char* board = "'BBBbr--', 'BBBrg-|', 'BBBrb-|'";
    PlayStill("Bulb: 6", "B: {piece: Bulb, colours: [green, red]}", board);
    Swap("e3", "d3");
    EXPECT_EQ(Goal(Bulb), 6);

    PlayStill("Bulb: 6", "B: {piece: Bulb, colours: [green, red]}", "'BBBbr----', 'BBBrg----', 'BBBrb-|-|'");
    // One move turns the light from green to red, and the match that took nothing before now takes
    // one. The hammer pays no heed to colour and takes the other five.
    Tap("g1");
    game.Step(30);
    Swap("e3", "d3");
    EXPECT_EQ(Goal(Bulb), 5);
    Hammer("b2", 5);
    EXPECT_EQ(Goal(Bulb), 0);
    EXPECT_EQ(Count(BulbListener), 0);
}

TEST_F(Machines, OneMoleReturnsAfterAMoveWithoutAHit) {
    PlayStill("WhackAMole: 4", "X: WhackAMole", "'XX-------', 'XX-|-|-|-'");
    Hammer("a1", 2);
    EXPECT_EQ(Goal(WhackAMole), 2);
    // The rocket hits nothing, and the mole that comes back restores a life as well as a goal: 2
    // becomes 3.
    Tap("d1");
    EXPECT_EQ(Goal(WhackAMole), 3);
    EXPECT_EQ(Lives("a1"), 3);
}

TEST_F(Machines, TheSlotMachineRollsBackToItsNextPrizeAndPaysOnTheThirdReel) {
    PlayStill("red: 99", "X: {piece: Slots, prizes: [Exchange, Bomb]}", "'__br--gyg', 'XXrg--ygy', 'XXrb||gyg'");
    Swap("d3", "c3");  // Nothing to the cover.
    Hammer("a1", 3);   // The cover and two reels.
    // Without the roll-back the next blow would stop the third reel. After it three are needed
    // again: two leave the machine whole, and the third pays Bomb, the second prize in the list.
    // The cover does not come back.
    Tap("e1");
    Hammer("a1", 2);
    game.Step(2 * 60);
    EXPECT_EQ(Count(SlotsListener), 4);

    Hammer("a1");
    game.Step(60);
    Settle();
    EXPECT_EQ(Count(SlotsListener), 0);
    EXPECT_EQ(Count(Bomb), 3);
    EXPECT_EQ(Count(Exchange), 0);
}

TEST_F(Machines, ALightningWaitsForItsBatteriesAndStrikesEachTargetOnce) {
    PlayStill("ChargeLightning: 2, blue: 9",
              "Z: {piece: ChargeLightning, count: 1}, z: ChargeLightningBattery, B: Bottles",
              "'ZZ-------', 'ZZ-BB3---', 'ZZzBB3bg|'");
    // The legend asks for one battery, and until that has come a hit on the lightning takes
    // nothing.
    game.Manager()->DestroyOneGridOneLife(Grid("a1"), Bomb, -1, false);
    EXPECT_EQ(Lives("a1"), 4);

    game.Manager()->DestroyOneGridOneLife(Grid("c1"), Bomb, -1, false);
    game.Manager()->DestroyOneGridOneLife(Grid("a1"), Bomb, -1, false);  // The battery is still in the air.
    game.Step(60);
    // The battery and the blow struck during its flight cost one life together, not two.
    EXPECT_EQ(Lives("a1"), 3);

    Hammer("a1", 3);
    EXPECT_EQ(Goal(ChargeLightning), 1);
    EXPECT_EQ(Count(ChargeLightningListener), 0);
    // Bottles fills four cells and still drops only from 8 to 7, while the two crates are separate
    // pieces and lose one life each. Blue is a goal and is struck; green is not, and stays.
    EXPECT_EQ(Lives("d1"), 7);
    EXPECT_EQ(Piece("f1")->LifeIndex(), 1);
    EXPECT_EQ(Piece("f2")->LifeIndex(), 1);
    EXPECT_EQ(Goal(Match3), 8);
    EXPECT_EQ(TypeAt("h1"), Match2);
}

TEST_F(Machines, TheHeavierJigsawFillsFirstAndFreesItsCells) {
    PlayStill("Jigsaw: 2", "J: [None, Jigsaw], Q: [None, {piece: Jigsaw, weight: 3}], x: JigsawBox",
              "'JJQQxx---', 'JJQQxx--|'");
    // Seven blows complete neither jigsaw. The eighth completes the one at c1, whose weight is 3,
    // and its four cells go, while the one at a1 keeps its own.
    Hammer("e1", 4);
    Hammer("f1", 3);
    EXPECT_EQ(Count(JigsawListener), 8);
    Hammer("f1");
    EXPECT_EQ(Goal(Jigsaw), 1);
    EXPECT_EQ(TypeAt("a1", core::EliminateLayer::Up1), JigsawListener);
    EXPECT_EQ(TypeAt("c1", core::EliminateLayer::Up1), None);
    EXPECT_EQ(Count(JigsawListener), 4);
}

TEST_F(Machines, ACollectorTakesWhatItNeedsBeforeTheGoalAndFreesItsCells) {
    PlayStill("red: 9", "K: [None, {piece: Collector, collects: red, count: 2}]", "'y_br---', 'KKrg--|', 'KKrb--|'");
    // Three reds are matched: two fill the collector and the third goes to the goal, 9 - 1 = 8.
    // The freed cells let the yellow fall from a3 to a1.
    Swap("d3", "c3");
    EXPECT_EQ(Goal(Match1), 8);
    EXPECT_EQ(Count(CollectorPlaceHoder), 0);
    EXPECT_EQ(TypeAt("a1"), Match4);
}

TEST_F(Machines, AFullRocketClearsItsRowAndLeavesAJigsawInItsWay) {
    PlayStill("ObstacleOne: 9, Bottles: 9",
              "R: {piece: CollectRocketRedRight, count: 3}, B: Bottles, J: [None, Jigsaw]",
              "'br-------', 'rg-------', 'rb-------', '11-BB-JJ|', 'RR-BB5JJ3'");
    // The swap lines up three reds in column a, enough to fill the rocket, which then flies along
    // row 1.
    Swap("b5", "a5");
    game.Step(2 * 60);
    Settle();
    EXPECT_EQ(Count(CollectRocketListener), 0);
    EXPECT_EQ(Goal(Bottles), 1);
    // The goal is written as ObstacleOne and read as ObstacleFive, since these crates share one
    // goal. Credit for f1 and i1 means that crates with several lives go outright.
    EXPECT_EQ(Goal(ObstacleFive), 6);  // The two in the row, and one beside the match.
    EXPECT_EQ(Count(JigsawListener), 4);
}

// The launch waits until the rocket is far enough away to be out of sight, and its clip sets the pace.
TEST_F(Machines, EveryLaunchedRocketFliesFarEnoughToEndItsLaunch) {
    const engine::Ref<engine::Node> effect = engine::Instantiate(engine::Templates::Require("ef_crocket"));
    effect->SetActive(true);
    // Fixes the number, so that the loops cannot pass on an effect without rockets.
    ASSERT_EQ(effect->ChildCount(), 20);
    for (int i = 0; i < effect->ChildCount(); ++i) {
        const engine::Ref<engine::Node> rocket = effect->Child(i);
        rocket->SetActive(true);
        core::EliminateAnimator::Play(rocket->GetComponent<engine::Animator>(), "shoot");
    }
    game.Step(3 * 60);
    for (int i = 0; i < effect->ChildCount(); ++i) {
        const engine::Ref<engine::Node> rocket = effect->Child(i);
        // Measured from the rocket's own node to the part of it that the clip carries away.
        EXPECT_GE(glm::distance(rocket->Position(), rocket->Find("rotate/anima")->Position()), 18.0f) << rocket->Name();
    }
}

}  // namespace

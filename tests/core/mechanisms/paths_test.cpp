// The mechanisms that run along a path or spread over a sheet of cells.
//
// Most boards here have no spawners and keep a few upright rockets in columns of their own: a tap on one is a move that
// touches nothing else.

#include <set>

#include "core/board/level_data.h"
#include "core/mechanisms/wind/wind.h"
#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;

class PathsTest : public LevelTest {
protected:
    // The number of moves can be lowered for levels that have to be decided on their last one.
    void PlayStill(std::string_view sketch, int moves = 20) {
        Play(fmt::format("moves: {}\nspawn: none\nslide: false\n{}", moves, sketch));
    }

    /// Taps, and returns as soon as the move has set the belt under `cell` going.
    void TapUntilConveying(Spot rocket, Spot cell) {
        // Steps by hand after the tap, so that the caller gets the board with the belt still
        // running. The limit of 600 frames turns a belt that does not start into a failed check
        // instead of a hang.
        game.Tap(rocket);
        for (int frame = 0; frame < 600 && !Piece(cell)->IsConveying(); ++frame) game.Step();
        ASSERT_TRUE(Piece(cell)->IsConveying());
    }

    bool IsUnderNotes(Spot cell) const { return Grid(cell)->EnableInDisableOut(); }
};

TEST_F(PathsTest, ALoopedBeltMovesOneCellForEachMoveHoweverQuick) {
    PlayStill(R"(
goals: {red: 9}
board: [ig-----, rb-||||]
legend: {i: [yellow, CoverIce1]}
pieces: [{piece: ConveyerBelt, path: a1 b1 b2 a2 a1}]
)");
    // Each piece goes one cell along the path: red from a1 to b1, and yellow from a2 to a1
    // together with its ice.
    Tap("d1");
    EXPECT_EQ(TypeAt("b1"), Match1);
    EXPECT_EQ(TypeAt("a1"), Match4);
    EXPECT_EQ(TypeAt("a1", core::EliminateLayer::Up1), CoverIce1);

    // The next tap comes while the belt is running, and neither step may be lost: red goes from b1
    // to b2 and on to a2.
    TapUntilConveying("e1", "a1");
    Tap("f1");
    EXPECT_EQ(TypeAt("a2"), Match1);
    for (const Spot cell : {"a1", "b1", "b2", "a2"}) {
        EXPECT_FALSE(Piece(cell)->IsConveying());
        // A step cut short must still leave the piece exactly in its cell.
        EXPECT_EQ(Piece(cell)->Position(), Grid(cell)->Position());
    }
}

TEST_F(PathsTest, AnOpenBeltReturnsItsLastPieceToTheStartAndLeavesHoneyBehind) {
    PlayStill(R"(
goals: {red: 9}
board: [rgb-||]
pieces: [{piece: ConveyerBelt, path: a1 c1}, {piece: CoverGrass, at: b1}]
)");
    // This path does not close, so the blue at its end comes back in at a1 while the others move
    // right. The cover at b1 belongs to the cell and does not ride along.
    Tap("e1");
    EXPECT_EQ(TypeAt("a1"), Match3);
    EXPECT_EQ(TypeAt("b1"), Match1);
    EXPECT_EQ(TypeAt("b1", core::EliminateLayer::Up3), CoverGrass);
    // The piece that returned to the start must be back at its full size.
    EXPECT_EQ(Piece("a1")->GetNode()->LocalScale(), engine::Vec3(1));
}

TEST_F(PathsTest, ABeltDeliversToAnExit) {
    PlayStill(R"(
goals: {DoughNut: 2}
board: [dgb-||]
exits: b1
pieces: [{piece: ConveyerBelt, path: a1 c1}]
)");
    Tap("e1");
    EXPECT_EQ(Goal(DoughNut), 1);
}

TEST_F(PathsTest, ABeltThatStepsDuringASwapCarriesTheSwappedPieceAndLeavesTheOtherInItsCell) {
    // The belt runs a1 to c1; a1 is empty, so the step brings nothing into b1. Columns g to i keep a move open.
    PlayStill(R"(
goals: {red: 9}
board: ["-g----gbr", "_rb-||rrg"]
pieces: [{piece: ConveyerBelt, path: a1 c1}]
)");
    // Held by reference, so that the same piece can be followed from cell to cell.
    const engine::Ref<core::EliminateItem> carried = Piece("b1");
    game.Tap(Spot("e1"));
    game.Swap(Spot("b1"), Spot("b2"));
    ASSERT_TRUE(carried->IsSwitching());
    // This move ends the one before it, whose belt step now takes the piece from under the swap.
    game.Tap(Spot("f1"));
    ASSERT_TRUE(carried->IsConveying());
    EXPECT_EQ(Piece("c1"), carried);
    // Nothing came from a1, and the green above has yet to fall.
    EXPECT_EQ(Piece("b1"), nullptr);
    Settle();

    // The swap is void. The second move's step has since taken the red to the start, and the green, which fell to b1,
    // on to the end.
    EXPECT_EQ(game.Moves(), 18);
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(TypeAt("c1"), Match2);
    EXPECT_EQ(TypeAt("b2"), None);
    std::set<const core::EliminateItem*> seen;
    for (const Spot cell : {"a1", "b1", "c1", "b2"}) {
        if (!Piece(cell)) continue;
        // A pointer that is already in the set makes insert report false.
        EXPECT_TRUE(seen.insert(Piece(cell).Get()).second) << "a piece in two cells";
        EXPECT_EQ(Piece(cell)->GetContainGrid(), Grid(cell));
        EXPECT_EQ(Piece(cell)->Position(), Grid(cell)->Position());
    }
}

TEST_F(PathsTest, AMilkConveyerOfFourTakesEightHitsAndCreditsFour) {
    PlayStill(R"(
goals: {MilkConveyer: 9}
board: [..---, ..-||]
pieces: [{piece: MilkConveyer, path: a1 b1 b2 a2 a1}]
)");
    // A box is credited at its second hit. Blows are not moves, so the belt stands still between
    // them and goes on at the tap.
    Hammer("a1");
    EXPECT_EQ(Goal(MilkConveyer), 9);
    Tap("d1");
    Hammer("b1");
    EXPECT_EQ(Goal(MilkConveyer), 8) << "the opened box has moved on";

    // With these, seven hits have been struck and the last box is one short. The emptied boxes
    // keep their cells until it goes too.
    for (const Spot cell : {"a1", "a1", "a2", "a2", "b2"}) Hammer(cell);
    EXPECT_EQ(Count(MilkConveyerListener), 4);
    Hammer("b2");
    EXPECT_EQ(Goal(MilkConveyer), 5);
    EXPECT_EQ(Count(MilkConveyerListener), 0);
}

TEST_F(PathsTest, AnOpenMilkConveyerReturnsItsLastSlotToTheStart) {
    PlayStill(R"(
goals: {MilkConveyer: 9}
board: [...-||]
pieces: [{piece: MilkConveyer, path: a1 c1}]
)");
    Hammer("c1");
    Tap("e1");
    // An untouched box has LifeIndex 2, so the 1 marks the box that was hit at c1 and carried
    // round to a1.
    EXPECT_EQ(Piece("a1")->LifeIndex(), 1);
    EXPECT_EQ(Piece("c1")->LifeIndex(), 2);
}

TEST_F(PathsTest, AMagnetOfFiveTakesThreeHitsAtItsEndsAndCreditsTwo) {
    PlayStill(R"(
goals: {Magnet: 9}
board: [--|----, .....-|]
pieces: [{piece: Magnet, path: a1 e1}]
)");
    Tap("c2");
    EXPECT_EQ(Count(MagnetListener), 5) << "the coil cannot be hit";
    Hammer("a1");
    Hammer("e1");
    EXPECT_EQ(Count(MagnetListener), 3);
    EXPECT_EQ(Goal(Magnet), 9);
    // The blows before this have made b1 an end. A hit on it takes the last three cells together,
    // so five cells need three hits.
    Hammer("b1");
    EXPECT_EQ(Count(MagnetListener), 0);
    EXPECT_EQ(Goal(Magnet), 7);
}

TEST_F(PathsTest, AMagnetHitAtBothEndsAtOnceSnapsOnce) {
    PlayStill(R"(
goals: {Magnet: 9}
board: [.=.--, ...-|]
pieces: [{piece: Magnet, path: a2 a1 c1 c2}]
)");
    // The rocket runs both ways along row 2 and reaches the two ends, a2 and c2, in one move.
    // Three cells are left, and the next hit clears them.
    Tap("b2");
    Hammer("a1");
    EXPECT_EQ(Count(MagnetListener), 0);
    EXPECT_EQ(Goal(Magnet), 7);
}

TEST_F(PathsTest, WindTurnsGravityOnItsInterval) {
    PlayStill(R"(
goals: {red: 9}
board: [___, ___, "|__"]
wind: {blows: up, every: 5}
)");
    // The wind turns every five seconds: after 4 the rocket still lies at a1, after 7 it has risen
    // to a3, and after 12, past the second turn, it is down again.
    game.Step(4 * 60);
    EXPECT_EQ(TypeAt("a1"), Vertical);
    game.Step(3 * 60);
    EXPECT_EQ(TypeAt("a3"), Vertical);
    game.Step(5 * 60);
    EXPECT_EQ(TypeAt("a1"), Vertical);
}

// A wind map may be smaller than the board, and may leave a cell without a way to blow.
TEST_F(PathsTest, WindTurnsOnlyTheCellsThatItsMapGivesAWay) {
    using Direction = core::EliminateDirection;
    PlayStill("goals: {red: 9}\nboard: [rgb, gbr]");
    const core::GridTable& grids = *game.Manager()->GetCurrentGrids();
    // The map has two entries for a board of three by two: a1 gets Up and b1 gets None, while the
    // cells beyond the map keep the direction they had.
    core::EliminateWindData wind{.existWind = true, .H0 = {{{Direction::Up, Direction::None}}}};

    const engine::Ref<engine::Node> root = engine::Node::Create("wind");
    const auto blower = root->AddComponent<core::EliminateWind>();
    blower->InitialWind(wind, {}, grids, game.Manager(), root);
    ASSERT_TRUE(blower->WindChangeDirection(grids));
    EXPECT_EQ(Grid("a1")->GetCurrentDirection(), Direction::Up);
    EXPECT_EQ(Grid("b1")->GetCurrentDirection(), Direction::None);
    for (const Spot kept : {"c1", "a2", "b2", "c2"}) EXPECT_EQ(Grid(kept)->GetCurrentDirection(), Direction::Down);

    // The second change takes back the first.
    ASSERT_TRUE(blower->WindChangeDirection(grids));
    for (const Spot cell : {"a1", "b1", "c1", "a2"}) EXPECT_EQ(Grid(cell)->GetCurrentDirection(), Direction::Down);
}

TEST_F(PathsTest, AGrassGeneratorDrawsEachBandInOnceForABlastAndFinallyThrowsGrass) {
    PlayStill(R"(
goals: {Grass: 9}
board: [=....-|]
pieces: [{piece: GrassGenerator, at: d1, left: b1, right: e1}]
)");
    // The blast passes over the left band, the pot and the right band. The left draws in by one
    // cell, from b1, and the right not at all.
    Tap("a1");
    EXPECT_EQ(TypeAt("b1"), None);
    EXPECT_EQ(TypeAt("c1"), GrassGeneratorListener);
    EXPECT_EQ(TypeAt("e1"), GrassGeneratorListener) << "the blast had already hit the pot";
    Hammer("d1");
    EXPECT_EQ(TypeAt("c1"), None);
    Hammer("e1");
    EXPECT_EQ(Count(GrassGeneratorListener), 0);
    game.Step(60);  // The grass counts as it lands, and then grows.
    EXPECT_EQ(Count(Grass), 3);
    EXPECT_EQ(Goal(Grass), 6);
}

TEST_F(PathsTest, PhonographsGrowAfterEachMoveUnlessOneWasHit) {
    PlayStill(R"(
goals: {red: 9}
board: [.rgb-----, -|-------, ---------, ---------, gb.--||||]
gaps: closed
pieces: [{piece: Phonograph, at: a5, path: b5}, {piece: PhonographLeft, at: c1}]
)");
    EXPECT_TRUE(IsUnderNotes("b5"));
    // A move without a hit lets both rows of notes grow by a cell: one to the right into c5, the
    // other to the left into b1.
    Tap("f1");
    EXPECT_TRUE(IsUnderNotes("c5"));
    EXPECT_TRUE(IsUnderNotes("b1"));
    // This rocket's column holds b5 and b1, which are under notes, but neither phonograph. The
    // notes go nonetheless, c5 included, and none grow in this move.
    Tap("b4");
    for (const Spot cell : {"b5", "c5", "d5", "a1", "b1"}) EXPECT_FALSE(IsUnderNotes(cell));
}

TEST_F(PathsTest, APhonographHitInOneLevelDoesNotSilenceTheNext) {
    constexpr auto kLevel = R"(
goals: {red: 9}
board: [.rgb-||]
pieces: [{piece: Phonograph, at: a1, path: b1}]
)";
    PlayStill(kLevel);
    // No move follows this hit before the level is replaced, and the new level must not inherit
    // it: its first tap has to carry the notes on to c1.
    Hammer("a1");
    EXPECT_FALSE(IsUnderNotes("b1"));
    PlayStill(kLevel);
    Tap("f1");
    EXPECT_TRUE(IsUnderNotes("c1"));
}

TEST_F(PathsTest, ATrainWalksOneCellForEachHitAndCountsAtTheEnd) {
    PlayStill(R"(
goals: {Train: 9}
board: [.----, ...-|]
pieces: [{piece: Train, path: a2 a1 c1}]
)");
    Hammer("a2");
    EXPECT_EQ(TypeAt("a1"), Train);
    EXPECT_EQ(TypeAt("a2"), None);
    // A hit on the track ahead moves the train just as one on the train does. The path has four
    // cells, and the third hit takes the train off its end.
    Hammer("c1");
    EXPECT_EQ(TypeAt("b1"), Train);
    EXPECT_EQ(Count(TrainPathListener), 1);
    Hammer("b1");
    EXPECT_EQ(Count(Train) + Count(TrainPathListener), 0);
    EXPECT_EQ(Goal(Train), 8);
}

TEST_F(PathsTest, ATapOnAWalkingTrainDoesNotLetTheBoardRestBeforeItArrives) {
    // The rocket over c1 hits the track, and the train sets off from a2.
    PlayStill(R"(
goals: {Train: 9}
board: [.-|-, ...-]
pieces: [{piece: Train, path: a2 a1 c1}]
)");
    game.Tap(Spot("c2"));
    while (TypeAt("a1") != Train) game.Step();
    // The cell holds the train before the train has arrived, so arrival is judged by position.
    // Until then the board must not offer the next move.
    const engine::Ref<core::EliminateItem> train = Piece("a1");
    game.Tap(Spot("a1"));
    for (int frame = 0; train->Position() != Grid("a1")->Position(); ++frame) {
        ASSERT_LT(frame, 120) << "the train never arrived";
        ASSERT_FALSE(game.Manager()->IsAwaitingMove()) << "at frame " << frame << " of the step";
        game.Step();
    }
    Settle();
}

TEST_F(PathsTest, ALinkerCountsEachCupAndStaysUntilTheLast) {
    PlayStill(R"(
goals: {Linker: 9}
legend: {N: Linker}
board: [N----, NN=-|]
)");
    // The rocket hits a1 and b1, two of the three cups. Their cells stay taken until a2 is hit as
    // well.
    Tap("c1");
    EXPECT_EQ(Goal(Linker), 7);
    EXPECT_EQ(Count(LinkListener2), 3);
    Hammer("a2");
    EXPECT_EQ(Goal(Linker), 6);
    EXPECT_EQ(Count(LinkListener2), 0);
}

TEST_F(PathsTest, OneBrokenWaferCellBurstsTheRest) {
    PlayStill(R"(
goals: {WaferBiscuits: 9}
legend: {W: WaferBiscuits}
board: [W------, WWW-W-|]
)");
    // Cells keep their own damage: one hit each on a1 and b1 breaks neither. The second on b1
    // bursts the four joined cells, 9 - 4 = 5.
    Hammer("a1");
    Hammer("b1");
    EXPECT_EQ(Goal(WaferBiscuits), 9);
    Hammer("b1");
    EXPECT_EQ(Goal(WaferBiscuits), 5);
    EXPECT_EQ(Count(WaferBiscuitsListener), 1) << "the other wafer stays";
}

TEST_F(PathsTest, ACandyStripeIsEatenFromItsFarEndAndCountsOnce) {
    for (const auto& [stripe, goal] : {std::pair{"Soft", CandyStripeSoft}, {"Hard", CandyStripeHard}}) {
        SCOPED_TRACE(stripe);
        PlayStill(
            fmt::format("goals: {{CandyStripe{0}: 9}}\nlegend: {{S: CandyStripe{0}Right}}\nboard: [SSS-|]", stripe));
        // The blow lands at a1, but it is c1, the far end, that goes.
        Hammer("a1");
        EXPECT_EQ(TypeAt("c1"), None);
        EXPECT_EQ(Goal(goal), 9);
        Hammer("b1");
        EXPECT_EQ(TypeAt("a1"), None);
        EXPECT_EQ(Goal(goal), 8);
    }
}

TEST_F(PathsTest, AGoalThatIsSlowToArriveStillWinsOnTheLastMove) {
    // In each level the one move sets off something that takes time to finish. In the last, the
    // rocket at a1 sets off the five beside it, each under a cell of the stripe.
    for (const char* sketch : {
             "goals: {Train: 1}\nboard: [=..]\npieces: [{piece: Train, path: b1 c1}]",
             "goals: {Magnet: 2}\nboard: [=...]\npieces: [{piece: Magnet, path: b1 d1}]",
             "goals: {Grass: 1}\nboard: [=..]\npieces: [{piece: GrassGenerator, at: b1, right: c1}]",
             "goals: {CandyStripeHard: 1}\nlegend: {S: CandyStripeHardRight}\nboard: [SSSSSS, =|||||]",
         }) {
        SCOPED_TRACE(sketch);
        PlayStill(sketch, 1);
        Tap("a1");
        // The level must not be given up while the credit is still on its way.
        EXPECT_FALSE(game.Lost());
        EXPECT_TRUE(game.Won());
    }
}

TEST_F(PathsTest, MixedMechanismsAlwaysComeToRest) {
    Play(R"(
moves: 20
goals: {red: 999}
board: [......., ...v..., ......., ......., "|+*@=|*"]
wind: {blows: left, every: 4}
portals: {from: a3, to: g2}
pieces: [{piece: ConveyerBelt, path: a3 g3}]
)");
    for (int move = 0; move < 7; ++move) {
        for (const tools::PieceState& piece : game.Pieces()) {
            if (!core::IsBetween(piece.type, Missle, Exchange)) continue;
            Tap({piece.h, piece.w});
            // The list shows the board as it was before the tap, so the next round takes a fresh
            // one.
            break;
        }
    }
    // A round that finds no such piece passes without a tap, so this makes sure that some move was
    // made.
    EXPECT_LT(game.Moves(), 20);
}

}  // namespace

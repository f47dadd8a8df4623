// How pieces fall into the cells that a move empties, and how the in-level tutorial leads the first play.

#include <cmath>

#include "support/level_test.h"

namespace {

using enum core::EliminateItemType;

/// The boards keep an upright rocket in a column of its own, so that there is always a move and no reshuffle.
class PlayTest : public LevelTest {
protected:
    void PlayStill(std::string_view sketch) {
        Play(fmt::format("moves: 15\ngoals: {{red: 99}}\nspawn: none\n{}", sketch));
    }
};

// The middle piece of a plain board goes, and the piece upstream of it takes its place.
TEST_F(PlayTest, EachGravityFillsFromUpstream) {
    const struct {
        const char* gravity;
        ItemType arrives;
    } kGravities[] = {{"down", Match2}, {"up", Match3}, {"left", Match6}, {"right", Match1}};
    for (const auto& [gravity, arrives] : kGravities) {
        SCOPED_TRACE(gravity);
        PlayStill(fmt::format("slide: false\ngravity: {}\nboard: [ygb-|, rpo--, gby--]", gravity));
        Hammer("b2");
        EXPECT_EQ(TypeAt("b2"), arrives);
    }
}

TEST_F(PlayTest, APortalPassesPiecesOnToAnotherGravity) {
    PlayStill("slide: false\nboard: [rb-|, gy--]\ngravity: |\n  v ^ - v\n  v ^ - v\nportals: {from: a1, to: b1}");
    Hammer("b2");
    EXPECT_EQ(TypeAt("b2"), Match4);
    EXPECT_EQ(TypeAt("b1"), Match2);
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(TypeAt("a2"), None);
}

TEST_F(PlayTest, AStraightFallComesBeforeASlantedOne) {
    PlayStill("board: [rgb-|, y_p--, 5o5--]");
    EXPECT_EQ(TypeAt("b2"), Match2);
    EXPECT_EQ(TypeAt("a3"), Match1);
    EXPECT_EQ(TypeAt("c3"), Match3);

    // With nothing straight above, a slanted piece comes down.
    PlayStill("board: [r5b-|, y_p--, 5o5--]");
    EXPECT_NE(TypeAt("b2"), None);
    EXPECT_TRUE(TypeAt("a3") == None || TypeAt("c3") == None);
}

TEST_F(PlayTest, ACellWalledOffFromItsSpawnerIsFedByItsNeighbours) {
    Play("moves: 15\ngoals: {ObstacleFive: 1}\ncolours: [blue]\nslide: false\nboard: [rg5-|]\nwalls: {above: a1}");
    Hammer("a1");
    EXPECT_EQ(TypeAt("a1"), Match3);
}

// A belt that moves while a penguin is half-way through a portal takes it whole, and the whole of it comes to rest.
TEST_F(PlayTest, ABeltThatTakesAPenguinInAPortalEndsTheFallOfAllItsParts) {
    PlayStill(R"(
legend: {P: Penguin}
board: [PP-------, PP-------, 11-------, ----__---, ----11---, ----__--|]
portals: {from: a5 b5, to: e2 f2}
pieces: [{piece: ConveyerBelt, path: e2 f2}]
)");
    Hammer("e2");
    EXPECT_EQ(TypeAt("a5"), PenguinListener) << "it waits for the other exit";
    game.Choose(core::PropType::Hammer);
    game.Tap(Spot("f2"));

    bool conveyed = false;
    for (int frame = 0; frame < 600 && !conveyed; ++frame) {
        game.Step();
        const auto part = Piece("e2");
        if (!part || part->GetItemType() != PenguinListener) continue;
        if (std::abs(part->Position().x - Grid("e2")->Position().x) < 0.5f) continue;
        conveyed = game.Manager()->GetCurrentPage()->Convey();
    }
    ASSERT_TRUE(conveyed) << "the penguin never passed the portal";
    Settle();
    EXPECT_EQ(Count(PenguinListener), 4);
    for (const tools::PieceState& part : game.Pieces()) {
        if (part.type != PenguinListener) continue;
        const auto piece = Piece({part.h, part.w});
        EXPECT_FALSE(piece->IsConveying());
        EXPECT_EQ(piece->Position(), Grid({part.h, part.w})->Position());
    }
}

TEST_F(PlayTest, TheTutorialAllowsOnlyItsOwnMoveAndOnlyOnTheFirstPlay) {
    core::List<int> finished;
    core::Eliminate::Instance().AddOnTutoralFinishEvent(game.Bind([&](int step) { finished.push_back(step); }));
    Play(kTaughtSketch);
    EXPECT_TRUE(game.Manager()->ShouldTutoral());
    Swap("e3", "e4");
    EXPECT_EQ(game.Moves(), 15) << "another move is refused";
    EXPECT_EQ(TypeAt("e3"), Match3);

    Swap("c3", "c2");
    EXPECT_EQ(game.Moves(), 14);
    EXPECT_EQ(finished, core::List<int>{0}) << "the host hears of the step when it shows";
    EXPECT_FALSE(game.Manager()->ShouldTutoral());

    ASSERT_EQ(game.Show(tools::LevelChoice::FromSketch(kTaughtSketch), 2), core::LoadingState::OK);
    Settle();
    EXPECT_FALSE(game.Manager()->ShouldTutoral());
    Swap("e3", "e4");
    EXPECT_EQ(game.Moves(), 14);
}

}  // namespace

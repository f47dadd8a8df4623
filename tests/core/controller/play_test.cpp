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

// A slide may only take a cell that nothing will fill straight, and of two pieces that could slide into one, the one
// served first (from the top, then from the left) takes it.
TEST_F(PlayTest, ASlideTakesOnlyACellThatNothingFillsStraight) {
    const struct {
        const char* sketch;
        ItemType left, below;
    } kCases[] = {
        {"", None, Match1},
        {"spawners: [{at: b1, pieces: [blue]}]\n", Match1, Match3},
    };
    for (const auto& [spawners, left, below] : kCases) {
        SCOPED_TRACE(spawners);
        PlayStill(fmt::format("{}board: [r5g|, 5_5-]", spawners));
        EXPECT_EQ(TypeAt("a2"), left);
        EXPECT_EQ(TypeAt("b1"), below);
        EXPECT_EQ(TypeAt("c2"), Match2);
    }
}

// The cell is kept for what its spawner gives, even while it has nothing to give: the piece stays where it is.
TEST_F(PlayTest, APortalPassesNothingToACellThatASpawnerFeeds) {
    PlayStill(R"(
slide: false
spawners: [{at: c2, pieces: {blue: {atMost: 0}}}]
board: [r-_-|, _-_--]
portals: {from: a1, to: c2}
)");
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(TypeAt("c2"), None);
    EXPECT_EQ(TypeAt("c1"), None);
}

// From rest a piece gains the same speed every frame, and a slanted step, which is longer, is covered as fast.
TEST_F(PlayTest, AFallSpeedsUpEveryFrameAndASlantedStepTakesAsLongAsAStraightOne) {
    constexpr float kFrame = 1.0f / 60, kStartSpeed = 4.33f, kSpeedUp = 0.67f;
    const struct {
        const char* sketch;
        Spot emptied, from, to;
        float scale;
    } kCases[] = {
        {"slide: false\nboard: [r-|, g--, b--]", "a1", "a3", "a2", 1},
        {"board: [r5-|, 5g--]", "b1", "a2", "b1", 1.41421f},
    };
    for (const auto& [sketch, emptied, from, to, scale] : kCases) {
        SCOPED_TRACE(sketch);
        PlayStill(sketch);
        const auto piece = Piece(from);
        game.Choose(core::PropType::Hammer);
        game.Tap(emptied);

        core::List<core::Vec3> shown{Grid(from)->Position()};
        for (int frame = 0; frame < 120 && (shown.Count() == 1 || piece->IsFalling()); ++frame) {
            if (piece->IsFalling()) shown.push_back(piece->Position());
            game.Step();
        }
        ASSERT_EQ(shown.Count(), 1 + 7) << "it glides for seven frames and lands in the eighth";
        for (int i = 1; i < shown.Count(); ++i) {
            const float speed = kStartSpeed + kSpeedUp * static_cast<float>(i - 1);
            EXPECT_NEAR(glm::distance(shown[i - 1], shown[i]), speed * scale * kFrame, 1e-4f) << "frame " << i;
        }
        EXPECT_EQ(piece->Position(), Grid(to)->Position());
        EXPECT_EQ(piece->parentGrid, Grid(to));
    }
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

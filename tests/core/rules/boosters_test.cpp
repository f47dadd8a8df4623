// Boosters, the special pieces that come from outside the board, and the bonus phase after a win.

#include "core/presentation/gaming_ui.h"
#include "core/presentation/particle.h"
#include "engine/host/device.h"
#include "rules_test.h"

namespace {

using enum core::EliminateItemType;
using core::EliminateLayer;

class Boosters : public RulesTest {
protected:
    // Adds up the running totals of pieces made, not those on the board, so a piece that has
    // already gone off still counts.
    int SpecialsMade() const {
        int made = 0;
        for (const ItemType type : {Missle, Vertical, Horizon, Bomb, Exchange}) {
            made += game.Manager()->syntheticCounter.GetCount(type);
        }
        return made;
    }
};

TEST_F(Boosters, TheHammerIsRefusedOnADoughnutAndOnNothing) {
    // Rows are written from the top down, so the doughnut is at a3, the gap at b3 and a plain red
    // at c3.
    PlayStill("'d_r', 'gbg', 'rg|'");
    EXPECT_FALSE(React().CanHammerHit(Grid("a3")));
    EXPECT_FALSE(React().CanHammerHit(Grid("b3")));
    EXPECT_TRUE(React().CanHammerHit(Grid("c3")));
}

TEST_F(Boosters, PreLevelBoostersLandAFifthOfASecondApartColourBallFirst) {
    PlayStill(Diagonals(5, 5, {{"a1", '|'}}));
    // Match1 is an ordinary colour, not a booster, so sorting drops it and four of the five types
    // remain.
    const core::List<ItemType> order =
        core::EliminateReact::SortPrePropTypes({Missle, Bomb, Vertical, Exchange, Match1});
    ASSERT_EQ(order, (core::List<ItemType>{Exchange, Bomb, Vertical, Missle}));

    const std::vector<Spot> cells{"b2", "c3", "d4", "e5"};
    React().Start(React().SetPreProps({Grid("b2"), Grid("c3"), Grid("d4"), Grid("e5")}, order, false));
    std::vector<int> landings;
    // Watches one cell at a time, in the expected order, and notes the frame in which its piece
    // appears. Sixty frames leave room after the last landing, due near frame 48.
    for (int frame = 1; frame <= 60 && landings.size() < cells.size(); ++frame) {
        game.Step();
        if (TypeAt(cells[landings.size()]) == order[landings.size()]) landings.push_back(frame);
    }
    ASSERT_EQ(landings.size(), cells.size());
    // A fifth of a second is 12 frames, so landings are due near 12, 24, 36 and 48, with one frame
    // of tolerance.
    for (size_t i = 0; i < landings.size(); ++i) EXPECT_NEAR(landings[i], 12 * (i + 1), 1) << i;
    EXPECT_EQ(SpecialsMade(), 4);
}

struct Prompt {
    const char* name;
    const char* board;
    const char* goals;
    // No value means that no single action would finish the level. None is a real answer: a move
    // on the board does it without a booster, as when the ball takes all three reds.
    std::optional<core::UIPropType> answer;
};

// The colour ball is swapped with a red; a cross through the ball would take the commoner green.
const Prompt kPrompts[] = {
    {"one box left", "'rgb1g', 'gbrgb', 'rgbr|'", "{ObstacleFive: 1}", core::UIPropType::Hammer},
    {"two boxes in a row", "'1gbr1', 'gbrgb', 'rgbr|'", "{ObstacleFive: 2}", core::UIPropType::Horizon},
    {"reds apart", "'rgbgg', 'gbrgb', 'ggb@r'", "{red: 3}", core::UIPropType::None},
    {"stout boxes apart", "'2gbrg', 'gbrgb', 'rgbr2'", "{ObstacleFive: 2}", std::nullopt},
};

TEST_F(Boosters, ThePromptKnowsWhenOneActionWouldFinishTheLevel) {
    for (const Prompt& prompt : kPrompts) {
        SCOPED_TRACE(prompt.name);
        ShowStill(prompt.board, "", prompt.goals);
        EXPECT_EQ(React().ExistSomeReactionClearAllTarget(game.Manager()->gamingUI, true), prompt.answer);
    }
}

TEST_F(Boosters, AfterAWinTheMovesLeftBecomeSpecialPiecesAndGoOff) {
    Play("moves: 5\nspawn: none\nslide: false\ngaps: closed\ngoals: {red: 3}\nboard: ['gbrg', 'rrgb']");
    // Brings the red down to complete three in the bottom row, which meets the goal. A row of
    // three leaves no special piece, so those counted below all come from the bonus phase.
    Swap("c2", "c1");
    EXPECT_TRUE(game.Won());
    // Five moves less the winning swap leave four, each of which becomes one piece.
    EXPECT_EQ(SpecialsMade(), 4);
    EXPECT_EQ(game.Manager()->GetInteractionCountDown(), 0);
    EXPECT_EQ(Count(Missle) + Count(Vertical) + Count(Horizon) + Count(Bomb), 0);
}

TEST_F(Boosters, ATapThatSkipsTheBonusPhasePlacesNothingMore) {
    Play("moves: 15\nspawn: none\nslide: false\ngaps: closed\ngoals: {red: 3}\nboard: ['gbrg', 'rrgb']");
    game.Swap(Spot("c2"), Spot("c1"));
    core::EliminateManager& manager = *game.Manager();
    for (int frame = 0; frame < 1200 && !manager.isWinBonusTimeEnd; ++frame) {
        game.Step();
        // Tapping starts once the first bonus piece exists, so the phase is cut short midway and
        // not before it begins.
        if (SpecialsMade() > 0 && frame % 10 == 0) game.Tap(Spot("a2"));
    }
    ASSERT_TRUE(manager.isWinBonusTimeEnd);
    const int made = SpecialsMade();
    // Fourteen moves were left after the swap, so an unskipped phase could have made that many
    // pieces.
    EXPECT_LT(made, 14);
    // Gives any placement still pending time to show itself before the total is compared again.
    game.Step(600);
    EXPECT_EQ(SpecialsMade(), made);
}

TEST_F(Boosters, TheBonusPhaseOfAFourColourLevelBringsNoOtherColour) {
    Play("moves: 12\ncolours: 4\ngoals: {red: 3}\nboard: ['gbrgy', 'rrgby', 'bygyb']");
    game.Swap(Spot("c3"), Spot("c2"));
    core::EliminateManager& manager = *game.Manager();
    for (int frame = 0; frame < 3600 && !(manager.isWin && manager.isWinBonusTimeEnd); ++frame) {
        game.Step();
        // Checked after every step, because a piece of a wrong colour could be cleared again
        // before the phase ends.
        ASSERT_EQ(Count(Match5) + Count(Match6), 0) << "frame " << frame;
    }
    EXPECT_TRUE(manager.isWinBonusTimeEnd);
    // Shows that the phase did lay pieces, without which the colour check would prove little.
    EXPECT_GE(SpecialsMade(), 5);
}

TEST_F(Boosters, MovesThatFindNoCellAreDroppedSoThatTheBonusPhaseEnds) {
    PlayStill(Diagonals(3, 3, {{"a1", '|'}}));
    game.Manager()->gamingUI->SetInteractionCountDown(3);
    // An empty list of cells leaves the three moves nowhere to go. The countdown must reach zero
    // at once, before any frame is stepped.
    React().SetInteractionToProps({});
    EXPECT_EQ(game.Manager()->GetInteractionCountDown(), 0);
    game.Step(120);
    EXPECT_EQ(SpecialsMade(), 0);
}

TEST_F(Boosters, EachCoinThatALeftoverSpecialPieceWouldHitIsCountedOnce) {
    // The coin at c3 lies in the way of a line and a bomb, the one at d2 in that of the bomb, and the one at a5 in that
    // of nothing but a colour ball.
    ShowStill("'$@grb', 'gbrgb', 'r=$g|', 'gbr$b', 'rg*gb'");
    // The line finds c3, and the bomb finds c3 again as well as d2: three hits on two coins. The
    // colour ball's reach is left out, so a5 adds nothing.
    EXPECT_EQ(React().PropCoveredCoinCount(), 2);
}

/// The highest and lowest positions that a child of an effect reaches before the effect is done.
struct Reach {
    // The bounds start inverted so that the first position seen replaces both. If the hook is
    // never active they stay so, and a comparison with the edge of the board fails.
    engine::Vec2 low{std::numeric_limits<float>::max()};
    engine::Vec2 high{std::numeric_limits<float>::lowest()};
};

// Steps the game itself until the effect goes inactive, or for 600 frames at most, so the effect
// has been played out when this returns.
Reach Follow(engine::Ref<engine::Node> effect, engine::Ref<engine::Node> hook) {
    Reach reach;
    for (int frame = 0; frame < 600 && effect->ActiveInHierarchy(); ++frame, tools::Game::Step()) {
        // The loop header still steps the game after this, so a hook that appears late is picked
        // up once it becomes active.
        if (!hook->ActiveInHierarchy()) continue;
        reach.low = glm::min(reach.low, engine::Vec2(hook->Position()));
        reach.high = glm::max(reach.high, engine::Vec2(hook->Position()));
    }
    return reach;
}

// One arm of the cross effect: the number ends the name of its node, and the two flags give the
// axis and the direction in which it must leave the board.
struct Arm {
    int number;
    Spot start;
    bool alongY;
    bool forwards;
};

// Each arm starts in the corner that is furthest from the edge that it must pass.
const Arm kArms[] = {{1, "a1", true, true}, {2, "a1", false, true}, {3, "i12", true, false}, {4, "i12", false, false}};

TEST_F(Boosters, TheSweepsOfTheBoostersLeaveTheBoard) {
    PlayStill(Diagonals(12, 9, {{"e5", '|'}}));
    const engine::Vec2 corner = Grid("a1")->Position();
    const engine::Vec2 farCorner = Grid("i12")->Position();
    core::EliminateManager& manager = *game.Manager();

    // The column sweep, whose cannon stands below the board.
    const auto cannon = manager.ShowBaseParticle("ef_uip_cannon", {corner.x, corner.y - 1.216f, 0});
    ASSERT_TRUE(cannon && cannon->uiPropMoveHook);
    EXPECT_GT(Follow(cannon->GetNode(), cannon->uiPropMoveHook).high.y, farCorner.y);

    for (const Arm& arm : kArms) {
        SCOPED_TRACE(arm.number);
        // Each arm needs a fresh effect, since following one arm runs the whole effect to its end.
        const auto cross = manager.ShowBaseParticle("ef_sledgehammer", Grid(arm.start)->Position());
        ASSERT_TRUE(cross);
        const auto hook = cross->GetNode()->FindDescendant(fmt::format("shuxiao_{}", arm.number));
        ASSERT_TRUE(hook);
        const Reach reach = Follow(cross->GetNode(), hook);
        // A forward arm must pass the far corner and a backward one the near corner. Arm 3, for
        // instance, starts at i12 and must get below the y of a1.
        if (arm.forwards) {
            EXPECT_GT(arm.alongY ? reach.high.y : reach.high.x, arm.alongY ? farCorner.y : farCorner.x);
        } else {
            EXPECT_LT(arm.alongY ? reach.low.y : reach.low.x, arm.alongY ? corner.y : corner.x);
        }
    }
}

struct Window {
    const char* name;
    engine::Vec2 size;
};

const Window kWindows[] = {
    {"9:16", {540, 960}}, {"9:20", {540, 1200}},         {"3:4", {768, 1024}},
    {"16:9", {1920, 1080}}, {"21:9", {2560, 1080}}, {"32:9", {3840, 1080}},
};

TEST_F(Boosters, TheRowSweepStrikesEachCellAsItsBroomPassesItOnEveryWindow) {
    for (const Window& window : kWindows) {
        SCOPED_TRACE(window.name);
        // The size is set before the board is built and the sweep starts, so both run under the
        // window being tested.
        engine::Screen::SetSize(window.size);
        PlayStill("'111111111', '|11111111'");
        int completions = 0;
        React().Start(React().UILineReaction(Grid("a2"), true, Counter(completions)));

        // A broom that stops short leaves the rest of the row to be struck at once.
        std::vector<int> struckAt(9, -1);
        // The cells are examined after each step, including the one that completes the sweep, so a
        // strike in that last frame is still recorded.
        for (int frame = 0; frame < 600 && completions == 0; ++frame) {
            game.Step();
            for (int w = 0; w < 9; ++w) {
                // Spot takes the row first and counts from zero, so row 1 here is the row of a2.
                const auto box = Piece(Spot(1, w));
                // Keeps the first frame in which the box is dying or already gone; later frames
                // must not overwrite it.
                if (struckAt[w] < 0 && (!box || box->IsDying())) struckAt[w] = frame;
            }
        }
        EXPECT_EQ(completions, 1);
        // The strict comparison rejects two neighbours struck in the same frame, and also a later
        // cell never struck, which still holds -1.
        for (int w = 1; w < 9; ++w) EXPECT_GT(struckAt[w], struckAt[w - 1]) << "column " << w;
    }
}

TEST_F(Boosters, AColourBallsShotStaysUntilItIsGivenBack) {
    PlayStill(Diagonals(5, 5, {{"a1", '|'}}));
    const auto shot = game.Manager()->ShowBaseParticle("ef_ex_shoot1", Grid("c3")->Position());
    ASSERT_TRUE(shot);
    // Sixty frames are a full second, after which the shot must still be active because nothing
    // here has given it back.
    game.Step(60);
    EXPECT_TRUE(shot->GetNode()->ActiveInHierarchy());
}

}  // namespace

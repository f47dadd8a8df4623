// Special pieces going off, alone and in pairs: what each strikes, and that each says once that it is done.

#include "rules_test.h"

namespace {

using enum core::EliminateItemType;

class Reactions : public RulesTest {};

struct Firing {
    const char* name;
    char piece;
    char partner;  ///< Blank for a piece set off alone.
};

// A lone piece stands on e3; a partner goes on e4, directly above it.
const Firing kFirings[] = {
    {"missile", '+', ' '},
    {"vertical line", '|', ' '},
    {"horizontal line", '=', ' '},
    {"bomb", '*', ' '},
    {"colour ball", '@', ' '},
    {"three missiles", '+', '+'},
    {"missile and line", '+', '|'},
    {"missile and row", '+', '='},
    {"missile and bomb", '+', '*'},
    {"missile and ball", '+', '@'},
    {"cross", '|', '='},
    {"two columns", '|', '|'},
    {"line and bomb", '=', '*'},
    {"line and ball", '|', '@'},
    {"two bombs", '*', '*'},
    {"bomb and ball", '*', '@'},
    {"two balls", '@', '@'},
};

TEST_F(Reactions, EverySpecialPieceAndEveryPairCompletesOnce) {
    for (const Firing& firing : kFirings) {
        SCOPED_TRACE(firing.name);
        if (firing.partner == ' ') {
            PlayStill(Diagonals(7, 9, {{"e3", firing.piece}}));
            // Fire runs 120 frames past the settled board, so a missing completion shows as 0 and
            // a repeated one as 2.
            EXPECT_EQ(Fire("e3"), 1);
        } else {
            PlayStill(Diagonals(7, 9, {{"e3", firing.piece}, {"e4", firing.partner}}));
            EXPECT_EQ(Fire("e3", Spot("e4")), 1);
        }
    }
}

TEST_F(Reactions, ASwapEndsOneFrameAfterItHasArrived) {
    PlayStill("'rgb', 'gbr', 'br|'");
    const auto moving = Piece("a1");
    int completions = 0;
    const engine::RoutineHandle swap =
        React().Start(React().SwitchTween(Grid("a1"), Grid("b1"), false, -1, false, Counter(completions)));
    int frames = 0;
    // The limit of 60 frames ends the loop if the callback does not come; the expected 0.2 s is 12
    // frames at 60 a second.
    for (; frames < 60 && completions == 0; ++frames) {
        EXPECT_TRUE(swap.IsRunning());
        game.Step();
    }
    EXPECT_NEAR(frames, 12, 1);  // 0.2 s
    EXPECT_EQ(moving->GetNode()->Position(), Grid("b1")->Position());
    // The callback comes from inside the routine, which takes one more frame to finish, so a
    // waiter on the handle goes on a frame later than one on the callback.
    EXPECT_TRUE(swap.IsRunning());
    game.Step();
    EXPECT_FALSE(swap.IsRunning());
    EXPECT_EQ(completions, 1);
}

TEST_F(Reactions, ALineCrossesHolesAndEndsOnAStopper) {
    PlayStill("'=r-rGrr', 'gbgb-b|'", "legend: {G: GemStone2}");
    // From a2 the line clears b2, passes the hole at c2, clears d2 and ends on the G at e2, so f2
    // and g2 keep their pieces.
    Tap("a2");
    EXPECT_EQ(TypeAt("b2"), None);
    EXPECT_EQ(TypeAt("d2"), None);
    ASSERT_TRUE(Piece("e2"));
    EXPECT_EQ(Piece("e2")->lifeIndex, 0);
    EXPECT_EQ(TypeAt("f2"), Match1);
    EXPECT_EQ(TypeAt("g2"), Match1);
}

/// A board of single-life boxes with a spare line piece in its bottom left corner, which stays out of reach.
std::string Boxes(int rows, std::initializer_list<std::pair<Spot, char>> marks) {
    std::vector<std::string> picture(rows, std::string(9, '1'));
    // Set before the marks, so that a mark on a1 can replace the spare piece.
    picture.back()[0] = '|';
    // Spots count rows from the bottom, the picture from the top: on 9 rows e7 has h = 6 and lands
    // in picture[2].
    for (const auto& [cell, mark] : marks) picture[rows - 1 - cell.h][cell.w] = mark;
    std::string board;
    for (const std::string& row : picture) board += fmt::format("{}'{}'", board.empty() ? "" : ", ", row);
    return board;
}

TEST_F(Reactions, ABombCoversFiveByFiveAndTwoBombsNineByNine) {
    PlayStill(Boxes(9, {{"e5", '*'}}));
    Tap("e5");
    // Around e5 the boxes with h and w from 2 to 6 go. Cell (0, 0) is left out as well, because it
    // holds the spare line piece and no box.
    EXPECT_EQ(CellsOf(ObstacleOne), AllBut(9, 9, [](int h, int w) {
                  return (h == 0 && w == 0) || (std::abs(h - 4) <= 2 && std::abs(w - 4) <= 2);
              }));

    PlayStill(Boxes(12, {{"e6", '*'}, {"e7", '*'}}));
    Swap("e7", "e6");
    // Nine columns are the whole width, so only the row is tested. The centre is captured by value
    // because the returned predicate outlives this call.
    const auto cleared = [](int centre) {
        return [centre](int h, int w) { return (h == 0 && w == 0) || std::abs(h - centre) <= 4; };
    };
    const auto left = CellsOf(ObstacleOne);
    // Either bomb may be the centre: around e6 rows h = 1 to 9 go, around e7 rows 2 to 10. Twelve
    // rows leave boxes at both ends in either case.
    EXPECT_TRUE(left == AllBut(12, 9, cleared(5)) || left == AllBut(12, 9, cleared(6)));
}

struct LineBombAt {
    const char* name;
    int rows;
    Spot line, bomb;
    Spot centre;  ///< Where its rows and columns cross: moved inwards at an edge.
    Spot spare;   ///< The spare line piece, out of reach.
};

// The centre keeps one cell between itself and the edge, so that three whole rows and columns fit:
// a line on i1 is centred on h2 and clears h = 0 to 2 and w = 6 to 8.
const LineBombAt kLineBombs[] = {
    {"mid-board", 9, "e5", "f5", "e5", "a1"},
    {"top edge", 6, "e6", "f6", "e5", "a1"},
    {"bottom edge", 9, "e1", "f1", "e2", "a9"},
    {"left edge", 9, "a5", "a6", "b5", "i9"},
    {"right edge, in a corner", 9, "i1", "i2", "h2", "a9"},
};

TEST_F(Reactions, ALineWithABombFiresThreeRowsAndThreeColumnsAlsoAtTheEdge) {
    for (const LineBombAt& at : kLineBombs) {
        SCOPED_TRACE(at.name);
        // Later marks win: a1 is first turned back into a box, then the spare piece is placed,
        // which may be on a1 again.
        PlayStill(Boxes(at.rows, {{"a1", '1'}, {at.spare, '|'}, {at.line, '='}, {at.bomb, '*'}}));
        Swap(at.bomb, at.line);
        EXPECT_EQ(CellsOf(ObstacleOne), AllBut(at.rows, 9, [&](int h, int w) {
                      return Spot(h, w) == at.spare || std::abs(h - at.centre.h) <= 1 || std::abs(w - at.centre.w) <= 1;
                  }));
    }
}

struct Timing {
    const char* name;
    int rows;
    std::initializer_list<std::pair<Spot, char>> specials;
    Spot watched;
    int frames;  ///< From the moment it is set off until the watched box is struck.
};

// Frames are the seconds times 60, rounded up: 0.61 s is 36.6, so 37.
const Timing kTimings[] = {
    {"the far end of a line", 2, {{"a2", '='}}, "i2", 27},            // 0.45 s
    {"the top of a column", 12, {{"b1", '|'}}, "b12", 37},            // 0.61 s
    {"the corner of a bomb", 9, {{"e5", '*'}}, "c3", 14},             // 0.22 s
    {"beside two bombs", 12, {{"e6", '*'}, {"e7", '*'}}, "e8", 117},  // 1.9 s and 0.05 for the step
};

TEST_F(Reactions, EachStrikesItsCellsOnTime) {
    for (const Timing& timing : kTimings) {
        SCOPED_TRACE(timing.name);
        PlayStill(Boxes(timing.rows, timing.specials));
        const auto& [first, second] = std::pair(*timing.specials.begin(), *std::prev(timing.specials.end()));
        // Combining and firing directly leaves out the swap animation, so the count starts when
        // the piece is set off.
        const core::EliminateReactInfo react =
            game.Manager()->Combine(Piece(first.first), timing.specials.size() > 1 ? Piece(second.first) : nullptr);
        React().PropReactions({react}, -1);
        int frames = 0;
        // A struck box can be dying before it is gone, so either ends the count. The limit of 300
        // turns a cell that is not struck into a failed comparison instead of an endless loop.
        while (frames < 300 && Piece(timing.watched) && !Piece(timing.watched)->IsDying()) {
            game.Step();
            ++frames;
        }
        EXPECT_NEAR(frames, timing.frames, 1);
    }
}

TEST_F(Reactions, ThreeMissilesGoForThreeDifferentTargets) {
    PlayStill(Diagonals(7, 9, {{"e1", '+'}, {"e2", '+'}, {"a7", '1'}, {"i7", '1'}, {"i4", '1'}}));
    // Three missiles meet three boxes: if two chose the same one, a box would be left.
    Swap("e2", "e1");
    EXPECT_EQ(Count(ObstacleOne), 0);
}

TEST_F(Reactions, AMissileWhoseTargetGoesEarlyTurnsToAnother) {
    // Both boxes are worth the same; the heavier cell is chosen first.
    PlayStill(Diagonals(7, 9, {{"e1", '+'}, {"a7", '1'}, {"i7", '1'}}), "cells: [{at: a7, weight: 5}]");
    game.Tap(Spot("e1"));
    game.Step(2);
    ASSERT_EQ(Grid("a7")->MissleLockCount(), 1);
    // The box goes while the missile is still on its way to a7, so the missile has to choose i7
    // instead. Afterwards neither the abandoned cell nor the one it hit may keep a lock.
    React().HammerReaction(Grid("a7"));
    Settle();
    EXPECT_EQ(Count(ObstacleOne), 0);
    EXPECT_EQ(Grid("a7")->MissleLockCount(), 0);
    EXPECT_EQ(Grid("i7")->MissleLockCount(), 0);
}

TEST_F(Reactions, AColourBallsPiecesVanishTogether) {
    PlayStill(Diagonals(6, 9, {{"e3", '@'}}));
    // The rule is asked because two colours tie: of 54 cells each colour gets 18, and the ball on
    // e3 replaces an r, which leaves 17 r against 18 g and 18 b.
    const ItemType colour = Rule().GetGridsMaxMatchTypes(None)[0];
    const int pieces = Count(colour);
    game.Tap(Spot("e3"));
    std::set<int> seen;
    // The first count is taken before any step, so the full number is in the set. Pieces that went
    // over several frames would add a number in between.
    for (int frame = 0; frame < 300; ++frame, game.Step()) seen.insert(Count(colour));
    EXPECT_EQ(seen, (std::set<int>{0, pieces}));
}

TEST_F(Reactions, InSuperModeAColourBallTakesASecondColour) {
    PlayStill(Diagonals(6, 9, {{"e3", '@'}}));
    const ItemType first = Rule().GetGridsMaxMatchTypes(None)[0];
    game.Manager()->isSuperExchangeMode = true;
    Tap("e3");
    EXPECT_EQ(Count(first), 0);
    // Diagonals lays out three colours, so one is left after the ball has taken two.
    EXPECT_EQ(std::ranges::count_if(core::kMatchTypes, [&](ItemType type) { return Count(type) > 0; }), 1);
}

TEST_F(Reactions, TwoColourBallsClearTheBoardAndItsWalls) {
    PlayStill(Diagonals(6, 9, {{"e3", '@'}, {"e4", '@'}, {"a6", '*'}}), "walls: {right: a1-a6 c2, above: g3}");
    Swap("e4", "e3");
    EXPECT_TRUE(game.Pieces().empty());
    for (const core::Cell cell : core::kAllCells) {
        if (!core::At(*game.Manager()->GetCurrentGrids(), cell)) continue;
        for (const auto side : {core::EliminateDirection::Up, core::EliminateDirection::Down,
                                core::EliminateDirection::Left, core::EliminateDirection::Right}) {
            EXPECT_FALSE(Grid(cell)->ExistClapBoard(side));
        }
    }
}

TEST_F(Reactions, AGoalPieceCountsWhenItArrivesAtItsIcon) {
    PlayStill("'gbry', 'rrgr'", "", "{red: 10}");
    game.Swap(Spot("c2"), Spot("c1"));
    // The swap lines up four reds in the bottom row and takes about 12 frames. At frame 20 no red
    // has reached the icon, so the goal still reads 10; the four arrivals bring it to 6.
    game.Step(20);
    EXPECT_EQ(Goal(Match1), 10);
    Settle();
    EXPECT_EQ(Goal(Match1), 6);
}

}  // namespace

namespace {

// A way to keep a waiting ball from going off, applied after it has claimed its colour and before
// its delay has run out.
struct Stop {
    const char* name;
    void (*stop)(core::EliminateManager& manager, engine::Ref<core::EliminateItem> ball);
};

const Stop kStops[] = {
    {"gone", [](core::EliminateManager& manager,
                engine::Ref<core::EliminateItem> ball) { manager.reactions->ForceDestroyOneItem(ball); }},
    {"swapping", [](core::EliminateManager&, engine::Ref<core::EliminateItem> ball) { ball->SetSwitching(true); }},
    {"bonus over", [](core::EliminateManager& manager,
                      engine::Ref<core::EliminateItem>) { manager.isWin = manager.isWinBonusTimeEnd = true; }},
};

TEST_F(Reactions, AColourBallThatDoesNotGoOffLetsGoOfItsColours) {
    for (const Stop& stop : kStops) {
        SCOPED_TRACE(stop.name);
        PlayStill(Diagonals(6, 9, {{"e3", '@'}, {"a1", '|'}}));
        const core::EliminateReactInfo react = game.Manager()->Combine(Piece("e3"), nullptr);
        const ItemType colour = react.exchangeTypes[0];
        ASSERT_NE(colour, None);

        int completions = 0;
        React().Start(React().DelayPropReaction(0.5f, react, false, false, -1, Counter(completions)));
        // While the ball waits, its colour is held back, so the rule puts another one first.
        EXPECT_NE(Rule().GetGridsMaxMatchTypes(None)[0], colour);
        stop.stop(*game.Manager(), Piece("e3"));
        // 60 frames outlast the delay of 0.5 s, which is 30. The ball does not go off, yet its
        // callback is still owed once.
        game.Step(60);
        EXPECT_EQ(completions, 1);
        // For the colour to lead again, the claim must be released and its pieces must still be on
        // the board.
        EXPECT_EQ(Rule().GetGridsMaxMatchTypes(None)[0], colour);
        game.Manager()->isWin = game.Manager()->isWinBonusTimeEnd = false;
    }
}

TEST_F(Reactions, WithoutAPageEveryReactionStillCompletesOnce) {
    PlayStill(Diagonals(5, 5, {{"c3", '+'}}));
    core::EliminateManager& manager = *game.Manager();
    const engine::Ref<core::EliminatePage> page = manager.currentPage;
    const engine::Ref<core::EliminateGrid> grid = Grid("c3");

    int completions = 0;
    // Each reaction is started while the manager has no page; the page returns before the frames
    // run. The row and column 2, 2 are c3 counted from zero.
    manager.currentPage = nullptr;
    React().HorizonReaction(2, 2, true, false, Counter(completions));
    React().VerticalReaction(2, 2, true, false, Counter(completions));
    React().BombReaction(2, 2, {0, 0}, true, false, -1, Counter(completions));
    React().MissleReaction(grid, core::EliminateReactType::missle, false, Counter(completions));
    React().MissleReaction(grid, core::EliminateReactType::trippleMissle, false, Counter(completions));
    React().Start(React().UICrossReaction(grid, nullptr, Counter(completions)));
    React().Start(React().UILineReaction(grid, false, Counter(completions)));
    manager.currentPage = page;

    game.Step(60);
    EXPECT_EQ(completions, 7);
}

}  // namespace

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

const Firing kFirings[] = {
    {"missile", '+', ' '},      {"vertical line", '|', ' '}, {"horizontal line", '=', ' '}, {"bomb", '*', ' '},
    {"colour ball", '@', ' '},  {"three missiles", '+', '+'}, {"missile and line", '+', '|'},
    {"missile and row", '+', '='}, {"missile and bomb", '+', '*'}, {"missile and ball", '+', '@'},
    {"cross", '|', '='},        {"two columns", '|', '|'},    {"line and bomb", '=', '*'},
    {"line and ball", '|', '@'}, {"two bombs", '*', '*'},     {"bomb and ball", '*', '@'},
    {"two balls", '@', '@'},
};

TEST_F(Reactions, EverySpecialPieceAndEveryPairCompletesOnce) {
    for (const Firing& firing : kFirings) {
        SCOPED_TRACE(firing.name);
        if (firing.partner == ' ') {
            PlayStill(Diagonals(7, 9, {{"e3", firing.piece}}));
            EXPECT_EQ(Fire("e3"), 1);
        } else {
            PlayStill(Diagonals(7, 9, {{"e3", firing.piece}, {"e4", firing.partner}}));
            EXPECT_EQ(Fire("e3", Spot("e4")), 1);
        }
    }
}

TEST_F(Reactions, ALineCrossesHolesAndEndsOnAStopper) {
    PlayStill("'=r-rGrr', 'gbgb-b|'", "legend: {G: GemStone2}");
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
    picture.back()[0] = '|';
    for (const auto& [cell, mark] : marks) picture[rows - 1 - cell.h][cell.w] = mark;
    std::string board;
    for (const std::string& row : picture) board += fmt::format("{}'{}'", board.empty() ? "" : ", ", row);
    return board;
}

TEST_F(Reactions, ABombCoversFiveByFiveAndTwoBombsNineByNine) {
    PlayStill(Boxes(9, {{"e5", '*'}}));
    Tap("e5");
    EXPECT_EQ(CellsOf(ObstacleOne), AllBut(9, 9, [](int h, int w) {
                  return (h == 0 && w == 0) || (std::abs(h - 4) <= 2 && std::abs(w - 4) <= 2);
              }));

    PlayStill(Boxes(12, {{"e6", '*'}, {"e7", '*'}}));
    Swap("e7", "e6");
    const auto cleared = [](int centre) {
        return [centre](int h, int w) { return (h == 0 && w == 0) || std::abs(h - centre) <= 4; };
    };
    const auto left = CellsOf(ObstacleOne);
    EXPECT_TRUE(left == AllBut(12, 9, cleared(5)) || left == AllBut(12, 9, cleared(6)));
}

TEST_F(Reactions, ALineWithABombFiresThreeRowsAndThreeColumnsAlsoAtTheEdge) {
    PlayStill(Boxes(6, {{"e6", '='}, {"f6", '*'}}));
    Swap("f6", "e6");
    EXPECT_EQ(CellsOf(ObstacleOne),
              AllBut(6, 9, [](int h, int w) { return (h == 0 && w == 0) || h >= 4 || std::abs(w - 4) <= 1; }));
}

TEST_F(Reactions, ThreeMissilesGoForThreeDifferentTargets) {
    PlayStill(Diagonals(7, 9, {{"e1", '+'}, {"e2", '+'}, {"a7", '1'}, {"i7", '1'}, {"i4", '1'}}));
    Swap("e2", "e1");
    EXPECT_EQ(Count(ObstacleOne), 0);
}

TEST_F(Reactions, AMissileWhoseTargetGoesEarlyTurnsToAnother) {
    // Both boxes are worth the same; the heavier cell is chosen first.
    PlayStill(Diagonals(7, 9, {{"e1", '+'}, {"a7", '1'}, {"i7", '1'}}), "cells: [{at: a7, weight: 5}]");
    game.Tap(Spot("e1"));
    game.Step(2);
    ASSERT_EQ(Grid("a7")->MissleLockCount(), 1);
    React().HammerReaction(Grid("a7"));
    Settle();
    EXPECT_EQ(Count(ObstacleOne), 0);
    EXPECT_EQ(Grid("a7")->MissleLockCount(), 0);
    EXPECT_EQ(Grid("i7")->MissleLockCount(), 0);
}

TEST_F(Reactions, AColourBallsPiecesVanishTogether) {
    PlayStill(Diagonals(6, 9, {{"e3", '@'}}));
    const ItemType colour = Rule().GetGridsMaxMatchTypes(None)[0];
    const int pieces = Count(colour);
    game.Tap(Spot("e3"));
    std::set<int> seen;
    for (int frame = 0; frame < 300; ++frame, game.Step()) seen.insert(Count(colour));
    EXPECT_EQ(seen, (std::set<int>{0, pieces}));
}

TEST_F(Reactions, InSuperModeAColourBallTakesASecondColour) {
    PlayStill(Diagonals(6, 9, {{"e3", '@'}}));
    const ItemType first = Rule().GetGridsMaxMatchTypes(None)[0];
    game.Manager()->isSuperExchangeMode = true;
    Tap("e3");
    EXPECT_EQ(Count(first), 0);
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
    game.Step(20);
    EXPECT_EQ(Goal(Match1), 10);
    Settle();
    EXPECT_EQ(Goal(Match1), 6);
}

}  // namespace

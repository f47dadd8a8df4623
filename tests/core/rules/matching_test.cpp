// What a swap makes: the special piece that each shape leaves, and where.

#include "rules_test.h"

namespace {

using enum core::EliminateItemType;

class Matching : public RulesTest {
protected:
    /// Where a piece of the type first appears. It may fall on from there.
    std::optional<Spot> WhereBorn(ItemType type) {
        for (int frame = 0; frame < 120; ++frame, game.Step()) {
            if (const auto cells = CellsOf(type); !cells.empty())
                return Spot(cells.begin()->first, cells.begin()->second);
        }
        return std::nullopt;
    }
};

struct Birth {
    const char* name;
    const char* board;
    Spot from;
    Spot to;  ///< Where the piece that completes the shape arrives, and its special piece is born.
    core::ItemType born;
};

const Birth kBirths[] = {
    {"row of four", "'gbry', 'rrgr'", "c2", "c1", Vertical},
    {"column of four", "'ry', 'rb', 'gr', 'rg'", "b2", "a2", Horizon},
    {"square", "'rrg', 'rgr'", "c1", "b1", Missle},
    {"L", "'rgb', 'rbg', 'grr', 'rbg'", "a1", "a2", Bomb},
    {"T", "'yrb', 'rgr', 'grb', 'bry'", "b4", "b3", Bomb},
    {"row of five", "'bbrbb', 'rrgrr'", "c2", "c1", Exchange},
};

TEST_F(Matching, EachShapeLeavesItsSpecialPieceOnTheSwappedCell) {
    for (const Birth& birth : kBirths) {
        SCOPED_TRACE(birth.name);
        PlayStill(birth.board);
        game.Swap(birth.from, birth.to);
        EXPECT_EQ(WhereBorn(birth.born), std::optional(birth.to));
        Settle();
        EXPECT_EQ(game.Moves(), 19);
    }
}

TEST_F(Matching, ACascadeBearsItsSpecialPieceOnTheShapesOwnCell) {
    // The three in the middle row goes, the reds above fall onto those below, and the column of four that they make
    // leaves its piece on its second cell from the bottom.
    PlayStill("'rby', 'ryg', 'ggy', 'rbp', 'rpb'");
    game.Swap(Spot("c4"), Spot("c3"));
    EXPECT_EQ(WhereBorn(Horizon), std::optional<Spot>("a2"));
    Settle();
    EXPECT_EQ(Count(Match1), 0);
}

TEST_F(Matching, AUselessSwapGoesOutAndBackAndCostsNoMove) {
    PlayStill("'gbyg', 'rrgr'", "", "{orange: 99}");
    Swap("a1", "a2");
    EXPECT_EQ(TypeAt("a1"), Match1);
    EXPECT_EQ(TypeAt("a2"), Match2);
    EXPECT_EQ(game.Moves(), 20);
}

TEST_F(Matching, ASpecialPieceSwappedIntoAMatchIsBornAndFiresAtOnce) {
    // The red that comes down completes a row of four; the line piece that goes up clears the row above.
    PlayStill("'bgrb', 'rr=r'");
    Swap("c2", "c1");
    EXPECT_EQ(TypeAt("c1"), Vertical);
    for (const Spot cell : {"a1", "b1", "d1", "a2", "b2", "c2", "d2"}) EXPECT_EQ(TypeAt(cell), None);
    EXPECT_EQ(game.Moves(), 19);
}

TEST_F(Matching, TheHintPrefersAFourAndNeverCrossesAWall) {
    // A three lies lower on the board than the four.
    PlayStill("'ygrp', 'rrgr', 'gpby', 'bbgy'");
    const std::optional<core::EliminateHintInfo> hint = Rule().FindMostHint();
    ASSERT_TRUE(hint);
    EXPECT_FALSE(hint->isMatch);
    EXPECT_EQ(hint->switchFromGrid, Grid("c4"));
    EXPECT_EQ(hint->switchToGrid, Grid("c3"));
    EXPECT_EQ(hint->otherGrids.Count(), 3);

    // The only move slides the red on the right along the row; with a wall in its way there is none. Asked before the
    // board is reshuffled for want of a move.
    ShowStill("'gybg', 'rrbr'");
    ASSERT_TRUE(Rule().FindMostHint());
    EXPECT_TRUE(Rule().FindMostHint()->isMatch);
    ShowStill("'gybg', 'rrbr'", "walls: {right: c1}");
    EXPECT_FALSE(Rule().FindMostHint());
}

TEST_F(Matching, ADeadBoardIsReshuffledAroundItsSpecialAndCoveredPieces) {
    ShowStill(Diagonals(5, 5, {{"b2", 'X'}, {"d4", 'Y'}}), "legend: {X: [Bomb, CoverIce1], Y: [red, CoverIce1]}");
    ASSERT_FALSE(Rule().FindMostHint());
    const auto moves = Rule().RefreshGrids();
    ASSERT_TRUE(moves);
    EXPECT_FALSE(moves->empty());
    for (const core::EliminateRefreshInfo& move : *moves) {
        for (const Spot kept : {"b2", "d4"}) {
            EXPECT_NE(move.fromG, Grid(kept));
            EXPECT_NE(move.toG, Grid(kept));
        }
    }

    Settle();
    EXPECT_TRUE(Rule().FindMostHint());
}

TEST_F(Matching, ABoardThatCannotBeReshuffledIsReportedToTheHost) {
    ShowStill("'1r1', 'g1b'");
    int reports = 0;
    game.Manager()->host.RefreshToMany = engine::Action<int>::Unowned([&](int) { ++reports; });
    game.Step(120);
    EXPECT_GT(reports, 0);
}

TEST_F(Matching, TheShuffleBoosterMostlyLaysOutABombShape) {
    PlayStill(Diagonals(9, 9, {{"a1", '+'}}));
    const core::GridTable& grids = *game.Manager()->GetCurrentGrids();

    constexpr int kTries = 200;
    int withBomb = 0;
    for (int i = 0; i < kTries; ++i) {
        const auto layout = Rule().UIRefreshGrids();
        ASSERT_TRUE(layout);
        core::Board<ItemType> after{};
        for (const core::Cell cell : core::kAllCells) {
            if (core::At(grids, cell)) after[cell.h][cell.w] = core::At(grids, cell)->GetMatchItem()->itemType;
        }
        for (const core::EliminateRefreshInfo& move : *layout) {
            if (move.toG) after[move.toG->hIndex][move.toG->wIndex] = move.item->itemType;
        }

        bool hasBomb = false;
        bool hasMove = false;
        for (const ItemType colour : core::kMatchTypes) {
            const core::RowMasks states =
                core::RowMasks::Where([&](core::Cell cell) { return At(after, cell) == colour; });
            for (const core::Cell start : core::kAllCells) {
                hasBomb = hasBomb || core::kMatchShapes[core::kBombGroup].FirstFit(states, start);
                hasMove = hasMove || states.HoldsAnyMatch() ||
                          std::ranges::any_of(core::kMatchAfterSwitchShapes[core::kNormalGroup].patterns,
                                              [&](const auto& pattern) {
                                                  return states.Contains(pattern.shape, start) &&
                                                         core::IsOnBoard(start + pattern.switchToIndex);
                                              });
            }
        }
        withBomb += hasBomb;
        EXPECT_TRUE(hasMove);
    }
    EXPECT_NEAR(static_cast<double>(withBomb) / kTries, 0.8, 0.1);
}

}  // namespace

namespace {

struct Pairing {
    const char* name;
    Spot to;
    Spot from;
    core::EliminateReactType react;
    Spot acting;
};

// On "'+*|g', '=@rg', 'ggrb'": a missile, a bomb and a vertical line above, a horizontal line and a colour ball below.
const Pairing kPairings[] = {
    {"missile onto bomb", "b3", "a3", core::EliminateReactType::bombMissle, "a3"},
    {"bomb onto missile", "a3", "b3", core::EliminateReactType::bombMissle, "a3"},
    {"bomb onto line", "c3", "b3", core::EliminateReactType::lineBomb, "c3"},
    {"line onto missile", "a3", "a2", core::EliminateReactType::horizonMissle, "a3"},
    {"ball onto line", "a2", "b2", core::EliminateReactType::lineBall, "b2"},
    {"ball onto red", "c2", "b2", core::EliminateReactType::exchangeBall, "b2"},
    {"red onto ball", "b2", "c2", core::EliminateReactType::exchangeBall, "b2"},
};

TEST_F(Matching, TheCombinationTableSaysWhatAPairDoesAndWhichActs) {
    PlayStill("'+*|g', '=@rg', 'ggrb'");
    for (const Pairing& pairing : kPairings) {
        SCOPED_TRACE(pairing.name);
        const core::EliminateReactInfo react = game.Manager()->Combine(Piece(pairing.to), Piece(pairing.from));
        EXPECT_EQ(react.reactType, pairing.react);
        EXPECT_EQ(react.propItem, Piece(pairing.acting));
    }

    // A colour ball takes the colour that it is swapped with, though green is commoner.
    EXPECT_EQ(game.Manager()->Combine(Piece("b2"), Piece("c2")).exchangeTypes[0], Match1);
    EXPECT_EQ(game.Manager()->Combine(Piece("b2"), Piece("d2")).exchangeTypes[0], Match2);

    // A partner that is busy counts for nothing.
    Piece("a3")->LockItem();
    EXPECT_EQ(game.Manager()->Combine(Piece("b3"), Piece("a3")).reactType, core::EliminateReactType::bomb);
}

}  // namespace

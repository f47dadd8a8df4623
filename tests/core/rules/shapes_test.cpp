/*
 * Checks the tables of match shapes against the row masks that a scan reads. MasksOf turns a list
 * of cells into masks, and BestMatch goes through the groups in table order and returns the first
 * fit. The tests feed the tables' own entries back through these two, so a new or reordered entry
 * is checked without a new test.
 */
#include "core/rules/matching/shapes.h"

#include <gtest/gtest.h>

namespace core {
namespace {

RowMasks MasksOf(const List<Cell>& cells) {
    return RowMasks::Where([&](Cell cell) { return cells.Contains(cell); });
}

struct Found {
    ItemType syntheticType = ItemType::None;
    List<Cell> cells;
};

/// The match that a scan takes first.
Found BestMatch(const RowMasks& states) {
    // Groups form the outer loop, so an earlier group wins wherever on the page it fits, and the
    // order of the table is the order of preference.
    for (const MatchInfo& group : kMatchShapes) {
        for (const Cell start : kAllCells) {
            if (const MatchVariant* fit = group.FirstFit(states, start)) {
                return {group.syntheticType, fit->shape.Cells(start)};
            }
        }
    }
    return {};
}

TEST(MatchShapes, EveryVariantIsTakenWholeByItsOwnGroup) {
    for (const MatchInfo& group : kMatchShapes) {
        for (const MatchVariant& variant : group.variants) {
            const List<Cell> cells = variant.shape.Cells({3, 2});
            const RowMasks states = MasksOf(cells);
            EXPECT_TRUE(states.HoldsAnyMatch());
            // A long line also contains shorter ones, so this fails if a smaller group stands
            // before a larger one.
            EXPECT_EQ(BestMatch(states).syntheticType, group.syntheticType);
            EXPECT_EQ(BestMatch(states).cells, cells);
        }
    }
}

TEST(MatchShapes, EveryPatternIsOneStepFromItsMatch) {
    for (const MatchAfterSwitchGroup& group : kMatchAfterSwitchShapes) {
        // A line of four leaves the piece that clears the line across it.
        ItemType born = group.syntheticType;
        if (group.syntheticType == ItemType::Horizon) born = ItemType::Vertical;
        if (group.syntheticType == ItemType::Vertical) born = ItemType::Horizon;

        for (const MatchAfterSwitchInfo& pattern : group.patterns) {
            const Cell step = pattern.switchToIndex - pattern.switchFromIndex;
            EXPECT_EQ(std::abs(step.h) + std::abs(step.w), 1);

            const List<Cell> cells = pattern.shape.Cells({});
            RowMasks states = MasksOf(cells);
            EXPECT_FALSE(states.HoldsAnyMatch());
            states.Clear(pattern.switchFromIndex);
            states.Set(pattern.switchToIndex);
            EXPECT_EQ(BestMatch(states).syntheticType, born);
            // The step has moved one cell, so the lists differ; equal counts show that the whole
            // pattern takes part in the match.
            EXPECT_EQ(BestMatch(states).cells.Count(), cells.Count());
        }
    }
}

TEST(MatchShapes, NoShapeLeavesThePage) {
    const RowMasks full = RowMasks::Where([](Cell) { return true; });
    for (const MatchVariant& variant : kMatchShapes[kExchangeGroup].variants) {
        for (const Cell start : kAllCells) {
            const bool inside =
                std::ranges::all_of(variant.shape.Cells(start), [](Cell cell) { return IsOnBoard(cell); });
            EXPECT_EQ(full.Contains(variant.shape, start), inside);
            // Starts answers for a whole row at once, with bit w set where the shape fits from
            // column w. It must agree with Contains cell by cell.
            EXPECT_EQ((full.Starts(variant.shape, start.h) >> start.w & 1) != 0, inside);
        }
    }
}

}  // namespace
}  // namespace core

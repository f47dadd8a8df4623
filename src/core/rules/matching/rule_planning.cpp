/*
 * Finds matches that are ready or one swap away, ranks the colour pieces whose cells may take a
 * booster, and scores the special pieces on the board. Both matchers test one colour's row masks
 * against a shape table at each start cell and append records built by Describe. The ranking
 * reuses the swap matcher for the Exchange group alone, counts how often each cell takes part, and
 * sorts the cells by that count before it may pair neighbours. Methods that read the manager's
 * current grids return an empty, all-false or zero result when there are none.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/matching/sort_grid.h"
#include "core/rules/neighbors.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/random_pick.h"
#include "core/rules/rule.h"

namespace core {

namespace {

/// The chance that boosters are placed side by side, ready to be combined.
constexpr float kNeighborRate = 0.8f;
/// What a cell loses for each colour ball that a booster placed on it would spoil.
constexpr int kSpoilPenalty = 100;
constexpr int kTieBreakRange = 1'000'000;

// Turns offsets within the shape into board positions: with start (2, 3), the offset (1, 0)
// becomes h 3, w 3. matchH and matchW stay parallel, so entry i of both together names one cell.
std::shared_ptr<MatchInfor> Describe(ItemType matchType, ItemType syntheticType, const Shape& shape, Cell start,
                                     Cell syntheticIndex) {
    auto result = std::make_shared<MatchInfor>();
    result->matchType = matchType;
    result->syntheticType = syntheticType;
    for (const Cell cell : shape.Cells(start)) {
        result->matchH.push_back(cell.h);
        result->matchW.push_back(cell.w);
    }
    result->syntheticIndexH = start.h + syntheticIndex.h;
    result->syntheticIndexW = start.w + syntheticIndex.w;
    return result;
}

/// How many of the colour balls that one swap could make each cell is part of.
Board<int> CountExchangeChances(const Board<ItemType>& colours, const GridTable& grids) {
    const RowMasks canSwitch = EliminateRule::GetCanSwitchArray(grids);
    EliminateRule::MatchInfors chances;
    for (const ItemType colour : kMatchTypes) {
        const RowMasks states = RowMasks::Where([&](Cell cell) { return At(colours, cell) == colour; });
        EliminateRule::OneTypeOneInterShapeMatchSynthetic(colour, states, kMatchAfterSwitchShapes[kExchangeGroup],
                                                          chances, grids, canSwitch);
    }
    Board<int> counts{};
    for (const auto& chance : chances) {
        // The lists hold the cells of the pieces before the swap, not the gap. A cell that belongs
        // to two patterns is counted twice and later weighs -200.
        for (int i = 0; i < chance->matchH.Count(); ++i) ++counts[chance->matchH[i]][chance->matchW[i]];
    }
    return counts;
}

/// Moves one of each entry's heaviest neighbours up to follow it.
void PairWithNeighbors(List<CanGenerateSortGrid>& entries) {
    // Walks the list in steps of one leader and at most one partner. From A B C D, where D is A's
    // heaviest neighbour, it makes A D B C and goes on with B as leader. Only entries behind the
    // leader are searched, so a cell that is already paired is not taken again.
    for (auto next = entries.begin(); next != entries.end();) {
        const Cell leader = (next++)->cell;
        List<decltype(next)> heaviest;
        for (const EliminateDirection side : kNeighborOrder) {
            const auto neighbor =
                std::ranges::find(next, entries.end(), leader + StepOf(side), &CanGenerateSortGrid::cell);
            if (neighbor == entries.end()) continue;
            if (!heaviest.empty() && neighbor->weight > heaviest.front()->weight) heaviest.clear();
            // Equal weights collect here and a heavier one empties the list first, so the random
            // pick below is among the joint heaviest.
            if (heaviest.empty() || neighbor->weight == heaviest.front()->weight) heaviest.push_back(neighbor);
        }
        if (heaviest.empty()) continue;
        const auto partner = PickAtRandom(heaviest);
        // Rotating rather than swapping keeps the entries that are passed over in their sorted
        // order.
        std::rotate(next, partner, partner + 1);
        ++next;
    }
}

int BonusOf(ItemType type) {
    if (type == ItemType::Bomb || type == ItemType::Exchange) return 2;
    return IsPropItemType(type) ? 1 : 0;
}

}  // namespace

// Each start cell yields at most one result, the first variant in table order that fits. Starts do
// not exclude each other, so a lone row of five gives three overlapping threes from kNormalGroup.
void EliminateRule::RehearsalOneTypeOneShapeMatchSynthetic(ItemType matchType, const RowMasks& states,
                                                           const MatchInfo& shape, MatchInfors& matchResults) {
    // A cheap test on whole rows that saves scanning every start cell for a colour without a
    // match.
    if (!states.HoldsAnyMatch()) return;
    for (const Cell start : kAllCells) {
        const MatchVariant* variant = shape.FirstFit(states, start);
        if (!variant) continue;
        matchResults.push_back(
            Describe(matchType, shape.syntheticType, variant->shape, start, variant->syntheticIndex));
    }
}

void EliminateRule::OneTypeOneInterShapeMatchSynthetic(ItemType matchType, const RowMasks& states,
                                                       const MatchAfterSwitchGroup& group, MatchInfors& matchResults,
                                                       const GridTable& grids, const RowMasks& canSwitch) {
    for (const Cell start : kAllCells) {
        for (const MatchAfterSwitchInfo& pattern : group.patterns) {
            if (!Fits(pattern, start, states, grids, canSwitch)) continue;
            matchResults.push_back(
                Describe(matchType, group.syntheticType, pattern.shape, start, pattern.switchToIndex));
            // One pattern per start is enough, so the order within the table decides which one is
            // reported.
            break;
        }
    }
}

List<EliminateRule::MatchInfors> EliminateRule::RehearsalMatchSynthetic(const Board<int>& gridStates,
                                                                        bool isInteractionShape) const {
    // The list gets one entry per group before the grids are checked, so it can be indexed by
    // ShapeGroup even when nothing is found.
    List<MatchInfors> results(kShapeGroups);
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return results;

    const RowMasks canSwitch = GetCanSwitchArray(*grids);
    for (const ItemType colour : kMatchTypes) {
        // A cell's state is a set of colours, one bit each: the value 5 counts for colour indexes
        // 0 and 2.
        const int bit = 1 << ColourIndexOf(colour);
        const RowMasks states = RowMasks::Where([&](Cell cell) { return At(gridStates, cell) & bit; });
        for (int group = 0; group < kShapeGroups; ++group) {
            // The normal group is searched for ready threes in both modes; only groups that leave
            // a special piece switch to the one-swap patterns.
            if (isInteractionShape && group != kNormalGroup) {
                OneTypeOneInterShapeMatchSynthetic(colour, states, kMatchAfterSwitchShapes[group], results[group],
                                                   *grids, canSwitch);
            } else {
                RehearsalOneTypeOneShapeMatchSynthetic(colour, states, kMatchShapes[group], results[group]);
            }
        }
    }
    return results;
}

Board<bool> EliminateRule::GetCanGenerateGrids() const {
    Board<bool> canGenerate{};
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return canGenerate;

    const Board<bool>* tutoralShows = manager->TutoralAllShowGrids();
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(*grids, cell);
        if (!grid || grid->GetTopCoverItem() || (tutoralShows && At(*tutoralShows, cell))) continue;
        const Ref<EliminateItem> item = grid->GetMatchItem();
        // An empty cell qualifies too. The overload below drops such cells, because it needs a
        // piece with a colour.
        canGenerate[cell.h][cell.w] = !item || EliminateConstant::IsMatchItemType(item->itemType);
    }
    return canGenerate;
}

List<Ref<EliminateGrid>> EliminateRule::GetCanGenerateGrids(int /*count*/) const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return {};

    const Board<bool> canGenerate = GetCanGenerateGrids();
    // Cells that are skipped keep the value-initialised ItemType, which the check against None
    // below relies on.
    Board<ItemType> colours{};
    for (const Cell cell : kAllCells) {
        // A true entry in canGenerate implies that the grid exists, so it is dereferenced without
        // another check.
        const Ref<EliminateItem> item = At(canGenerate, cell) ? At(*grids, cell)->GetMatchItem() : nullptr;
        if (item && !item->IsSwitching()) colours[cell.h][cell.w] = item->GetItemType();
    }

    const Board<int> exchangeChances = CountExchangeChances(colours, *grids);
    List<CanGenerateSortGrid> entries;
    for (const Cell cell : kAllCells) {
        if (At(colours, cell) == ItemType::None) continue;
        const int id = Random::Range(0, kTieBreakRange);
        entries.push_back({cell, -kSpoilPenalty * At(exchangeChances, cell), id});
    }
    // Entries that GoesFirst ranks as equal stay in scan order. Pairing must come after the sort,
    // which would otherwise pull the pairs apart.
    std::ranges::stable_sort(entries, CanGenerateSortGrid::GoesFirst);
    if (Random::Range(0.0f, 1.0f) < kNeighborRate) PairWithNeighbors(entries);

    List<Ref<EliminateGrid>> ordered;
    for (const CanGenerateSortGrid& entry : entries) ordered.push_back(At(*grids, entry.cell));
    return ordered;
}

int EliminateRule::CountGridsPropBonus() const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return 0;

    int bonus = 0;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(*grids, cell);
        const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
        // Dying pieces no longer count. A Bomb, an Exchange and one other prop give 2 + 2 + 1 = 5.
        if (item && !item->IsDying()) bonus += BonusOf(item->GetItemType());
    }
    return bonus;
}

}  // namespace core

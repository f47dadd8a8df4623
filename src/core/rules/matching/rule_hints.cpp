/*
 * Finds a move to suggest to the player, or reports that there is none. FindMostHint reads the
 * page once into bit masks and tries the swap patterns group by group, and within a group type by
 * type, so an earlier group wins over an earlier type. Fits has the last word on each candidate
 * swap, and HintOf turns the accepted one into cells. Only when no swap makes a match does
 * FindPropHint look for a special piece to use.
 */
#include <bit>
#include <ranges>

#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/rules/matching/match_states.h"
#include "core/rules/neighbors.h"
#include "core/rules/rule.h"

namespace core {

using EliminateConstant::IsMatchItemType;

namespace {

// The order is a priority: within one group of patterns, a move for an earlier type hides those
// for later ones.
constexpr ItemType kHintTypes[] = {ItemType::Match1, ItemType::Match2, ItemType::Match3,      ItemType::Match4,
                                   ItemType::Match5, ItemType::Match6, ItemType::WaterBalloon};

// Expects a pattern that Fits has accepted. The cell that moves is kept out of otherGrids, which
// leaves the pieces that wait for it.
EliminateHintInfo HintOf(const MatchAfterSwitchInfo& pattern, Cell start, ItemType syntheticType,
                         const GridTable& grids) {
    EliminateHintInfo hint;
    hint.isMatch = syntheticType == ItemType::None;
    hint.switchFromGrid = At(grids, start + pattern.switchFromIndex);
    hint.switchToGrid = At(grids, start + pattern.switchToIndex);
    for (const Cell cell : pattern.shape.Cells(start)) {
        if (cell != start + pattern.switchFromIndex) hint.otherGrids.push_back(At(grids, cell));
    }
    return hint;
}

/// The group's move that starts lowest and then furthest left; of several there, the last in the table.
std::optional<EliminateHintInfo> FindOneTypeMatchHint(const MatchAfterSwitchGroup& group, const RowMasks& states,
                                                      const GridTable& grids, const RowMasks& canSwitch) {
    for (int h = 0; h < kRows; ++h) {
        // One bit for each column where at least one pattern of the group may start. The loop
        // takes the lowest bit and then clears it, so 0b10100 gives column 2 and then column 4.
        // The mask does not tell which pattern set a bit, so Fits tests them all again.
        unsigned starts = 0;
        for (const MatchAfterSwitchInfo& pattern : group.patterns) starts |= states.Starts(pattern.shape, h);
        for (; starts; starts &= starts - 1) {
            const Cell start{h, std::countr_zero(starts)};
            for (auto it = group.patterns.rbegin(); it != group.patterns.rend(); ++it) {
                const MatchAfterSwitchInfo& pattern = *it;
                if (EliminateRule::Fits(pattern, start, states, grids, canSwitch)) {
                    return HintOf(pattern, start, group.syntheticType, grids);
                }
            }
        }
    }
    return std::nullopt;
}

/// A neighbour that a colour ball may be swapped with, or null.
Ref<EliminateGrid> FindExchangePartner(Cell ball, const GridTable& grids) {
    for (const EliminateDirection side : kNeighborOrder) {
        const Ref<EliminateGrid> neighbor = At(grids, ball + StepOf(side));
        // The clapboard is looked up on the ball's own cell, towards the neighbour.
        if (!neighbor || !neighbor->CanSwitch() || At(grids, ball)->ExistClapBoard(side)) continue;
        const ItemType type = neighbor->GetMatchItem()->GetItemType();
        if (IsPropItemType(type) || (IsMatchItemType(type) && neighbor->CanMatch())) return neighbor;
    }
    return nullptr;
}

// Takes the first usable special piece in board order and skips those under a cover. A special
// piece that can be double-tapped is reported alone in otherGrids, with no cells to swap.
std::optional<EliminateHintInfo> FindPropHint(const GridTable& grids) {
    // With any colour on the page, a ball yields an empty hint, which says that a move exists
    // without pointing at it. With none, the ball needs a special piece beside it, and the search
    // goes on if it has no such neighbour.
    const bool anyColour = !EliminateRule::GetAllMatchItemTypes(grids, false).empty();
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid || grid->GetTopCoverItem() || !grid->GetMatchItem()) continue;

        const ItemType type = grid->GetMatchItem()->GetItemType();
        if (type == ItemType::Exchange) {
            if (anyColour) return EliminateHintInfo{};
            if (const Ref<EliminateGrid> partner = FindExchangePartner(cell, grids)) {
                return EliminateHintInfo{false, grid, partner, {partner}};
            }
        } else if (IsPropItemType(type) && grid->CanDoubleTap()) {
            return EliminateHintInfo{false, nullptr, nullptr, {grid}};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<EliminateHintInfo> EliminateRule::FindMostHint() const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return std::nullopt;

    // Both masks are snapshots of the page and are shared by all the pattern tests below.
    const RowMasks canSwitch = GetCanSwitchArray(*grids);
    const MatchStates states(*grids);
    for (const MatchAfterSwitchGroup& group : kMatchAfterSwitchShapes) {
        for (const ItemType type : kHintTypes) {
            if (auto hint = FindOneTypeMatchHint(group, states.Of(type), *grids, canSwitch)) return hint;
        }
    }
    return FindPropHint(*grids);
}

// A set bit also proves that the cell exists, which Fits relies on before it passes the cells on.
RowMasks EliminateRule::GetCanSwitchArray(const GridTable& grids) {
    return RowMasks::Where([&](Cell cell) { return At(grids, cell) && At(grids, cell)->CanSwitch(); });
}

// Both cells must exist. Cells that are not side by side, such as (2,3) and (3,4) with a distance
// of 2, are never reported as stopped.
bool EliminateRule::IsStoppedByClapboard(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG) {
    const bool areNeighbors = std::abs(fromG->hIndex - toG->hIndex) + std::abs(fromG->wIndex - toG->wIndex) == 1;
    return areNeighbors && fromG->ExistClapBoard(EliminateUtility::GridToGridDirection(fromG->hIndex, fromG->wIndex,
                                                                                       toG->hIndex, toG->wIndex));
}

// The whole shape must already hold the type, including the piece that is to move. The switch
// tests come before the clapboard test, because that one dereferences both cells.
bool EliminateRule::Fits(const MatchAfterSwitchInfo& pattern, Cell start, const RowMasks& states,
                         const GridTable& grids, const RowMasks& canSwitch) {
    const Cell from = start + pattern.switchFromIndex;
    const Cell to = start + pattern.switchToIndex;
    return states.Contains(pattern.shape, start) && canSwitch.Has(from) && canSwitch.Has(to) &&
           !IsStoppedByClapboard(At(grids, from), At(grids, to));
}

}  // namespace core

/*
 * Finds the matches that lie on the page and decides when they may be cleared. One scan covers all
 * types, at once or after a short wait, and another covers the type of a single given cell. Both
 * go through OneTypeMatchSynthetic, which tries the shapes in table order on a mask of matchable
 * cells and takes the cells of each match out of it. The wait relies on a time record for each
 * cell, which InitialRule resets and which must be set up, with the manager, before any scan.
 */
#include <limits>

#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "core/rules/matching/match_states.h"
#include "core/rules/neighbors.h"
#include "core/rules/rule.h"

namespace core {

ENGINE_COMPONENT(EliminateRule);

using EliminateConstant::IsMatchItemType;

namespace {

/// A time record below this means that the match has not been seen before.
constexpr double kUnseen = 0.01;
/// A match that has waited this much longer than it had to is left to the scan of the resting board.
constexpr double kWaitWindow = 1;

// Null stands both for a missing cell and for a cell without a piece, so code that must tell them
// apart checks At first.
Ref<EliminateItem> PieceAt(const GridTable& grids, Cell cell) {
    const Ref<EliminateGrid> grid = At(grids, cell);
    return grid ? grid->GetMatchItem() : nullptr;
}

// A given syntheticPoint wins if it is part of the match, even without asking CanBorn. Without
// one, the shape's own cell is preferred. Failing these, the first matched cell that can bear a
// piece is taken, and if there is none, the first matched cell or the shape's own cell stands in,
// so the result is never left open.
Ref<EliminateGrid> ChooseBirthCell(const List<Ref<EliminateGrid>>& matched, Ref<EliminateGrid> shapesOwn,
                                   Ref<EliminateGrid> syntheticPoint) {
    if (syntheticPoint && matched.Contains(syntheticPoint)) return syntheticPoint;
    if (!syntheticPoint && shapesOwn->CanBorn()) return shapesOwn;
    for (const Ref<EliminateGrid>& grid : matched) {
        if (grid->CanBorn()) return grid;
    }
    return syntheticPoint ? matched.front() : shapesOwn;
}

// Clears the whole connected group of one type. The list is both queue and record, and each bit is
// cleared as its cell is queued, so no cell enters twice. Has must come before PieceAt, since only
// a matchable cell is sure to hold a piece. From a red piece at (2,2) with reds at (2,3) and (3,3)
// and a blue at (3,4), the three reds are cleared and the blue stays.
void FloodResetConnectedSameTypeState(ItemType resetType, Cell start, const GridTable& grids, RowMasks& canMatch) {
    canMatch.Clear(start);
    List<Cell> reached{start};
    for (int next = 0; next < reached.Count(); ++next) {
        for (const EliminateDirection side : kNeighborOrder) {
            const Cell cell = reached[next] + StepOf(side);
            if (!canMatch.Has(cell) || PieceAt(grids, cell)->GetItemType() != resetType) continue;
            canMatch.Clear(cell);
            reached.push_back(cell);
        }
    }
}

}  // namespace

Ref<EliminateRule> EliminateRule::InitialRule(Ref<EliminateManager> owner) {
    manager = owner;
    matchSyntheticTimeRecord = {};
    return this;
}

// With forbidEmptyAndFalling, matches are judged and must wait before they are returned; without
// it, they are returned at once.
List<EliminateReactInfo> EliminateRule::MatchSynthetic(bool forbidEmptyAndFalling) {
    List<EliminateReactInfo> matches;
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return matches;

    const MatchStates states(*grids);
    for (const ItemType type : GetAllMatchItemTypes(*grids, true)) {
        if (forbidEmptyAndFalling) {
            OneTypeMatchSyntheticWithForbid(states.Of(type), *grids, matches);
        } else {
            OneTypeMatchSynthetic(states.Of(type), *grids, matches, nullptr, false);
        }
    }
    // Forgets the times of the returned matches, so that the next match on these cells starts its
    // own wait. Matches that are still waiting are not in the list and keep their times.
    for (const EliminateReactInfo& match : matches) {
        for (const Ref<EliminateItem>& item : match.matchItems) FirstSeen(item) = 0;
    }
    return matches;
}

// Scans the whole page for the type of matchGrid, so the result can hold matches that do not touch
// that cell. It builds its own mask because MatchStates has none for mini-game types. The time
// records are left alone.
List<EliminateReactInfo> EliminateRule::MatchSynthetic(Ref<EliminateGrid> matchGrid) {
    List<EliminateReactInfo> matches;
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids || !matchGrid->CanMatch()) return matches;

    const Ref<EliminateItem> item = matchGrid->GetMatchItem();
    const ItemType type = item->GetItemType();
    if (IsMatchItemType(type) || IsMiniGameItemType(type) || item->itemType == ItemType::WaterBalloon) {
        const RowMasks states = InitialMatchStates(*grids, InitialCanMatchStates(*grids), type);
        OneTypeMatchSynthetic(states, *grids, matches, matchGrid, false);
    }
    return matches;
}

// The mask is passed by value, so the caller's copy survives while the shapes use this one up.
// Earlier shapes in kMatchShapes get first claim on the cells.
void EliminateRule::OneTypeMatchSynthetic(RowMasks states, const GridTable& grids,
                                          List<EliminateReactInfo>& matchResults, Ref<EliminateGrid> syntheticPoint,
                                          bool shouldJudge) {
    for (const MatchInfo& shape : kMatchShapes) {
        if (!states.HoldsAnyMatch()) return;
        OneShapeMatchSynthetic(states, grids, shape, matchResults, syntheticPoint, shouldJudge);
    }
}

void EliminateRule::OneShapeMatchSynthetic(RowMasks& states, const GridTable& grids, const MatchInfo& shape,
                                           List<EliminateReactInfo>& matchResults, Ref<EliminateGrid> syntheticPoint,
                                           bool shouldJudge) {
    for (const Cell start : kAllCells) {
        const MatchVariant* variant = shape.FirstFit(states, start);
        if (!variant) continue;
        // Removed before the verdict is known, so the cells of a discarded match are not offered
        // to later shapes in this scan either.
        states.Remove(variant->shape, start);

        EliminateReactInfo match;
        match.reactType = EliminateReactType::synthetic;
        match.syntheticType = shape.syntheticType;
        List<Ref<EliminateGrid>> matched;
        for (const Cell cell : variant->shape.Cells(start)) {
            matched.push_back(At(grids, cell));
            match.matchItems.push_back(matched.back()->GetMatchItem());
        }
        match.syntheticGrid = ChooseBirthCell(matched, At(grids, start + variant->syntheticIndex), syntheticPoint);

        const ShapeState verdict = shouldJudge ? manager->JudgeDynamicStrategyShape(match, grids) : ShapeState::OK;
        if (verdict != ShapeState::Discard) matchResults.push_back(std::move(match));
        // A wrong match is still returned; the manager is only told of it.
        if (verdict == ShapeState::Wrong) manager->OnDynamicStrategyGoWrong();
    }
}

// The wait is checked after all shapes have been tried, so a match that is still waiting keeps its
// cells from being used for a later shape.
void EliminateRule::OneTypeMatchSyntheticWithForbid(const RowMasks& states, const GridTable& grids,
                                                    List<EliminateReactInfo>& matchResults) {
    List<EliminateReactInfo> found;
    OneTypeMatchSynthetic(states, grids, found, nullptr, true);
    for (EliminateReactInfo& match : found) {
        if (HasWaitedEnough(match)) matchResults.push_back(std::move(match));
    }
}

bool EliminateRule::HasWaitedEnough(const EliminateReactInfo& match) {
    if (match.syntheticType == ItemType::Exchange) return true;  // Nothing better can come of waiting.

    double firstSeen = std::numeric_limits<double>::max();
    for (const Ref<EliminateItem>& item : match.matchItems) firstSeen = std::min(firstSeen, FirstSeen(item));
    // One cell without a time is enough to restart the wait for the whole match. With records of
    // 10.0, 10.0 and 0, the minimum is 0 and all three cells are stamped with the present time.
    if (firstSeen < kUnseen) {
        for (const Ref<EliminateItem>& item : match.matchItems) FirstSeen(item) = Time::RealNow();
        return false;
    }

    const EliminateMoveConfig& config = EliminateMoveConfig::Instance();
    const float delay = IsPropItemType(match.syntheticType) ? config.propDelayTime : config.matchDelayTime;
    // With a delay of 0.2 and a first sight at 10.0, the match is refused at 10.1 (-0.1), accepted
    // at 10.3 (0.1) and refused again at 11.5 (1.3).
    const double overdue = Time::RealNow() - firstSeen - delay;
    return overdue > 0 && overdue < kWaitWindow;
}

// The record belongs to the cell and not to the piece, so a piece that moves takes up the time of
// its new cell. The item must lie in a cell.
double& EliminateRule::FirstSeen(Ref<EliminateItem> item) {
    return matchSyntheticTimeRecord[item->parentGrid->hIndex][item->parentGrid->wIndex];
}

// Colours come in the order in which the board scan meets them, and covered or busy pieces count
// too. WaterBalloon is added at the end without a check that one is present.
List<ItemType> EliminateRule::GetAllMatchItemTypes(const GridTable& grids, bool includeWaterBalloon) {
    List<ItemType> types;
    types.reserve(kMatchTypes.size() + 1);
    for (const Cell cell : kAllCells) {
        const Ref<EliminateItem> item = PieceAt(grids, cell);
        if (!item) continue;
        const ItemType type = item->GetItemType();
        if (IsMatchItemType(type) && !types.Contains(type)) types.push_back(type);
    }
    if (includeWaterBalloon) types.push_back(ItemType::WaterBalloon);
    return types;
}

RowMasks EliminateRule::InitialCanMatchStates(const GridTable& grids) {
    return RowMasks::Where([&](Cell cell) { return At(grids, cell) && At(grids, cell)->CanMatch(); });
}

// The mask is asked first because PieceAt may be null where a cell cannot match.
RowMasks EliminateRule::InitialMatchStates(const GridTable& grids, const RowMasks& canMatch, ItemType matchItemType) {
    return RowMasks::Where(
        [&](Cell cell) { return canMatch.Has(cell) && PieceAt(grids, cell)->GetItemType() == matchItemType; });
}

// Withholds every group that touches a busy piece of its own colour or borders on an empty cell,
// since it may still grow. With a hole at (4,2) and greens at (3,2), (3,3) and (3,4), all three
// greens lose their bits.
void EliminateRule::ForbidEmptyAndFalling(RowMasks& canMatch, const GridTable& grids) {
    for (const Cell cell : kAllCells) {
        if (!At(grids, cell)) continue;
        if (const Ref<EliminateItem> item = PieceAt(grids, cell)) {
            if (item->IsItemBusy() && IsMatchItemType(item->GetItemType())) {
                FloodResetConnectedSameTypeState(item->GetItemType(), cell, grids, canMatch);
            }
            continue;
        }
        for (const EliminateDirection side : kNeighborOrder) {
            const Cell neighbor = cell + StepOf(side);
            if (!canMatch.Has(neighbor)) continue;
            FloodResetConnectedSameTypeState(PieceAt(grids, neighbor)->GetItemType(), neighbor, grids, canMatch);
        }
    }
}

// Goes by the range of enumerator values, so a kind inserted between these two counts as a
// mini-game piece as well.
bool EliminateRule::IsMiniGameItemType(ItemType itemType) {
    return IsBetween(itemType, ItemType::MiniGameSoap, ItemType::MiniGameToyGiftBox);
}

// An empty list of targets gives false.
bool EliminateRule::ExistMiniGameTargets(const List<EliminateTargetData>& targetsData) {
    return std::ranges::any_of(targetsData, IsMiniGameItemType, &EliminateTargetData::targetType);
}

}  // namespace core

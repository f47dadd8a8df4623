/*
 * Manages the walls on a cell's sides and works out which neighbours can still be reached past
 * them. One wall object is shared by the cells on both sides, each holding it under its own
 * direction. Whenever a wall comes or goes, the cell rebuilds its list of open neighbours and has
 * the eight cells around it do the same, since a diagonal step depends on walls of other cells.
 * Breaking goes through the wall itself, which calls back to take itself off both cells.
 */
#include "core/board/grid.h"
#include "core/board/page.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "engine/render/renderer.h"

namespace core {

namespace {

/// Walls draw over the pieces, and at a corner always in the same order. By side.
constexpr Array<int, 4> kWallSortingOrders{3809, 3800, 3801, 3802};

}  // namespace

void EliminateGrid::InitialClapBoards(const Array<EliminateClapBoardData, 4>& clapBoardDatas, const GridTable& grids) {
    for (const EliminateClapBoardData& record : clapBoardDatas) {
        // The neighbour's record may have built this wall already.
        if (record.direction == EliminateDirection::None || ExistClapBoard(record.direction)) continue;

        // The value serves as an index into the walls and sorting orders, which is why `None` was
        // skipped above.
        const int side = static_cast<int>(record.direction);
        constexpr ItemType kWall = ItemType::ClapBoard;
        const Ref<Node> node =
            manager->GetItemInstance(EliminateConstant::GetItemAssetName(kWall, manager->IsBabyItemType(kWall)), kWall);
        const Ref<EliminateClapBoard> wall = node->GetComponent<EliminateClapBoard>();
        clapBoards[side] = wall;
        node->SetParent(GetNode(), false);
        wall->InitialClapBoard(record, grids);
        if (const auto group = node->GetComponent<engine::SortingGroup>())
            group->sortingOrder = kWallSortingOrders[side];
        // The wall knows its far cell only after its own set-up. Handing it over here is what lets
        // that cell skip its own record for the same wall.
        if (const Ref<EliminateGrid> beyond = wall->GetNextGrid()) beyond->AddClapBoard(wall, wall->GetNextDirection());
    }
    // Runs even when no wall was built, because it also fills the list of open neighbours.
    FrushClapboardInfluence();
    FrushNeighborClapboardInfluence();
}

// Passing null takes the wall away. Only this cell's slot changes; the cell beyond must be told
// separately.
void EliminateGrid::AddClapBoard(Ref<EliminateClapBoard> clapBoard, EliminateDirection side) {
    clapBoards[static_cast<int>(side)] = clapBoard;
    FrushClapboardInfluence();
    FrushNeighborClapboardInfluence();
}

void EliminateGrid::RemoveClapBoard(EliminateDirection side) {
    AddClapBoard(nullptr, side);
}

void EliminateGrid::RemoveClapBoard(const Action<Ref<Node>>& onOneClapboardDestroyed) {
    for (const EliminateDirection side : kSides) BreakClapBoard(side, onOneClapboardDestroyed);
}

void EliminateGrid::RemoveClapBoard(const List<EliminateDirection>& sides,
                                    const Action<Ref<Node>>& onOneClapboardDestroyed) {
    for (const EliminateDirection side : sides) BreakClapBoard(side, onOneClapboardDestroyed);
}

void EliminateGrid::BreakClapBoard(EliminateDirection side, const Action<Ref<Node>>& onDestroyed) {
    // The local reference is needed: removing the wall empties the slot, yet the node is still
    // used after that.
    const Ref<EliminateClapBoard> wall = OnSide(clapBoards, side);
    if (!wall) return;
    manager->PlaySound(EliminateSoundType::Clapboard, Position());
    wall->RemoveClapBoard();
    // The callback gets the node before it is released, while it still stands for this wall.
    onDestroyed(wall->GetNode());
    manager->ReleaseItemInstance(wall->GetNode(), nullptr, ItemType::ClapBoard);
    clapBoards[static_cast<int>(side)] = nullptr;
}

// Only reports the sides; nothing is broken until they are passed to `RemoveClapBoard`.
List<EliminateDirection> EliminateGrid::CoveredClapBoard(const BlastCoverage& outOfRangeMap) const {
    List<EliminateDirection> sides;
    for (const EliminateDirection side : kSides) {
        if (ExistClapBoard(side) && OnSide(clapBoards, side)->IsDestroyCoverd(outOfRangeMap)) sides.push_back(side);
    }
    return sides;
}

// Null where there is no cell, so callers must check.
Ref<EliminateGrid> EliminateGrid::Neighbour(int dh, int dw) const {
    return At(parentPage->GetGrids(), {hIndex + dh, wIndex + dw});
}

/// A straight neighbour is cut off by the wall between; a diagonal one when both ways round the corner are walled.
bool EliminateGrid::ClapBoardStopped(int dh, int dw) const {
    // With `dh` or `dw` at 0 the matching direction is meaningless, but the early returns below
    // leave it unused.
    const EliminateDirection vertical = dh > 0 ? EliminateDirection::Up : EliminateDirection::Down;
    const EliminateDirection horizontal = dw > 0 ? EliminateDirection::Right : EliminateDirection::Left;
    if (dh == 0 && dw == 0) return false;
    if (dw == 0) return ExistClapBoard(vertical);
    if (dh == 0) return ExistClapBoard(horizontal);

    const auto hasWall = [](Ref<EliminateGrid> grid, EliminateDirection side) {
        return grid && grid->ExistClapBoard(side);
    };
    // For a step up and to the right, one way goes up then right, the other right then up, and
    // each can be blocked on either of its two legs. A wall above this cell alone leaves the
    // second way open. Add one on the corner cell's lower side and both ways are shut, so the step
    // is stopped.
    const Ref<EliminateGrid> corner = Neighbour(dh, dw);
    // Where a way leads through a hole, only the cells at its ends can carry the wall.
    const bool leavesVertically = ExistClapBoard(vertical);
    const bool leavesSideways = ExistClapBoard(horizontal);
    const bool entersVertically = hasWall(corner, EliminateUtility::OppositeDirection(vertical));
    const bool entersSideways = hasWall(corner, EliminateUtility::OppositeDirection(horizontal));
    // The four combinations that shut both ways: both walls at the start, both at the end, or one
    // leg of each way. The second leg is looked up from the corner and from the cell between, as
    // either may be missing.
    return (leavesVertically && leavesSideways) || (entersVertically && entersSideways) ||
           (leavesVertically && (entersVertically || hasWall(Neighbour(0, dw), vertical))) ||
           (leavesSideways && (entersSideways || hasWall(Neighbour(dh, 0), horizontal)));
}

// Rebuilds the open neighbours from scratch out of `directionGrids`, which stays untouched, so a
// removed wall opens the way again. Each entry also notes whether the step is straight (true) or
// diagonal (false).
void EliminateGrid::FrushClapboardInfluence() {
    for (int side = 0; side < directionGrids.Count(); ++side) {
        enabledDirGrids[side].clear();
        for (const Ref<EliminateGrid>& next : directionGrids[side]) {
            if (!next) continue;
            const int dh = next->hIndex - hIndex;
            const int dw = next->wIndex - wIndex;
            if (!ClapBoardStopped(dh, dw)) enabledDirGrids[side].push_back({next, dh == 0 || dw == 0});
        }
    }
    // A wall in front of the spawner decides whether pieces flow from here.
    OnItemChanged();
}

void EliminateGrid::FrushNeighborClapboardInfluence() {
    for (int dh = 1; dh >= -1; --dh) {
        for (int dw = -1; dw <= 1; ++dw) {
            const Ref<EliminateGrid> neighbour = Neighbour(dh, dw);
            // Refreshes each neighbour's own list only, so the update does not spread further over
            // the board.
            if (neighbour && neighbour != this) neighbour->FrushClapboardInfluence();
        }
    }
}

}  // namespace core

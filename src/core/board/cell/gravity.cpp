/*
 * Implements the falling side of a grid cell: where pieces may go next, whether they may leave or
 * enter, and how they arrive, spawn, exit or pass a portal. FallTo and LeaveFrom change the layer
 * slots, and OnItemChanged then recomputes the cached fall flags from those slots. Spawners, exits
 * and portals are optional, and without one the matching call returns an empty result or does
 * nothing.
 */
#include "core/board/exit.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/board/utility.h"

namespace core {

void EliminateGrid::InitialNextGrids(const EliminateGridData& gridData, const GridTable& grids) {
    for (int side = 0; side < directionGrids.Count(); ++side) {
        for (int i = 0; i < directionGrids[side].Count(); ++i)
            directionGrids[side][i] =
                At(grids, {gridData.nextGridsH[side].nexts[i], gridData.nextGridsW[side].nexts[i]});
    }
}

const List<NextGrid>& EliminateGrid::GetNextGrids() const {
    // Static because the function returns a reference, which must outlive the call even when there
    // is no way out.
    static const List<NextGrid> kNowhere;
    if (enableInDisableOut || direction == EliminateDirection::None) return kNowhere;
    return enabledDirGrids[static_cast<int>(direction)];
}

// Must run after a change to the slots, or the cached flags describe the old contents. One piece
// with `freezeFall` blocks the whole cell, in and out.
void EliminateGrid::OnItemChanged() {
    isFallFreezed = std::ranges::any_of(items, [](const Ref<EliminateItem>& item) { return item && item->freezeFall; });

    const Ref<EliminateItem> matchItem = GetMatchItem();
    // A spawner lets a cell without a piece act as a source, unless a clap board stands on the
    // side opposite to the fall direction.
    const bool isFed = ExistSpawner() && !ExistClapBoard(EliminateUtility::OppositeDirection(direction));
    canFallFrom = !isFallFreezed && ((matchItem && matchItem->enableFall) || isFed);

    for (int layer = 0; layer < items.Count(); ++layer) canFallTo[layer] = !isFallFreezed && !items[layer];
}

bool EliminateGrid::FallLockCountDown(float newCountDown) {
    if (newCountDown > 0) {
        locksSet.fetch_add(1, std::memory_order_relaxed);
        const bool isIndefinite = fallLockCountDown > EliminateConstant::FLOAT_MAXVALUE_HALF;
        // An indefinite lock is larger than any ordinary time, so without the second test it could
        // never be replaced by a finite one.
        if (fallLockCountDown < newCountDown || isIndefinite) fallLockCountDown = newCountDown;
        return false;
    }
    if (!IsFallLocked()) return false;
    fallLockCountDown -= Time::Delta();
    return !IsFallLocked();
}

Ref<EliminateItem> EliminateGrid::FallTo(Ref<EliminateItem> fallItem) {
    Hold(fallItem);
    fallItem->SetSortingOrder(hIndex, wIndex);
    fallItem->FallTo(this);
    // Comes after Hold, since the flags are computed from the slots.
    OnItemChanged();
    if (const Ref<EliminateItem> cover = GetTopCoverItem()) cover->SomeItemFallToSameGrid();
    return fallItem;
}

Ref<EliminateItem> EliminateGrid::LeaveFrom(Ref<EliminateItem> fallItem, float leavingSpeed) {
    RemoveItem(fallItem, true);
    List<int>& plan = dynamicStrategyItemIDList;
    if (fallItem->layer == EliminateLayer::Middle && !plan.empty() && plan.front() == fallItem->dynamicStrategyID)
        plan.RemoveAt(0);
    // Set after RemoveItem, which resets the speed to 0 when it takes a piece out.
    speed = leavingSpeed;
    return fallItem;
}

bool EliminateGrid::CanSpawn(ItemType itemType) const {
    return ExistSpawner() && GetSpawner()->CanSpawn(itemType);
}

EliminateGrid::ItemList EliminateGrid::Spawn(Ref<EliminateGrid> spawnedToGrid) {
    return ExistSpawner() ? GetSpawner()->Spawn(spawnedToGrid) : ItemList{};
}

void EliminateGrid::AddPrePageItems(List<EliminateSpawn::OneGridItems> prePageItems, EliminateDirection side) {
    if (ExistSpawner(side)) SpawnerFor(side)->AddPrePageItems(std::move(prePageItems));
}

// Gives the exit's position when the piece may leave on the side the cell falls towards, and
// nullopt otherwise.
std::optional<Vec3> EliminateGrid::Exit(Ref<EliminateItem> exitItem) const {
    const Ref<EliminateExit> exit = OnSide(exits, direction);
    if (!exit || !EliminateExit::Exit(exitItem)) return std::nullopt;
    return exit->GetNode()->Position();
}

std::optional<Vec3> EliminateGrid::Exit(ItemType itemType) const {
    const Ref<EliminateExit> exit = OnSide(exits, direction);
    if (!exit || !EliminateExit::Exit(itemType)) return std::nullopt;
    return exit->GetNode()->Position();
}

std::optional<PortalRoute> EliminateGrid::ExistPortal() const {
    if (!portal || isPortalRemoved) return std::nullopt;
    return portal->GetPortalInfo();
}

}  // namespace core

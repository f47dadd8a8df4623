// The gravity pass: which pieces fall where, and where new ones come from.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/utility.h"
#include "core/controller/manager.h"
#include "core/controller/motion/controller_route.h"
#include "core/controller/move.h"

namespace core {
namespace {

using Items = List<Ref<EliminateItem>>;

/// No walk along the roads is longer than this, unless they run in a circle.
constexpr int kLongestRoad = EliminateConstant::GetTotalGridCount();

/// The order in which cells are served, and so who wins a contested one: from the top row down, and from the left.
void ForEachFromTop(const GridTable& grids, auto visit) {
    for (int h = kRows - 1; h >= 0; --h) {
        for (const Ref<EliminateGrid>& grid : grids[h]) {
            if (grid) visit(grid);
        }
    }
}

bool& Of(Board<bool>& map, const Ref<EliminateGrid>& grid) {
    return map[grid->hIndex][grid->wIndex];
}

bool FlipCoin() {
    return Random::Range(0, 10) % 2 == 1;
}

/// Says whether any lock ran out.
/// Whether a lock ran out; `anyLocked` tells whether any cell was locked.
bool CountLocksDown(const GridTable& grids, bool& anyLocked) {
    bool anyRanOut = false;
    for (const auto& row : grids) {
        for (const Ref<EliminateGrid>& ref : row) {
            EliminateGrid* grid = ref.Get();
            if (!grid || !grid->IsFallLocked()) continue;
            anyLocked = true;
            if (grid->FallLockCountDown(-1)) anyRanOut = true;
        }
    }
    return anyRanOut;
}

/// Null unless the cell's piece is part of one that covers several cells and can fall.
std::shared_ptr<ControllerMove> ControllerMoveOf(const EliminateGrid& grid) {
    const Ref<EliminateItem> item = grid.GetMatchItem();
    return item && item->itemController ? item->itemController->GetControllerMove() : nullptr;
}

/// A cover that would travel with the piece holds it back while a reaction holds the cover.
bool IsHeldByCover(const EliminateGrid& grid) {
    return std::ranges::any_of(grid.GetAllItems(), [](const Ref<EliminateItem>& item) {
        return item && item->layer > EliminateLayer::Middle && item->itemLock && item->enableFall;
    });
}

Items FollowersIn(const EliminateGrid& grid) {
    Items followers;
    for (const Ref<EliminateItem>& item : grid.GetAllItems()) {
        if (item && item->layer != EliminateLayer::Middle && item->enableFall && item->CanFall()) {
            followers.push_back(item);
        }
    }
    return followers;
}

Ref<EliminateGrid> StraightOn(const EliminateGrid& grid) {
    if (const std::optional<PortalRoute> portal = grid.ExistPortal()) return portal->outterGrid;
    for (const NextGrid& next : grid.GetNextGrids()) {
        if (next.straight) return next.grid;
    }
    return nullptr;
}

/// A cell that is about to come free. A piece waits for it, and does not slide away.
bool IsAboutToClear(const EliminateGrid& grid) {
    const Ref<EliminateItem> item = grid.GetMatchItem();
    return (item && (item->dying || item->itemLock)) || grid.IsMissleLock() || grid.IsFallLocked();
}

/// Whether the pieces from this cell on can each move along their planned roads, until one finds room.
bool CanPlanGoOn(Ref<EliminateGrid> grid) {
    for (int steps = 0; grid && steps < kLongestRoad; ++steps) {
        if (grid->IsFallFreezed()) return false;
        const Ref<EliminateItem> item = grid->GetMatchItem();
        if (!item || !item->IsAlive()) return true;
        if (!item->enableFall) return false;

        const List<NextGrid>& nexts = grid->GetNextGrids();
        const auto planned = std::ranges::find_if(nexts, [&](const NextGrid& next) {
            return next.grid->IsDynamicStrategyItemIDExist(item->dynamicStrategyID);
        });
        grid = planned == nexts.end() ? nullptr : planned->grid;
    }
    return false;
}

}  // namespace

void EliminateMove::CheckFalling() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return;

    // While no cell is locked none can run out, and the board at rest is not walked for it until a lock is set.
    bool lockRanOut = false;
    if (grids != unlocked || EliminateGrid::LocksSet() != unlockedSince) {
        const std::uint64_t locksSet = EliminateGrid::LocksSet();
        bool anyLocked = false;
        lockRanOut = CountLocksDown(*grids, anyLocked);
        unlocked = anyLocked ? nullptr : grids;
        unlockedSince = locksSet;
    }
    if (!manager->ShouldCheckFall() && !lockRanOut && !manager->IsMissleLockChanged()) return;

    FloodSetWeight(*grids);
    const bool ignoreDynamicStrategy = manager->IsLastCheckFall();
    ForEachFromTop(*grids, [&](const Ref<EliminateGrid>& grid) {
        if (grid->IsFallFreezed() || grid->EnableInDisableOut() || grid->IsFallLocked()) return;
        TryStartFall(grid, *grids, ignoreDynamicStrategy);
        TrySpawn(grid, *grids, ignoreDynamicStrategy);
    });
}

bool EliminateMove::IsSomethingFalling(bool shouldReset) {
    return shouldReset ? std::exchange(isSomethingFalling, false) : isSomethingFalling;
}

void EliminateMove::TryStartFall(Ref<EliminateGrid> grid, const GridTable& grids, bool ignoreDynamicStrategy) {
    const std::shared_ptr<ControllerMove> controller = ControllerMoveOf(*grid);
    const Ref<EliminateItem> item = controller ? controller->ItemToMove() : grid->GetMatchItem();
    if (!item || !item->enableFall || !item->CanFall() || IsHeldByCover(*grid)) return;

    const FallStep step = NextStep(item, controller, ignoreDynamicStrategy);
    if (!step) return;
    StartFall({item, FollowersIn(*grid), controller, step, false, ignoreDynamicStrategy});
    RefreshWeight(grids, step.grid->hIndex, step.grid->wIndex);
}

void EliminateMove::TrySpawn(Ref<EliminateGrid> grid, const GridTable& grids, bool ignoreDynamicStrategy) {
    if (!grid->CanFallTo(EliminateLayer::Middle)) return;
    const Items items = Spawn(grid, grids);
    if (items.empty()) return;
    StartFall({items[0], Items(items.begin() + 1, items.end()), nullptr, {grid}, true, ignoreDynamicStrategy});
}

void EliminateMove::FloodSetWeight(const GridTable& grids) {
    maps = {};
    ForEachFromTop(grids, [this](const Ref<EliminateGrid>& grid) {
        const Ref<EliminateItem> item = grid->GetMatchItem();
        Of(maps.highWeights, grid) = grid->ExistSpawner();
        Of(maps.canFallFrom, grid) = grid->CanFallFrom() && !grid->EnableInDisableOut();
        Of(maps.canFallTo, grid) = !grid->IsFallFreezed() && (!item || item->dying);
    });

    Board<bool> visited{};
    ForEachFromTop(grids, [&](const Ref<EliminateGrid>& grid) {
        if (Of(visited, grid) || !Of(maps.canFallFrom, grid)) return;
        if (const std::shared_ptr<ControllerMove> controller = ControllerMoveOf(*grid)) {
            FloodFronts(controller->FrontGrids(), visited);
        } else {
            FloodFrom(grid, visited);
        }
    });
}

/// Reserves every cell that the source reaches in straight steps and through portals.
void EliminateMove::FloodFrom(Ref<EliminateGrid> source, Board<bool>& visited) {
    oneFloodGrids.assign(1, source);
    Of(visited, source) = true;

    // A cell is queued at most twice: once when it is visited, and once when a portal reserves it.
    for (int i = 0; i < oneFloodGrids.Count(); ++i) {
        const EliminateGrid& grid = *oneFloodGrids[i];
        for (const NextGrid& next : grid.GetNextGrids()) {
            if (!next.straight) continue;
            Of(maps.highWeights, next.grid) = true;
            if (Of(maps.canFallTo, next.grid) && !std::exchange(Of(visited, next.grid), true)) {
                oneFloodGrids.push_back(next.grid);
            }
        }

        const std::optional<PortalRoute> portal = grid.ExistPortal();
        if (!portal || std::exchange(Of(maps.highWeights, portal->outterGrid), true)) continue;
        if (Of(maps.canFallTo, portal->outterGrid) && !Of(visited, portal->outterGrid)) {
            oneFloodGrids.push_back(portal->outterGrid);
        }
    }
}

/// Reserves the path of a wide piece for as far as its whole front row can go.
void EliminateMove::FloodFronts(List<Ref<EliminateGrid>> fronts, Board<bool>& visited) {
    const int width = fronts.Count();
    for (int steps = 0; !fronts.empty() && steps < kLongestRoad; ++steps) {
        for (Ref<EliminateGrid>& front : fronts) {
            Of(visited, front) = true;
            front = StraightOn(*front);
        }
        std::erase_if(fronts, [this](const Ref<EliminateGrid>& front) { return !front || !Of(maps.canFallTo, front); });
        if (fronts.Count() < width) continue;
        for (const Ref<EliminateGrid>& front : fronts) Of(maps.highWeights, front) = true;
    }
}

/// Reserves the empty cells below one that a piece has just set off for.
void EliminateMove::RefreshWeight(const GridTable& grids, int startH, int startW) {
    for (int h = startH - 1; h >= 0; --h) {
        const Ref<EliminateGrid>& grid = grids[h][startW];
        if (!grid || !grid->CanFallToWithNoFallLock(EliminateLayer::Middle)) return;
        maps.highWeights[h][startW] = true;
    }
}

FallStep EliminateMove::NextStep(Ref<EliminateItem> item, const std::shared_ptr<ControllerMove>& controller,
                                 bool ignoreDynamicStrategy) {
    if (!controller) return NextGridToFall(item, ignoreDynamicStrategy);
    return ControllerRoute(*controller, *manager->GetCurrentGrids()).ControllerNextGrid(*this, ignoreDynamicStrategy);
}

FallStep EliminateMove::NextGridToFall(Ref<EliminateItem> fallItem, bool ignoreDynamicStrategy) {
    const EliminateItem& item = *fallItem;
    const auto planAllows = [&](const EliminateGrid& grid) {
        return ignoreDynamicStrategy || grid.IsDynamicStrategyItemIDMatch(item.dynamicStrategyID);
    };
    bool refusedByPlan = false;

    if (const std::optional<PortalRoute> portal = item.parentGrid->ExistPortal()) {
        const EliminateGrid& exit = *portal->outterGrid;
        if (!planAllows(exit)) {
            refusedByPlan = exit.CanFallTo(item.layer);
        } else if (exit.CanFallTo(item.layer) && !exit.ExistSpawner()) {
            return {portal->outterGrid, FallStep::Portal{portal->portalPosition, portal->freightPosition}};
        }
    }

    const List<NextGrid>& nexts = item.parentGrid->GetNextGrids();
    const bool forwards = FlipCoin();
    Ref<EliminateGrid> slanted;
    for (int i = 0; i < nexts.Count(); ++i) {
        const NextGrid& next = nexts[forwards ? i : nexts.Count() - 1 - i];
        const bool isFree = next.grid->CanFallTo(item.layer);
        if (!planAllows(*next.grid)) {
            refusedByPlan |= next.straight && isFree;
        } else if (next.straight) {
            if (IsAboutToClear(*next.grid)) return {};
            if (isFree) return {next.grid};
        } else if (isFree && !Of(maps.highWeights, next.grid)) {
            slanted = next.grid;
        }
    }

    if (!slanted && refusedByPlan && manager->IsDynamicStrategyEnabled()) {
        const auto allowed = std::ranges::find_if(nexts, [&](const NextGrid& next) { return planAllows(*next.grid); });
        if (allowed == nexts.end() || !CanPlanGoOn(allowed->grid)) manager->OnDynamicStrategyGoWrong();
    }
    return {slanted};
}

List<Ref<EliminateItem>> EliminateMove::Spawn(Ref<EliminateGrid> grid, const GridTable& grids) {
    using enum EliminateDirection;
    const EliminateDirection direction = grid->GetCurrentDirection();
    const EliminateDirection upstream = EliminateUtility::OppositeDirection(direction);
    if (!grid->ExistClapBoard(upstream)) return grid->Spawn(grid);

    std::array sides = direction == Up || direction == Down ? std::array{Left, Right} : std::array{Up, Down};
    if (FlipCoin()) std::swap(sides[0], sides[1]);
    if (direction == None) return {};
    for (const EliminateDirection side : sides) {
        const Ref<EliminateGrid> neighbour = At(grids, CellOf(*grid) + StepOf(side));
        if (grid->ExistClapBoard(side) || !neighbour) continue;
        if (neighbour->GetCurrentDirection() != direction || neighbour->ExistClapBoard(upstream)) continue;
        if (Items items = neighbour->Spawn(grid); !items.empty()) return items;
    }
    return {};
}

}  // namespace core

/*
 * Chooses the grid a missile flies to and rates single grids for it. Each call builds a fresh
 * CellValuer from the current grids and the weight table for the missile's type, so no rating
 * outlives the call. The best-rated grids are narrowed to the heaviest and one is drawn at random;
 * if none qualifies, an unlocked grid is drawn instead.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/random_pick.h"
#include "core/rules/rule.h"
#include "core/rules/targeting/cell_valuer.h"

namespace core {

namespace {

/// A chicken coop takes a hit on every cell until it is down to this life.
constexpr int kChickenTargetLimitedBelow = 5;

// Swapping a and b in a tie reverses that field: larger weight first, then larger hIndex, then
// smaller wIndex. With equal weight and hIndex, wIndex 1 comes before 4.
bool SortMaxPriorityGridCompareFunction(const Ref<EliminateGrid>& a, const Ref<EliminateGrid>& b) {
    return std::tie(b->weight, b->hIndex, a->wIndex) < std::tie(a->weight, a->hIndex, b->wIndex);
}

List<Ref<EliminateGrid>> GridsWhere(const GridTable& grids, const auto& accepts) {
    List<Ref<EliminateGrid>> found;
    for (const Cell cell : kAllCells) {
        // Empty slots are dropped before the test runs, so a test may dereference its cell, as the
        // one for locks does.
        if (At(grids, cell) && accepts(cell)) found.push_back(At(grids, cell));
    }
    return found;
}

}  // namespace

void EliminateRule::SetLevelMissleDestroyWeights(const List<ItemType>& missleTypes, const List<int>& missleHitWeights,
                                                 const List<int>& missleTargetWeights,
                                                 const List<ItemType>& rocketTypes, const List<int>& rocketHitWeights,
                                                 const List<int>& rocketTargetWeights) {
    missleWeights.SetLevelWeights(missleTypes, missleHitWeights, missleTargetWeights);
    rocketWeights.SetLevelWeights(rocketTypes, rocketHitWeights, rocketTargetWeights);
}

const EliminateItemWeight& EliminateRule::WeightsOf(ItemType missleType) const {
    // Only Rocket has a table of its own; every other type shares the missile one.
    return missleType == ItemType::Rocket ? rocketWeights : missleWeights;
}

MissleTarget EliminateRule::FindMostDestroyGrid(bool ignoreUnderGrass, ItemType missleType) const {
    const MissleTarget nowhere{nullptr, CellValuer::kOutOfReach};
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return nowhere;

    CellValuer valuer(manager, *grids, WeightsOf(missleType), ignoreUnderGrass);
    valuer.CountAll();
    valuer.AddPayload(missleType);
    const Board<int>& priority = valuer.Priorities();

    List<Ref<EliminateGrid>> best =
        GridsWhere(*grids, [&](Cell cell) { return At(priority, cell) == valuer.Maximum(); });
    if (!best.empty()) {
        std::ranges::stable_sort(best, SortMaxPriorityGridCompareFunction);
        // The sort has put the heaviest grid in front, so weights 5, 5, 3 leave the two fives to
        // draw from.
        const int heaviest = best.front()->weight;
        std::erase_if(best, [&](const Ref<EliminateGrid>& grid) { return grid->weight != heaviest; });
        return {PickAtRandom(best), valuer.Maximum()};
    }

    // Reached when no cell that holds a grid has the maximum priority.
    const List<Ref<EliminateGrid>> unlocked =
        GridsWhere(*grids, [&](Cell cell) { return !At(*grids, cell)->IsMissleLock(); });
    if (unlocked.empty()) return nowhere;
    const Ref<EliminateGrid> any = PickAtRandom(unlocked);
    // The grid's own priority, as the maximum belongs to none of these cells.
    return {any, priority[any->hIndex][any->wIndex]};
}

int EliminateRule::CountOneGridPriority(Ref<EliminateGrid> grid, bool ignoreUnderGrass, ItemType missleType) const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids || !grid) return CellValuer::kOutOfReach;
    // Rates one cell without the CountAll and AddPayload passes that the search runs.
    return CellValuer(manager, *grids, WeightsOf(missleType), ignoreUnderGrass).CountOne({grid->hIndex, grid->wIndex});
}

bool EliminateRule::MultiGridLimitDestroyTimes(Ref<EliminateItem> controller) {
    switch (controller->itemType) {
        case ItemType::Letter:
        case ItemType::Linker:
        case ItemType::Bottles:
        case ItemType::WaferBiscuits:
        case ItemType::Magnet:
        case ItemType::MilkConveyer:
        case ItemType::GrassGenerator:
        case ItemType::Fragstone: return false;
        // At lifeIndex 5 the answer is still false; from 4 down it is true.
        case ItemType::ChickenTarget: return controller->lifeIndex < kChickenTargetLimitedBelow;
        // A type not listed above counts as limited, so a new one that is not must be added to the
        // list.
        default: return true;
    }
}

}  // namespace core

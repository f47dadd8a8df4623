/*
 * Holds what a strategy has planned for this cell and answers questions about it. The item ID
 * checks treat an empty list as no restriction. Planned matches form a queue whose front entry is
 * the current one, and removal takes it from there, either for this cell alone or for each cell of
 * the match's shape.
 */
#include "core/board/grid.h"
#include "core/board/page.h"
#include "core/rules/match_infor.h"

namespace core {

bool EliminateGrid::IsDynamicStrategyItemIDMatch(int itemID) const {
    return dynamicStrategyItemIDList.empty() || dynamicStrategyItemIDList.front() == itemID;
}

bool EliminateGrid::IsDynamicStrategyItemIDExist(int itemID) const {
    return dynamicStrategyItemIDList.empty() || dynamicStrategyItemIDList.Contains(itemID);
}

void EliminateGrid::ResetSpawnerDynamicStrategyItems() {
    for (const Ref<EliminateSpawn>& spawner : spawners) {
        if (spawner) spawner->SetDynamicStrategyGenerateItems({}, {});
    }
}

void EliminateGrid::SetDynamicStrategySyntheticProp(List<std::shared_ptr<MatchInfor>> propMatchInforList) {
    dynamicStrategySyntheticPropMatchInforList = std::move(propMatchInforList);
}

std::shared_ptr<MatchInfor> EliminateGrid::GetDynamicStrategySyntheticPropMatchInfor() const {
    const auto& planned = dynamicStrategySyntheticPropMatchInforList;
    return planned.empty() ? nullptr : planned.front();
}

// Removing `None` succeeds with nothing to do; an empty plan or a front entry of another type
// gives false and leaves this cell's plan as it was.
bool EliminateGrid::RemoveDynamicStrategySyntheticProp(ItemType propType, bool shouldRemoveWholeShape) {
    if (propType == ItemType::None) return true;
    const std::shared_ptr<MatchInfor> match = GetDynamicStrategySyntheticPropMatchInfor();
    if (!match || match->syntheticType != propType) return false;
    if (!shouldRemoveWholeShape) {
        dynamicStrategySyntheticPropMatchInforList.RemoveAt(0);
        return true;
    }

    bool asPlanned = true;
    for (int i = 0; i < match->matchH.Count(); ++i) {
        const Ref<EliminateGrid> grid = At(parentPage->GetGrids(), {match->matchH[i], match->matchW[i]});
        // Carries on after a mismatch, so the remaining cells still drop their entry.
        if (grid && !grid->RemoveDynamicStrategySyntheticProp(propType, false)) asPlanned = false;
    }
    return asPlanned;
}

}  // namespace core

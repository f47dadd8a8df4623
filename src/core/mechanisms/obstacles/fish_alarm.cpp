// What a fish does when its bowl is hit.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/fish/fish.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/neighbors.h"
#include "core/rules/random_pick.h"
#include "core/rules/react.h"

namespace core {
namespace {

GridList VacantBowlsBeside(const EliminateGrid& grid, const GridTable& grids) {
    GridList vacant;
    for (const EliminateDirection side : kNeighborOrder) {
        const Ref<EliminateGrid> next = At(grids, Cell{grid.hIndex, grid.wIndex} + StepOf(side));
        const Ref<EliminateItem> bowl = next ? next->GetMatchItem() : nullptr;
        // Relies on the bowl types lying next to each other in ItemType, from the first empty one
        // to the last with a fish.
        if (!bowl || !IsBetween(bowl->GetItemType(), ItemType::FishBowlEmpty1, ItemType::FishBowlWithFish5)) continue;
        // A dying bowl would only drive the fish out again, and a bowl holds one fish.
        if (!bowl->IsDying() && !bowl->ExistFish()) vacant.push_back(next);
    }
    return vacant;
}

void LetGo(EliminateItem& bowl, EliminateFish& fish) {
    bowl.SetFish(nullptr);
    fish.Free();
}

}  // namespace

// The fish has four ways to go. When collected, it swims off and is credited on arrival. Otherwise
// it moves to a random vacant bowl beside its own. If there is none, a dying bowl has it collected
// on the spot, and a bowl that survives the hit keeps it.
void EliminateReact::FishAlarm(Ref<EliminateItem> fishBowl, Ref<EliminateFish> fish, bool isCollect) {
    if (isCollect) {
        // Set before LetGo, so that the action is in place when Free is called.
        fish->SetCollectFishAfterMoveAction(Bind([this](Ref<EliminateFish> arrived) { CollectOneFish(arrived); }));
        return LetGo(*fishBowl, *fish);
    }

    const GridTable* grids = manager->GetCurrentGrids();
    const Ref<EliminateGrid> from = fishBowl->parentGrid;
    if (!grids || !from) return;

    if (GridList vacant = VacantBowlsBeside(*from, *grids); !vacant.empty()) {
        const Ref<EliminateGrid> to = TakeAtRandom(vacant);
        // The new bowl owns the fish before it has swum there, so another alarm in the meantime
        // finds that bowl taken.
        to->GetMatchItem()->SetFish(fish);
        fishBowl->SetFish(nullptr);
        fish->AddPath(to->Position(), to->wIndex);
        manager->PlaySound(EliminateSoundType::FishBowFishMove, from->Position());
    } else if (fishBowl->IsDying()) {
        CollectOneFish(fish);
        LetGo(*fishBowl, *fish);
    }
}

void EliminateReact::CollectOneFish(Ref<EliminateFish> fish) {
    if (manager->IsTarget(ItemType::Fish)) {
        // The flight copies the position, so it must be built before the node is destroyed. The
        // fish disappears even when it is not a target.
        const FlyInfo flight = FlyInfo().SetFlyInfo(fish->GetNode()->Position(), Vec3(1), Vec3(0), ItemType::Fish,
                                                    EliminateFlyType::TargetPop);
        TargetFlyReaction(FlyList{flight}, false);
    }
    fish->GetNode()->Destroy();
}

}  // namespace core

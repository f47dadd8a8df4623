// Pieces that leave the board through an exit and fly to their goal.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/mechanisms/companions/doughnut_bear.h"
#include "engine/animation/skeleton.h"

namespace core {
namespace {

using EliminateConstant::GRID_HALF_SIDE_SIZE;
using EliminateConstant::GRID_SIDE_SIZE;

/// A cover that pins the piece, or one that rides on it, must go first.
bool IsKeptFromExit(const EliminateGrid& grid) {
    return std::ranges::any_of(grid.GetAllItems(), [](const Ref<EliminateItem>& item) {
        // An item on the middle layer or below never keeps the piece back, even with freezeFall
        // set, and empty entries are passed over.
        return item && item->layer > EliminateLayer::Middle && (item->freezeFall || item->enableFall);
    });
}

/// Dresses the bear on the flying copy like the one on the doughnut.
void CopyBearSkin(const EliminateItem& item, const Node& flyGO) {
    const Ref<Node> bearNode = item.GetNode()->Find("wave/show/bear");
    const Ref<EliminateDoughnutBear> bear =
        bearNode ? bearNode->GetComponentInChildren<EliminateDoughnutBear>() : nullptr;
    const Ref<engine::Skeleton> skeleton = flyGO.GetComponentInChildren<engine::Skeleton>();
    // If either side is absent, or the bear's skin index lies beyond the copy's own list, the copy
    // keeps the look it came with.
    if (!bear || !skeleton || bear->GetSkinIndex() >= skeleton->SkinCount()) return;
    skeleton->skin = skeleton->SkinName(bear->GetSkinIndex());
    skeleton->Reset();
}

/// Out below the piece, a little to the left unless the board ends there, and up to the goal.
PathFlight DipAndRise(const FlyStart& start, Vec3 itemPosition, float firstColumnX, Vec3 goal) {
    const float leftX = itemPosition.x - GRID_HALF_SIDE_SIZE;
    // A piece at firstColumnX would dip half a cell to the left of it. That is under the limit,
    // which lies half a cell to the right, so it drops straight down instead.
    const float dipX = leftX < firstColumnX + GRID_HALF_SIDE_SIZE ? itemPosition.x : leftX;
    // SegmentMove reads these lists by the index of the path's points, so each needs one entry per
    // point, three here. The size holds from the start to the dip and then runs to 1 at the goal.
    return {.path = {start.position, {dipX, itemPosition.y - GRID_SIDE_SIZE, 0}, goal},
            .angles = {0, EliminateMoveConfig::Instance().targetCornerAngle, 0},
            .scales = {start.scale.x, start.scale.x, 1},
            .shadowOffsets = {Vec3(0), Vec3(0.152f, -1.14f, 0), Vec3(0)},
            .delay = start.delay};
}

// For PopFly, which hops on the spot and then curves to the goal. The exit is only the corner of
// that curve: the copy bends towards it but need not pass through it.
FlourishFlight HopAndRise(const FlyStart& start, Vec3 exitPosition, Vec3 goal) {
    const EliminateMoveConfig& config = EliminateMoveConfig::Instance();
    return {.flourishTimeCost = config.targetPopTimeCost,
            .originAngle = start.angle,
            .originScale = start.scale,
            .moveTimeCost = config.targetFlyTimeCost,
            .start = start.position,
            .corner = exitPosition,
            .end = goal};
}

}  // namespace

// OnLanded calls this with the cell that a fall ended on. Nothing happens for a null or empty
// cell, or when Exit gives no position.
void EliminateMove::TryExitMove(Ref<EliminateGrid> grid) {
    Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
    // A part stands for its whole piece: from here on the controller is asked whether it is alive
    // and may leave. Covers are still looked for in this one cell.
    if (item && item->itemController) item = item->itemController;
    // One that is on its way out already must not be counted again.
    if (!item || !item->IsAlive()) return;

    const std::optional<Vec3> exitPosition = grid->Exit(item);
    if (exitPosition && !IsKeptFromExit(*grid)) ExitMove(item, *exitPosition);
}

void EliminateMove::ExitMove(Ref<EliminateItem> exitItem, Vec3 exitPosition) {
    isSomethingFalling = true;
    const ItemType type = exitItem->GetItemType();
    const ItemType targetType = exitItem->TargetType();
    manager->PlaySound(type, exitItem->Position(), true, -1);

    const std::optional<TargetPose> icon = manager->GetTargetInfo(targetType);
    // A target without an icon still gets its flight, which then ends at the exit.
    const Vec3 goal = icon ? icon->position : exitPosition;
    const Ref<Node> flyGO =
        manager->GetEffect(EliminateConstant::GetFlyItemName(type, ItemType::None, FlyType::Target), true);
    // The pose has to be read before ExitDestroy, since the copy takes over from exactly this
    // place, size and angle.
    const FlyStart start = exitItem->GetTargetFlyInfo();
    if (flyGO) {
        CopyBearSkin(*exitItem, *flyGO);
        // PopFly switches the shadow on again when the hop begins.
        if (const Ref<Node> shadow = flyGO->Find("shadow")) shadow->SetActive(false);
        flyGO->SetPosition(start.position);
        flyGO->SetLocalScale(start.scale);
        flyGO->SetEulerAngles(start.angle);
    }

    exitItem->ExitDestroy();
    // The calls with true cancel out, +1 here and -1 on arrival, while the one with false leaves a
    // lasting -1.
    manager->FreshTarget(targetType, 1, true);

    // The flights call this in waiting frames too, so isSomethingFalling is raised again and again
    // until the copy arrives. The counts are settled only by the call with isFinished set.
    const FlyProgress onProgress = Bind([this, flyGO, targetType](bool isFinished, float, float) {
        isSomethingFalling = true;
        if (!isFinished) return;
        manager->ReleaseEffect(flyGO);
        manager->FreshTarget(targetType, -1, true);
        manager->FreshTarget(targetType, -1, false);
    });
    if (!flyGO) {
        // With no copy to wait for, the arrival is reported at once, so that the counts come out
        // the same as after a flight.
        onProgress(true, 1, 0);
    } else if (exitItem->FlyType() == EliminateFlyType::TargetPop) {
        Start(PopFly(flyGO, HopAndRise(start, exitPosition, goal), onProgress));
    } else {
        const float firstColumnX = manager->GetGridPosition(0, 0).x;
        Start(SegmentMove(flyGO, DipAndRise(start, exitItem->Position(), firstColumnX, goal), onProgress));
    }
}

}  // namespace core

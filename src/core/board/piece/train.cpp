/*
 * Walks a train along pathGrids, from the highest index down to 0. MoveOnPath only books a step;
 * one WalkPath routine works off the booked steps, moving the train cell by cell through StepTo.
 * Cells left behind are locked against falling pieces for part of the step. At cell 0
 * ArriveAtPathEnd counts the train towards its goal or plays its end, then destroys it.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "engine/render/sprite_renderer.h"

namespace core {

namespace {

/// How far into a step the cell behind the train opens to falling pieces.
constexpr float kFallUnlockRate = 0.6f;
// Renewed every frame during the first part of a step, so it does not run out there.
constexpr float kCellLock = 1;
/// Ends a lock by letting it run out, which is what wakes the fall.
constexpr float kExpiringLock = 0.001f;
constexpr float kDestroyTime = 0.5f;

}  // namespace

// Returns whether the piece has a path, not whether it moved: a dying train still answers true.
bool EliminateItem::MoveOnPath() {
    if (pathGrids.empty()) return false;
    if (dying) return true;
    ++train.stepsOwed;
    // A walk in progress picks up the new step itself. Two routines at once would both set the
    // train's position.
    if (!train.walking) Start(WalkPath());
    return true;
}

Routine EliminateItem::WalkPath() {
    train.walking = animating = true;
    while (train.stepsOwed > 0) {
        --train.stepsOwed;
        // With three cells pathIndex starts at 3: the steps go to cells 2 and 1, then this branch
        // takes cell 0.
        if (train.pathIndex <= 1) {
            co_await StepTo(pathGrids[0]);
            co_await ArriveAtPathEnd();
            // walking stays set, so no new walk can start; ClearState resets it when the object is
            // used again.
            co_return;
        }
        co_await StepTo(pathGrids[--train.pathIndex]);
    }
    train.walking = animating = false;
}

Routine EliminateItem::StepTo(Ref<EliminateGrid> next) {
    PlaySound(EliminateSoundType::TrainForward);
    PlaySound(EliminateSoundType::TrainPathCrush);
    // The next cell has to be emptied before the train is put into it.
    if (const Ref<EliminateItem> inTheWay = next->GetMatchItem()) inTheWay->ForceDestroy(-1, -1);

    const Ref<EliminateGrid> behind = parentGrid;
    behind->RemoveItem(this, true);
    behind->GetParentPage()->TrainPathShrink(behind);
    next->ReplaceItem(this, false, false, true);
    PlayTrainMoveAnimation(ChangeTrainDirection(behind->hIndex - next->hIndex, behind->wIndex - next->wIndex));

    // The train already belongs to next, so its local position is the way still to go, and
    // shrinking it to zero ends on the cell.
    const Vec3 start = OwnNode().LocalPosition();
    for (float rate = 0; rate < 1;) {
        rate = std::min(rate + Time::Delta() * EliminateMoveConfig::Instance().trainMoveSpeed, 1.0f);
        const float eased = train.moveCurve.IsEmpty() ? rate : train.moveCurve.Evaluate(rate);
        OwnNode().SetLocalPosition(start * (1 - eased));
        // At a trainMoveSpeed of 2 a step lasts half a second, and the cell behind opens after
        // about 0.3 seconds.
        if (rate >= kFallUnlockRate) {
            behind->ForceSetFallLockCountDown(kExpiringLock);
        } else {
            behind->FallLockCountDown(kCellLock);
        }
        co_await NextFrame();
    }
    // Sets the exact place, whatever value the curve ends on.
    OwnNode().SetLocalPosition({});
    behind->ForceSetFallLockCountDown(kExpiringLock);
    EliminateAnimator::Play(train.animator, train.idleState);
}

Routine EliminateItem::ArriveAtPathEnd() {
    parentGrid->GetParentPage()->TrainPathShrink(parentGrid);
    // Set before the wait below, so that MoveOnPath books no more steps.
    dying = true;
    if (!manager->IsTarget(ItemType::Train)) {
        EliminateAnimator::Play(train.animator, train.destroyState);
        co_await Delay(kDestroyTime);
    } else if (FlyTypeOnDestroy() != EliminateFlyType::None) {
        manager->ItemGenerateTarget(this, ItemType::Train, 0);
        PlaySound(EliminateSoundType::TrainCollect);
    } else {
        manager->FreshTarget(ItemType::Train, -1, false);
    }
    DestroyItem(false);
}

// Takes the old cell minus the new one: from column 4 to 3 gives 1, which is Left. The head is
// flipped only by sideways steps and keeps its last side on vertical ones. Cells that are not
// neighbours give None.
EliminateDirection EliminateItem::ChangeTrainDirection(int fromMinusToH, int fromMinusToW) {
    if (std::abs(fromMinusToW) == 1) {
        const bool headsLeft = fromMinusToW > 0;
        if (const auto head = train.head ? train.head->GetComponent<engine::SpriteRenderer>() : nullptr)
            head->flipX = headsLeft;
        return headsLeft ? EliminateDirection::Left : EliminateDirection::Right;
    }
    if (std::abs(fromMinusToH) == 1) return fromMinusToH > 0 ? EliminateDirection::Down : EliminateDirection::Up;

    Log::Warning("<color=red>【火车方向无法判断!!!】</color>");
    return EliminateDirection::None;
}

void EliminateItem::PlayTrainMoveAnimation(EliminateDirection direction) {
    // With no direction the current clip goes on while the train still moves.
    if (direction == EliminateDirection::None) return;
    const bool isVertical = StepOf(direction).h != 0;
    EliminateAnimator::Play(train.animator, isVertical ? train.moveVerticalState : train.moveHorizonState);
}

}  // namespace core

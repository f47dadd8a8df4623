// Goals and counters. The screen keeps the level's counts, and each page keeps its own, which decide when it is done.

#include "core/board/page.h"
#include "core/board/resource.h"
#include "core/controller/manager.h"
#include "core/controller/planning/prop_planner.h"
#include "core/presentation/gaming_ui.h"
#include "engine/ui/image.h"

namespace core {

// Answers questions about a level's goals, moves and bonus by passing them to gamingUI, which is
// set in InitialUI and dropped in Close. Outside that span the queries fall back to false, zero,
// nullopt or a default Vec3. FreshTarget is the writing side and also informs currentPage. A
// special piece can serve two goals, its own type and ItemType::Prop, so IsTarget and FreshTarget
// both deal with the two. Goal icons come from resources instead, so a level can be previewed
// before it is shown.
bool EliminateManager::IsTarget(ItemType itemType) const {
    return gamingUI &&
           ((IsSpecialPiece(itemType) && gamingUI->IsTarget(ItemType::Prop)) || gamingUI->IsTarget(itemType));
}

bool EliminateManager::IsCurrentPageTarget(ItemType itemType) const {
    return currentPage && currentPage->IsTarget(itemType);
}

bool EliminateManager::ExistCoinTarget() const {
    return gamingUI && gamingUI->ExistCoinTarget();
}

// With isPreFrush set, the change reaches the screen but not the page, whose own counts stay as
// they were. A special piece goes round once more as ItemType::Prop with the same count and flag:
// a change of -1 for it is also a change of -1 for the Prop goal.
void EliminateManager::FreshTarget(ItemType targetType, int count, bool isPreFrush) {
    if (gamingUI) gamingUI->FreshTarget(targetType, count, isPreFrush);
    if (currentPage && !isPreFrush) currentPage->FreshTarget(targetType, count);
    if (IsSpecialPiece(targetType)) FreshTarget(ItemType::Prop, count, isPreFrush);
}

int EliminateManager::TargetCount(ItemType itemType, bool includePreCount) const {
    // Jigsaw boxes are counted by the page, so includePreCount has no effect on them.
    if (itemType == ItemType::JigsawBox) return currentPage ? currentPage->GetJigsawLeftCount() : 0;
    return gamingUI ? gamingUI->TargetCount(itemType, includePreCount) : 0;
}

int EliminateManager::TargetCurrentCount() const {
    return gamingUI ? gamingUI->TargetCurrentCount() : 0;
}

int EliminateManager::TargetTotalCount() const {
    return gamingUI ? gamingUI->TargetTotalCount() : 0;
}

std::optional<TargetPose> EliminateManager::GetTargetInfo(ItemType targetType) const {
    return gamingUI ? gamingUI->GetTargetInfo(targetType) : std::nullopt;
}

std::optional<TargetCurrentInfo> EliminateManager::GetTargetCurrentInfo() const {
    if (!gamingUI) return std::nullopt;
    return gamingUI->GetTargetCurrentInfo();
}

TargetOriginInfo EliminateManager::GetTargetOriginInfo(const EliminateLevelData& levelData) const {
    const std::size_t goals = levelData.targets.size();
    TargetOriginInfo origin;
    TargetsInfo& info = origin.targets;
    info.icons.resize(goals);
    info.counts.resize(goals);
    info.types.resize(goals);
    for (std::size_t slot = 0; slot < goals; ++slot) {
        const EliminateTargetData& target = levelData.targets[slot];
        const Ref<Node> icon = GetTargetInstance(target.targetType);
        // One missing icon ends the work with complete not set, and the slots from here on stay
        // unfilled. GetPreShowInfo then drops the whole result. A level without goals skips the
        // loop and counts as complete.
        if (!icon) return origin;
        info.icons[slot] = icon->Find("show");
        info.counts[slot] = target.Count;
        info.types[slot] = target.targetType;
    }
    origin.complete = true;
    return origin;
}

// The node comes straight from resources, without the pool or the copy that GetInstance makes, so
// it is there to read icons from and not to be released.
Ref<Node> EliminateManager::GetTargetInstance(ItemType targetType) const {
    return resources->GetResource("", EliminateConstant::TargetPath(targetType, IsBabyItemType(targetType)));
}

engine::Sprite EliminateManager::GetItemIcon(ItemType itemType) const {
    const Ref<Node> icon = GetTargetInstance(itemType);
    return icon ? icon->Find("show")->GetComponent<engine::Image>()->sprite.Get() : nullptr;
}

// ResetLevelState clears these listeners, so one added before Show is gone once the level runs.
engine::Subscription EliminateManager::AddTargetCollectDoneListener(Action<ItemType> listener) {
    return OnOneTypeTargetCollectDoneEvents.Add(std::move(listener));
}

void EliminateManager::RemoveTargetCollectDoneListener(engine::Subscription listener) {
    OnOneTypeTargetCollectDoneEvents.Remove(listener);
}

void EliminateManager::OnTargetCollectDone(ItemType itemType) {
    OnOneTypeTargetCollectDoneEvents.Emit(itemType);
}

int EliminateManager::GetInteractionCountDown() const {
    return gamingUI ? gamingUI->InteractionCountDown() : 0;
}

void EliminateManager::MinusOneInteractionShow() {
    // A positive count also proves that gamingUI is set, since the getter gives 0 without it. Only
    // the number on the screen changes: moves.left and moves.used stay as they are, unlike in
    // InteractSucceed.
    if (const int shown = GetInteractionCountDown(); shown > 0) gamingUI->SetInteractionCountDown(shown - 1);
}

Vec3 EliminateManager::GetInteractionShowPosition() const {
    return gamingUI ? gamingUI->GetInteractionShowPosition() : Vec3();
}

void EliminateManager::AddBonusCount(int count) {
    PlaySound(EliminateSoundType::Bonus, {}, false);
    if (gamingUI) gamingUI->SetBonusCount(gamingUI->BonusCount() + count);
}

void EliminateManager::SetBonusCount(int count) {
    if (gamingUI) gamingUI->SetBonusCount(count);
}

Vec3 EliminateManager::GetBonusUIPosition() const {
    return gamingUI ? gamingUI->GetBonusShowPosition() : Vec3();
}

Vec3 EliminateManager::GetScreenCornerPosition(EliminateSceneCorner corner) const {
    return gamingUI ? gamingUI->GetCornerPosition(corner) : Vec3();
}

void EliminateManager::AddSyntheticCount(ItemType itemType) {
    syntheticCounter.AddSyntheticCount(itemType, 1);
    // One more piece made means one fewer for the planner to count under this type.
    planner->ChangePropCount(itemType, -1);
}

}  // namespace core

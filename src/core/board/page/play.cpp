// What a page does while it is played: goals, counts, the events of a move, and its mechanisms.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/belt/conveyer_belt.h"
#include "core/mechanisms/jigsaw/jigsaw.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/mechanisms/milk/milk_conveyer.h"
#include "core/mechanisms/wind/wind.h"
#include "core/presentation/target_type.h"

namespace core {
namespace {

/// A bowl counts as the same piece with or without its fish.
int CountIndex(ItemType type) {
    using enum EliminateItemType;
    // The third bowl with a fish shares the slot of the third empty one. This needs both runs of
    // types to be in the same order without gaps.
    const bool hasFish = IsBetween(type, FishBowlWithFish1, FishBowlWithFish5);
    return int(type) - (hasFish ? int(FishBowlWithFish1) - int(FishBowlEmpty1) : 0);
}

}  // namespace

// Adds the count, with its sign, to the goals of the folded type. Nothing stops at zero: 1 left
// and a count of -3 give -2, which the checks below treat as reached.
void EliminatePage::FreshTarget(ItemType itemType, int count) {
    const ItemType folded = MergeNoNecessaryType(itemType);
    for (EliminateTargetData& target : pageTargets) {
        if (target.targetType == folded) target.Count += count;
    }
}

bool EliminatePage::IsTarget(ItemType itemType) const {
    const ItemType folded = MergeNoNecessaryType(itemType);
    return std::ranges::any_of(pageTargets,
                               [=](const auto& goal) { return goal.targetType == folded && goal.Count > 0; });
}

// Once true, the answer is kept, even if FreshTarget raises a count again. A page without goals is
// finished at the first call.
bool EliminatePage::IsPageTargetFinished() {
    if (!isPageTargetFinished) {
        isPageTargetFinished = std::ranges::none_of(pageTargets, [](const auto& goal) { return goal.Count > 0; });
    }
    return isPageTargetFinished;
}

void EliminatePage::AddItemCount(ItemType itemType) {
    itemsCounts[CountIndex(itemType)] = GetItemCount(itemType) + 1;
}

void EliminatePage::MinusItemCount(ItemType itemType) {
    // A type that was never counted has no value and stays that way, instead of going to -1.
    if (std::optional<int>& count = itemsCounts[CountIndex(itemType)]) --*count;
}

int EliminatePage::GetItemCount(ItemType itemType) const {
    return itemsCounts[CountIndex(itemType)].value_or(0);
}

void EliminatePage::SpreadOneInteractionDoneBeforeReactionEvent() {
    ForEachGrid([](EliminateGrid& grid) { grid.OnOneInteractionDoneBeforeReaction(); });
}

void EliminatePage::SpreadOneInteractionDoneAfterReactionEvent() {
    ForEachGrid([](EliminateGrid& grid) { grid.OnOneInteractionDoneAfterReaction(); });
}

void EliminatePage::SpreadOneInteractionReactionDoneEvent() {
    ForEachGrid([](EliminateGrid& grid) { grid.OnOneInteractionReactionDone(); });
}

// The map is not read: the grids get the same call whatever it holds.
void EliminatePage::SpreadOneInteractionDoneEvent(const OrderedMap<ItemType, bool>&) {
    ForEachGrid([](EliminateGrid& grid) { grid.OnOneInteractionDone(); });
}

// The caller must keep the subscription, as it is what RemoveOnGridDestroyListener needs.
engine::Subscription EliminatePage::AddOnGridDestroyListener(Action<int, int> callback) {
    return gridDestroyed.Add(std::move(callback));
}

void EliminatePage::RemoveOnGridDestroyListener(engine::Subscription subscription) {
    gridDestroyed.Remove(subscription);
}

void EliminatePage::OnGridDestroy(int h, int w) {
    gridDestroyed.Emit(h, w);
}

// Belts count as moved by being there, and share one sound. A milk conveyer counts only while its
// node is active, so the result is false if there is neither a belt nor an active conveyer.
bool EliminatePage::Convey() {
    for (const Ref<EliminateConveyerBelt>& belt : mechanisms.belts) belt->Convey();
    bool moved = !mechanisms.belts.empty();
    if (moved) manager->PlaySound(EliminateSoundType::ConveyerBelt, {}, false);
    for (const Ref<EliminateMilkConveyer>& conveyer : mechanisms.milkConveyers) {
        if (!conveyer || !conveyer->GetNode()->ActiveSelf()) continue;
        conveyer->MoveConveyer();
        moved = true;
    }
    return moved;
}

// The direction is updated before the wind is shown, and the wind is shown even if nothing
// changed. Without wind the result is false.
bool EliminatePage::WindWave() {
    if (!mechanisms.wind) return false;
    const bool changed = mechanisms.wind->WindChangeDirection(grids);
    mechanisms.wind->ShowWind();
    return changed;
}

void EliminatePage::CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem) {
    mechanisms.jigsaw->CollectOneJigsawPiece(jigsawItem);
}

int EliminatePage::GetJigsawLeftCount() const {
    return mechanisms.jigsaw->GetJigsawLeftCount();
}

// One battery charges one lightning, the first in the sorted list that still collects: with 0, 2
// and 3 left, the second gets it. If none is left, the battery has no effect.
void EliminatePage::BatteryChargeLightning(Ref<EliminateItem> batteryItem) {
    for (const Ref<EliminateChargeLightning>& lightning : mechanisms.chargeLightnings) {
        if (lightning && lightning->CollectCount() > 0) return lightning->Collect(batteryItem);
    }
}

bool EliminatePage::IsSomethingFlying() {
    // Stops at the first yes, so while a jigsaw piece flies the moving flags are neither asked nor
    // cleared, and wait for a later call.
    return mechanisms.jigsaw->IsSomethingFlying() || IsSomeItemMoving() || IsChargeLightning();
}

bool EliminatePage::IsSomeItemMoving() {
    // Every one is asked, because asking clears its flag.
    bool moving = false;
    // The |= evaluates its right side even when moving is already true, where || would skip the
    // remaining pieces.
    for (const Ref<EliminateItem>& piece : mechanisms.shrinkingPieces) moving |= piece && piece->IsItemMoving();
    for (const Ref<EliminateMilkConveyer>& conveyer : mechanisms.milkConveyers)
        moving |= conveyer && conveyer->IsMoving();
    return moving;
}

bool EliminatePage::IsChargeLightning() {
    return std::ranges::any_of(mechanisms.chargeLightnings, [](const auto& one) { return one && one->IsReacting(); });
}

// Stops the page's own routines and then those of the grids, which run apart from them.
void EliminatePage::StopCoroutines() {
    StopAllRoutines();
    ForEachGrid([](EliminateGrid& grid) { grid.StopCoroutines(); });
}

}  // namespace core

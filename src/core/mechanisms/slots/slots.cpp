/*
 * Runs a slot machine as a small state machine held in two values, the cover's active flag and the
 * number of reels rolled. `DestroyItem` moves it forward: the first effective hit takes off the
 * cover, the next three roll a reel, and the last of these starts the routine that pays out and
 * destroys the item. The two interaction callbacks bracket a move and decide whether the reels
 * roll back.
 */
#include "core/mechanisms/slots/slots.h"

#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"

namespace core {

ENGINE_COMPONENT(EliminateSlots);

namespace {

struct PrizeKind {
    ItemType type;
    std::string_view child;  ///< Its picture on a reel.
};

// A row's position is the second index of `propColumnPropAnimators`, so `kPrizeKinds` has to match
// the number of rows.
constexpr PrizeKind kKinds[] = {
    {ItemType::Exchange, "exchange"},
    {ItemType::Bomb, "bomb"},
    {ItemType::Vertical, "vertical"},
    {ItemType::Missle, "missile"},
};

int KindOf(ItemType prize) {
    const auto found = std::ranges::find(kKinds, prize, &PrizeKind::type);
    if (found == std::end(kKinds)) {
        throw LevelDataError(fmt::format("a slot machine cannot pay out type {}", static_cast<int>(prize)));
    }
    return static_cast<int>(found - kKinds);
}

}  // namespace

void EliminateSlots::Initialize(Ref<EliminateManager> levelManager, Ref<EliminateItem> controller,
                                const List<int>& propTypes) {
    if (propTypes.empty()) throw LevelDataError("a slot machine has no prizes");
    propItemTypes.clear();
    // Going through `KindOf` rejects a bad prize here, at set-up, so that later lookups by
    // `Prize()` find their row.
    for (const int number : propTypes) propItemTypes.push_back(kKinds[KindOf(static_cast<ItemType>(number))].type);

    manager = levelManager;
    item = controller;
    propItemTypeIndex = 0;
    showPropColumnCount = 0;
    coverGO->SetActive(true);

    for (int reel = 0; reel < kReels; ++reel) {
        for (int kind = 0; kind < kPrizeKinds; ++kind) {
            const bool isSuper = kKinds[kind].type == ItemType::Exchange && manager->isSuperExchangeMode;
            const Ref<Node> picture = propColumns[reel]->Find(isSuper ? "super_exchange" : kKinds[kind].child);
            propColumnPropAnimators[reel][kind] = picture->GetComponent<engine::Animator>();
        }
    }
}

Ref<engine::Animator> EliminateSlots::PrizeOnReel(int reel) const {
    return propColumnPropAnimators[reel][KindOf(Prize())];
}

bool EliminateSlots::EnableDestroy() const {
    return coverGO->ActiveSelf() || showPropColumnCount < kReels;
}

void EliminateSlots::DestroyItem(ItemType destroyType) {
    if (coverGO->ActiveSelf()) {
        if (EliminateConstant::IsMatchItemType(destroyType)) return;
        BreakCover();
    } else if (showPropColumnCount < kReels) {
        RollOneReel();
    }
    destroyedThisRound = true;
}

void EliminateSlots::BreakCover() {
    manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_SLOTS_COVER, OwnNode().Position(),
                                         {.lifeIndex = 0});
    manager->PlaySound(EliminateSoundType::SlotsCoverDestroy, OwnNode().Position());
    coverGO->SetActive(false);
    item->Clicked();
    // Nothing has rolled yet, so this is 3; the rolls that follow bring it to 2, 1 and 0.
    item->SetLifeIndex(kReels - showPropColumnCount);
}

void EliminateSlots::RollOneReel() {
    // The prize can change only when the reels are back at zero, so laying out the pictures at the
    // first roll is enough for all three.
    if (showPropColumnCount == 0) {
        for (int reel = 0; reel < kReels; ++reel) {
            for (const auto& picture : propColumnPropAnimators[reel]) picture->GetNode()->SetActive(false);
            PrizeOnReel(reel)->GetNode()->SetActive(true);
        }
    }
    ++showPropColumnCount;
    item->SetLifeIndex(kReels - showPropColumnCount);

    EliminateAnimator::Play(PrizeOnReel(showPropColumnCount - 1), "show");
    EliminateAnimator::Play(handleAnimator, "switch1");
    item->Clicked();
    manager->PlaySound(EliminateSoundType::SlotsScroll, OwnNode().Position());
    if (showPropColumnCount == kReels) Start(PropDoneShowing());
}

void EliminateSlots::OnInteractionBeforeReaction() {
    destroyedThisRound = false;
    isInteractionDoneCalledThisRound = false;
}

void EliminateSlots::OnOneInteractionReactionDone() {
    const bool isPartlyRolled = showPropColumnCount > 0 && showPropColumnCount < kReels;
    // One or two reels are rolled. With none there is nothing to undo, and with three the payout
    // is under way and needs the prize to stay.
    if (isPartlyRolled && !destroyedThisRound && !isInteractionDoneCalledThisRound) {
        while (showPropColumnCount > 0) EliminateAnimator::Play(PrizeOnReel(--showPropColumnCount), "hide");
        // Moved on after the loop above, because `PrizeOnReel` looks up the old prize's pictures.
        // With three prizes the index runs 0, 1, 2, 0.
        propItemTypeIndex = (propItemTypeIndex + 1) % propItemTypes.Count();
    }
    destroyedThisRound = false;
    // The line above has just cleared the hit, so without this latch the next cell's call would
    // take a machine that was hit for one that was missed.
    isInteractionDoneCalledThisRound = true;
}

Routine EliminateSlots::PropDoneShowing() {
    co_await Delay(propShowTimeCost);
    for (int reel = 0; reel < kReels; ++reel) EliminateAnimator::Play(PrizeOnReel(reel), "done");
    EliminateAnimator::Play(slotsAnimator, "shake");
    manager->PlaySound(EliminateSoundType::SlotsBodyDestroy, OwnNode().Position());
    co_await Delay(propShowDoneTimeCost);

    List<ItemType> prizes;
    List<Vec3> positions;
    for (const Ref<Node>& showPoint : propShowPoints) {
        // Drawn afresh for each show point, so one payout of line pieces can mix both directions.
        const bool isTurned = Prize() == ItemType::Vertical && Random::Range(0, 10) % 2 != 0;
        prizes.push_back(isTurned ? ItemType::Horizon : Prize());
        positions.push_back(showPoint->Position());
    }
    manager->SlotsGenerateItems(prizes, positions);
    manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_SLOTS_BODY, OwnNode().Position(),
                                         {.lifeIndex = 0});
    item->ForceDestroy(EliminateReact::kNoReactionIndex, -1);
}

}  // namespace core

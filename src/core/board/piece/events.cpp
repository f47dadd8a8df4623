/*
 * Carries a piece through the stages of a player's move and through news from the manager about
 * goals and generators. The stage before the reaction resets the flags in `move`, hits during the
 * reaction set them, and the later stages read them to decide whether a flower recovers, a mole
 * rises or a bulb changes colour. Pieces pass the stages on to their controller, which may thus
 * hear one stage several times. The last stage also lets the two pieces of a bubble change places;
 * each holds a link to the other, and both links are cleared together when the bubble is released.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/mechanisms/grass/grass_generator.h"
#include "core/mechanisms/mole/whack_a_mole.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "core/mechanisms/slots/slots.h"
#include "engine/animation/animator.h"

// A controller hears each event of a move once from every listener. `move` sees to it that it acts only once.

namespace core {

namespace {

/// The time that a scallop takes to open or close, during which it is still as it was.
constexpr float kScallopTime = 0.6f;

}  // namespace

void EliminateItem::OnOneInteractionDoneBeforeReaction() {
    // wasHit has to last until RaiseMole and lostLife until the flower's test, so both are cleared
    // here, ahead of the reaction.
    move.wasHit = move.lostLife = move.moleRose = false;
    move.isNew = true;
    if (itemController) itemController->OnOneInteractionDoneBeforeReaction();
    if (slots) slots->OnInteractionBeforeReaction();
}

void EliminateItem::OnOneInteractionDoneAfterReaction() {
    // With four listeners a bulb hears this four times. The first call advances the colour and
    // clears isNew at its end, so the other three change nothing.
    if (itemType == ItemType::Bulb && move.isNew) AdvanceBulbColour();
    if (itemController) itemController->OnOneInteractionDoneAfterReaction();
    move.isNew = false;
}

void EliminateItem::OnOneInteractionReactionDone() {
    switch (itemType) {
        case ItemType::Scallop:
        case ItemType::ScallopFold: ToggleScallop(); break;
        case ItemType::WhackAMole: RaiseMole(); break;
        case ItemType::Flower:
            // A flower hit from index 1 down to 0 keeps that look for the rest of the move, since
            // lostLife is set. If the next move leaves it alone, it returns to index 1.
            if (move.lostLife || lifeIndex != 0 || dying) break;
            SetLifeIndex(1);
            ChangeLifeShowGO(1, false);
            break;
        default: break;
    }
    if (slots) slots->OnOneInteractionReactionDone();
    if (itemController) itemController->OnOneInteractionReactionDone();
}

void EliminateItem::OnOneInteractionDone() {
    if (!IsAlive()) return;
    if (phonograph) phonograph->InteractionDone();
    if (grassGenerator) grassGenerator->ClearReactionCache();
    if (bubble.item) BubbleChangeItem();
    // PropDestroy refuses a reaction that is already in this list, so it must be emptied before
    // the next move.
    move.reactions.clear();
    move.lostLife = false;
    if (itemController) itemController->OnOneInteractionDone();
}

void EliminateItem::ToggleScallop() {
    if (dying || parentGrid->GetTopCoverItem()) return;
    // Read from the restriction itself, which changes only when the delay has run out. A second
    // call within that time sees the old state and heads the same way again.
    const bool isOpen = destroyRestrictType[0] != ItemType::None;
    EliminateAnimator::Play(scallop.ring, isOpen ? "fold" : "unfold");
    PlaySound(isOpen ? EliminateSoundType::DiamondRingFold : EliminateSoundType::DiamondRingUnfold);
    // Stops a change that is still pending, so that two of them cannot both write the restriction.
    scallop.changing.Stop();
    scallop.changing = Start(DelayChangeDiamondRingState(isOpen ? ItemType::None : ItemType::All, true));
}

Routine EliminateItem::DelayChangeDiamondRingState(ItemType changeType, bool shouldDelay) {
    co_await Delay(shouldDelay ? kScallopTime : 0);
    // Comes before the write, as it does wherever this code alters a piece's own tables; keep that
    // order.
    KeepTemplateValues();
    destroyRestrictType[0] = changeType;
    manager->CheckUIPropPrompt();
}

void EliminateItem::RaiseMole() {
    // A mole stays down in a move that hit it, and rises at most once a move however many
    // listeners report. With a totalLifeCount of 3 it can go from index 1 to 2, but no further.
    if (move.wasHit || move.moleRose || dying || lifeIndex >= totalLifeCount - 1) return;
    move.moleRose = true;
    SetLifeIndex(lifeIndex + 1);
    // The regained life has to be hit again, so the goal grows by one.
    manager->FreshTarget(ItemType::WhackAMole, 1, false);
    whackAMole->ChangeLife(lifeIndex, nullptr);
    PlaySound(EliminateSoundType::WhackAMoleMoleShow);
}

void EliminateItem::OnTargetCollectDone(ItemType collectItemType) {
    if (collectItemType != itemType || !IsActive()) return;
    if (itemType == ItemType::PiggyBank) {
        // The bank is shown closed but stays on the board, unlike the two types below.
        SetShowChildActive("closed", true);
        return SetShowChildActive("lifeChangeShow", false);
    }

    if (itemType == ItemType::IronBoxCandy) {
        ShowEffect(EliminateConstant::PARTICLE_IRON_BOX_CANDY);
        PlaySound(EliminateSoundType::IronBoxCandyDestroy);
    } else if (itemType == ItemType::Popcorn) {
        ShowEffect(EliminateConstant::PARTICLE_POPCORN);
        PlaySound(EliminateSoundType::PopcornDestroy);
    } else {
        return;
    }
    // DestroyItem does nothing for a piece that is not dying.
    dying = true;
    DestroyItem(false);
}

void EliminateItem::OnItemGenerateEnough(ItemType generateType) {
    if (generateType != itemType || !IsLoopingGenerator()) return;
    SetShowChildActive("close", true);
    KeepTemplateValues();
    std::ranges::fill(destroyRestrictType, ItemType::None);
    ChangeLifeShowGO(-1, false);
    if (itemType == ItemType::PopsicleBucket) PlaySound(EliminateSoundType::PopsicleBucketClose);
}

// Bubbles. The two pieces of a bubble name each other, and take turns in the cell.

void EliminateItem::SetBubbleItem(Ref<Node> bubbleGO, Ref<EliminateItem> bubbleChangeItem, bool isSetRound) {
    // The flag lands in setThisMove. When it is true, the first BubbleChangeItem merely clears it,
    // and the pieces first change places a move later.
    bubble = {bubbleChangeItem, bubbleGO, isSetRound};
    bubbleGO->SetParent(waveTransform, false);
    bubbleGO->ResetLocalTransform();
}

void EliminateItem::BubbleChangeItem() {
    // A fall, a swap or a reaction that holds the piece would go on with the wrong one.
    if (std::exchange(bubble.setThisMove, false) || IsItemBusy()) return;

    const Ref<EliminateItem> other = bubble.item;
    // The partner was hidden while it waited, so it is woken before it takes over the cell that
    // this piece gives up.
    other->GetNode()->SetActive(true);
    parentGrid->RemoveItem(this, false);
    parentGrid->ReplaceItem(other, false, true, true);
    bubble.node->SetActive(false);
    other->bubble.node->SetActive(true);
    animator.BubbleChangeHide();
    other->animator.BubbleChangeShow();
    PlaySound(EliminateSoundType::BubbleMachineBubbleDrop);
}

void EliminateItem::OnBubbleChangeShowAnimateDone() {
    // Runs on the piece that has come in. Its partner was left active until now so that it could
    // play BubbleChangeHide.
    if (bubble.item) bubble.item->GetNode()->SetActive(false);
    manager->OnBubbleChangeItem(this);
}

void EliminateItem::GenerateBubbleItem() {
    if (!bubble.item) return;
    // The flight is started while the two pieces are still linked; ReleaseBubble then cuts the
    // link, so the later call from Release finds nothing to do.
    manager->GenerateBubbleTargetFly(this);
    ReleaseBubble();
}

void EliminateItem::ReleaseBubble() {
    if (!bubble.item) return;
    // Both links are emptied before anything is released, so a repeated call on either piece
    // returns at once. The local copies still name what has to be let go.
    const Bubble own = std::exchange(bubble, {});
    const Bubble others = std::exchange(own.item->bubble, {});
    parentGrid->RemoveItem(own.item, true);
    for (const Ref<Node>& node : {own.node, others.node}) {
        if (node) manager->ReleaseInstance(node, true);
    }
    manager->ReleaseItemInstance(own.item->GetNode(), own.item, own.item->itemType);
}

}  // namespace core

/*
 * Runs the candy stripe, a head with a row of cells behind it that a rabbit eats from the far end.
 * `SetCandyStripe` puts a listener on each cell, with the head at index 0, and `stripe.length`
 * counts the cells beyond the head. Each hit adds to `bitesOwed`, and a single routine works that
 * debt off one cell at a time. When no cell but the head is left, the same routine finishes the
 * piece.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/level_data.h"
#include "core/controller/manager.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"

namespace core {

using namespace EliminateConstant;

namespace {

/// A bite takes twice this, and the cell goes halfway through.
constexpr float kHalfBiteTime = 0.3333f;

bool IsHard(ItemType stripe) {
    return IsBetween(stripe, ItemType::CandyStripeHardUp, ItemType::CandyStripeHardRight);
}

/// The side on which the stripe leaves its head, as an index into `kSides`.
int SideOf(ItemType stripe) {
    // Relies on both groups of four types being in the order of `kSides`.
    const ItemType up = IsHard(stripe) ? ItemType::CandyStripeHardUp : ItemType::CandyStripeSoftUp;
    return static_cast<int>(stripe) - static_cast<int>(up);
}

void Loop(const List<Ref<engine::Skeleton>>& rabbit, std::string_view clip) {
    for (const auto& part : rabbit) part->Play(0, clip, true);
}

}  // namespace

void EliminateItem::SetCandyStripe(const EliminateItemData& candyStripeData, const GridTable& grids,
                                   ItemType listenerType) {
    stripe = {};
    // A negative count is taken as 0, which is a stripe of a head alone.
    stripe.length = std::max(candyStripeData.lifeCount, 0);
    stripe.animator = ShowPart<engine::Animator>("candy_stripe");
    // Clips are numbered by cells with the head included, so a length of 3 plays `idle4`.
    EliminateAnimator::Play(stripe.animator, fmt::format("idle{}", stripe.length + 1));

    const Cell step = StepOf(kSides.at(SideOf(itemType)));
    Cell cell{parentGrid->hIndex, parentGrid->wIndex};
    // Listener `i` lies `i` steps from the head. A hole gives a null entry, which is kept so that
    // the indexes still match the cells.
    for (int i = 0; i <= stripe.length; ++i, cell = cell + step)
        stripe.listeners.push_back(PlaceListener(listenerType, At(grids, cell)));
    UpdateCandyStripeListenerGrids();

    for (const char* path : {"candy_stripe/head/rabbit", "candy_stripe/head/rabbit_hand"}) {
        const Ref<Node> part = ShowChild(path);
        if (const auto skeleton = part ? part->GetComponent<engine::Skeleton>() : nullptr)
            stripe.rabbit.push_back(skeleton);
    }
}

// Has to run after each change to `stripe.listeners`, so that eaten, missing and dead cells drop
// out of `listenerGrids`.
void EliminateItem::UpdateCandyStripeListenerGrids() {
    listenerGrids.clear();
    for (const Ref<EliminateItem>& listener : stripe.listeners) {
        if (listener && listener->IsAlive()) listenerGrids.push_back(listener->parentGrid);
    }
}

void EliminateItem::AfterCandyStripeHit() {
    // A hit during a meal only raises the debt. A second routine beside the first would shrink the
    // same stripe twice over.
    ++stripe.bitesOwed;
    if (!stripe.eating) stripe.eating = Start(EatCandyStripe());
}

Routine EliminateItem::EatCandyStripe() {
    const bool hard = IsHard(itemType);
    Loop(stripe.rabbit, "eat");
    // The condition is read again after each bite, so hits that arrive during the delays are eaten
    // in the same run. Debt beyond the stripe's length is ignored.
    for (; stripe.bitesOwed > 0 && stripe.length > 0; --stripe.bitesOwed) {
        // The clip is chosen before the cell goes: at length 3 `move4` plays, and halfway through
        // cell 3 is removed.
        EliminateAnimator::Play(stripe.animator, fmt::format("move{}", stripe.length + 1));
        ShowEffect(hard ? PARTICLE_CANDY_STRIPE_HARD : PARTICLE_CANDY_STRIPE_SOFT, hard ? SideOf(itemType) : 0);
        PlaySound(hard ? EliminateSoundType::CandyStripeHard : EliminateSoundType::CandyStripeSoft);
        co_await Delay(kHalfBiteTime);
        RemoveCandyStripeCell(stripe.length);
        co_await Delay(kHalfBiteTime);
    }
    Loop(stripe.rabbit, "idle");
    // The last bite also ends the piece, with no further hit: a stripe of length 3 is finished by
    // three.
    if (stripe.length == 0) FinishCandyStripe();
}

/// The stripe shrinks even if something else took the listener first; it could never be finished otherwise.
void EliminateItem::RemoveCandyStripeCell(int index) {
    const Ref<EliminateItem> listener = std::exchange(stripe.listeners[index], nullptr);
    // A listener that now answers to another controller is left alone.
    if (listener && listener->itemController == this) listener->ForceDestroy(-1, -1);
    UpdateCandyStripeListenerGrids();
    --stripe.length;
}

void EliminateItem::FinishCandyStripe() {
    // Takes the head's cell and leaves the length at -1, so a later run of the routine can neither
    // bite nor finish again.
    RemoveCandyStripeCell(0);
    dying = true;
    if (IsHard(itemType)) {
        manager->FreshTarget(ItemType::CandyStripeHard, -1, false);
        ShowEffect(PARTICLE_CANDY_STRIPE_HARD_HEAD);
        PlaySound(EliminateSoundType::CandyStripeHardHead);
    } else {
        manager->TargetFlyReaction(this, ItemType::CandyStripeSoft);
        ShowEffect(PARTICLE_CANDY_STRIPE_SOFT_HEAD);
        PlaySound(EliminateSoundType::CandyStripeSoftHead);
    }
    DestroyItem(false);
}

}  // namespace core

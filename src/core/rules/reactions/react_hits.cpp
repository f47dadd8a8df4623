// The ways in which reactions hit one piece or one cell.

#include "core/rules/matching/shapes.h"
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

// Gives one piece a single hit and, if the piece takes it, settles what follows: credit, effect,
// sound, and then whatever the piece was sheltering. A refused hit returns false and does none of
// this.
bool EliminateReact::PropDestroyItem(Ref<EliminateItem> destroyItem, ItemType destroyType, int targetAddCount,
                                     FlyList* flyList, int reactionIndex) {
    // Appraised before the hit, because the hit may pool the piece while its worth and its grid
    // are still needed below.
    const Worth worth = Appraise(destroyItem);
    if (!destroyItem->PropDestroy(worth.counts, reactionIndex, destroyType)) return false;

    // Credit stands first in the test, so it runs for each hit that lands. The piece is asked
    // about its own effect only when Credit returns false.
    if (Credit(worth, flyList, kNoDelay, targetAddCount) || destroyItem->PlayParticleWhenTargetFly()) {
        ShowDestroyEffect(worth, {.rightNowPlay = true, .showAdditional = true});
    }
    PlayDestroySound(worth);
    worth.grid->ShowGridEffect();
    HitSheltered(worth, false, reactionIndex);
    CheckBabyTarget(destroyItem, worth.itemType, destroyItem->Position(), kHitDelay);
    return true;
}

void EliminateReact::DestroyOneGridOneLife(Ref<EliminateGrid> grid, ItemType destroyType, int reactionIndex,
                                           bool shouldSpreadGrass) {
    const EliminateGrid::ItemList reached = grid->TryNormalDestroy(destroyType);
    SpreadGrassIf(shouldSpreadGrass, grid);
    // A cell where the hit reaches nothing can still set off an exposed dye bag. That branch sets
    // no fall lock here, but OnGridDestroy is told of the cell in both cases.
    if (reached.empty()) {
        if (const Ref<EliminateItem> bag = ExposedDyeBag(grid)) ReactionDyeItem(bag, ReactionCount());
    } else {
        FlyList flights;
        for (const Ref<EliminateItem>& item : reached) {
            // Special pieces go off here instead of taking an ordinary hit. FireInPlace is not
            // given the flight list, so flights collects just what the other pieces send.
            if (IsPropItemType(item->GetItemType())) {
                FireInPlace(item);
            } else {
                PropDestroyItem(item, destroyType, -1, &flights, reactionIndex);
            }
        }
        grid->FallLockCountDown(Config().itemDestroyLockGridFall);
        TargetFlyReaction(flights, false);
    }
    OnGridDestroy(CellOf(grid));
}

void EliminateReact::FireInPlace(Ref<EliminateItem> prop) {
    const Worth worth = Appraise(prop);
    const Ref<EliminateGrid> grid = worth.grid;
    // Credit and coins are given only if ForceDestroy succeeds. The worth and the grid were
    // captured earlier, so neither has to be read from a piece that has gone.
    const auto remove = [&](int coins) {
        if (!prop->ForceDestroy(kNoReactionIndex, kNoDelay)) return;
        CreditFiredProp(worth);
        AddBonusCountAfterPropReact(coins, grid->Position());
    };

    // Lines and bombs strike their own cell at once. The piece goes first, or it would be set off a second time.
    switch (prop->GetItemType()) {
        case ItemType::Missle:
            MissleReaction(grid, EliminateReactType::missle, false, {});
            remove(kLesserPropCoins);
            break;
        case ItemType::Vertical:
            remove(kLesserPropCoins);
            VerticalReaction(grid->hIndex, grid->wIndex, true, false, {});
            break;
        case ItemType::Horizon:
            remove(kLesserPropCoins);
            HorizonReaction(grid->hIndex, grid->wIndex, true, false, {});
            break;
        case ItemType::Bomb:
            remove(kGreaterPropCoins);
            BombReaction(grid->hIndex, grid->wIndex, grid->Position(), true, false, kNoReactionIndex, {});
            break;
        default:
            // Combine is asked about this piece alone, before it is removed. If the answer is an
            // exchange ball, its types are marked as taken before the routine starts. The removal
            // below happens whatever Combine answers.
            if (const auto react = manager->Combine(prop, nullptr);
                react.reactType == EliminateReactType::exchangeBall) {
                SetExchangeTypesTaken(react, true);
                Start(ExchangeBallReaction(react, {}, {}));
            }
            remove(kGreaterPropCoins);
    }
}

// With shouldReact false nothing is hit, and the result just tells whether the piece counts as
// destroyable. With shouldReact true, false does not mean that nothing happened: a PiggyBank can
// take a hit and still return false. A null or dead piece returns true, as there is nothing left
// to destroy.
bool EliminateReact::DestroyOneItemDefinitely(Ref<EliminateItem> destroyItem, FlyList* flyList, bool shouldReact,
                                              int reactionIndex) {
    if (!destroyItem || !destroyItem->IsAlive()) return true;

    const ItemType type = destroyItem->GetItemType();
    const auto hitAsItself = [&] { return PropDestroyItem(destroyItem, type, -1, flyList, reactionIndex); };
    switch (type) {
        case ItemType::Missle:
        case ItemType::Vertical:
        case ItemType::Horizon:
        case ItemType::Bomb:
        case ItemType::Exchange:
            if (shouldReact) FireInPlace(destroyItem);
            return true;
        case ItemType::Grass:
        case ItemType::Shooter:
        case ItemType::DevilAngel:
        case ItemType::Hat:
        case ItemType::DoughNut:
        case ItemType::DoughNut1:
        case ItemType::PlaceHolder:
        case ItemType::TrainTarget: return false;
        case ItemType::Train:
        case ItemType::TrainPathListener: return shouldReact && hitAsItself();
        case ItemType::LinkListener2:
        case ItemType::SlotsListener:
        case ItemType::PiggyBank:
            if (shouldReact && destroyItem->CanDestroy(ItemType::All)) hitAsItself();
            return false;
        case ItemType::Phonograph:
        case ItemType::PhonographLeft:
        case ItemType::PhonographUp:
        case ItemType::PhonographDown:
            if (shouldReact) hitAsItself();
            return false;
        case ItemType::Generator3:
            if (shouldReact) {
                WearDownToLastLife(destroyItem, reactionIndex);
                hitAsItself();
            }
            return false;
        default: break;
    }

    const Ref<EliminateItem> controller = destroyItem->itemController;
    // A piece with a controller is judged by the controller, unless the controller's life loops;
    // then the piece stands for itself.
    const Ref<EliminateItem> victim = controller && !controller->EnableLifeLoop() ? controller : destroyItem;
    if (!shouldReact) return victim->CanDestroy(ItemType::Bomb);
    // A victim whose life does not loop is hit until it is gone. One whose life loops gets a
    // single hit below and reports false, since its lives cannot be counted on to run out.
    if (!victim->EnableLifeLoop()) return HitUntilGone(destroyItem, victim, flyList);
    PropDestroyItem(destroyItem, ItemType::Bomb, -1, flyList, reactionIndex);
    return false;
}

// Hits the piece until lifeIndex is 0, leaving the final hit to the caller. From lifeIndex 2 that
// takes two hits, 2 to 1 and 1 to 0. A hit that does not lower the index ends the loop, which
// would otherwise never finish.
void EliminateReact::WearDownToLastLife(Ref<EliminateItem> item, int reactionIndex) {
    while (item->lifeIndex > 0) {
        const int before = item->lifeIndex;
        item->NormalDestroy(false, reactionIndex, true, ItemType::None, kHitDelay);
        if (item->lifeIndex >= before) return;
    }
}

// Strikes item but reports on victim, which may be its controller or the same piece. Both are
// watched through handles, because any hit may remove either of them.
bool EliminateReact::HitUntilGone(Ref<EliminateItem> item, Ref<EliminateItem> victim, FlyList* flyList) {
    const PieceHandle struck(item);
    const PieceHandle doomed(victim);
    // The sum lets progress on either piece keep the loop going. If it is 3 before a hit and 3
    // after, with the victim still alive, the loop stops and the result is false.
    const auto livesLeft = [&] { return item->lifeIndex + victim->BroadLifeCount(); };
    while (doomed.Alive() && struck.Alive()) {
        const int before = livesLeft();
        if (!PropDestroyItem(item, ItemType::Bomb, -1, flyList, ReactionCount())) break;
        // A listener takes hits for ever, even those that its controller ignores.
        if (doomed.Alive() && livesLeft() >= before) break;
    }
    return !doomed.Alive();
}

bool EliminateReact::ForceDestroyOneItem(Ref<EliminateItem> destroyItem) {
    if (!destroyItem || !destroyItem->IsAlive()) return false;
    ForceDestroyAndCredit(destroyItem, kNoReactionIndex, nullptr);
    return true;
}

void EliminateReact::ForceDestroyAndCredit(Ref<EliminateItem> item, int reactionIndex, FlyList* flyList) {
    const Worth worth = Appraise(item);
    const float flyDelay = Config().exchangeBallTargetFlyDelay;
    // Done ahead of ForceDestroy, while the piece is still in place, with the position taken from
    // the grid.
    CheckBabyTarget(item, worth.itemType, worth.grid->Position(), flyDelay);
    item->ForceDestroy(reactionIndex, kNoDelay);
    Credit(worth, flyList, flyDelay);
}

// Empties the cell in two steps. The first destroys the piece by the usual rules, so that a
// special piece goes off and flights are collected; the second forces out whatever is left. The
// match item is fetched again for the second step, since the first may have emptied the cell, and
// ForceDestroyOneItem accepts null.
void EliminateReact::ClearMatchItem(Ref<EliminateGrid> grid, int reactionIndex) {
    if (!grid->GetMatchItem()) return;
    FlyList flights;
    DestroyOneItemDefinitely(grid->GetMatchItem(), &flights, true, reactionIndex);
    TargetFlyReaction(flights, false);
    ForceDestroyOneItem(grid->GetMatchItem());
}

void EliminateReact::HitSheltered(const Worth& worth, bool isMatchDestroy, int reactionIndex) {
    if (worth.item->EnableSecondDestroy() && worth.item->IsDying()) {
        SecondDestroy(worth.item, isMatchDestroy, reactionIndex, worth.grid);
    }
}

// Passes the hit of a dying piece on to what shares its cell. The occupant of its layer is lifted
// out so that TryNormalDestroy can reach past it, and is put back afterwards.
void EliminateReact::SecondDestroy(Ref<EliminateItem> destroyedItem, bool isMatchDestroy, int reactionIndex,
                                   Ref<EliminateGrid> grid) {
    if (!grid) grid = destroyedItem->parentGrid;
    const ItemType destroyer = destroyedItem->GetItemType();
    const Ref<EliminateItem> lifted = grid->GetItemInLayer(destroyedItem->layer);
    grid->RemoveItem(lifted, false);

    List<EliminateReactInfo> props;
    for (const Ref<EliminateItem>& item : grid->TryNormalDestroy(destroyer)) {
        if (item->GetItemType() == ItemType::Exchange) continue;
        if (isMatchDestroy && !item->MatchInfluence(ItemType::All)) continue;
        // Special pieces are only collected here. They fire after the lifted piece is back, so
        // that their reactions do not meet the cell with a layer missing.
        if (EliminateReactInfo react = manager->Combine(item, nullptr); react.reactType != EliminateReactType::none) {
            props.push_back(std::move(react));
            continue;
        }

        const Worth worth = Appraise(item);
        if (!item->NormalDestroy(worth.counts, reactionIndex, true, destroyer, kHitDelay)) continue;
        if (Credit(worth, nullptr) || item->PlayParticleWhenTargetFly()) ShowDestroyEffect(worth);
        PlayDestroySound(worth);
        grid->ShowGridEffect();
        CheckBabyTarget(item, worth.itemType, item->Position(), kHitDelay);
    }

    grid->ReplaceItem(lifted, false, false, false);
    PropReactions(props, kNoDelay);
}

bool EliminateReact::DestroyPropItem(Ref<EliminateItem> propItem, int reactionIndex, bool destroyDirectly,
                                     float destroyDelay) {
    const Worth worth = Appraise(propItem);
    if (!propItem->NormalDestroy(worth.counts, reactionIndex, destroyDirectly, ItemType::None, destroyDelay)) {
        return false;
    }
    CreditFiredProp(worth);
    PlayDestroySound(worth);
    worth.grid->ShowGridEffect();
    HitSheltered(worth, false, reactionIndex);
    return true;
}

// Grid and position are read before the piece is destroyed. The grid is returned even if the hit
// is refused, so that the caller has a centre for its reaction; coins need a hit that lands.
Ref<EliminateGrid> EliminateReact::SpendProp(Ref<EliminateItem> prop, int reactionIndex, int coins) {
    const Ref<EliminateGrid> grid = prop->parentGrid;
    const Vec3 position = prop->Position();
    prop->UnLockItem();
    if (DestroyPropItem(prop, reactionIndex, true, kHitDelay) && coins > 0)
        AddBonusCountAfterPropReact(coins, position);
    return grid;
}

bool EliminateReact::DestroyMixPropItem(Ref<EliminateItem> mixItem) {
    if (!mixItem) return false;
    mixItem->ExchangeShineOver();
    mixItem->UnLockItem();

    const int reactionIndex = ReactionCount();
    const Worth worth = Appraise(mixItem);
    if (!mixItem->NormalDestroy(worth.counts, reactionIndex, true, ItemType::None, kNoDelay)) return false;
    Credit(worth, nullptr);
    worth.grid->FallLockCountDown(Config().propReactLockGridFall);
    HitSheltered(worth, false, reactionIndex);
    return true;
}

// Subtracts the weights in turn until the draw is used up. With weights 30, 0 and 20, a draw of 40
// leaves 10 after the first colour, skips the second and falls to -10 at the third, which is
// returned.
ItemType EliminateReact::DrawDyeColour() const {
    int draw = Random::Range(0, dyeRateTotalCount + 1);
    for (const ItemType colour : kMatchTypes) {
        const int weight = dyeRates[ColourIndexOf(colour)];
        // Without this skip, a draw of 0 would pick a leading colour whose weight is 0.
        if (weight <= 0) continue;
        draw -= weight;
        if (draw <= 0) return colour;
    }
    // Reached when no colour has a positive weight or the draw exceeds their sum.
    return kMatchTypes.front();
}

void EliminateReact::ReactionDyeItem(Ref<EliminateItem> dyeItem, int reactionIndex) {
    FlyList flights;
    NormalDestroyItem(dyeItem, DrawDyeColour(), -1, &flights, reactionIndex, kHitDelay);
    TargetFlyReaction(flights, false);
}

Routine EliminateReact::ReactionDyeItem(Ref<EliminateItem> dyeItem, float delay, int reactionIndex) {
    const PieceHandle bag(dyeItem);
    dyeItem->LockItem();
    co_await Delay(delay);
    // The piece may go during the wait, so it is checked before it is unlocked or hit.
    if (!bag.Alive()) co_return;
    dyeItem->UnLockItem();
    ReactionDyeItem(dyeItem, reactionIndex);
}

}  // namespace core

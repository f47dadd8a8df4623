/*
 * Ties a controller, one item that acts for several cells, to the listeners that stand in those
 * cells. The link runs both ways: the controller lists its listeners, and each listener points
 * back through `itemController`. A hit on a listener arrives in `FromListenerDestroy`, which drops
 * repeats of one reaction, offers the hit to the item's mechanism and otherwise takes a life from
 * the controller. A listener that goes leaves a null in its slot, so the lists are read with that
 * in mind.
 */
#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/mechanisms/grass/grass_generator.h"
#include "core/mechanisms/lightning/charge_lightning.h"
#include "core/mechanisms/magnet/magnet.h"
#include "core/mechanisms/milk/milk_conveyer.h"
#include "core/mechanisms/slots/slots.h"
#include "core/rules/rule.h"

namespace core {

namespace {

/// The cells that a jelly bear covers, from `Letter1x2` on. One that is wider than tall lies on its side.
constexpr Array<Cell, 6> kJellyBearSizes{{{2, 1}, {4, 2}, {6, 3}, {1, 2}, {2, 4}, {3, 6}}};

/// The bear starts on the top left cell of its block.
void SpreadOverBlock(Node& bear, ItemType type) {
    // The type must lie between `Letter1x2` and `Letter6x3`, as the caller has checked; the index
    // is not tested here.
    const Cell size = kJellyBearSizes[static_cast<int>(type) - static_cast<int>(ItemType::Letter1x2)];
    const float length = std::max(size.h, size.w);
    bear.SetLocalAngle(size.w > size.h ? 90 : 0);
    bear.SetLocalScale({length, length, 1});
    // Moves from the middle of the corner cell to that of the block: size {2, 4} goes 3 half cells
    // right and 1 down. The shift adds to the present position, so a second call without placing
    // the bear anew would move it again.
    bear.SetPosition(bear.Position() + Vec3(size.w - 1, 1 - size.h, 0) * kHalfCell);
}

bool IsSpecial(ItemType type) {
    return IsBetween(type, ItemType::Missle, ItemType::Exchange);
}

}  // namespace

// A null listener gives a null grid, which keeps both lists in step by index.
void EliminateItem::JustSetItemListeners(ItemList listeners) {
    itemListeners = std::move(listeners);
    listenerGrids.clear();
    for (const Ref<EliminateItem>& listener : itemListeners)
        listenerGrids.push_back(listener ? listener->parentGrid : nullptr);
}

void EliminateItem::SetItemListeners(ItemList listeners, ItemType controlType) {
    JustSetItemListeners(std::move(listeners));

    if (IsBetween(controlType, ItemType::Letter1x2, ItemType::Letter6x3)) {
        SpreadOverBlock(OwnNode(), controlType);
    } else if (!listenerGrids.empty()) {
        Vec3 sum{};
        for (const Ref<EliminateGrid>& grid : listenerGrids) {
            if (grid) sum += grid->Position();
        }
        OwnNode().SetPosition(sum / static_cast<float>(listenerGrids.Count()));
    }

    // The rest is for controllers whose lives are the sum of their listeners': counts of 2, 1 and
    // 3 make a total of 6 and a first index of 5.
    if (!countLifeFromListeners) return;
    KeepTemplateValues();
    totalLifeCount = 0;
    for (const Ref<EliminateItem>& listener : itemListeners) {
        if (listener) totalLifeCount += listener->GetListenerLifeCount();
    }
    if (!oneType) ResetTotalLifeCount(totalLifeCount);
    SetLifeIndex(totalLifeCount - 1);
}

const EliminateItem::ItemList& EliminateItem::GetListeners() const {
    // A grass generator keeps its listeners itself.
    return grassGenerator ? grassGenerator->GetListeners() : itemListeners;
}

const EliminateItem::GridList& EliminateItem::GetListenerGrids() {
    // Listeners of a falling controller change grids, so the list is brought up to date on each
    // call. With no `itemListeners` it is returned as it is, which spares the one that the candy
    // stripe fills by itself.
    if (!enableFall || itemListeners.empty()) return listenerGrids;
    listenerGrids.resize(itemListeners.size());
    for (int i = 0; i < itemListeners.Count(); ++i)
        listenerGrids[i] = itemListeners[i] ? itemListeners[i]->parentGrid : nullptr;
    return listenerGrids;
}

/// Whatever else the cell holds in the listener's layer goes back to the pool. Null where there is no cell.
Ref<EliminateItem> EliminateItem::PlaceListener(ItemType type, Ref<EliminateGrid> grid) {
    // Sets only the listener's side of the link. The caller has to store the result in a list of
    // its own.
    const Ref<EliminateItem> listener = grid ? Take(manager, type) : nullptr;
    if (!listener) return nullptr;
    if (const Ref<EliminateItem> old = grid->GetItemInLayer(listener->layer); old && old != this)
        manager->ReleaseItemInstance(old->GetNode(), old, old->itemType);
    grid->ReplaceItem(listener, true, true, true);
    listener->itemController = this;
    return listener;
}

void EliminateItem::DestroyListeners() {
    for (int i = 0; i < itemListeners.Count(); ++i) {
        // Both sides of the link are cut before the listener is destroyed, so it cannot reach back
        // into this list while it goes.
        const Ref<EliminateItem> listener = std::exchange(itemListeners[i], nullptr);
        if (!listener) continue;
        listener->itemController = nullptr;
        listener->FromControllerDestroy();
    }
}

void EliminateItem::RemoveFromController() {
    const Ref<EliminateItem> controller = std::exchange(itemController, nullptr);
    if (!controller) return;
    // Only `itemListeners` is cleared. Place holders and stripe cells are kept in other lists, and
    // their owners compare `itemController` before they touch an entry.
    if (const int slot = controller->itemListeners.IndexOf(this); slot >= 0) controller->itemListeners[slot] = nullptr;
}

void EliminateItem::FromListenerDestroy(ItemType destroyer, Ref<EliminateItem> listener, int reactionIndex) {
    if (!CanInterrupt()) return;
    // One reaction can strike several listeners of the same controller. A repeat goes through only
    // if the rule does not limit it, and a negative index is not recorded.
    if (ContainReactionIndex(reactionIndex)) {
        if (EliminateRule::MultiGridLimitDestroyTimes(this)) return;
    } else if (reactionIndex >= 0) {
        // Recorded before the hit is judged, so a refused hit uses up its reaction as well.
        move.reactions.push_back(reactionIndex);
    }
    if (PassHitToMechanism(destroyer, listener, reactionIndex) || RefusesHit(destroyer)) return;

    // Taken before the life is lost, because the manager is told of the state that was hit.
    const ItemType goal = TargetType();
    const EliminateFlyType flight = FlyType();
    const int lifeBefore = lifeIndex;
    ItemType scoop = ItemType::None;
    if (itemType == ItemType::Icecream) {
        scoop = TakeScoop(destroyer);
        // No scoop to take means that the hit costs no life.
        if (scoop == ItemType::None) return;
    }

    ShowHitBeforeLifeLost();
    StartItemDestroy(false, false, kDelayDestroyTime);
    ShowHitAfterLifeLost(listener);
    manager->OnItemControllerDestroy(this, goal, scoop, flight, lifeBefore);

    // The hit is reported for the cells of all listeners, not just the one struck. Slots are
    // tested and read afresh at each step, since the calls before may have emptied some.
    for (int i = 0; i < itemListeners.Count(); ++i) {
        if (!itemListeners[i]) continue;
        const Ref<EliminateGrid> grid = itemListeners[i]->parentGrid;
        grid->GetParentPage()->OnGridDestroy(grid->hIndex, grid->wIndex);
    }
}

/// True for the controllers whose mechanism keeps its own count in place of lives.
bool EliminateItem::PassHitToMechanism(ItemType destroyer, Ref<EliminateItem> listener, int reactionIndex) {
    if (slots) {
        slots->DestroyItem(destroyer);
    } else if (magnet) {
        magnet->FromListenerDestroy(listener, reactionIndex);
    } else if (milkConveyer) {
        milkConveyer->DestroyMilk(listener);
    } else if (grassGenerator) {
        grassGenerator->ListenerDestroy(listener, reactionIndex);
    } else if (chargeLightning) {
        // A charger that takes no more charge still swallows the hit, so no life is lost in its
        // place.
        if (!chargeLightning->EnableCharging()) return true;
        animator.Jump();
        chargeLightning->Charge();
    } else {
        return false;
    }
    return true;
}

bool EliminateItem::RefusesHit(ItemType destroyer) const {
    switch (itemType) {
        case ItemType::Bulb:
            // Specials and `All` always count. A plain match has to be of the colour that is lit,
            // which during a fade is still the old one.
            return !IsSpecial(destroyer) && destroyer != ItemType::All && destroyer != Entry(bulb.colours, bulb.lit);
        // For a life with no match type set, only a special gets through.
        case ItemType::Coke: return !IsSpecial(destroyer) && Entry(matchInfluence, lifeIndex) == ItemType::None;
        case ItemType::Penguin: return lifeIndex == 0;
        // Matches work only while `lifeIndex` is at least `kHenLives`; below that other destroyers
        // are needed.
        case ItemType::ChickenTarget: return EliminateConstant::IsMatchItemType(destroyer) && lifeIndex < kHenLives;
        default: return false;
    }
}

}  // namespace core

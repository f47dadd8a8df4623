/*
 * Answers what may happen to a cell by looking through its stack of pieces, without changing any
 * of them. The yes-or-no questions test either the whole stack, the covers above the middle layer,
 * or the match piece together with its covers. The destroy questions return the pieces a hit
 * reaches; four of them share one walk from the top down and differ in which pieces accept the hit
 * and in whether a dying piece still shelters those below.
 */
#include <span>

#include "core/board/grid.h"
#include "core/board/item.h"

namespace core {

using enum EliminateItemType;

namespace {

using Pieces = std::span<const Ref<EliminateItem>>;

// The layer's value doubles as its slot index, and slots run from the bottom up, so the view holds
// `lowest` and everything above it. It points into `items` and must not outlive it.
Pieces FromLayer(const EliminateGrid::Slots& items, EliminateLayer lowest) {
    return Pieces(items.begin() + static_cast<int>(lowest), items.end());
}

Pieces Covers(const EliminateGrid::Slots& items) {
    return FromLayer(items, EliminateLayer::Up1);
}

/// `test` is a function of a piece, or one of its members.
bool Any(Pieces pieces, auto test) {
    return std::ranges::any_of(pieces,
                               [&](const Ref<EliminateItem>& item) { return item && std::invoke(test, *item); });
}

bool IsOneOf(const EliminateItem& item, std::initializer_list<ItemType> types) {
    return std::ranges::find(types, item.GetItemType()) != types.end();
}

/// Whether a piece that is on its way out still keeps a hit off those under it.
enum class DyingPiece { Shelters, LetsThrough };

// Walks from the top down, so the result lists upper pieces first. Take a dying piece in Up1 over
// a living one in Middle: `LetsThrough` leaves `covered` false and the middle piece can be
// reached, while `Shelters` sets it and the middle piece needs `ignoreCover`. A cell with
// `enableInDisableOut` counts as covered from the start, so there too only pieces with
// `ignoreCover` qualify.
EliminateGrid::ItemList Reached(const EliminateGrid& grid, DyingPiece dyingPiece, auto accepts) {
    EliminateGrid::ItemList reached;
    bool covered = grid.enableInDisableOut;
    for (int layer = grid.items.Count() - 1; layer >= 0; --layer) {
        const Ref<EliminateItem>& item = grid.items[layer];
        if (!item) continue;
        if ((!covered || item->ignoreCover) && accepts(*item)) reached.push_back(item);
        // Updated after the test, since a piece covers those below it but not itself.
        covered = covered || !item->dying || dyingPiece == DyingPiece::Shelters;
    }
    return reached;
}

}  // namespace

// The cell, its match piece and the covers each have a veto, and a busy piece cannot move.
bool EliminateGrid::CanSwitch() const {
    const Ref<EliminateItem> item = GetMatchItem();
    return enableSwitch && item && item->enableSwitch && !item->IsItemBusy() &&
           !Any(Covers(items), &PieceRules::freezeSwitch);
}

bool EliminateGrid::CanDoubleTap() const {
    const Ref<EliminateItem> item = GetMatchItem();
    return enableDoubleTap && item && item->enableDoubleTap && !item->IsItemBusy() &&
           !Any(Covers(items), &PieceRules::freezeDoubleTap);
}

bool EliminateGrid::CanMatch() const {
    // The middle check must come before the last one: it proves that the match piece exists, which
    // is then used without a null test.
    return !generateLock && CanMatchWithNoBusyInfor() && !GetMatchItem()->IsItemBusy();
}

bool EliminateGrid::CanMatchWithNoBusyInfor() const {
    const Ref<EliminateItem> item = GetMatchItem();
    return item && item->enableMatch && !Any(Covers(items), &PieceRules::freezeMatch);
}

bool EliminateGrid::EnableGenerateItem() const {
    const Ref<EliminateItem> item = GetMatchItem();
    // An empty cell qualifies as long as nothing covers it; an occupied one needs its piece's
    // consent.
    return !GetTopCoverItem() && (!item || item->enableGenerateItem);
}

Ref<EliminateItem> EliminateGrid::DyeItem() const {
    if (!EnableDye()) return nullptr;
    const Ref<EliminateItem> item = GetMatchItem();
    // Only a living piece that still has the cell's `varyType` can be dyed.
    if (!item || item->GetItemType() != varyType || item->dying) return nullptr;
    const Ref<EliminateItem> cover = GetTopCoverItem();
    return cover && IsOneOf(*cover, {Locker, Locker1, Locker2, CoverIce1, CoverIce2}) ? nullptr : item;
}

bool EliminateGrid::ExistLineStopper() const {
    return Any(items, &EliminateItem::StopLineInfluence);
}

bool EliminateGrid::ExistOverMiddleDestroyItem() const {
    // Counts the middle layer itself, not just the covers.
    return Any(FromLayer(items, EliminateLayer::Middle),
               [](const EliminateItem& item) { return item.CanDestroy(All); });
}

bool EliminateGrid::IsGridBusyWithNoMissleInfo() {
    // The answer is also stored in the member, which is why this query is not const.
    isGridBusyWithNoMissleInfo = Any(items, &EliminateItem::IsItemBusy);
    return isGridBusyWithNoMissleInfo;
}

bool EliminateGrid::ExistGrass() const {
    return grassSpreaded || Any(items, &PieceRules::enableGrassSpread);
}

bool EliminateGrid::FreezeGrassSpread() const {
    return Any(items, &EliminateItem::FreezeGrassSpread);
}

bool EliminateGrid::CanSpreadGrass() const {
    if (GetTopCoverItem()) return false;
    const Ref<EliminateItem> item = GetMatchItem();
    if (!item) return true;

    const ItemType type = item->GetItemType();
    // Bags take grass only at life index 0; the types below take it whatever their life.
    if (type == DyeBag || IsBetween(type, DyeOnlyBag, DyeOnlyBag6)) return item->lifeIndex == 0;
    return IsBetween(type, Match1, Exchange) || IsBetween(type, MiniGameSoap, MiniGameToyGiftBox) ||
           IsBetween(type, JigsawMatch1, JigsawMatch6) || IsOneOf(*item, {DoughNut, DoughNut1, JigsawBox});
}

Ref<EliminateItem> EliminateGrid::FindItem(ItemType type) const {
    for (const Ref<EliminateItem>& item : items) {
        if (item && item->GetItemType() == type) return item;
    }
    return nullptr;
}

bool EliminateGrid::ExistLiving(ItemType type) const {
    // The lowest piece of the type decides, because the search runs from the bottom and stops at
    // the first hit.
    const Ref<EliminateItem> item = FindItem(type);
    return item && !item->dying;
}

bool EliminateGrid::CanVirusSpread() const {
    return GetMatchItem() && !missleLock && !Any(items, &PieceRules::freezeVirusSpread);
}

bool EliminateGrid::CanPlasticineSpread() const {
    return !Any(items, &PieceRules::freezePlasticineSpread);
}

// Returns the match piece only if it has the wanted type, can be destroyed by `Exchange` and has
// none of the listed covers over it; other covers do not matter here.
Ref<EliminateItem> EliminateGrid::TryExchangeShine(ItemType itemType) const {
    const auto hides = [](const EliminateItem& cover) {
        return IsOneOf(cover, {CoverGrass, CoverGrass2, JigsawListener, CollectorPlaceHoder, Tile});
    };
    const Ref<EliminateItem> item = GetMatchItem();
    if (!item || item->GetItemType() != itemType || Any(Covers(items), hides)) return nullptr;
    return item->CanDestroy(Exchange) ? item : nullptr;
}

EliminateGrid::ItemList EliminateGrid::TryNormalDestroy(ItemType destroyItemType) const {
    return Reached(*this, DyingPiece::LetsThrough,
                   [=](const EliminateItem& item) { return item.CanDestroy(destroyItemType); });
}

EliminateGrid::ItemList EliminateGrid::TryPropDestroy(ItemType destroyItemType) const {
    return Reached(*this, DyingPiece::LetsThrough,
                   [=](const EliminateItem& item) { return item.CanPropDestroyWithNoLock(destroyItemType); });
}

EliminateGrid::ItemList EliminateGrid::TryEliminateInfluenceDestroy(ItemType itemType) const {
    // Unlike a direct hit, an influence is held off by a dying piece too, so it does not get to
    // what lies below in the same go.
    return Reached(*this, DyingPiece::Shelters, [=](const EliminateItem& item) {
        return item.CanDestroy(itemType) && item.MatchInfluence(itemType);
    });
}

EliminateGrid::ItemList EliminateGrid::TryPropInfluenceDestroy(ItemType itemType) const {
    return Reached(*this, DyingPiece::Shelters, [=](const EliminateItem& item) {
        return item.CanDestroy(itemType) && item.PropInfluence(itemType);
    });
}

// Ignores covers altogether: each piece that is not busy answers for itself, and the result runs
// from the bottom up.
EliminateGrid::ItemList EliminateGrid::TryItemDestroyInfluence(ItemType itemType) const {
    ItemList reached;
    for (const Ref<EliminateItem>& item : items) {
        if (item && !item->IsItemBusy() && item->ItemDestroyInfluence(itemType)) reached.push_back(item);
    }
    return reached;
}

}  // namespace core

/*
 * Decides what two pieces do when one is swapped onto the other, or what a single special piece
 * does by itself. Combine lets LookUp read the reaction from the tables by the kinds of the
 * pieces, then adds the colours to take for those reactions with a colour ball that need them.
 * GetGridsMaxMatchTypes picks these colours from the current page and passes over the ones that
 * SetMatchTypeExchangeState has marked as being taken.
 */
#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/piece_kinds.h"
#include "core/rules/random_pick.h"
#include "core/rules/rule.h"

namespace core {

using EliminateConstant::IsMatchItemType;

namespace {

using enum EliminateReactType;

// Both tables run missile, vertical line, horizontal line, bomb, colour ball.
constexpr EliminateReactType kSingles[] = {missle, vertical, horizon, bomb, exchangeBall};
// clang-format off
constexpr EliminateReactType kPairs[][5] = {
    {trippleMissle,  verticalMissle, horizonMissle, bombMissle, missleBall},
    {verticalMissle, cross,          cross,         lineBomb,   lineBall},
    {horizonMissle,  cross,          cross,         lineBomb,   lineBall},
    {bombMissle,     lineBomb,       lineBomb,      bigBomb,    bombBall},
    {missleBall,     lineBall,       lineBall,      bombBall,   ruinBall},
};
// clang-format on

int PropIndex(ItemType type) {
    // An index into both tables, so the five special kinds must keep consecutive values from
    // Missle on, in the order of the tables.
    return static_cast<int>(type) - static_cast<int>(ItemType::Missle);
}

// A busy piece counts as absent, just like a null one, so a special piece swapped with it is
// looked up as a single.
ItemType TypeUnlessBusy(Ref<EliminateItem> item) {
    return item && !item->IsItemBusy() ? item->GetItemType() : ItemType::None;
}

/// The reaction and who plays which part in it, but no colours yet.
EliminateReactInfo LookUp(Ref<EliminateItem> toItem, Ref<EliminateItem> fromItem) {
    EliminateReactInfo result;
    if (!toItem || toItem->IsItemBusy()) return result;
    const ItemType to = toItem->GetItemType();
    const ItemType from = TypeUnlessBusy(fromItem);

    if (IsPropItemType(to) && IsPropItemType(from)) {
        // A colour ball acts before any other kind, and otherwise the kind that comes first in the
        // tables does. With a missile as toItem and a bomb as fromItem, 0 < 3 makes the missile
        // propItem and the bomb mixItem. Of two equal pieces fromItem acts, but of two balls
        // toItem does. The reaction does not depend on this, since kPairs is symmetric.
        const bool toActs = to == ItemType::Exchange || (from != ItemType::Exchange && to < from);
        result.reactType = kPairs[PropIndex(to)][PropIndex(from)];
        result.propItem = toActs ? toItem : fromItem;
        result.mixItem = toActs ? fromItem : toItem;
    } else if (IsPropItemType(to) || IsPropItemType(from)) {
        const bool toActs = IsPropItemType(to);
        result.reactType = kSingles[PropIndex(toActs ? to : from)];
        result.propItem = toActs ? toItem : fromItem;
        // Combine reads the colour to take from this partner; it stays null for a ball that goes
        // off alone.
        if (result.reactType == exchangeBall) result.mixItem = toActs ? fromItem : toItem;
    }
    return result;
}

/// The earliest among those with the most uncovered pieces.
ItemType MostFrequent(const List<ItemType>& colours, const GridTable& grids) {
    Array<int, kMatchTypes.size()> counts{};
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid || grid->GetTopCoverItem() || !grid->GetMatchItem()) continue;
        const ItemType type = grid->GetMatchItem()->GetItemType();
        if (IsMatchItemType(type)) ++counts[ColourIndexOf(type)];
    }
    // The first of equals wins, so counts of 4, 9 and 9 give the second colour. The list must not
    // be empty, because the result is dereferenced unchecked.
    return *std::ranges::max_element(colours, {}, [&](ItemType colour) { return counts[ColourIndexOf(colour)]; });
}

}  // namespace

EliminateReactInfo EliminateRule::Combine(Ref<EliminateItem> toItem, Ref<EliminateItem> fromItem,
                                          bool isDoubleTap) const {
    EliminateReactInfo result = LookUp(toItem, fromItem);
    switch (result.reactType) {
        case missleBall:
        case lineBall:
        case bombBall: result.exchangeTypes = GetGridsMaxMatchTypes(ItemType::None); break;
        case exchangeBall:
            if (!result.mixItem) {
                result.exchangeTypes = GetGridsMaxMatchTypes(ItemType::None);
                if (!isDoubleTap) return result;  // A ball that is set off goes, even with nothing to take.
            } else if (const ItemType mix = result.mixItem->GetItemType();
                       IsMatchItemType(mix) || IsMiniGameItemType(mix)) {
                result.exchangeTypes = GetGridsMaxMatchTypes(mix);
            }
            break;
        default: return result;
    }
    // Without a first colour there is nothing for the ball to take, so the reaction is called off.
    if (result.exchangeTypes[0] == ItemType::None) result.reactType = none;
    return result;
}

Array<ItemType, 2> EliminateRule::GetGridsMaxMatchTypes(ItemType firstType) const {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return {};

    List<ItemType> available = GetAllMatchItemTypes(*grids, false);
    std::erase_if(available, [this](ItemType colour) { return isMatchTypeExchanging[ColourIndexOf(colour)]; });
    if (available.empty()) {
        Log::Info("<color=red>【当前格子无可匹配元素类型，估计全被销毁了，或者被其他彩球占用了】</color>");
        return {};
    }

    // Only None asks for the most frequent colour; a type that is passed in is kept as it is.
    if (firstType == ItemType::None) firstType = MostFrequent(available, *grids);
    // Taken out so that the random second colour of the super exchange mode differs from the
    // first.
    available.Remove(firstType);
    if (!manager->isSuperExchangeMode || available.empty()) return {firstType, ItemType::None};
    return {firstType, PickAtRandom(available)};
}

// A mark lasts until a call with false lifts it. Types that are not colours have no slot in the
// array and are ignored.
void EliminateRule::SetMatchTypeExchangeState(ItemType exchangeItemType, bool isExchanging) {
    if (IsMatchItemType(exchangeItemType)) isMatchTypeExchanging[ColourIndexOf(exchangeItemType)] = isExchanging;
}

}  // namespace core

/*
 * Copies the scene's layers into grids that the scoring code can look up by cell. GetPageObject
 * finds the layer nodes and has to run before the first Rebuild, which reads the pieces under them
 * and places each by its holder's position. The queries then answer from those entries alone, so
 * they see no change in the scene's layout until the next Rebuild.
 */
#include "tools/player/board_snapshot.h"

#include <cmath>

#include "core/board/item.h"

namespace tools {

using namespace core;

namespace {

Ref<Node> FindLayer(EliminateLayer layer) {
    return Node::FindInScene(fmt::format("layer_{}", static_cast<int>(layer)));
}

/// Halves go to the even neighbour.
Cell CellOfHolder(const Node& holder) {
    // Height comes from y and width from x. A holder at x = 2.6 and y = 0.4 cell sides belongs to
    // {0, 3}.
    const Vec3 place = holder.LocalPosition() / EliminateConstant::GRID_SIDE_SIZE;
    return {static_cast<int>(std::lrint(place.y)), static_cast<int>(std::lrint(place.x))};
}

}  // namespace

void BoardSnapshot::GetPageObject() {
    middleItem.pageObject = FindLayer(EliminateLayer::Middle);
    bottomItem.pageObject = FindLayer(EliminateLayer::Down1);
    topItem.pageObject = FindLayer(EliminateLayer::Up3);
    topItemTableCloth.pageObject = FindLayer(EliminateLayer::Up1);
    bottomGrassItem.pageObject = FindLayer(EliminateLayer::Bottom);
}

void BoardSnapshot::Rebuild() {
    // A page that has slid out of view is switched off, and another has taken its place.
    if (middleItem.pageObject && !middleItem.pageObject->ActiveInHierarchy()) GetPageObject();

    // The middle layer goes first, and so is classified under the covers of the snapshot before.
    Read(middleItem, Keep::First, *this);
    // Works on the middle entries just read, so it has to follow that Read.
    FavourCellsUnderDoughnuts();
    if (bottomItem.pageObject) Read(bottomItem, Keep::Last);
    if (topItem.pageObject) Read(topItem, Keep::First);
    if (topItemTableCloth.pageObject) Read(topItemTableCloth, Keep::First);
    if (bottomGrassItem.pageObject) Read(bottomGrassItem, Keep::First);
}

// Emptying the grid first ends the life of every entry handed out before, and a missing layer node
// leaves it empty. The extra arguments go to the entry's constructor, which is how middle entries
// receive the snapshot. Keep::Last works by letting each later piece of a holder replace the one
// before.
template <class T>
void BoardSnapshot::Read(SnapshotGrid<T>& grid, Keep keep, const auto&... extra) {
    for (std::optional<T>& entry : grid.entries) entry.reset();
    if (!grid.pageObject) return;

    for (const auto& holder : grid.pageObject->Children()) {
        if (holder->Children().empty()) continue;
        const Cell cell = CellOfHolder(*holder);
        if (!IsInGrid(cell)) continue;
        for (const auto& child : holder->Children()) {
            const Ref<EliminateItem> piece =
                child->ActiveSelf() ? child->template GetComponent<EliminateItem>() : nullptr;
            // Inactive children and those without the component do not stand for the cell, so the
            // next child gets its chance.
            if (!piece) continue;
            grid.entries[grid.Index(cell)].emplace(piece, *holder, cell, extra...);
            if (keep == Keep::First) break;
        }
    }
}

// Only the first three goal slots are looked at, and one with nothing left to collect is skipped.
void BoardSnapshot::FavourCellsUnderDoughnuts() {
    constexpr int kGoalsLookedAt = 3;
    for (int slot = 0; slot < kGoalsLookedAt; ++slot) {
        if (progress.targetItemType[slot] != ItemType::DoughNut || progress.targetCount[slot] <= 0) continue;
        for (std::optional<MiddleItem>& entry : middleItem.entries)
            if (entry) entry->GetTopHaveDropItem();
    }
}

// Empty cells count as resting, so an empty grid answers true.
bool BoardSnapshot::AllItemStopping() const {
    return std::ranges::all_of(middleItem.entries, [](const auto& entry) { return !entry || entry->IsStop(); });
}

// The grass layer is not asked, and a middle piece counts only with one of these two clear kinds.
bool BoardSnapshot::HaveAnyObstaic(Cell cell) const {
    using enum MiddleItem::ClearKind;
    const MiddleItem* middle = middleItem[cell];
    return (IsLive(middle) && (middle->clearKind == OUTSIDE || middle->clearKind == BOOSTER)) ||
           IsLive(topItem[cell]) || IsLive(topItemTableCloth[cell]) || IsLive(bottomItem[cell]);
}

bool BoardSnapshot::HaveRocketOrBlanker(ItemType color) const {
    constexpr int kRocketsOfAColor = 4;
    // Without this, a cloth whose CollectType is None would count as a match.
    if (color == ItemType::None) return false;

    bool found = false;
    if (IsBetween(color, ItemType::Match1, ItemType::Match5)) {
        // Relies on the enum holding four rocket types in a row for each colour, in the colours'
        // own order. Match3 has index 2, so its rockets are those at offsets 8 to 11 from
        // CollectRocketRedUp.
        const int colorIndex = static_cast<int>(color) - static_cast<int>(ItemType::Match1);
        const ItemType first = Offset(ItemType::CollectRocketRedUp, colorIndex * kRocketsOfAColor);
        middleItem.ForEach([&](const Entry& entry) {
            found |= IsBetween(entry.itemType, first, Offset(first, kRocketsOfAColor - 1));
        });
    }
    topItemTableCloth.ForEach(
        [&](const Entry& entry) { found |= entry.IsLive() && entry.eliminateItem->CollectType() == color; });
    return found;
}

void BoardSnapshot::TestRocket() const {
    middleItem.ForEach([](const Entry& entry) {
        if (entry.itemType == ItemType::CollectRocket ||
            IsBetween(entry.itemType, ItemType::CollectRocketYellowUp, ItemType::CollectRocketYellowRight)) {
            Log::Info("测试存在{}火箭", NameOf(entry.itemType));
        }
        if (entry.itemType != ItemType::None) Log::Info("{}", NameOf(entry.itemType));
    });
}

}  // namespace tools

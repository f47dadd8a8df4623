// The reshuffle of a board without a move.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/rules/random_pick.h"
#include "core/rules/rule.h"

namespace core {

using EliminateConstant::IsMatchItemType;

namespace {

using Pieces = List<Ref<EliminateItem>>;
using PiecesByColour = OrderedMap<ItemType, Pieces>;

constexpr int kSlotCount = 3;

bool IsRefreshable(Ref<EliminateGrid> grid) {
    if (!grid || grid->GetTopCoverItem() || grid->EnableInDisableOut()) return false;
    const Ref<EliminateItem> item = grid->GetMatchItem();
    return item && IsMatchItemType(item->itemType);
}

/// The colours on the board and in its spawners, in the order first met.
List<ItemType> FillColours(const GridTable& grids) {
    List<ItemType> colours;
    const auto add = [&](ItemType type) {
        if (IsMatchItemType(type) && !colours.Contains(type)) colours.push_back(type);
    };
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(grids, cell);
        if (!grid || !grid->GetMatchItem()) continue;
        add(grid->GetMatchItem()->GetItemType());
        if (const Ref<EliminateSpawn> spawner = grid->GetSpawner()) {
            std::ranges::for_each(spawner->SpawnMatchTypes(), add);
        }
    }
    return colours;
}

PiecesByColour CollectPieces(const GridTable& grids, const RowMasks& refreshable, const List<ItemType>& colours) {
    PiecesByColour pieces;
    for (const ItemType colour : colours) pieces[colour] = {};
    for (int h = 0; h < kRows; ++h) {
        for (int w = kColumns - 1; w >= 0; --w) {
            if (!refreshable.Has({h, w})) continue;
            const Ref<EliminateItem> item = grids[h][w]->GetMatchItem();
            pieces[item->GetItemType()].push_back(item);
        }
    }
    return pieces;
}

/// Three cells that are one swap from a match or, failing that, a match already. Empty when there are none.
List<Cell> FindRefreshGridSlots(const RowMasks& refreshable) {
    for (const Cell start : kAllCells) {
        for (const MatchAfterSwitchInfo& pattern : kMatchAfterSwitchShapes[kNormalGroup].patterns) {
            if (refreshable.Contains(pattern.shape, start) && refreshable.Has(start + pattern.switchToIndex)) {
                return pattern.shape.Cells(start);
            }
        }
    }
    for (const Cell start : kAllCells) {
        const MatchVariant* three = kMatchShapes[kNormalGroup].FirstFit(refreshable, start);
        if (three) return three->shape.Cells(start);
    }
    return {};
}

/// A piece that stays hidden until the reshuffle puts it on the board.
Ref<EliminateItem> MakeHiddenPiece(Ref<EliminateManager> manager, ItemType colour) {
    const Ref<EliminateItem> item = EliminateItem::Take(manager, colour);
    item->GetNode()->SetActive(false);
    return item;
}

EliminateRefreshInfo MoveOf(Ref<EliminateItem> item, Ref<EliminateGrid> toG) {
    return {item->IsActive() ? item->parentGrid : nullptr, toG, item};
}

/// The first colour with enough pieces for the slots, or else a random one, topped up.
Pieces& PiecesForSlots(Ref<EliminateManager> manager, PiecesByColour& pieces, const List<ItemType>& colours) {
    for (auto& [colour, list] : pieces) {
        if (list.Count() >= kSlotCount) return list;
    }
    const ItemType colour = PickAtRandom(colours);
    Pieces& list = pieces[colour];
    while (list.Count() < kSlotCount) list.push_back(MakeHiddenPiece(manager, colour));
    return list;
}

Pieces AllOf(const PiecesByColour& pieces) {
    Pieces all;
    for (const auto& [colour, list] : pieces) all.Append(list);
    return all;
}

}  // namespace

std::optional<List<EliminateRefreshInfo>> EliminateRule::RefreshGrids() {
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return std::nullopt;

    const RowMasks refreshable = RowMasks::Where([&](Cell cell) { return IsRefreshable(At(*grids, cell)); });
    const List<Cell> slots = FindRefreshGridSlots(refreshable);
    if (slots.empty()) {
        Log::Info("<color=red>需要刷新，但是居然找不到刷新的三个槽</color>");
        return std::nullopt;
    }

    const List<ItemType> colours = FillColours(*grids);
    PiecesByColour pieces = CollectPieces(*grids, refreshable, colours);
    List<Ref<EliminateGrid>> toFill;
    for (const Ref<EliminateItem>& item : AllOf(pieces)) toFill.push_back(item->parentGrid);

    List<EliminateRefreshInfo> moves;
    Pieces& slotPieces = PiecesForSlots(manager, pieces, colours);
    for (int slot = kSlotCount - 1; slot >= 0; --slot) {
        moves.push_back(MoveOf(slotPieces[slot], At(*grids, slots[slot])));
        slotPieces.RemoveAt(slot);
        toFill.Remove(moves.back().toG);
    }

    // Every cell gave up a piece, so there are enough. Matches that come about are left to the next scan.
    Pieces toPlace = AllOf(pieces);
    while (!toFill.empty()) {
        const Ref<EliminateGrid> grid = TakeAtRandom(toFill);
        moves.push_back(MoveOf(TakeAtRandom(toPlace), grid));
    }
    for (const Ref<EliminateItem>& surplus : toPlace) moves.push_back(MoveOf(surplus, nullptr));
    return moves;
}

}  // namespace core

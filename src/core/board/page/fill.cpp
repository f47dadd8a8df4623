// The last touches to a new page's pieces: the faces of tiles, and the random pieces.

#include <span>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"

namespace core {
namespace {

// The places, as steps from a cell, that would make a match with it: lines of three, then squares.
constexpr Cell kLines[][2] = {
    {{2, 0}, {1, 0}}, {{1, 0}, {-1, 0}}, {{-1, 0}, {-2, 0}}, {{0, 2}, {0, 1}}, {{0, 1}, {0, -1}}, {{0, -1}, {0, -2}},
};
constexpr Cell kSquares[][3] = {
    {{1, 0}, {1, 1}, {0, 1}},
    {{0, 1}, {-1, 1}, {-1, 0}},
    {{-1, 0}, {-1, -1}, {0, -1}},
    {{0, -1}, {1, -1}, {1, 0}},
};

ItemType MatchTypeAt(const GridTable& grids, Cell cell) {
    const Ref<EliminateGrid> grid = At(grids, cell);
    const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
    return item ? item->GetItemType() : ItemType::None;
}

List<ItemType> TypesThatWouldMatch(const GridTable& grids, Cell cell) {
    List<ItemType> types;
    const auto check = [&](std::span<const Cell> steps) {
        const ItemType type = MatchTypeAt(grids, cell + steps[0]);
        const auto isSame = [&](Cell step) { return MatchTypeAt(grids, cell + step) == type; };
        if (type != ItemType::None && std::ranges::all_of(steps, isSame)) types.push_back(type);
    };
    for (const auto& line : kLines) check(line);
    for (const auto& square : kSquares) check(square);
    return types;
}

Ref<EliminateItem> TileAt(const GridTable& grids, Cell cell) {
    const Ref<EliminateGrid> grid = At(grids, cell);
    if (!grid) return nullptr;
    for (int layer = int(EliminateLayer::Up1); layer <= int(EliminateLayer::Top); ++layer) {
        const Ref<EliminateItem> item = grid->GetAllItems()[layer];
        if (item && item->GetItemType() == ItemType::Tile) return item;
    }
    return nullptr;
}

}  // namespace

void EliminatePage::InitializeTile() {
    for (const Cell cell : kAllCells) {
        const bool isTop = !TileAt(grids, cell + StepOf(EliminateDirection::Up));
        if (const Ref<EliminateItem> tile = TileAt(grids, cell)) tile->InitialTileShow(isTop);
    }
}

void EliminatePage::FillRandomItems(const List<EliminateGridData>& gridsData,
                                    const EliminateRandomItemData& randomItem) {
    for (const EliminateGridData& record : gridsData) {
        const Cell cell{record.hIndex, record.wIndex};
        for (const EliminateItemData& piece : record.items) {
            // A cell that a path or a stripe has claimed meanwhile keeps its listener.
            if (piece.itemType != ItemType::Random || At(grids, cell)->GetMatchItem()) continue;
            const ItemType type = randomItem.GetRandomType(TypesThatWouldMatch(grids, cell));
            if (type != ItemType::None)
                At(grids, cell)->ReplaceItem(EliminateItem::Take(manager, type), true, true, true);
        }
    }
}

}  // namespace core

// Handing the pieces left on one page to the spawners of the next.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"

namespace core {
namespace {

using Direction = EliminateDirection;

Ref<EliminateItem> TakeIfLoose(EliminateGrid& grid, EliminateLayer layer) {
    const Ref<EliminateItem> item = grid.GetItemInLayer(layer);
    if (!item || !item->enableFall || item->IsDying()) return nullptr;
    grid.RemoveItem(item, false);
    return item;
}

/// The end of a cell's row or column towards which pieces fall.
Cell FrontOf(Cell cell, Direction falling) {
    switch (falling) {
        case Direction::Up: return {kRows - 1, cell.w};
        case Direction::Down: return {0, cell.w};
        case Direction::Left: return {cell.h, 0};
        default: return {cell.h, kColumns - 1};
    }
}

/// Gives the cell's spawner, for the first of two directions that has one, the loose pieces of the same line on the
/// previous page, front first. Says whether there was a spawner.
bool Serve(EliminateGrid& grid, std::array<Direction, 2> directions, const GridTable& previous) {
    const auto falling = std::ranges::find_if(directions, [&](Direction side) { return grid.ExistSpawner(side); });
    if (falling == directions.end()) return false;

    List<EliminateSpawn::OneGridItems> carried;
    const Cell front = FrontOf({grid.hIndex, grid.wIndex}, *falling);
    for (Cell cell = front; IsOnBoard(cell); cell = cell - StepOf(*falling)) {
        const Ref<EliminateGrid> source = At(previous, cell);
        const Ref<EliminateItem> piece = source ? TakeIfLoose(*source, EliminateLayer::Middle) : nullptr;
        if (piece) carried.push_back({piece, TakeIfLoose(*source, EliminateLayer::Up1)});
    }
    if (!carried.empty()) grid.AddPrePageItems(std::move(carried), *falling);
    return true;
}

}  // namespace

void EliminatePage::AddPrePageItems(const GridTable& prePageGrids) {
    if (!connectToPrePage) return;
    Array<bool, kRows> rowServed{};
    Array<bool, kColumns> columnServed{};
    ForEachGrid([&](EliminateGrid& grid) {
        bool& row = rowServed[grid.hIndex];
        bool& column = columnServed[grid.wIndex];
        row = row || Serve(grid, {Direction::Left, Direction::Right}, prePageGrids);
        column = column || Serve(grid, {Direction::Up, Direction::Down}, prePageGrids);
    });
}

}  // namespace core

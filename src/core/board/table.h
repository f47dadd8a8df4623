#pragma once

#include <array>

#include "core/board/constant.h"
#include "core/prelude.h"

namespace core {

inline constexpr int kRows = EliminateConstant::MAX_GRID_HEIGHT;
inline constexpr int kColumns = EliminateConstant::MAX_GRID_WIDTH;

/// A place on a page: row `h` from the bottom, column `w` from the left. Also a step between two places.
struct Cell {
    int h = 0;
    int w = 0;

    constexpr Cell operator+(Cell step) const { return {h + step.h, w + step.w}; }
    constexpr Cell operator-(Cell step) const { return {h - step.h, w - step.w}; }
    constexpr bool operator==(const Cell&) const = default;
};

constexpr bool IsOnBoard(int h, int w) {
    return h >= 0 && h < kRows && w >= 0 && w < kColumns;
}

constexpr bool IsOnBoard(Cell cell) {
    return IsOnBoard(cell.h, cell.w);
}

/// One step in a direction; no step for `None`.
constexpr Cell StepOf(EliminateDirection direction) {
    switch (direction) {
        case EliminateDirection::Up: return {1, 0};
        case EliminateDirection::Down: return {-1, 0};
        case EliminateDirection::Left: return {0, -1};
        case EliminateDirection::Right: return {0, 1};
        default: return {};
    }
}

/// Every place of a page, row by row from the bottom left.
inline constexpr auto kAllCells = [] {
    std::array<Cell, kRows * kColumns> cells;
    for (int i = 0; i < kRows * kColumns; ++i) cells[i] = {i / kColumns, i % kColumns};
    return cells;
}();

/// One value for every place of a page, indexed `[h][w]`.
template <class T>
using Board = Array<Array<T, kColumns>, kRows>;

/// The cells of a page; holes are null.
using GridTable = Board<Ref<EliminateGrid>>;

/// The value at a place, or the default value (null, false, 0) off the board.
template <class T>
T At(const Board<T>& board, Cell cell) {
    return IsOnBoard(cell) ? board[cell.h][cell.w] : T{};
}

}  // namespace core

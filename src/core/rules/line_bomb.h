#pragma once

#include <algorithm>

#include "core/board/table.h"

namespace core {

/// Where the three rows and three columns of a line with a bomb are centred. They are centred on the piece, moved
/// inwards where the piece lies on the first or last row or column that holds cells, so that all six lines sweep the
/// board. A board too narrow for three lines keeps the piece's row or column.
inline Cell LineBombCentre(const GridTable& grids, Cell piece) {
    Cell low{kRows, kColumns};
    Cell high{-1, -1};
    for (const Cell cell : kAllCells) {
        if (!At(grids, cell)) continue;
        low = {std::min(low.h, cell.h), std::min(low.w, cell.w)};
        high = {std::max(high.h, cell.h), std::max(high.w, cell.w)};
    }
    const auto inwards = [](int at, int first, int last) {
        return last - first < 2 ? at : std::clamp(at, first + 1, last - 1);
    };
    return {inwards(piece.h, low.h, high.h), inwards(piece.w, low.w, high.w)};
}

}  // namespace core

#pragma once

#include <tuple>

#include "core/board/table.h"

namespace core {

/// A cell that competes for a special piece.
struct CanGenerateSortGrid {
    /// Heaviest first.
    static bool GoesFirst(const CanGenerateSortGrid& a, const CanGenerateSortGrid& b) {
        return std::tie(b.weight, a.ID, a.cell.h, a.cell.w) < std::tie(a.weight, b.ID, b.cell.h, b.cell.w);
    }

    Cell cell;
    int weight = 0;
    int ID = 0;  ///< Drawn at random, to break ties.
};

}  // namespace core

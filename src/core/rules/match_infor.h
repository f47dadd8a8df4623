#pragma once

#include <limits>

#include "core/board/item_type.h"
#include "core/board/table.h"

namespace core {

/// A shape found in a rehearsal: a match as it lies, or the pieces that one swap would turn into a match.
struct MatchInfor {
    int CellCount() const { return matchH.Count(); }
    Cell CellAt(int i) const { return {matchH[i], matchW[i]}; }
    Cell SyntheticCell() const { return {syntheticIndexH, syntheticIndexW}; }

    ItemType syntheticType = ItemType::None;  ///< The special piece that it leaves.
    List<int> matchH;                         ///< The rows of its cells, bottom row first and left to right.
    List<int> matchW;                         ///< The columns of the same cells.
    int syntheticIndexH = 0;                  ///< The birth cell of a match, or the gap that the swap fills.
    int syntheticIndexW = 0;
    ItemType matchType = ItemType::None;

    // For whoever ranks the shapes.
    int index = 0;
    int minWeight = std::numeric_limits<int>::max();
    int maxWeight = 0;
    int totalWeight = 0;
};

}  // namespace core

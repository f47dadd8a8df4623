#pragma once

#include "core/board/enums.h"
#include "core/board/table.h"
#include "core/prelude.h"

namespace core {

struct EliminateClapBoardData;

/// What a blast covers, indexed [row + 1][column + 1] so that it can reach one cell past the board.
using BlastCoverage = Array<Array<bool, 11>, 14>;

/// A wall on one side of a cell, shared with the cell beyond. It stops falls, swaps and viruses, but no blasts.
class EliminateClapBoard : public Component {
public:
    /// False when the record's cell does not exist.
    bool InitialClapBoard(const EliminateClapBoardData& clapBoardData, const GridTable& grids);
    /// Whether a blast covers both sides of the wall, which breaks it.
    bool IsDestroyCoverd(const BlastCoverage& outOfRangeMap) const;
    /// Takes the wall off both its cells.
    bool RemoveClapBoard();

    /// Null at the edge of the board or of a hole.
    Ref<EliminateGrid> GetNextGrid() const { return nextGrid; }
    EliminateDirection GetNextDirection() const { return nextDirection; }

private:
    Ref<EliminateGrid> grid;
    Ref<EliminateGrid> nextGrid;
    EliminateDirection direction = EliminateDirection::None;
    EliminateDirection nextDirection = EliminateDirection::None;
};

}  // namespace core

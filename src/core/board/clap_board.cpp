/*
 * Ties a wall to the cell it was recorded for and to the cell beyond, placing it on the edge
 * between them. Set-up must come first, as the blast test and the removal work from the cells and
 * directions it stores.
 */
#include "core/board/clap_board.h"

#include "core/board/cell/sides.h"
#include "core/board/grid.h"
#include "core/board/level_data.h"
#include "core/board/utility.h"

namespace core {

ENGINE_COMPONENT(EliminateClapBoard);

bool EliminateClapBoard::InitialClapBoard(const EliminateClapBoardData& clapBoardData, const GridTable& grids) {
    direction = clapBoardData.direction;
    grid = At(grids, {clapBoardData.gridH, clapBoardData.gridW});
    if (!grid) return false;
    nextGrid = At(grids, {clapBoardData.nextGridH, clapBoardData.nextGridW});
    nextDirection = EliminateUtility::OppositeDirection(direction);

    // The wall lies flat by default, so one on the left or right side is turned by 90 degrees.
    const bool isUpright = StepOf(direction).w != 0;
    OwnNode().SetPosition(grid->Position() + Towards(direction, kHalfCell));
    OwnNode().SetEulerAngles({0, 0, isUpright ? 90 : 0});
    return true;
}

bool EliminateClapBoard::IsDestroyCoverd(const BlastCoverage& outOfRangeMap) const {
    if (!grid) return false;
    // Shifted by one so that the cell beyond the edge has an entry: a wall above row 11 reads
    // index 13, the last of 14.
    const auto covers = [&](Cell cell) { return outOfRangeMap[cell.h + 1][cell.w + 1]; };
    const Cell own{grid->hIndex, grid->wIndex};
    return covers(own) && covers(own + StepOf(direction));
}

bool EliminateClapBoard::RemoveClapBoard() {
    if (grid) grid->RemoveClapBoard(direction);
    if (nextGrid) nextGrid->RemoveClapBoard(nextDirection);
    return true;
}

}  // namespace core

#pragma once

// The automatic player's grid, and the shapes that it takes blasts to have.

#include "core/board/table.h"
#include "tools/player/weights.h"

namespace tools {

/// Taller than any page, so the top rows stay empty.
inline constexpr int kGridHeight = 16;
inline constexpr int kGridWidth = 9;

inline constexpr core::Cell kUp{1, 0};
inline constexpr core::Cell kDown{-1, 0};
inline constexpr core::Cell kRight{0, 1};
inline constexpr core::Cell kLeft{0, -1};
inline constexpr core::Cell kNeighbours[] = {kUp, kDown, kRight, kLeft};

constexpr bool IsInGrid(core::Cell cell) {
    return cell.h >= 0 && cell.h < kGridHeight && cell.w >= 0 && cell.w < kGridWidth;
}

/// Cells inside the grid. One that is listed twice counts twice.
using Area = engine::List<core::Cell>;

/// Column by column, with both corners.
Area Block(core::Cell bottomLeft, core::Cell topRight);
Area Square(core::Cell centre, int reach);
/// The whole columns within `reach` of the centre, and then the whole rows.
Area Bands(core::Cell centre, int reach);
/// What one special piece hits; nothing for a colour ball.
Area BlastArea(BoosterType booster, core::Cell centre);

}  // namespace tools

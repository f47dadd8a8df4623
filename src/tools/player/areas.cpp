/*
 * Lists the cells that each blast shape covers. Every shape is clipped to the grid, by Block or by
 * Cross, so callers may pass centres at or beyond the edge.
 */
#include "tools/player/areas.h"

namespace tools {

using core::Cell;

namespace {

// Gives 5 by 5 = 25 cells in the open and 9 in a corner.
constexpr int kBombReach = 2;

Area Columns(int first, int last) {
    return Block({0, first}, {kGridHeight - 1, last});
}

Area Rows(int first, int last) {
    return Block({first, 0}, {last, kGridWidth - 1});
}

Area Cross(Cell centre) {
    Area area{centre};
    for (const Cell side : kNeighbours)
        if (IsInGrid(centre + side)) area.push_back(centre + side);
    return area;
}

}  // namespace

Area Block(Cell bottomLeft, Cell topRight) {
    Area area;
    for (int w = bottomLeft.w; w <= topRight.w; ++w)
        for (int h = bottomLeft.h; h <= topRight.h; ++h)
            if (IsInGrid({h, w})) area.push_back({h, w});
    return area;
}

Area Square(Cell centre, int reach) {
    return Block(centre - Cell{reach, reach}, centre + Cell{reach, reach});
}

// Cells where the columns and rows cross are listed twice, and so count twice in sums. Away from
// the edges, reach 1 gives 3 * 16 + 3 * 9 = 75 entries, 9 of them repeats.
Area Bands(Cell centre, int reach) {
    Area area = Columns(centre.w - reach, centre.w + reach);
    area.Append(Rows(centre.h - reach, centre.h + reach));
    return area;
}

Area BlastArea(BoosterType booster, Cell centre) {
    switch (booster) {
        case BoosterType::HORIZONTAL: return Rows(centre.h, centre.h);
        case BoosterType::VERTICAL: return Columns(centre.w, centre.w);
        case BoosterType::MISSILE: return Cross(centre);
        case BoosterType::BOMB: return Square(centre, kBombReach);
        default: return {};
    }
}

}  // namespace tools

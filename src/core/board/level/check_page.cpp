/*
 * Checks one page: its cells, then the pieces on them, then the wind, random pieces, goals and
 * tutorial. Page first has PlaceCells turn the list of cell records into a table by place, and the
 * later cell and piece checks look up holes in that table. Building it also proves that each
 * record lies on the board and that no two share a place, which the piece checks rely on when they
 * index boards by cell. The table points into the page's own list, so that list must stay
 * unchanged while the checks run.
 */
#include "core/board/level/checks.h"

namespace core::checks {

using text::Fail;

namespace {

constexpr auto kAbsent = EliminateDirection::None;
constexpr int kMaxSpawnerIcons = 2;

CellRecords PlaceCells(const List<EliminateGridData>& grids) {
    CellRecords cells{};
    for (const EliminateGridData& grid : grids) {
        const Cell cell{grid.hIndex, grid.wIndex};
        // Must precede the write below, which indexes the table with these coordinates.
        OnBoard("a cell", cell);
        // The exchange stores this record and hands back what was there before; anything but null
        // means that an earlier record named the same place.
        if (std::exchange(cells[cell.h][cell.w], &grid)) Fail("the cell at " + Describe(cell) + " is given twice");
    }
    return cells;
}

void CheckNextCells(const EliminateGridData& grid, Cell cell) {
    for (int side = 0; side < grid.nextGridsH.Count(); ++side) {
        for (int i = 0; i < grid.nextGridsH[side].nexts.Count(); ++i) {
            const Cell next{grid.nextGridsH[side].nexts[i], grid.nextGridsW[side].nexts[i]};
            // A pair of -1 and -1 is an empty slot and is skipped. A pair such as 3 and -1 has
            // only one half, so it fails on the next line.
            if (next.h == -1 && next.w == -1) continue;
            if (next.h == -1 || next.w == -1) Fail("next cells: rows and columns of unequal length");
            OnBoard("a next cell", next);
            const Cell step = next - cell;
            // The larger of the two distances must be 1, which admits all eight cells around this
            // one. From (4, 4), the cell (5, 3) gives 1 and passes; (6, 4) gives 2 and fails, and
            // the cell itself gives 0 and fails.
            if (std::max(std::abs(step.h), std::abs(step.w)) != 1) {
                Fail("the next cell at " + Describe(next) + " is no neighbour");
            }
        }
    }
}

void CheckSpawner(const EliminateSpwanData& spawner) {
    Draw("spawner", spawner.itemTypes, spawner.rates);
    // Draw lets None through at any rate. Here an entry that can really be drawn, with a rate
    // above 0, has to pass CanAppear whatever its type.
    for (int i = 0; i < spawner.itemTypes.Count(); ++i) {
        if (spawner.rates[i] > 0) CanAppear("spawner", spawner.itemTypes[i]);
    }
    for (const ItemType type : spawner.centernTypes) {
        if (type != ItemType::None) CanAppear("spawner's sequence", type);
    }

    // Limits that stop short of the types are dropped whole when the spawner is set up.
    const size_t count = spawner.itemTypes.size();
    // With 3 types, a list of 2 limits is skipped, one of 3 passes and one of 4 fails.
    if (spawner.mustExistThresholds.size() >= count) {
        SameLength("spawner's lower limits", spawner.mustExistThresholds.size(), count);
    }
    // The goal limits are compared only when the upper limits reach all the types, since a shorter
    // list of upper limits is ignored.
    if (spawner.sameTimeThresholds.size() >= count) {
        SameLength("spawner's upper limits", spawner.sameTimeThresholds.size(), count);
        SameLength("spawner's goal limits", spawner.lessThanTargetCounts.size(), count);
    }

    InRange("the number of a spawner's icons", spawner.showSpawnTypes.Count(), 0, kMaxSpawnerIcons);
    for (const ItemType type : spawner.showSpawnTypes) CanAppear("spawner's icon", type);
}

void CheckWall(const EliminateClapBoardData& wall, Cell cell, const CellRecords& cells) {
    const Cell owner{wall.gridH, wall.gridW};
    const Cell next{wall.nextGridH, wall.nextGridW};
    OnPage("a wall", owner, cells);
    // A wall record repeats the place of its cell, and the two must agree.
    if (owner != cell) Fail("a wall belongs to the cell at " + Describe(owner));
    // The cell behind the wall is compared only if the page has a record there; a wall that faces
    // a hole passes.
    if (At(cells, next) && next != cell + StepOf(wall.direction)) {
        Fail("the cell at " + Describe(next) + " is not the one behind the wall");
    }
}

void CheckCell(const EliminateGridData& grid, Cell cell, const CellRecords& cells) {
    CheckNextCells(grid, cell);
    InRange("the weight", grid.weight, -kLargestCount, kLargestCount);
    for (const EliminateSpwanData& spawner : grid.spawners) {
        if (spawner.direction != kAbsent) CheckSpawner(spawner);
    }
    for (const EliminateClapBoardData& wall : grid.clapBoards) {
        if (wall.direction != kAbsent) CheckWall(wall, cell, cells);
    }
    if (grid.portal.direction != kAbsent) {
        OnPage("the portal's far end", {grid.portal.outterGridH, grid.portal.outterGridW}, cells);
    }
}

void CheckWind(const EliminateWindData& wind) {
    if (!wind.existWind) return;
    // Wind that is just shown needs no interval, so 0 is accepted for it.
    if (!wind.isJustShow && wind.timeInterval <= 0) Fail("the wind's interval is not above 0");
    // Requiring one row here is what allows the next lines to read the first row, whose width all
    // the others must match.
    InRange("the number of the wind's rows", wind.H0.Count(), 1, kRows);
    InRange("the number of the wind's columns", wind.H0[0].W.Count(), 0, kColumns);
    for (const EliminateWaveWidth& row : wind.H0) SameLength("the wind's rows", row.W.size(), wind.H0[0].W.size());
}

/// A step may name holes, which the tutorial passes over.
void CheckStepCells(std::string_view what, const List<int>& rows, const List<int>& columns) {
    SameLength(what, columns.size(), rows.size());
    for (int i = 0; i < rows.Count(); ++i) OnBoard(what, {rows[i], columns[i]});
}

/// Whether a text is well-formed UTF-8, which is all that the screen can show.
bool IsUtf8(std::string_view text) {
    // Indexed by sequence length: the smallest code that needs that many bytes. It catches
    // overlong forms, such as the bytes C0 80, which decode to 0 although two bytes should start
    // at 0x80. Entry 0 only fills the place of the invalid length.
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // Length 0 marks a byte that cannot start a sequence. The second test rejects a sequence
        // cut off by the end of the text and keeps the loop below in bounds.
        if (length == 0 || i + length > text.size()) return false;
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. For E2 82 AC the lead leaves 2, then 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364,
        // which is U+20AC.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

void CheckStep(const TutoralWave& step) {
    if (!IsUtf8(step.info)) Fail("its text is not UTF-8");
    CheckStepCells("a cell to touch", step.interactGridsH, step.interactGridsW);
    CheckStepCells("a cell to show", step.showGridsH, step.showGridsW);
    CheckStepCells("a cell for missiles", step.missleGridH, step.missleGridW);
}

}  // namespace

void Page(const EliminatePageData& page) {
    const CellRecords cells = PlaceCells(page.grids);
    for (const EliminateGridData& grid : page.grids) {
        const Cell cell{grid.hIndex, grid.wIndex};
        // None as the piece makes a fault name just the cell.
        AtCell(cell, ItemType::None, [&] { CheckCell(grid, cell, cells); });
    }
    Pieces(page, cells);
    CheckWind(page.wind);
    Draw("random pieces", page.randomItem.randomTypes, page.randomItem.randomRates);
    Goals(page.targets);
    for (int i = 0; i < page.tutoralData.waves.Count(); ++i) {
        text::Within("tutorial step", i, [&] { CheckStep(page.tutoralData.waves[i]); });
    }
}

}  // namespace core::checks

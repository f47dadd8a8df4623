#pragma once

#include <optional>

#include "tools/level/words.h"

namespace tools::sketch {

/// A page while it is being compiled, with its cells by place.
struct PageDraft {
    /// The cell at a place that the sketch names in `where`; a fault for a hole.
    core::EliminateGridData& Grid(Cell cell, const Value& where);
    bool Has(Cell cell) const { return core::IsOnBoard(cell) && grids[cell.h][cell.w]; }
    /// The places that are no holes, from the bottom left.
    List<Cell> Cells() const;

    Board<std::optional<core::EliminateGridData>> grids{};
    Size size;
    Weights colours;
    core::EliminatePageData page;
};

/// The keys that describe a page. They may also stand in the level, for all of its pages.
inline constexpr std::string_view kPageKeys =
    "board under over legend pieces colours fill gravity wind slide gaps spawn spawners noSpawn portals exits walls "
    "cells tutorial connects next noTapsFor size";

/// Compiles all of a page but its goals.
core::EliminatePageData ReadPage(const Section& settings);

/// Makes the cells from the board, and lays every piece on them.
void ReadPieces(const Section& settings, PageDraft& draft);
/// Lays the pieces that `description` names over some cells, dividing these among as many pieces as they take.
void LayPieces(const Value& description, const List<Cell>& cells, PageDraft& draft);
/// Works out how pieces enter, cross and leave the page.
void ReadFlow(const Section& settings, PageDraft& draft);

}  // namespace tools::sketch

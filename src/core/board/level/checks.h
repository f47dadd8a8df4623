#pragma once

#include <string>
#include <string_view>

#include "core/board/level/text_fields.h"
#include "core/board/table.h"

/// The checks behind `EliminateLevelCoverData::Validate`. Each throws `LevelDataError` at the first fault.
namespace core::checks {

/// The bound on counts and weights: beyond any real level, and small enough that sums of them cannot overflow.
inline constexpr int kLargestCount = 1'000'000;

/// The cell records of a page by place; null for a hole.
using CellRecords = Board<const EliminateGridData*>;

std::string Describe(Cell cell);

/// Runs `step`, naming the cell, and the piece on it if there is one, in any fault that it finds.
void AtCell(Cell cell, ItemType piece, auto step) {
    try {
        step();
    } catch (const LevelDataError& error) {
        const std::string_view name = piece == ItemType::None ? "cell" : NameOf(piece);
        text::Fail(fmt::format("{} at {}: {}", name, Describe(cell), error.what()));
    }
}

void InRange(std::string_view what, int value, int lowest, int highest);
void SameLength(std::string_view what, size_t length, size_t expected);
void OnBoard(std::string_view what, Cell cell);
void OnPage(std::string_view what, Cell cell, const CellRecords& cells);
/// The type can appear during play: it has a template and fits one cell.
void CanAppear(std::string_view what, ItemType type);
/// A list of types to draw from, with their rates. `None` may be among them.
void Draw(std::string_view what, const List<ItemType>& types, const List<int>& rates);
void Goals(const List<EliminateTargetData>& goals);

void Page(const EliminatePageData& page);
void Pieces(const EliminatePageData& page, const CellRecords& cells);

}  // namespace core::checks

#pragma once

#include <array>
#include <span>

#include "core/board/item_type.h"
#include "core/board/table.h"

namespace core {

/// The six colours.
inline constexpr std::array kMatchTypes = {ItemType::Match1, ItemType::Match2, ItemType::Match3,
                                           ItemType::Match4, ItemType::Match5, ItemType::Match6};

/// Up to five rows of cells, lowest first; bit k of a row is column offset k.
struct Shape {
    static constexpr int kHeight = 5;

    /// The covered cells when the shape starts at `start`, bottom row first and left to right.
    List<Cell> Cells(Cell start) const;

    std::array<unsigned, kHeight> rows{};
};

/// A set of cells of the page, as one bit mask per row.
class RowMasks {
public:
    /// The cells for which `holds(cell)` is true.
    static RowMasks Where(const auto& holds) {
        RowMasks masks;
        for (const Cell cell : kAllCells)
            if (holds(cell)) masks.Set(cell);
        return masks;
    }

    bool Has(Cell cell) const { return IsOnBoard(cell) && (rows[cell.h] >> cell.w & 1); }
    void Set(Cell cell) { rows[cell.h] |= 1u << cell.w; }
    void Clear(Cell cell) { rows[cell.h] &= ~(1u << cell.w); }

    bool Contains(const Shape& shape, Cell start) const {
        for (int r = 0; r < Shape::kHeight; ++r)
            if ((shape.rows[r] << start.w) & ~rows[start.h + r]) return false;
        return true;
    }

    void Remove(const Shape& shape, Cell start) {
        for (int r = 0; r < Shape::kHeight; ++r) rows[start.h + r] &= ~(shape.rows[r] << start.w);
    }

    /// The columns of row `h` at which the shape can start, as a mask.
    unsigned Starts(const Shape& shape, int h) const;
    /// Whether there are three in a line or a square. Every match shape holds one or the other.
    bool HoldsAnyMatch() const;

private:
    /// The empty rows above the page spare the shape tests a bounds check.
    std::array<unsigned, kRows + Shape::kHeight> rows{};
};

/// One way for a group's match to lie.
struct MatchVariant {
    Shape shape;
    Cell syntheticIndex;  ///< Where its special piece is born.
};

/// The matches that leave one kind of special piece, in the order in which they are tried.
struct MatchInfo {
    /// The first variant that lies within `states`, or null.
    const MatchVariant* FirstFit(const RowMasks& states, Cell start) const;

    ItemType syntheticType;
    std::span<const MatchVariant> variants;
};

/// Like pieces that match once one of them has stepped into the gap.
struct MatchAfterSwitchInfo {
    Shape shape;           ///< Before the move.
    Cell switchFromIndex;  ///< The piece that moves.
    Cell switchToIndex;    ///< The gap.
};

struct MatchAfterSwitchGroup {
    ItemType syntheticType;
    std::span<const MatchAfterSwitchInfo> patterns;
};

/// The places of the groups in both tables, best first.
enum ShapeGroup { kExchangeGroup, kBombGroup, kHorizonGroup, kVerticalGroup, kMissleGroup, kNormalGroup, kShapeGroups };

extern const std::array<MatchInfo, kShapeGroups> kMatchShapes;
extern const std::array<MatchAfterSwitchGroup, kShapeGroups> kMatchAfterSwitchShapes;

}  // namespace core

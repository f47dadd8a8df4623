#pragma once

#include "core/board/level_data.h"
#include "core/board/table.h"

namespace core {

/// How a level lays a type of piece on the board. What the piece then does is up to its template.
struct PieceShape {
    enum class Kind {
        Single,     ///< One cell, and needs nothing else.
        Part,       ///< A listener, or a wall: exists only as part of something.
        Block,      ///< A page's controller record, with listeners over a rectangle.
        Region,     ///< The same over any connected cells.
        Panel,      ///< A rectangle whose size is in its collect record.
        Letter,     ///< A rectangle under the ground, sized by its type.
        Rocket,     ///< A collector over two cells.
        Stripe,     ///< A straight line from its head, as long as its lives.
        Path,       ///< A first cell, and the rest of its way listed from the far end.
        Generator,  ///< One cell, with up to four paths listed outwards.
    };

    /// Where it lies in relation to the piece that matches and falls.
    enum class Height { Middle, Ground, Cover };

    Kind kind = Kind::Single;
    Height height = Height::Middle;
    ItemType listener = ItemType::None;
    /// The size of a letter or rocket, and the usual one of a block.
    int columns = 1;
    int rows = 1;
};

PieceShape ShapeOf(ItemType type);

/// The way in which a candy stripe runs from its head.
EliminateDirection StripeDirection(ItemType type);

/// The cells of a rectangle, row by row from its top left.
List<Cell> RectangleCells(Cell topLeft, int columns, int rows);

/// Parallel lists of rows and columns as cells.
List<Cell> ToCells(const List<int>& rows, const List<int>& columns);

/// The cells of a belt, train, magnet or milk conveyer in the order of travel.
List<Cell> WayOf(Cell first, const List<int>& pathH, const List<int>& pathW);

}  // namespace core

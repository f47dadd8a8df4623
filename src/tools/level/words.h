#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/board/level_data.h"
#include "core/board/table.h"
#include "engine/assets/value.h"

/// The small values that sketches are written in. Every reader throws `engine::ContentError` at the value's line.
namespace tools::sketch {

using core::Board;
using core::Cell;
using core::ItemType;
using core::List;
using core::NameOf;
using engine::Value;
using Direction = core::EliminateDirection;

/// A map of settings, which may fall back on those of another.
class Section {
public:
    /// `keys` lists, with spaces between, all that the map may hold.
    Section(const Value& map, std::string_view keys, const Section* fallback = nullptr);

    const Value* Find(std::string_view key) const;
    const Value& Require(std::string_view key) const;
    int Int(std::string_view key, int otherwise) const;
    bool Bool(std::string_view key, bool otherwise) const;
    /// The items of a list, a lone value as a list of one, or none.
    List<const Value*> Each(std::string_view key) const;

    const Value& map;

private:
    const Section* fallback;
};

/// The items of a list, or a lone value as a list of one.
List<const Value*> Each(const Value& value);

/// The position of a word among `choices`.
int ReadChoice(const Value& value, std::initializer_list<std::string_view> choices);
Direction ReadDirection(const Value& value);
/// The key of a map entry, as a value of its own.
Value KeyOf(const Value& entry);

/// A type's name or number, or a colour.
ItemType ReadType(const Value& value);
List<ItemType> ReadTypes(const Value& value);

struct Weights {
    List<ItemType> types;
    List<int> rates;
};

/// So many colours, a list of equally likely types, or a map from type to rate.
Weights ReadWeights(const Value& value);
/// A map from type to count.
List<core::EliminateTargetData> ReadGoals(const Value& value);

/// "c4": column c, fourth row from the bottom.
std::string NameOf(Cell cell);
Cell ReadCell(const Value& value);
/// Cells and rectangles, "a1 c2-e4", each rectangle from its first corner to its second.
List<Cell> ReadCells(const Value& value);
/// The corners of a way, "a1 a4 d4", joined by straight lines.
List<Cell> ReadWay(const Value& value);
void SplitCells(const List<Cell>& cells, List<int>& rows, List<int>& columns);

struct Size {
    int columns = 0;
    int rows = 0;
};

/// "3x2": three columns, two rows.
Size ReadSize(const Value& value);

/// A block of characters, top row first; blanks between them mean nothing.
struct Picture {
    Board<char> symbols{};
    Size size;
};

Picture ReadPicture(const Value& value);
/// One direction for all cells, or a picture of the arrows ^ v < >, in which anything else keeps `otherwise`.
Board<Direction> ReadDirections(const Value& value, const Board<Direction>& otherwise);

}  // namespace tools::sketch

#pragma once

#include <map>
#include <string_view>

#include "core/prelude.h"

namespace core {

/// A number for each level and player type, from comma-separated lines of a level and up to seven values. The first
/// line is a header. Whatever the text leaves out or garbles reads as 0.
class LevelTable {
public:
    LevelTable() = default;
    explicit LevelTable(std::string_view text);

    int At(int level, int playerType) const;

private:
    /// For the player types `None` to `F`. The last one, `G`, has no column.
    using Row = Array<int, 7>;

    std::map<int, Row> rows;
};

}  // namespace core

#pragma once

#include <optional>
#include <string_view>

#include "app/core/tables/table_name.h"

namespace app::tables {

/// A table value that a loop, a timer's period, a stage's length or a division needs above 0. Gives the value, or
/// nothing with one logged line, once per sheet, row and column, that names the file, the row, the column and what
/// the game does without it; the reader then leaves its feature off rather than spin or divide by nothing.
///
///     const auto seconds = PositiveValue(Common::Sheet1::kTable, "SpecialGiftBagTime", "Consume", row->Consume,
///                                        "the special gift bag stays closed");
std::optional<int> PositiveValue(const TableName& sheet, std::string_view row, std::string_view column, int value,
                                 std::string_view without);

}  // namespace app::tables

#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "app/core/tables/rows_settings.h"

namespace app::tables {

/// The sum of the weights that can be drawn: those above 0.
int TotalWeight(std::span<const int> weights);

/// The entry that a draw `r` in 0 ... total - 1 picks: the first, in order, whose running sum is at least `r`,
/// passing over entries without weight, which can never be picked. Empty when no entry has weight.
std::optional<int> PickWeighted(std::span<const int> weights, int r);

/// `PickWeighted` with a draw from the game's generator.
std::optional<int> DrawWeighted(std::span<const int> weights);

/// A weighted draw over a family of rows of the common table, "MysteryBoxReward1" to "MysteryBoxReward3" for the
/// pattern "MysteryBoxReward{0}" and a count of 3, by their `Consume`. Null, after logging the missing row, when a
/// row of the family is missing, and null when no row has weight.
const Common::Sheet1* DrawCommonFamily(std::string_view pattern, int count);

}  // namespace app::tables

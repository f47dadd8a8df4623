#pragma once

#include <string>

#include "app/core/tables/table_name.h"

namespace app::tables {

/// A named setting with a number and, mostly, a gift.
struct ConsumeRewardRow : ExcelRow {
    std::string id;
    std::string Describe;
    /// A level, a count, a price in coins, seconds or days, a weight or a threshold.
    int Consume = 0;
    int Reward = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Describe", Describe);
        field("Consume", Consume);
        field("Reward", Reward);
    }
};

namespace Common {

/// The game's named settings: levels at which features open, prices, durations, daily limits, and the weights and
/// gifts of random rewards. A reader fetches one row by name when it needs the value and uses `Consume`, `Reward` or
/// both; a `Reward` is a gift of `GiftConfigure` unless the row says otherwise.
struct Sheet1 : ConsumeRewardRow {
    static constexpr TableName kTable{"Common", "Sheet1"};
};

}  // namespace Common

}  // namespace app::tables

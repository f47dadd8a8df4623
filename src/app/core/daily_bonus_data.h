#pragma once

#include <string_view>
#include <vector>

#include "app/core/date_time.h"

namespace app {

/// The saved record of the daily bonus, under "Daily_Bouns". Saving mirrors `SignInTime` into "SignInTimeTicks".
struct DailyBonusData {
    static constexpr std::string_view DAILY_BOUNS = "Daily_Bouns";
    static constexpr int kDaysPerWeek = 7;

    /// When the player last claimed a daily bonus; 0001-01-01 before the first claim.
    DateTime SignInTime;
    /// The weekly reward cycle, 1 to 4, that picks the common table's rows "DailyBonus{0}Wheel{1}Day"; 0 until the
    /// daily bonus form first opens.
    int Wheel = 0;
    /// One flag per day of the week: that day's bonus was claimed.
    std::vector<bool> receive = std::vector<bool>(kDaysPerWeek, false);

    void Fields(auto& field) {
        field("SignInTime", SignInTime);
        field("Wheel", Wheel);
        field("receive", receive);
    }
};

}  // namespace app

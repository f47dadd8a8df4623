#pragma once

#include <string>
#include <string_view>

#include "app/core/daily_bonus_data.h"
#include "app/core/date_time.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace meta::events {

/// The weekly calendar of seven boxes: once a day, from the opening level on, the popup queue opens it and the next
/// box of the week opens by itself. The service only says whether the calendar may pop up; the calendar claims.
class DailyBonusServices : public app::Service {
public:
    static constexpr std::string_view kLevelRow = "DailyBonusLevel";
    static constexpr std::string_view kAdvertPlacement = "logindouble";
    static constexpr int kWheels = 4;

    DailyBonusServices() = default;
    void Init() override;
    /// The calendar may pop up: the level is reached, a new day has come since the last claim, a box of the week is
    /// left, and an advert is ready or a level was won since the game started.
    bool IsOpen() const;
    /// A box can be claimed this week.
    bool ClaimedSameSay() const;

    /// The saved record, or a fresh one.
    static app::DailyBonusData Load();
    static void Save(const app::DailyBonusData& record);
    /// The row "DailyBonus{wheel}Wheel{day}Day": the gift of a box, 0 without a row.
    static int DayGift(int wheel, int day);
    /// The wheel after `wheel`, from the last back to the first.
    static int NextWheel(int wheel) { return wheel >= kWheels ? 1 : wheel + 1; }

    bool WonSinceStart() const { return _DailyBonusNum; }

private:
    void OnVictory() { _DailyBonusNum = true; }
    void WireHooks();

    /// A level was won since the process started; a soft restart keeps it.
    bool _DailyBonusNum = false;
    app::Subscriptions subscriptions;
};

}  // namespace meta::events

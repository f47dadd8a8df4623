/*
 * Answers whether the daily calendar may pop up, and gives the calendar its saved record and the
 * gift ids of its boxes. A victory message sets a flag that stands in for a ready advert in
 * IsOpen. Each check loads the record afresh, so a claim that the calendar has saved counts from
 * the next question on.
 */
#include "meta/events/daily/daily_bonus_services.h"

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

APP_SERVICE(DailyBonusServices);

void DailyBonusServices::Init() {
    // Dropping the old subscriptions first keeps a repeated Init from hearing each victory twice.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &DailyBonusServices::OnVictory));
    WireHooks();
}

app::DailyBonusData DailyBonusServices::Load() {
    return app::DataMgr::GetObjectData<app::DailyBonusData>(app::DailyBonusData::DAILY_BOUNS);
}

void DailyBonusServices::Save(const app::DailyBonusData& record) {
    app::DataMgr::SaveObjectData(app::DailyBonusData::DAILY_BOUNS, record);
}

int DailyBonusServices::DayGift(int wheel, int day) {
    const std::string key = "DailyBonus" + std::to_string(wheel) + "Wheel" + std::to_string(day) + "Day";
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(key);
    return row ? row->Reward : 0;
}

bool DailyBonusServices::ClaimedSameSay() const {
    const app::DailyBonusData record = Load();
    // Ticks from another week are stale, so a box is free whatever they say. The record is not
    // changed here; the calendar clears the ticks when it fills.
    if (!app::TimeMgr::InSameWeek(record.SignInTime, app::TimeMgr::GetInstance()->GetDateTime())) return true;
    return std::any_of(record.receive.begin(), record.receive.end(), [](bool claimed) { return !claimed; });
}

bool DailyBonusServices::IsOpen() const {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(kLevelRow);
    if (app::LevelFlow().CurrentMaxLevel() < (row ? row->Consume : 0)) return false;
    const app::DailyBonusData record = Load();
    if (!app::TimeMgr::IsNextDay(app::TimeMgr::GetInstance()->GetDateTime(), record.SignInTime)) return false;
    if (!ClaimedSameSay()) return false;
    return levelflow::Neighbours().HasVideo(kAdvertPlacement) || _DailyBonusNum;
}

}  // namespace meta::events

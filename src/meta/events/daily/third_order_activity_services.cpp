/*
 * Keeps the win streak across level starts and wins, and decides whether the revive package may be
 * offered. The streak lives in a saved record and, while a level runs, in a copy held only in
 * memory: Fail makes the copy and saves zeros, and Victory puts the copy back and saves it.
 * Because the copy is never saved, a restart during a level finds the zeros. Init has to load the
 * record before the hooks are used, since they read it directly.
 */
#include "meta/events/daily/third_order_activity_services.h"

#include <algorithm>
#include <string>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

APP_SERVICE(ThirdOrderActivityServices);
APP_SERVICE(ResurrectionActivityServices);

namespace {

const app::tables::Common::Sheet1* StreakRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(id);
}

// A missing row counts as 0, so a level threshold without a row is met from the lowest levels on.
int StreakCommon(std::string_view id) {
    const auto* row = StreakRow(id);
    return row ? row->Consume : 0;
}

}  // namespace

void ThirdOrderActivityServices::Init() {
    record = app::DataMgr::GetObjectData<meta::events::ThirdOrderActivityData>(kSaveKey);
    _OldThirdOrderActivityStageEnum = record.Stage;
    WireHooks();
}

bool ThirdOrderActivityServices::OpenStart() const {
    // The comparison is strict: with 10 in the table the event opens at a highest level of 11, not
    // 10.
    return record.Start != 1 && app::LevelFlow().CurrentMaxLevel() > StreakCommon(kStartRow);
}

bool ThirdOrderActivityServices::SetOpenActivity() {
    record.Stage = 0;
    record.Start = 1;
    record.VictoryNum = 0;
    Save();
    return true;
}

int ThirdOrderActivityServices::StageGift(int stage) {
    const auto* row = StreakRow("ThirdOrderActivityReward" + std::to_string(stage));
    return row ? row->Reward : 0;
}

std::vector<app::GameDataEnum> ThirdOrderActivityServices::GetReward() const {
    std::vector<app::GameDataEnum> boosters;
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    // The gift follows the current stage, which Fail sets to 0, so the boosters of a streak have
    // to be fetched before Fail runs.
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(StageGift(record.Stage)) : nullptr;
    if (!gift || !gift->Content) return boosters;
    // An item with a num of 3 becomes three equal entries; a negative num adds none.
    for (const auto& [id, item] : *gift->Content)
        boosters.insert(boosters.end(), static_cast<std::size_t>(std::max(item.num, 0)),
                        static_cast<app::GameDataEnum>(item.typeID));
    return boosters;
}

void ThirdOrderActivityServices::Fail() {
    if (record.Start == 0) return;
    // The copy must be taken before the zeros are written. Starting another level without a win
    // copies the zeroed record over the old one, which is how a lost level ends the streak.
    _RecordThirdOrderActivityData = record;
    record.VictoryNum = 0;
    record.Stage = 0;
    Save();
}

void ThirdOrderActivityServices::Victory(bool pd) {
    // The copy is used up by the first call, so a second Victory for the same level changes
    // nothing.
    if (record.Start == 0 || !_RecordThirdOrderActivityData) return;
    record = *_RecordThirdOrderActivityData;
    _RecordThirdOrderActivityData.reset();
    if (pd) {
        // The stage before the raise is kept for the panel's animation. With VictoryNum 2 the
        // stage goes from 2 to 3 and the old stage is 2; with VictoryNum 3 both stay 3, as the
        // stage is capped while the count goes on.
        _OldThirdOrderActivityStageEnum = record.Stage;
        ++record.VictoryNum;
        record.Stage = std::min(record.VictoryNum, kLastStage);
    }
    Save();
}

void ThirdOrderActivityServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, record);
}

void ResurrectionActivityServices::Init() {
    levelflow::Neighbours().continuePackageOpen = [this] { return IsStartActivity(); };
}

bool ResurrectionActivityServices::IsStartActivity() const {
    // The limit is in hundredths and compared in whole units, as the table has always meant it.
    const int limit = StreakCommon(kMaxMoneyRow) / kCentsPerUnit;
    const int maxLevel = app::LevelFlow().CurrentMaxLevel();
    return levelflow::Neighbours().PayAmount() <= static_cast<float>(limit) && maxLevel >= StreakCommon(kStartRow) &&
           app::TemporaryData::Instance().InLevel == maxLevel;
}

}  // namespace meta::events

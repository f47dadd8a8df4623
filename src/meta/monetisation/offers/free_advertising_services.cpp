/*
 * Keeps the saved state of the free-rewards ladder and starts it afresh each day. Init loads the
 * save, gives the home popup queue its hooks and calls TurnOn, which resets an old day's count and
 * arms a timer for the next midnight. That timer runs Init again, so the days chain on. Open has
 * to come before TurnOn has any effect, because TurnOn returns at once while the ladder is still
 * Normal.
 */
#include "meta/monetisation/offers/free_advertising_services.h"

#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "app/ui/ui_mgr.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/offers/free_advertising_ui_form.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::monetisation {

APP_SERVICE(FreeAdvertisingServices);

void FreeAdvertisingServices::Init() {
    _FreeAdvertisingData = app::DataMgr::GetObjectData<FreeAdvertisingData>(kSaveKey);
    WireHooks();
    TurnOn();
}

void FreeAdvertisingServices::WireHooks() {
    levelflow::NeighbourHooks::HomeQueueHooks& queue = levelflow::Neighbours().homeQueue;
    queue.freeAdvertisingIsTurnOn = [this] { return IsTurnOn(); };
    queue.freeAdvertisingOpen = [this] { Open(); };
    queue.freeAdvertisingTurnOn = [this] { TurnOn(); };
    queue.showFreeAdvertising = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<FreeAdvertisingUIForm>()) form->Init();
    };
}

void FreeAdvertisingServices::TurnOn() {
    if (_FreeAdvertisingData.freeAdvertisingEnum == FreeAdvertisingEnum::Normal) return;
    const app::DateTime now = offers::Now();
    if (app::TimeMgr::IsNextDay(now, _FreeAdvertisingData.StratDateTime)) {
        _FreeAdvertisingData.RewardNum = 0;
        _FreeAdvertisingData.StratDateTime = now;
        Save();
    }
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // One midnight timer at a time, however often the ladder is turned on.
    if (_midnightTag != 0) clock->ClearTimer(_midnightTag);
    _midnightTag = clock->SetTimeout(offers::SecondsUntil(MidnightAfter(_FreeAdvertisingData.StratDateTime)), [this] {
        // The timer has fired, so its tag is forgotten before Init reaches TurnOn, which would
        // otherwise clear a spent timer.
        _midnightTag = 0;
        Init();
        app::MessageCenter::SendMessage(kEntranceMessage);
    });
    app::MessageCenter::SendMessage(kEntranceMessage);
}

bool FreeAdvertisingServices::IsTurnOn() const {
    return _FreeAdvertisingData.freeAdvertisingEnum == FreeAdvertisingEnum::Normal &&
           offers::HighestLevel() >= offers::CommonConsume(kStartRow);
}

// Only records that the ladder has started; the day and the midnight timer are set by TurnOn.
void FreeAdvertisingServices::Open() {
    _FreeAdvertisingData.freeAdvertisingEnum = FreeAdvertisingEnum::Start;
    Save();
}

void FreeAdvertisingServices::AddRewardNum() {
    // The count changes before the message goes out, because the home icon reads it again on that
    // message.
    ++_FreeAdvertisingData.RewardNum;
    Save();
    app::MessageCenter::SendMessage(kEntranceMessage);
}

int FreeAdvertisingServices::StepGift(int step) {
    return offers::CommonReward(fmt::format(fmt::runtime(kStepRowFormat), step));
}

// Drops the time of day, then adds a day: Tuesday 18:30 gives Wednesday 00:00.
app::DateTime FreeAdvertisingServices::MidnightAfter(app::DateTime day) {
    return day.Date().AddDays(1);
}

void FreeAdvertisingServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _FreeAdvertisingData);
}

}  // namespace meta::monetisation

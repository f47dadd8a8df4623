/*
 * Runs a timed offer as a saved state machine: None, Open, Cooling and back to None, or Bought,
 * which nothing here leaves. The home screen's queue asks IsOpen and starts the offer with
 * OpenActivity. Each stage ends at its saved start time plus a number of seconds from the tables;
 * StageCheck either arms a timer for that moment or ends the stage at once. Init reads the tables
 * and the save before checking the stages, so time that passed while the game was closed counts.
 */
#include "meta/monetisation/offers/beginner_pack_services.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/tables/table_values.h"
#include "app/core/time_mgr.h"
#include "app/ui/ui_mgr.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/offers/beginner_pack_ui_form.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::monetisation {

APP_SERVICE(BeginnerPackServices);

using offers::Now;

void BeginnerPackServices::Init() {
    _PopUp = 0;
    _BeginnerPackStart = offers::CommonConsume(kStartRow);
    _BeginnerPackContinuedTime = offers::CommonConsume(kContinuedTimeRow);
    _BeginnerPackCoolingTime = offers::CommonConsume(kCoolingTimeRow);
    _BeginnerPackDate = app::DataMgr::GetObjectData<BeginnerPackDate>(kSaveKey);
    _BeginnerPackShop = offers::ShopRow(offers::CommonReward(kStartRow));
    WireHooks();
    // The second check serves a save that is already cooling. If the first has just ended the open
    // stage, it finds None or arms the same timer again.
    OpenStageCheck();
    CoolingStageCheck();
}

void BeginnerPackServices::WireHooks() {
    levelflow::NeighbourHooks::HomeQueueHooks& queue = levelflow::Neighbours().homeQueue;
    queue.beginnerPackIsOpen = [this] { return IsOpen(); };
    queue.beginnerPackOpenActivity = [this] { OpenActivity(); };
    queue.showBeginnerPack = [] {
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<BeginnerPackUIForm>()) form->Init();
    };
}

// An already open pack counts too, so its popup returns after a restart, but only until
// OpenActivity raises _PopUp.
bool BeginnerPackServices::IsOpen() const {
    const BeginnerPackEnum state = _BeginnerPackDate.beginnerPackEnum;
    return offers::HighestLevel() >= _BeginnerPackStart &&
           (state == BeginnerPackEnum::None || state == BeginnerPackEnum::Open) && _PopUp == 0 && LastsAWhile();
}

bool BeginnerPackServices::LastsAWhile() const {
    // A pack that lasts no time would open and end at every visit of the home screen, its popup showing none left.
    return app::tables::PositiveValue(app::tables::Common::Sheet1::kTable, kContinuedTimeRow, "Consume",
                                      _BeginnerPackContinuedTime, "the beginner pack is not offered")
        .has_value();
}

void BeginnerPackServices::OpenActivity() {
    // Counted before the early return, so a pack still open from an earlier run also pops up once
    // only.
    ++_PopUp;
    // An open pack keeps the time it opened at.
    if (_BeginnerPackDate.beginnerPackEnum != BeginnerPackEnum::None) return;
    _BeginnerPackDate.beginnerPackEnum = BeginnerPackEnum::Open;
    _BeginnerPackDate.dateTime = Now();
    Save();
    app::MessageCenter::SendMessage(kEntranceMessage);
    OpenStageCheck();
}

// The open stage's timer may still be armed; when it fires, OpenStageEnded sees the changed state
// and does nothing.
void BeginnerPackServices::OnPurchaseCompleted() {
    _BeginnerPackDate.beginnerPackEnum = BeginnerPackEnum::Bought;
    Save();
    app::MessageCenter::SendMessage(kEntranceMessage);
}

app::TimeSpan BeginnerPackServices::GetSurplusTime() const {
    if (_BeginnerPackDate.beginnerPackEnum != BeginnerPackEnum::Open) return {};
    const app::DateTime end = _BeginnerPackDate.dateTime + app::TimeSpan::FromSeconds(_BeginnerPackContinuedTime);
    return app::TimeMgr::GetSubSeconds(end, Now());
}

void BeginnerPackServices::OpenStageCheck() {
    StageCheck(BeginnerPackEnum::Open, _BeginnerPackContinuedTime, &BeginnerPackServices::OpenStageEnded);
}

void BeginnerPackServices::OpenStageEnded() {
    if (_BeginnerPackDate.beginnerPackEnum != BeginnerPackEnum::Open) return;
    // The cooling stage runs from the end of the open one, also when the game was closed at that moment.
    _BeginnerPackDate.beginnerPackEnum = BeginnerPackEnum::Cooling;
    // Opened at 10:00 with 3600 seconds open and 7200 cooling, a game started at 14:00 puts the
    // cooling start at 11:00 and its end at 13:00, so the pack is back to None in the same pass.
    // Counting from now would hold it until 16:00.
    _BeginnerPackDate.dateTime = _BeginnerPackDate.dateTime + app::TimeSpan::FromSeconds(_BeginnerPackContinuedTime);
    Save();
    // Runs before the message, so listeners find the state already settled.
    CoolingStageCheck();
    app::MessageCenter::SendMessage(kEntranceMessage);
}

void BeginnerPackServices::CoolingStageCheck() {
    StageCheck(BeginnerPackEnum::Cooling, _BeginnerPackCoolingTime, &BeginnerPackServices::CoolingStageEnded);
}

void BeginnerPackServices::StageCheck(BeginnerPackEnum stage, int seconds, void (BeginnerPackServices::*ended)()) {
    if (_BeginnerPackDate.beginnerPackEnum != stage) return;
    const app::DateTime end = _BeginnerPackDate.dateTime + app::TimeSpan::FromSeconds(seconds);
    // An end exactly at the present moment counts as reached, so a stage of zero seconds ends at
    // once.
    if (end > Now()) return Arm(end, ended);
    (this->*ended)();
}

// Only frees the pack to be offered again; IsOpen stays false while _PopUp is raised, which Init
// resets.
void BeginnerPackServices::CoolingStageEnded() {
    if (_BeginnerPackDate.beginnerPackEnum != BeginnerPackEnum::Cooling) return;
    _BeginnerPackDate.beginnerPackEnum = BeginnerPackEnum::None;
    _BeginnerPackDate.dateTime = _BeginnerPackDate.dateTime + app::TimeSpan::FromSeconds(_BeginnerPackCoolingTime);
    Save();
}

// One timer id serves both stages, as only one runs at a time; 0 means none was armed. The old
// timer is cleared first, so repeated checks do not pile up timers.
void BeginnerPackServices::Arm(app::DateTime end, void (BeginnerPackServices::*ended)()) {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_tagCount != 0) clock->ClearTimer(_tagCount);
    _tagCount = clock->SetTimeout(offers::SecondsUntil(end), [this, ended] { (this->*ended)(); });
}

void BeginnerPackServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _BeginnerPackDate);
}

}  // namespace meta::monetisation

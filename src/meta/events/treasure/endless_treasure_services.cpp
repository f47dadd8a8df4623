/*
 * Runs a weekly chain of reward steps from one saved record that the screens read and claims
 * shorten. Init loads the record, clears a chain whose time is up, fills a new one if a window is
 * open, and arms a timer for its end. ReceiveRaward pays a gift and removes the head step in one
 * transaction, then tells listeners. When the timer fires, Init runs again at once, or, if a
 * screen is open, only after HideUIFrom. Init has to run before the other methods, which work on
 * the record it loads.
 */
#include "meta/events/treasure/endless_treasure_services.h"

#include <string>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "meta/events/treasure/endless_treasure_forms.h"

namespace meta::events {

APP_SERVICE(EndlessTreasureServices);

namespace {

constexpr int kLastSecondOfDay = 23 * 3600 + 59 * 60 + 59;

app::DateTime TreasureNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

// A missing row reads as 0, so a missing start row sets no level requirement above 0.
int TreasureCommon(std::string_view id) {
    const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(id);
    return row ? row->Consume : 0;
}

// Appends the window number to the row name, so window 2 reads "EndlessTreasureAStart2". The value
// is an offset in seconds from the week reference.
int WindowBound(std::string_view row, int window) {
    return TreasureCommon(std::string(row) + std::to_string(window));
}

// Null for an unknown line, which GetTotalRewar answers with an empty list.
const char* LineName(int line) {
    if (line == EndlessTreasureServices::kLineA) return "A";
    if (line == EndlessTreasureServices::kLineB) return "B";
    return nullptr;
}

const char* StepWord(int type) {
    switch (static_cast<EndlessTreasureStepType>(type)) {
    case EndlessTreasureStepType::Free: return "free";
    case EndlessTreasureStepType::Advert: return "advert";
    case EndlessTreasureStepType::Bought: return "pay";
    }
    return "";
}

std::string TreasureCoins() {
    return std::to_string(app::GameData::GetInstance()->GetData(app::GameDataEnum::CION));
}

}  // namespace

app::DateTime EndlessTreasureServices::MondayBeforeDawn(app::DateTime time) {
    const app::DateTime midnight = time.Date();
    // Goes back DayOfWeek days from midnight and then on to 23:59:59. If a Wednesday counts as 3,
    // that is Sunday 00:00:00 plus 86399 seconds, so an offset of 1 second means Monday 00:00:00.
    return midnight.AddDays(-app::TimeMgr::DayOfWeek(midnight)) + app::TimeSpan::FromSeconds(kLastSecondOfDay);
}

const EndlessTreasureRow* EndlessTreasureServices::Row(int id) {
    return app::ExcelMgr::GetInstance().Get<EndlessTreasureRow>(id);
}

bool EndlessTreasureServices::WindowOpen(int window, app::DateTime now) {
    const app::DateTime reference = MondayBeforeDawn(now);
    const app::DateTime start = reference + app::TimeSpan::FromSeconds(WindowBound(kWindowStartRow, window));
    const app::DateTime end = reference + app::TimeSpan::FromSeconds(WindowBound(kWindowEndRow, window));
    return start <= now && now <= end;
}

void EndlessTreasureServices::Init() {
    // The soft restart destroys the screen without hiding it; a chain end must not wait for a screen that is gone.
    const auto forms = app::UIMgr::GetInstance();
    _OpenUIForm = _OpenUIForm && (forms->GetCurrentShowUIForm("EndlessTreasureA") ||
                                  forms->GetCurrentShowUIForm("EndlessTreasureB"));
    // The line is saved under its own key, apart from the record; on the first run it is set to A
    // and stored.
    _Line = app::DataMgr::GetObjectData<int>(kLineKey, kNoLine);
    if (_Line == kNoLine) {
        _Line = kLineA;
        app::DataMgr::SaveObjectData(kLineKey, _Line);
    }
    _EndlessTreasureItemData = app::DataMgr::GetObjectData<EndlessTreasureItemData>(kSaveKey);
    EndlessTreasureItemData& record = _EndlessTreasureItemData;
    // Only a running chain is cleared here; popUpTime is kept, so the end of a chain doesn't make
    // the pop-up due again that day. The test is for exactly zero ticks and relies on
    // GetSubSeconds not going below zero.
    if (record.endlessTreasureItemDataEnum == EndlessTreasureItemDataEnum::Open && RemainingTime().ticks == 0) {
        record.endlessTreasureItemDataEnum = EndlessTreasureItemDataEnum::None;
        record.dic.clear();
        record.ADNum = 0;
        Save();
    }
    // A chain whose steps are all claimed stays Open until its end time, which keeps the same
    // window from filling it a second time.
    if (record.endlessTreasureItemDataEnum == EndlessTreasureItemDataEnum::None) {
        // Line B gives way to line A only between chains; while a chain is running the saved line
        // is left alone.
        if (_Line == kLineB) {
            _Line = kLineA;
            app::DataMgr::SaveObjectData(kLineKey, _Line);
        }
        // The windows' ends both count, so two windows that touch are open together for a second: the chain then
        // comes from the first of them alone, and the second is never filled over it.
        for (int window = kFirstWindow; window <= kLastWindow; ++window)
            if (WindowOpen(window, TreasureNow())) {
                Filling(kLineA, window);
                break;
            }
    }
    WireHooks();
    if (record.endlessTreasureItemDataEnum == EndlessTreasureItemDataEnum::Open) ArmEndTimer();
}

void EndlessTreasureServices::ArmEndTimer() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // A timer armed by an earlier pass ends the same chain; one is enough.
    if (endTimer != 0) clock->ClearTimer(endTimer);
    // Measured from the saved end time, so a chain loaded after a restart gets only the time it
    // has left.
    const float left = static_cast<float>(RemainingTime().TotalSeconds());
    endTimer = clock->SetTimeout(left, [this] { EndTimerFired(); });
}

void EndlessTreasureServices::EndTimerFired() {
    // Cleared first, because the Init below may arm a new timer and would otherwise try to clear
    // this one, which has already fired.
    endTimer = 0;
    auto end = [this] {
        Init();
        app::MessageCenter::SendMessage(kChangeStateMessage);
    };
    // Init would change the steps under an open screen, so the end is parked in _Action until
    // HideUIFrom runs it.
    if (!_OpenUIForm) return end();
    _Action = end;
}

app::TimeSpan EndlessTreasureServices::RemainingTime() const {
    return app::TimeMgr::GetSubSeconds(_EndlessTreasureItemData.endDataTime, TreasureNow());
}

// An unknown line or a list number without rows gives an empty result, not an error.
std::vector<EndlessTreasureData> EndlessTreasureServices::GetTotalRewar(int line, int activityOpeningId) {
    std::vector<EndlessTreasureData> steps;
    const char* name = LineName(line);
    if (!name) return steps;
    for (const EndlessTreasureRow* row : app::ExcelMgr::GetInstance().GetList<EndlessTreasureRow>())
        if (row->Line == name && row->List == activityOpeningId) steps.push_back({row->id});
    return steps;
}

// Starts a chain for line A; another line is ignored. The window number also selects the rows, so
// window 2 takes those whose List is 2. Earlier steps under the key are replaced.
void EndlessTreasureServices::Filling(int line, int activityOpeningId) {
    if (line != kLineA) return;
    EndlessTreasureItemData& record = _EndlessTreasureItemData;
    const app::DateTime now = TreasureNow();
    record.dic[kLineA] = GetTotalRewar(kLineA, activityOpeningId);
    record.startDataTime = now;
    record.endlessTreasureItemDataEnum = EndlessTreasureItemDataEnum::Open;
    // Built from the same `now` as the start, so both fall in one week. An end bound of 172800
    // seconds, two days after Sunday 23:59:59, gives Tuesday 23:59:59.
    record.endDataTime =
        MondayBeforeDawn(now) + app::TimeSpan::FromSeconds(WindowBound(kWindowEndRow, activityOpeningId));
    Save();
    engine::Log::Info("无尽宝藏 开启 窗口{} 共{}步", activityOpeningId, record.dic[kLineA].size());
}

bool EndlessTreasureServices::IsOpen() const {
    return app::LevelFlow().CurrentMaxLevel() >= TreasureCommon(kStartRow);
}

// True when a chain could start now, not when one is running: a record that is already Open gives
// false. Testing the first and last window covers them all only while there are two.
bool EndlessTreasureServices::IsOpenActivity() const {
    if (_EndlessTreasureItemData.endlessTreasureItemDataEnum != EndlessTreasureItemDataEnum::None) return false;
    const app::DateTime now = TreasureNow();
    return WindowOpen(kFirstWindow, now) || WindowOpen(kLastWindow, now);
}

// Only tells listeners to look again; the chain itself is filled in Init.
bool EndlessTreasureServices::OpenActivity() {
    app::MessageCenter::SendMessage(kChangeStateMessage);
    return true;
}

void EndlessTreasureServices::ShowUIFrom(const std::string& show_method) {
    _Action = nullptr;
    _OpenUIForm = true;
    const auto forms = app::UIMgr::GetInstance();
    if (_Line == kLineA) {
        if (const auto form = forms->ShowUIForms<EndlessTreasureA>()) form->Init();
    } else if (const auto form = forms->ShowUIForms<EndlessTreasureB>()) {
        form->Init();
    }
    // Kept after this call because ReceiveRaward reports it with each claim made from this screen.
    _show_method = show_method;
    app::Tracker::This().TrackEvent(
        kShowEvent, {std::to_string(app::LevelFlow().CurrentMaxLevel()), TreasureCoins(), _show_method});
}

// Marks the screen closed before running the parked end, so that the Init inside it sees no open
// screen.
void EndlessTreasureServices::HideUIFrom() {
    _OpenUIForm = false;
    // Moved out and reset before the call: a moved-from std::function has no guaranteed state, and
    // the action may itself lead to a new _Action that must not be wiped afterwards.
    std::function<void()> action = std::move(_Action);
    _Action = nullptr;
    if (action) action();
}

// Only the head of each list counts, since later steps can't be claimed yet: a list of advert then
// free shows no dot until the advert step is gone.
bool EndlessTreasureServices::RedDotg() const {
    for (const auto& [key, steps] : _EndlessTreasureItemData.dic) {
        if (steps.empty()) continue;
        const EndlessTreasureRow* row = Row(steps.front().id);
        if (row && row->Type == static_cast<int>(EndlessTreasureStepType::Free)) return true;
    }
    return false;
}

// Also true when `dic` holds no list at all, as after an expired chain has been cleared.
bool EndlessTreasureServices::IsRemainingRewards() const {
    for (const auto& [key, steps] : _EndlessTreasureItemData.dic)
        if (!steps.empty()) return false;
    return true;
}

std::vector<EndlessTreasureData>& EndlessTreasureServices::GetEndlessTreasureDataList(int index) {
    const auto found = _EndlessTreasureItemData.dic.find(index);
    if (found != _EndlessTreasureItemData.dic.end()) return found->second;
    // Callers get a reference they can write to, so anything added to the spare list earlier is
    // dropped before it is handed out again.
    noSteps.clear();
    return noSteps;
}

// The reward of the head step, or 0 when the list is missing or empty or the step has no table
// row.
int EndlessTreasureServices::GetRewardID(int index) const {
    const auto found = _EndlessTreasureItemData.dic.find(index);
    if (found == _EndlessTreasureItemData.dic.end() || found->second.empty()) return 0;
    const EndlessTreasureRow* row = Row(found->second.front().id);
    return row ? row->Reward : 0;
}

// Saved after each advert, so progress towards an advert step survives a restart; claiming such a
// step sets the count back to 0.
void EndlessTreasureServices::AddAD() {
    _EndlessTreasureItemData.ADNum += 1;
    Save();
}

int EndlessTreasureServices::ReceiveRaward(int index, app::DateTime dateTime, int reward) {
    std::vector<EndlessTreasureData>& steps = GetEndlessTreasureDataList(index);
    // Read before the erase below removes the head, as both the event and the advert test need the
    // type of the step being claimed.
    const EndlessTreasureRow* first = steps.empty() ? nullptr : Row(steps.front().id);
    const int total = static_cast<int>(GetTotalRewar(_Line, index).size());
    const int number = total - static_cast<int>(steps.size()) + 1;
    app::Tracker::This().TrackEvent(
        kGetEvent, {std::to_string(app::LevelFlow().CurrentMaxLevel()), TreasureCoins(), _show_method,
                    index == 1 ? "for_advert" : "for_pay", first ? StepWord(first->Type) : "", std::to_string(number)});
    {
        // The gift and the claimed step are written together, so that a kill between them neither pays the step
        // twice nor loses it.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(reward, kGiftReason, true);
        // `dateTime` is the end time of the chain the claim belongs to. If a purchase from window
        // 1 completes once window 2's chain has begun, the times differ: the gift is still paid,
        // but no step of the new chain is used up.
        if (_EndlessTreasureItemData.endDataTime == dateTime) {
            // An expired chain keeps its end time after its lists are cleared, so the times can
            // match with nothing left to erase.
            if (!steps.empty()) {
                if (first && first->Type == static_cast<int>(EndlessTreasureStepType::Advert))
                    _EndlessTreasureItemData.ADNum = 0;
                steps.erase(steps.begin());
            }
            Save();
        }
        together.Commit();
    }
    // Sent after the commit, so that listeners read a state that is already stored.
    if (IsRemainingRewards()) app::MessageCenter::SendMessage(kChangeStateMessage);
    app::MessageCenter::SendMessage(kRedDotMessage);
    return reward;
}

// Compares with the last pop-up time stored by SetPopUpTime, so the pop-up becomes due again on a
// later day.
bool EndlessTreasureServices::IsPopUp() const {
    return app::TimeMgr::IsNextDay(TreasureNow(), _EndlessTreasureItemData.popUpTime);
}

void EndlessTreasureServices::SetPopUpTime(app::DateTime dateTime) {
    _EndlessTreasureItemData.popUpTime = dateTime;
    Save();
}

// Writes the whole record, so a method that changes several fields sets them all first and saves
// once. _Line is not part of it.
void EndlessTreasureServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _EndlessTreasureItemData);
}

}  // namespace meta::events

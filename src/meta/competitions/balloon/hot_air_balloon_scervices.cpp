/*
 * Runs the balloon race as a state machine over one saved record: Open offers it (NotJoined),
 * Joined starts it (Open), the window timer moves it to Query, and a decided race waits in Receive
 * until End returns it to None. Level messages change the local count, and SendServicse carries it
 * to the group after a Query has fetched the other racers. Replies to a Query pass through Merge
 * and AfterJudgment, where the ranking can turn up a winner. Replies come late, so their handlers
 * compare offer or groupId, and the state, before they touch the record.
 */
#include "meta/competitions/balloon/hot_air_balloon_scervices.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/time_mgr.h"
#include "engine/host/log.h"
#include "meta/home/member_key.h"
#include "meta/levelflow/level_messages.h"
#include "meta/online/group_services.h"
#include "meta/online/server_service.h"

namespace meta::competitions {

APP_SERVICE(HotAirBalloonScervices);

namespace {

using Common = app::tables::HotAirBalloonActivity::common;
using Reward = app::tables::HotAirBalloonActivity::reward;
constexpr int kGroupOk = 200;

app::DateTime BalloonNow() {
    return app::TimeMgr::GetInstance()->GetUtcDateTime();
}

// An absent row gives nullopt rather than 0, so callers can tell a missing setting from one that
// is really zero.
std::optional<int> BalloonSetting(std::string_view key) {
    const Common* row = app::ExcelMgr::GetInstance().Get<Common>(key);
    if (!row) return std::nullopt;
    return row->Num;
}

bool BalloonReplyOk(const std::optional<sdk::Res_GroupInfo>& reply) {
    return reply && reply->code == kGroupOk;
}

// Joined, Query and SendServicse default their callbacks to empty, and calling an empty
// std::function throws.
void BalloonRun(const HotAirBalloonScervices::Callback& callback) {
    if (callback) callback();
}

online::GroupServices* BalloonGroups() {
    // The own id is asked for every frame; a game without groups has nobody signed in to race.
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<online::GroupServices>() ? services.Get<online::GroupServices>() : nullptr;
}

}  // namespace

// ---- start and the window ----

void HotAirBalloonScervices::Init() {
    _HotAirBalloonData = app::DataMgr::GetObjectData<HotAirBalloonData>(kSaveKey);
    // Init runs again after a soft restart; without the clearing, one level result would be
    // handled twice.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &HotAirBalloonScervices::MessageUpdateVictory));
    subscriptions.Add(levelflow::kFailMessage, app::Listen(this, &HotAirBalloonScervices::MessageUpdateFail));
    subscriptions.Add(levelflow::kEnterGameMessage, app::Listen(this, &HotAirBalloonScervices::MessageUpdateEnterGame));
    // The soft restart cleared every timer, so the tag in hand names nothing now.
    _TimeoutId = kNoTimer;
    WireHooks();
    if (_HotAirBalloonData.hotAirBalloonEnum == HotAirBalloonEnum::None) return;
    Timing();
    const std::optional<std::string> own = OwnId();
    if (!own) return;
    // A level left unfinished, or a save that failed, is sent now.
    if (const PersonHotAirBalloonData* mine = _HotAirBalloonData.PersonHotAirBalloonData.Find(*own);
        mine && mine->HotAirBalloonLevel != _HotAirBalloonData.HotAirBalloonLevel) {
        // For example, a saved count of 0 against the group's 3 means a level was left, and 0 goes
        // up. SendServicse starts with its own Query, so the one below would ask twice.
        SendServicse();
        return;
    }
    // NotJoined has no group to ask yet, and Receive has had its answer.
    if (_HotAirBalloonData.hotAirBalloonEnum == HotAirBalloonEnum::Open ||
        _HotAirBalloonData.hotAirBalloonEnum == HotAirBalloonEnum::Query)
        Query();
}

// Finds the window by arithmetic alone: windows repeat from startTime, each D long, with
// intervalPeriod between them. With startTime 1000, endTime 1600 and intervalPeriod 400, D is 600
// and P is 1000; 2300 s after the start two periods have passed, so the window runs from 3000 to
// 3600.
std::optional<HotAirBalloonScervices::Window> HotAirBalloonScervices::CurrentWindow(bool* inside) const {
    const std::optional<int> startTime = BalloonSetting("startTime");
    const std::optional<int> endTime = BalloonSetting("endTime");
    const std::optional<int> interval = BalloonSetting("intervalPeriod");
    if (!startTime || !endTime || !interval) return std::nullopt;
    // Widened to 64 bits before the arithmetic, since the difference or sum of two table values
    // could overflow an int.
    const std::int64_t D = std::int64_t{*endTime} - *startTime;
    const std::int64_t P = std::int64_t{*interval} + D;
    // P is the divisor below and must not be 0. An intervalPeriod of 0 is accepted while D is
    // positive; the windows then follow each other without a gap.
    if (D < 0 || P <= 0) {
        engine::Log::Warning("热气球 时间窗口无效: 长度{} 周期{}", D, P);
        return std::nullopt;
    }
    const app::DateTime T0 = app::TimeMgr::ConvertUtcTime(*startTime);
    const app::DateTime now = BalloonNow();
    const std::int64_t E = now > T0 ? (now - T0).Seconds() : 0;
    const std::int64_t passed = E / P;
    // With D 600 and P 1000, 2300 s gives 300 and lies inside, while 2700 s gives 700 and lies in
    // the gap, though the same window is returned for both.
    if (inside) *inside = E - passed * P <= D;
    const app::DateTime W = T0 + app::TimeSpan::FromSeconds(passed * P);
    return Window{W, W + app::TimeSpan::FromSeconds(D)};
}

bool HotAirBalloonScervices::IsOpen() const {
    if (_HotAirBalloonData.hotAirBalloonEnum != HotAirBalloonEnum::None) return false;
    const std::optional<int> startLevel = BalloonSetting("startLevel");
    if (!startLevel || app::LevelFlow().CurrentMaxLevel() < *startLevel) return false;
    bool inside = false;
    // CurrentWindow has to run before `inside` is read; the order of && guarantees it.
    return CurrentWindow(&inside) && inside;
}

// Does not test IsOpen: whether a race may be offered now is for the caller to check, and a race
// in progress would be overwritten.
void HotAirBalloonScervices::Open() {
    const std::optional<Window> window = CurrentWindow(nullptr);
    if (!window) return;
    // From here on, a join still under way for an earlier offer no longer matches, and its reply
    // is dropped.
    ++offer;
    // End leaves endTime in place, so it still tells the last race's window here: 1600 against a
    // window ending at 1600 keeps the stage, against one ending at 2600 it resets. The comparison
    // must come before endTime is overwritten.
    HotAirBalloonData& record = _HotAirBalloonData;
    // A further race of the same window keeps the stage reached; a later window starts again.
    if (record.endTime < window->end) record.Stage = 0;
    record.hotAirBalloonEnum = HotAirBalloonEnum::NotJoined;
    record.hotAirBalloonResultEnum = HotAirBalloonResultEnum::None;
    record.startTime = window->start;
    record.endTime = window->end;
    record.EndPopUp = false;
    Announce();
    Save();
    Timing();
}

// Arms the single timer for the end of the window. It may be called repeatedly, because a timer
// still running is cleared first.
void HotAirBalloonScervices::Timing() {
    const HotAirBalloonEnum state = _HotAirBalloonData.hotAirBalloonEnum;
    if (state != HotAirBalloonEnum::NotJoined && state != HotAirBalloonEnum::Open) return;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_TimeoutId != kNoTimer) clock->ClearTimer(_TimeoutId);
    _TimeoutId = clock->SetTimeout(static_cast<float>(SecondsLeft()), [this] {
        // The timer has fired, so its tag is dropped before a later Timing could try to clear it.
        _TimeoutId = kNoTimer;
        HotAirBalloonData& record = _HotAirBalloonData;
        if (record.hotAirBalloonEnum == HotAirBalloonEnum::Open) {
            record.hotAirBalloonEnum = HotAirBalloonEnum::Query;
            // Fail is the preset result: EndJudgment replaces it with Victory if the own entry is
            // first at the target, and leaves it when nobody got there. A race that ran out is
            // therefore decided either way.
            record.hotAirBalloonResultEnum = HotAirBalloonResultEnum::Fail;
            // If this request fails, the state stays Query and is saved so, and Init asks again at
            // the next start.
            Query([] {});
        } else if (record.hotAirBalloonEnum == HotAirBalloonEnum::NotJoined) {
            record.hotAirBalloonEnum = HotAirBalloonEnum::None;
            // End also raises offer, so a join still unanswered when the window closes is refused
            // later.
            End();
        }
        Announce();
        Save();
    });
}

bool HotAirBalloonScervices::WindowEnded() const {
    return _HotAirBalloonData.endTime < BalloonNow();
}

int HotAirBalloonScervices::SecondsLeft() const {
    return static_cast<int>(app::TimeMgr::GetSubSeconds(_HotAirBalloonData.endTime, BalloonNow()).Seconds());
}

// ---- the group ----

void HotAirBalloonScervices::Joined(Callback success, Callback fail) {
    online::GroupServices* groups = BalloonGroups();
    if (!groups) return BalloonRun(fail);
    // Stage and offer are captured now because both may have changed by the time the reply comes.
    const int requested = _HotAirBalloonData.Stage;
    const int offered = offer;
    groups->GroupJoin(
        _HotAirBalloonData.startTime, _HotAirBalloonData.endTime, "{}", kGroupCategory,
        [this, requested, offered, success, fail](std::optional<sdk::Res_GroupInfo> reply) {
            if (!BalloonReplyOk(reply) || !reply->groupId) return BalloonRun(fail);
            // The race it was sent for has ended meanwhile, and maybe another is offered: this group is none of theirs.
            if (offered != offer) {
                engine::Log::Warning("热气球 加入的回复来自已结束的比赛，忽略");
                return BalloonRun(fail);
            }
            HotAirBalloonData& record = _HotAirBalloonData;
            // A second join of the same offer that answers late finds the race running already: the first one holds.
            if (record.hotAirBalloonEnum != HotAirBalloonEnum::NotJoined) return BalloonRun(success);
            record.hotAirBalloonEnum = HotAirBalloonEnum::Open;
            record.groupId = *reply->groupId;
            record.HotAirBalloonLevel = 0;
            record.HotAirBalloonDateTime = app::DateTime();
            // A stage the race does not have keeps the one asked for.
            if (reply->level >= 0 && reply->level <= kLastStage)
                record.Stage = reply->level;
            else
                engine::Log::Warning("热气球 加入的阶段{}无效，保留{}", reply->level, requested);
            // Merge adds and overwrites but removes nobody, so racers of an earlier group would
            // otherwise stay in the ranking.
            record.PersonHotAirBalloonData.clear();
            Merge(*reply);
            // The snapshot starts out equal to the members, so OldRanking and NewRanking agree at
            // the start of the race.
            RecordedData();
            Announce();
            Save();
            BalloonRun(success);
            app::Tracker::This().TrackEvent(
                kJoinEvent, {std::to_string(app::LevelFlow().CurrentMaxLevel()), std::to_string(record.Stage),
                             std::to_string(NewRanking(OwnId()))});
        },
        requested, kJoinTimeoutSeconds);
}

void HotAirBalloonScervices::Merge(const sdk::Res_GroupInfo& reply) {
    if (!reply.memberInfoDict) return;
    for (const auto& [id, text] : *reply.memberInfoDict) {
        if (!text) continue;
        try {
            // The right side of an assignment is evaluated first, so when Parse throws, operator[]
            // has not run and no empty entry is added for a new id.
            _HotAirBalloonData.PersonHotAirBalloonData[id] = app::json::Parse<PersonHotAirBalloonData>(*text);
        } catch (const std::exception& error) {
            // One racer whose text does not read is left as last seen; the others go on.
            engine::Log::Warning("热气球 成员{}的数据无法读取: {}", id, error.what());
        }
    }
}

bool HotAirBalloonScervices::Decided() const {
    return _HotAirBalloonData.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory ||
           _HotAirBalloonData.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Fail;
}

// Decided also sees a result set earlier, such as the Fail preset by the timer, so EndJudgment
// need not find a winner for the race to move on. Nothing is saved here; the callers do that.
void HotAirBalloonScervices::AfterJudgment() {
    EndJudgment(OwnId());
    if (!Decided()) return;
    _HotAirBalloonData.hotAirBalloonEnum = HotAirBalloonEnum::Receive;
    _HotAirBalloonData.EndPopUp = true;
    Announce();
}

// Fetches the group's members and judges the race on them. In states other than Open and Query it
// returns at once and runs neither callback.
void HotAirBalloonScervices::Query(Callback success, Callback fail) {
    const HotAirBalloonEnum state = _HotAirBalloonData.hotAirBalloonEnum;
    if (state != HotAirBalloonEnum::Open && state != HotAirBalloonEnum::Query) return;
    online::GroupServices* groups = BalloonGroups();
    if (!groups) return BalloonRun(fail);
    const std::string asked = _HotAirBalloonData.groupId;
    groups->GroupQuery(asked, kGroupCategory, [this, asked, success, fail](std::optional<sdk::Res_GroupInfo> reply) {
        if (!BalloonReplyOk(reply)) return BalloonRun(fail);
        HotAirBalloonData& record = _HotAirBalloonData;
        // A reply of a race that was settled meanwhile, or of another player's race after a change of account,
        // would bring a paid race back: it is dropped.
        const HotAirBalloonEnum now = record.hotAirBalloonEnum;
        if (record.groupId != asked || (now != HotAirBalloonEnum::Open && now != HotAirBalloonEnum::Query))
            return BalloonRun(fail);
        // For a race whose window ran out this reply is the last word, whereas an Open race goes
        // on until someone reaches the target.
        if (now == HotAirBalloonEnum::Query) record.hotAirBalloonEnum = HotAirBalloonEnum::Receive;
        Merge(*reply);
        AfterJudgment();
        // Runs before Save, so that changes the callback makes to the record at once are saved
        // along with the merged members.
        BalloonRun(success);
        Save();
    });
}

// Sends the own count in two steps. Say the target is 5 and the own count has just become 5, while
// the group still holds 4: the Query shows whether a rival already has 5, which ends the race as
// Fail. Otherwise 5 is uploaded, and the confirmed save leads to Victory.
void HotAirBalloonScervices::SendServicse(Callback success, Callback fail) {
    Query(
        [this, success, fail] {
            if (Decided()) return BalloonRun(success);
            online::GroupServices* groups = BalloonGroups();
            if (!groups) return BalloonRun(fail);
            HotAirBalloonData& record = _HotAirBalloonData;
            // The keys match those in PersonHotAirBalloonData::Fields, by which Merge reads the
            // members' texts; rename them on both sides or not at all.
            app::json::Json payload = app::json::Json::object();
            payload["HotAirBalloonLevel"] = record.HotAirBalloonLevel;
            payload["HotAirBalloonDateTime"] = record.HotAirBalloonDateTime.ToIso();
            const std::string asked = record.groupId;
            groups->GroupSaveData(
                asked, payload.dump(), kGroupCategory,
                [this, asked, success, fail](std::optional<sdk::Res_GroupSaveData> reply) {
                    if (!reply || reply->code != kGroupOk) return BalloonRun(fail);
                    HotAirBalloonData& saved = _HotAirBalloonData;
                    // The race may have been settled or replaced while the save was under way, and
                    // its count must not enter another one.
                    if (saved.groupId != asked || saved.hotAirBalloonEnum != HotAirBalloonEnum::Open)
                        return BalloonRun(fail);
                    if (const std::optional<std::string> own = OwnId())
                        if (PersonHotAirBalloonData* mine = saved.PersonHotAirBalloonData.Find(*own)) {
                            // Brings the local copy of the group in step without another Query.
                            // Init compares the same two counts and would send again if they
                            // differed.
                            mine->HotAirBalloonLevel = saved.HotAirBalloonLevel;
                            mine->HotAirBalloonDateTime = saved.HotAirBalloonDateTime;
                        }
                    // The judgment inside Query saw the own entry with the group's older count, so
                    // a win by the level just played shows up here.
                    AfterJudgment();
                    Save();
                    BalloonRun(success);
                });
        },
        fail);
}

// ---- judging and ranking ----

void HotAirBalloonScervices::EndJudgment(const std::optional<std::string>& userid) {
    // Without a signed-in player there is nobody to win or lose for.
    if (!userid) return;
    const int target = CurrentTarget();
    // A count of 0 would already meet a target of 0, and the race would be decided at the start.
    if (target <= 0) {
        engine::Log::Warning("热气球 阶段{}没有目标", _HotAirBalloonData.Stage);
        return;
    }
    BalloonMembers ranked;
    Ranking(userid, _HotAirBalloonData.PersonHotAirBalloonData, ranked);
    // The first entry at the target in ranking order decides: with a target of 5 and two racers at
    // 5, the one who got there earlier wins. If nobody is there yet, the result stays as it was.
    for (const auto& [id, member] : ranked) {
        if (member.HotAirBalloonLevel < target) continue;
        _HotAirBalloonData.hotAirBalloonResultEnum =
            id == *userid ? HotAirBalloonResultEnum::Victory : HotAirBalloonResultEnum::Fail;
        return;
    }
}

int HotAirBalloonScervices::Ranking(const std::optional<std::string>& id, const BalloonMembers& keyValuePairs,
                                    BalloonMembers& ranked) const {
    // `ranked` must not be the same map as `keyValuePairs`, since this would empty the input.
    ranked.clear();
    if (keyValuePairs.empty()) return 1;
    // The player's own entry goes first, so that it wins a full tie; then the others in the group's order.
    const std::optional<std::string> own = OwnId();
    std::vector<std::pair<std::string, PersonHotAirBalloonData>> working;
    if (own)
        if (const PersonHotAirBalloonData* mine = keyValuePairs.Find(*own)) working.emplace_back(*own, *mine);
    for (const auto& [key, member] : keyValuePairs)
        if (!own || key != *own) working.emplace_back(key, member);
    // Higher counts come first, then earlier times. The sort must be stable, or the own entry
    // placed in front would lose its advantage in a full tie.
    std::stable_sort(working.begin(), working.end(), [](const auto& a, const auto& b) {
        if (a.second.HotAirBalloonLevel != b.second.HotAirBalloonLevel)
            return a.second.HotAirBalloonLevel > b.second.HotAirBalloonLevel;
        return a.second.HotAirBalloonDateTime < b.second.HotAirBalloonDateTime;
    });
    // The answer for an id that is not among the members is one past the last place, such as 4 in
    // a group of three.
    int rank = static_cast<int>(working.size()) + 1;
    for (std::size_t at = 0; at < working.size(); ++at) {
        if (id && working[at].first == *id) rank = static_cast<int>(at) + 1;
        // The map iterates in insertion order, so filling it from the sorted list makes it follow
        // the ranking, which EndJudgment relies on.
        ranked[working[at].first] = working[at].second;
    }
    return rank;
}

int HotAirBalloonScervices::NewRanking(const std::optional<std::string>& id) const {
    BalloonMembers ranked;
    return Ranking(id, _HotAirBalloonData.PersonHotAirBalloonData, ranked);
}

int HotAirBalloonScervices::OldRanking(const std::optional<std::string>& id) const {
    BalloonMembers ranked;
    return Ranking(id, _HotAirBalloonData._OldPersonHotAirBalloonData, ranked);
}

// Until the next call, OldRanking keeps answering from this snapshot while Merge moves the current
// counts on.
void HotAirBalloonScervices::RecordedData() {
    _HotAirBalloonData._OldPersonHotAirBalloonData = _HotAirBalloonData.PersonHotAirBalloonData;
    Save();
}

// ---- settling ----

void HotAirBalloonScervices::End() {
    HotAirBalloonData& record = _HotAirBalloonData;
    // Reported first, because the steps below change the stage and clear the members; with no
    // members NewRanking would return 1 for anyone.
    app::Tracker::This().TrackEvent(kSettleEvent, {std::to_string(app::LevelFlow().CurrentMaxLevel()),
                                                   std::to_string(record.Stage), std::to_string(NewRanking(OwnId()))});
    ++offer;
    record.hotAirBalloonEnum = HotAirBalloonEnum::None;
    // A win moves stage 0 to 1 and 1 to 2; a win at kLastStage stays there. The result must be
    // read before it is reset below.
    if (record.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory && record.Stage < kLastStage)
        record.Stage += 1;
    record.hotAirBalloonResultEnum = HotAirBalloonResultEnum::None;
    record._OldPersonHotAirBalloonData.clear();
    record.PersonHotAirBalloonData.clear();
    Announce();
    Save();
}

int HotAirBalloonScervices::ClaimPrize() {
    HotAirBalloonData& record = _HotAirBalloonData;
    // A lost race gives 0 and is not settled here. A second claim gives 0 too, since End has
    // already left Receive.
    if (record.hotAirBalloonEnum != HotAirBalloonEnum::Receive ||
        record.hotAirBalloonResultEnum != HotAirBalloonResultEnum::Victory)
        return 0;
    // Read before End, which raises the stage after a win and would lead to the next stage's gift.
    const int giftId = PersonalReward(record.Stage);
    app::store::SaveDatabase::Transaction together(app::store::Database());
    if (const auto* gifts = app::GetService<app::GiftConfigureData>(); gifts && giftId != 0)
        gifts->ReceiveGift(giftId, kGiftReason, false);
    // End saves the record, so it has to run before Commit for the settled race to be part of the
    // same transaction as the gift.
    End();
    together.Commit();
    return giftId;
}

// A win dismissed during the window has its flag cleared, yet shows again once the window is over.
// In other cases the flag alone decides.
bool HotAirBalloonScervices::IsEndPopUp() const {
    const HotAirBalloonData& record = _HotAirBalloonData;
    if (record.hotAirBalloonEnum != HotAirBalloonEnum::Receive) return false;
    return (WindowEnded() && record.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory) || record.EndPopUp;
}

void HotAirBalloonScervices::EndPopUp() {
    if (!_HotAirBalloonData.EndPopUp) return;
    // After the window a won race keeps coming back until it is claimed.
    if (!WindowEnded()) _HotAirBalloonData.EndPopUp = false;
    Save();
}

// ---- level results ----

void HotAirBalloonScervices::MessageUpdateEnterGame(const app::Payload&) {
    _CrownNum = 0;
    HotAirBalloonData& record = _HotAirBalloonData;
    // Saved before the level, so that leaving it without a result loses the streak.
    _HotAirBalloonLevel = record.HotAirBalloonLevel;
    // With a streak of 3, _HotAirBalloonLevel holds 3 in memory while 0 is saved. A result brings
    // the count back from memory; if the game is closed instead, the next Init finds 0 against the
    // group's 3.
    record.HotAirBalloonLevel = 0;
    record.HotAirBalloonDateTime = BalloonNow();
    Save();
}

void HotAirBalloonScervices::MessageUpdateVictory(const app::Payload& obj) {
    _CrownNum = 0;
    // Given a pointer, any_cast returns null instead of throwing when the payload holds another
    // type.
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    if (_HotAirBalloonData.hotAirBalloonEnum != HotAirBalloonEnum::Open || !won) return;
    HotAirBalloonData& record = _HotAirBalloonData;
    record.HotAirBalloonDateTime = BalloonNow();
    if (won->ClearanceNewLevel) {
        // The saved count is 0 during a level, so it continues from the one kept on entry: 3
        // becomes 4 for a new level, and goes back to 3 for any other win.
        record.HotAirBalloonLevel = _HotAirBalloonLevel + 1;
        // The crown is set when the send succeeds, which may be well after this method returns; a
        // failed send leaves it at 0.
        SendServicse([this] { _CrownNum = 1; });
    } else {
        record.HotAirBalloonLevel = _HotAirBalloonLevel;
    }
    Save();
}

void HotAirBalloonScervices::MessageUpdateFail(const app::Payload&) {
    if (_HotAirBalloonData.hotAirBalloonEnum != HotAirBalloonEnum::Open) return;
    _CrownNum = 0;
    _HotAirBalloonData.HotAirBalloonLevel = 0;
    _HotAirBalloonData.HotAirBalloonDateTime = BalloonNow();
    // Entering the level already saved 0 locally; this lets the group see the drop as well.
    SendServicse();
    Save();
}

// ---- reading ----

std::optional<std::string> HotAirBalloonScervices::OwnId() {
    std::optional<online::UserInfo> user;
    if (online::GroupServices* groups = BalloonGroups(); groups && groups->currentUser)
        user = groups->currentUser();
    else
        user = online::ServerService::GetUserInfo();
    if (!user || user->Userid.empty()) return std::nullopt;
    // The home icon asks in every frame, for the same user.
    thread_local std::string lastUser, lastHash;
    // The hash is computed again when the user id changes, so a change of account never gets the
    // former player's member id.
    if (user->Userid != lastUser) {
        lastHash = home::Md5Hex(user->Userid);
        lastUser = user->Userid;
    }
    return lastHash;
}

int HotAirBalloonScervices::Target(int stage) {
    // Stages count from 0 but the table's keys from 1: stage 0 reads "stage1" and kLastStage, 2,
    // reads "stage3".
    return BalloonSetting("stage" + std::to_string(stage + 1)).value_or(0);
}

int HotAirBalloonScervices::PersonalReward(int stage) {
    const Reward* row = app::ExcelMgr::GetInstance().Get<Reward>(stage + 1);
    return row ? row->personalReward : 0;
}

// Nothing and 0 mean different things: no own entry in the group's copy, against an entry that
// stands on the ground.
std::optional<int> HotAirBalloonScervices::OwnGroupLevel() const {
    const std::optional<std::string> own = OwnId();
    if (!own) return std::nullopt;
    const PersonHotAirBalloonData* mine = _HotAirBalloonData.PersonHotAirBalloonData.Find(*own);
    if (!mine) return std::nullopt;
    return mine->HotAirBalloonLevel;
}

void HotAirBalloonScervices::Announce() const {
    app::MessageCenter::SendMessage(kUpdateMessage);
}

void HotAirBalloonScervices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _HotAirBalloonData);
}

}  // namespace meta::competitions

/*
 * Runs the magma challenge as a state machine over one saved record. `Open` offers a run and puts
 * it in state Join, `Join` starts it and puts it in state Open, a loss leads to Fail or straight
 * to None, and `End` returns it to None. Level messages drive the steps: `EnterGame` marks the
 * play as lost in advance, and the victory or fail handler then settles it. A single timer, armed
 * by `OnTime` for the deadline of the current state, ends the window or the cool-down. State
 * changes are saved before `Changed` tells the listeners, who read the record back.
 */
#include "meta/competitions/magma/magma_activity_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_events.h"
#include "app/core/time_mgr.h"
#include "app/ui/head_item.h"
#include "engine/base/random.h"
#include "engine/host/log.h"
#include "meta/levelflow/level_messages.h"

namespace meta::competitions {

APP_SERVICE(MagmaActivityServices);

namespace {

namespace rows = app::tables::MagmaActivity;

/// The share of the field that falls over the six wins before the last: three pairs whose parts are drawn.
constexpr float kMagmaFirstLeast = 0.07f;
constexpr float kMagmaFirstMost = 0.1f;
// The second part of a pair is what the first leaves over: a draw of 0.07 to 0.1 leaves 0.08 to
// 0.05.
constexpr float kMagmaFirstPair = 0.15f;
constexpr float kMagmaThirdLeast = 0.15f;
constexpr float kMagmaThirdMost = 0.2f;
constexpr float kMagmaThirdPair = 0.25f;
constexpr int kMagmaAvatarsDrawn = 8;
constexpr int kMagmaVipChance = 20;
constexpr int kMagmaPercent = 100;

app::DateTime MagmaNow() {
    return app::TimeMgr::GetInstance()->GetUtcDateTime();
}

// A deadline already past gives 0 rather than a negative delay, so a timer armed for it is due at
// once.
float MagmaSecondsUntil(app::DateTime end) {
    return static_cast<float>(std::max(app::TimeMgr::GetSubSeconds(end, MagmaNow()).TotalSeconds(), 0.0));
}

// A missing row reads as 0: no cool-down for "cd", and a window that ends at midnight for
// "startEndTime".
int MagmaCommon(std::string_view id) {
    const auto* row = app::ExcelMgr::GetInstance().Get<rows::common>(id);
    return row ? row->Num : 0;
}

// The sheet holds seconds after UTC midnight: 72000 puts the end at 20:00.
app::DateTime MagmaTodayEnd(app::DateTime now) {
    return now.Date().AddSeconds(MagmaCommon("startEndTime"));
}

/// A rival count from the sheet's key; nothing for a key that is no whole number.
std::optional<int> MagmaRivalCount(const std::string& id) {
    int value = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), value);
    // Parsing must consume the whole key: "12" gives 12, while "12a" stops at the letter and an
    // empty key fails, so both give nothing.
    if (error != std::errc() || end != id.data() + id.size()) return std::nullopt;
    return value;
}

int MagmaCurrentMaxLevel() {
    return app::LevelFlow().CurrentMaxLevel();
}

}  // namespace

// Loads the record, then settles what the last session left open. Clearing the subscriptions first
// keeps a repeated call from handling each message twice.
void MagmaActivityServices::Init() {
    _MagmaActivityData = app::DataMgr::GetObjectData<MagmaActivityData>(kSaveKey);
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &MagmaActivityServices::MessageUpdateVictory));
    subscriptions.Add(levelflow::kFailMessage, app::Listen(this, &MagmaActivityServices::MessageUpdateFail));
    subscriptions.Add(levelflow::kEnterGameMessage, app::Listen(this, &MagmaActivityServices::EnterGame));
    WireHooks();
    MagmaActivityData& record = _MagmaActivityData;
    // The game ended during a play of the newest level, which counts as the loss it was saved as when it began.
    if (record.magmaActivityVictoryOrFailEnum == MagmaActivityVictoryOrFailEnum::Fail) {
        EnterCD();
    } else if (record.magmaActivityVictoryOrFailEnum == MagmaActivityVictoryOrFailEnum::Victory) {
        // A seventh win already paid; the reward screen that would have ended the run never closed.
        if (record.level < kWinsToFinish) record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
        else End();
        Save();
        Changed();
    }
    // Timers do not outlive the process, so the saved deadline is armed again; one that passed
    // meanwhile is due at once.
    if (record.magmaActivityEnum != MagmaActivityEnum::None) OnTime();
}

app::DateTime MagmaActivityServices::NextEndForJudge(app::DateTime now) {
    const app::DateTime todayEnd = MagmaTodayEnd(now);
    return todayEnd < now ? todayEnd.AddDays(1) : todayEnd;
}

// With an end at 20:00, a call at exactly 20:00 gets tomorrow's end here, so an offered run does
// not start with a window of zero length.
app::DateTime MagmaActivityServices::NextEndForOpen(app::DateTime now) {
    const app::DateTime todayEnd = MagmaTodayEnd(now);
    return todayEnd > now ? todayEnd : todayEnd.AddDays(1);
}

bool MagmaActivityServices::IsOpen() const {
    const app::DateTime now = MagmaNow();
    const MagmaActivityData& record = _MagmaActivityData;
    // `End` keeps `EndDateTime`, which blocks a second offer. With an end at 20:00, a run finished
    // at 15:00 has today's end on record, equal to the judged one, so nothing is offered; after
    // 20:00 the judged end moves to tomorrow and the offer returns.
    if (record.magmaActivityEnum == MagmaActivityEnum::None)
        return MagmaCurrentMaxLevel() >= MagmaCommon("startLevel") && record.EndDateTime < NextEndForJudge(now);
    return record.magmaActivityEnum == MagmaActivityEnum::Fail && record.CDDateTime < now;
}

// The state and the end must be set before `OnTime`, which picks its deadline from them. The curve
// is drawn here and not in `Join`, so a retry after a cool-down keeps it.
void MagmaActivityServices::Open() {
    MagmaActivityData& record = _MagmaActivityData;
    record.magmaActivityEnum = MagmaActivityEnum::Join;
    record.EndDateTime = NextEndForOpen(MagmaNow());
    record.CDDateTime = app::DateTime();
    record.Falling = FallingNumberOfPeople();
    Save();
    Changed();
    OnTime();
}

std::vector<int> MagmaActivityServices::FallingNumberOfPeople() const {
    const auto sheet = app::ExcelMgr::GetInstance().GetList<rows::Sheet3>();
    // A key that is no number can be no count of winners, so its row takes no part in the draw.
    std::vector<std::pair<int, int>> candidates;
    for (const rows::Sheet3* row : sheet) {
        if (const std::optional<int> count = MagmaRivalCount(row->id)) candidates.emplace_back(*count, row->weight);
        else engine::Log::Warning("岩浆活动 人数\"{}\"不是整数，忽略", row->id);
    }
    int total = 0;
    for (const auto& [count, weight] : candidates) total += weight;
    // The first row whose running weight reaches r wins: with weights 10, 30 and 60, r = 25 passes
    // over 10 and stops at 40, the second row. Without usable rows S stays 0, a curve with no
    // winners and no payout.
    const int r = total > 0 ? engine::Random::Range(0, total) : 0;
    int S = 0;
    int running = 0;
    for (const auto& [count, weight] : candidates) {
        running += weight;
        if (running >= r) {
            S = count;
            break;
        }
    }
    const float f1 = engine::Random::Range(kMagmaFirstLeast, kMagmaFirstMost);
    const float f3 = engine::Random::Range(kMagmaFirstLeast, kMagmaFirstMost);
    const float f5 = engine::Random::Range(kMagmaThirdLeast, kMagmaThirdMost);
    const std::vector<int> falling = Curve(S, f1, f3, f5);
    // `Curve` returns eight entries whatever S is, which these fixed indexes rely on.
    engine::Log::Info(" 岩浆掉落人数  {} {} {} {} {} {} {} {} ", falling[0], falling[1], falling[2], falling[3],
                      falling[4], falling[5], falling[6], falling[7]);
    return falling;
}

// For S = 10, X is 90; with f1 = 0.08, f3 = 0.09 and f5 = 0.18 the steps truncate to 7, 6, 8, 5,
// 16 and 6. The result is 100, 58, 52, 36, 31, 23, 17, 10. The six fractions add up to 0.55, so
// the first win takes the other 45 percent of X plus all that truncation drops, here 42 players.
std::vector<int> MagmaActivityServices::Curve(int S, float f1, float f3, float f5) {
    const int X = S > kField ? 0 : kField - S;
    const float fractions[] = {f1, kMagmaFirstPair - f1, f3, kMagmaFirstPair - f3, f5, kMagmaThirdPair - f5};
    // Built from the winners up and read from the start down: Falling[k] stand after k wins.
    std::vector<int> falling{S};
    int c = S;
    for (const float f : fractions) {
        c += static_cast<int>(f * static_cast<float>(X));
        falling.insert(falling.begin(), c);
    }
    falling.insert(falling.begin(), kField);
    return falling;
}

// Needs no `OnTime`: the timer that was armed with the offer already runs to the window's end,
// which stays the same.
void MagmaActivityServices::Join() {
    app::Tracker::This().TrackEvent(kStartEvent, {std::to_string(MagmaCurrentMaxLevel())});
    MagmaActivityData& record = _MagmaActivityData;
    record.magmaActivityEnum = MagmaActivityEnum::Open;
    record.level = 0;
    // Rivals of an earlier attempt would otherwise stay in the list and grow it past `kRivals`.
    record.magmaActivityHaed.clear();
    for (int i = 0; i < kRivals; ++i) record.magmaActivityHaed.push_back(RandomHead());
    Save();
    Changed();
}

MagmaActivityHaed MagmaActivityServices::RandomHead() {
    MagmaActivityHaed head;
    head.sprite = "head" + std::to_string(engine::Random::Range(1, kMagmaAvatarsDrawn + 1));
    head.headRect = std::string(engine::Random::Range(0, kMagmaPercent) <= kMagmaVipChance ? app::HeadItem::kVipFrame
                                                                                           : app::HeadItem::kNormalFrame);
    return head;
}

int MagmaActivityServices::PotShare(int winners) {
    // Nobody left to share with would make the share endless: then there is nothing to pay.
    if (winners <= 0) return 0;
    // Rounding down leaves the remainder unpaid: 30 winners get 333 each, and 10 coins of the pot
    // go to nobody.
    return static_cast<int>(std::floor(kPot / static_cast<double>(winners)));
}

// The payload tells whether the newest level is being played. One that holds no bool only clears
// the mark, and an older level leaves the run as it is.
void MagmaActivityServices::EnterGame(const app::Payload& obj) {
    MagmaActivityData& record = _MagmaActivityData;
    const bool* newest = std::any_cast<bool>(&obj);
    if (!newest) {
        record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
    } else if (*newest && record.magmaActivityEnum == MagmaActivityEnum::Open && record.level >= kWinsToFinish) {
        // A finished run whose reward screen never closed is over; it never reads past its seventh count.
        End();
        _oldMagmaActivityData.magmaActivityEnum = MagmaActivityEnum::None;
    } else if (*newest && record.magmaActivityEnum == MagmaActivityEnum::Open) {
        // Saved as a loss before the play, so that a game ended mid-level drops out at its next start.
        record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::Fail;
        // The snapshot keeps the win count from before the play, so that the progress screen can
        // animate from it. It lives in memory only; `Save` does not write it.
        _oldMagmaActivityData = record;
    } else if (*newest) {
        // No run is in play, so the state None keeps an earlier snapshot from passing for a
        // current one.
        _oldMagmaActivityData.magmaActivityEnum = MagmaActivityEnum::None;
    }
    Save();
}

void MagmaActivityServices::MessageUpdateVictory(const app::Payload& obj) {
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    MagmaActivityData& record = _MagmaActivityData;
    if (!won || record.magmaActivityEnum != MagmaActivityEnum::Open) return;
    // Winning an older level does not advance the run; it only clears the mark.
    if (!won->ClearanceNewLevel) {
        record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
        Changed();
        Save();
        return;
    }
    if (record.level >= kWinsToFinish) {
        End();
        return;
    }
    record.level += 1;
    // Replaces the loss that `EnterGame` saved in advance; left in place, it would make the next
    // `Init` start a cool-down for a level that was won.
    record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::Victory;
    {
        // The coins and the seventh win are written together: a kill between them neither loses the share nor, as
        // the run then ends at the next start, pays it twice.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        if (record.level == kWinsToFinish) {
            const int coins = PotShare(record.StandingAfter(kWinsToFinish));
            if (coins > 0) app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, coins, kCoinReason, false);
        }
        Save();
        together.Commit();
    }
    Changed();
}

void MagmaActivityServices::MessageUpdateFail(const app::Payload& obj) {
    const auto* lost = std::any_cast<levelflow::EliminateFailData>(&obj);
    // Only a loss on the newest level during a started run counts.
    if (!lost || _MagmaActivityData.magmaActivityEnum != MagmaActivityEnum::Open || !lost->ClearanceNewLevel) return;
    EnterCD();
}

void MagmaActivityServices::EnterCD() {
    MagmaActivityData& record = _MagmaActivityData;
    const app::DateTime now = MagmaNow();
    const int cd = MagmaCommon("cd");
    // The cool-down must end strictly before the window does. With a "cd" of 1800 and an hour left
    // the player may retry; with 20 minutes left the run ends now.
    if (now.AddSeconds(cd) < record.EndDateTime) {
        app::Tracker::This().TrackEvent(kFinishEvent,
                                        {std::to_string(MagmaCurrentMaxLevel()), std::to_string(record.level)});
        record.magmaActivityEnum = MagmaActivityEnum::Fail;
        record.level = 0;
        record.CDDateTime = now.AddSeconds(cd);
        record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
        Save();
        // The state is already Fail, so this swaps the window's timer for the cool-down's.
        OnTime();
    } else {
        End();
        record.level = 0;
        Save();
    }
    Changed();
}

// Leaves the timer armed: if it fires later it finds the state None and does nothing, and the next
// `Open` replaces it.
void MagmaActivityServices::End() {
    MagmaActivityData& record = _MagmaActivityData;
    // Sent before the reset below, which would turn the reported win count into 0.
    app::Tracker::This().TrackEvent(kFinishEvent, {std::to_string(MagmaCurrentMaxLevel()), std::to_string(record.level)});
    record.magmaActivityEnum = MagmaActivityEnum::None;
    record.level = 0;
    record.magmaActivityVictoryOrFailEnum = MagmaActivityVictoryOrFailEnum::None;
    Save();
    Changed();
}

// At most one timer is pending, and an id of 0 means none. Call this again whenever the state or
// its deadline changes.
void MagmaActivityServices::OnTime() {
    const auto clock = app::TimeMgr::GetInstance();
    if (_TimerID != 0) clock->ClearTimer(_TimerID);
    const MagmaActivityData& record = _MagmaActivityData;
    const app::DateTime until = record.magmaActivityEnum == MagmaActivityEnum::Fail ? record.CDDateTime : record.EndDateTime;
    _TimerID = clock->SetTimeout(MagmaSecondsUntil(until), [this] { TimerFired(); });
}

void MagmaActivityServices::TimerFired() {
    // This timer is spent, so its id is dropped before `OnTime` could try to clear it.
    _TimerID = 0;
    switch (_MagmaActivityData.magmaActivityEnum) {
        case MagmaActivityEnum::Join:
        case MagmaActivityEnum::Open:
            End();
            break;
        case MagmaActivityEnum::Fail:
            // The cool-down is over: the same run may start again, on the same curve, until the window ends.
            _MagmaActivityData.magmaActivityEnum = MagmaActivityEnum::Join;
            Changed();
            // Now that the state is Join, this arms the timer for the window's end.
            OnTime();
            break;
        case MagmaActivityEnum::None:
            break;
    }
}

void MagmaActivityServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _MagmaActivityData);
}

void MagmaActivityServices::Changed() const {
    app::MessageCenter::SendMessage(kUpdateMessage);
}

}  // namespace meta::competitions

/*
 * Keeps a timed collecting run: a server strategy opens it, each won level adds pieces to it, and
 * each filled stage pays a gift. The run lives in one record, m_collectActivityDate, which is
 * loaded in Init and written back after its changes. On a win, Tally first counts the level into
 * _dic, and Progress then spends that count on the stages, so the two must run in this order. The
 * run ends when the timer from OpenActivity fires or when Progress has no stage left to fill.
 */
#include "meta/events/collect/collect_activity_services.h"

#include <nlohmann/json.hpp>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/json_record.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/host/log.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/strategy_info_services.h"

namespace meta::events {

APP_SERVICE(CollectActivityServices);

namespace {

constexpr int kDoubleCollect = 2;
constexpr int kHardMultiple = 2;
constexpr int kSuperHardMultiple = 3;

app::DateTime CollectNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

int CollectSecondsUntil(app::DateTime end) {
    return static_cast<int>(app::TimeMgr::GetSubSeconds(end, CollectNow()).TotalSeconds());
}

const CollectStage* CollectStageRow(int id) {
    return app::ExcelMgr::GetInstance().Get<CollectStage>(id);
}

bool CollectDoubleRuns() {
    return app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) > 0;
}

}  // namespace

CollectActivityServices::CollectActivityServices() = default;

void CollectActivityServices::Init() {
    // Loaded before anything is registered, since the strategy callback and the IsOpen test below
    // judge a new offer against the saved run.
    m_collectActivityDate = app::DataMgr::GetObjectData<CollectActivityDate>(kSaveKey);
    if (auto* strategies = app::GetService<levelflow::StrategyInfoServices>())
        strategies->Add(std::string(kStrategyId), [this](const std::string& content, app::DateTime end) {
            StrategyInfoAction(content, end);
        });
    // Cleared first, so that a second Init does not leave each message handled twice.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &CollectActivityServices::Victory));
    subscriptions.Add(levelflow::kEnterGameMessage, app::Listen(this, &CollectActivityServices::EnterGame));
    WireHooks();
    // The timer is not part of the saved record, so a run that was open when it was saved gets a
    // new one here.
    if (IsOpen()) OpenActivity();
}

// Returns the reason an offer cannot be played, or an empty string when it can. The first fault
// found is the one reported.
std::string CollectActivityServices::Refusal(const CollectActivityStrategyInfoData& info) {
    if (info.id < kFirstCollectKind || info.id > kLastCollectKind)
        return "its target " + std::to_string(info.id) + " is no kind of piece";
    if (info.tabulation.empty()) return "it has no stages";
    for (const int stage : info.tabulation) {
        const CollectStage* row = CollectStageRow(stage);
        if (!row) return "its stage " + std::to_string(stage) + " is not in the table";
        // A stage needing 0 would count as filled with nothing collected, and Progress would pay
        // its gift at once.
        if (row->Collect <= 0) return "its stage " + std::to_string(stage) + " needs nothing";
    }
    return {};
}

void CollectActivityServices::StrategyInfoAction(const std::string& userStrategy, app::DateTime endtime) {
    engine::Log::Info("收集活动  {}", userStrategy);
    // What the server sends is checked before anything is kept: a run that the game could not play is left out, and
    // the other strategies go on.
    CollectActivityStrategyInfoData info;
    try {
        info = app::json::Parse<CollectActivityStrategyInfoData>(userStrategy);
    } catch (const std::exception& error) {
        engine::Log::Warning("收集活动 策略无法读取，忽略: {}", error.what());
        return;
    }
    if (const std::string why = Refusal(info); !why.empty()) {
        engine::Log::Warning("收集活动 策略无效，忽略: {}", why);
        return;
    }
    const int savedLeft = CollectSecondsUntil(m_collectActivityDate.EndTime);
    const int offerLeft = CollectSecondsUntil(endtime);
    // One run at a time. An open run blocks the offer, and so does a finished one whose saved end
    // is still more than the margin away, so the same offer arriving again does not restart it. An
    // offer with less than the margin left, or meant for a higher level than the player's, is left
    // out too.
    if (IsOpen() || savedLeft > kOpenMarginSeconds || offerLeft < kOpenMarginSeconds ||
        app::LevelFlow().CurrentMaxLevel() < info.level)
        return;

    CollectActivityDate& record = m_collectActivityDate;
    record.Num = 0;
    record.EndTime = endtime;
    record.id = info.id;
    record.collectActivityEnum = CollectActivityEnum::Open;
    record.index = 0;
    record.tabulation = info.tabulation;
    record.failTitle = info.failTitle;
    record.failDescribe = info.failDescribe;
    record.introduceTitle = info.introduceTitle;
    record.introduceDescribe = info.introduceDescribe;
    record.quitDescribeCollectAndThirdOrder = info.quitDescribeCollectAndThirdOrder;
    record.quitDescribeCollect = info.quitDescribeCollect;
    // Asks for the pop-up once; it stays due until OpenPopUp clears it.
    record.popup = true;
    OpenActivity();
    Save();
    // Sent after the save, so listeners find the new run both in memory and in the store.
    app::MessageCenter::SendMessage(kInitMessage);
}

void CollectActivityServices::OpenActivity() {
    // An end already past gives a delay of 0 and not a negative one.
    const float left = static_cast<float>(std::max(CollectSecondsUntil(m_collectActivityDate.EndTime), 0));
    app::TimeMgr::GetInstance()->SetTimeout(left, [this] {
        m_collectActivityDate.collectActivityEnum = CollectActivityEnum::NotOpen;
        m_collectActivityDate.popup = false;
        Save();
        app::MessageCenter::SendMessage(kCloseMessage);
    });
}

void CollectActivityServices::EnterGame() {
    CollectNum = 0;
    _CollectionProgress.clear();
}

// The factors multiply: a super hard level while double collecting runs counts each piece 2 * 3 =
// 6 times.
int CollectActivityServices::Multiplier(app::LevelBtnEnum levelEnum) {
    int m = CollectDoubleRuns() ? kDoubleCollect : 1;
    if (levelEnum == app::LevelBtnEnum::Hard) m *= kHardMultiple;
    else if (levelEnum == app::LevelBtnEnum::SuperHard) m *= kSuperHardMultiple;
    return m;
}

// Rebuilds the count of every kind for the level just played and discards the previous one. When
// the level does not count, the kinds are set to 0, so later lookups still find them.
void CollectActivityServices::Tally(bool counts) {
    CollectNum = 0;
    _CollectionProgress.clear();
    _dic.clear();
    // Before the core has shown any level it has counted nothing.
    if (counts && IsOpen() && core::Eliminate::Instance().GetManager()) {
        const int m = Multiplier(app::TemporaryData::Instance().LevelEnum);
        const core::Eliminate& eliminate = core::Eliminate::Instance();
        const core::SyntheticInfo made = eliminate.GetSyntheticInfo();
        _dic[static_cast<int>(CollectKind::Missle)] = m * made.missle;
        _dic[static_cast<int>(CollectKind::Vertical)] = m * made.vertical;
        _dic[static_cast<int>(CollectKind::Horizon)] = m * made.horizon;
        _dic[static_cast<int>(CollectKind::Bomb)] = m * made.bomb;
        _dic[static_cast<int>(CollectKind::Exchange)] = m * made.exchange;
        // Ordinary kinds are counted by pieces destroyed, whereas the special kinds above are
        // counted by pieces made.
        for (int kind = kFirstCollectKind; kind < kFirstSpecialKind; ++kind)
            _dic[kind] = m * eliminate.GetItemDestroyCount(static_cast<core::ItemType>(kind));
    } else {
        for (int kind = kFirstCollectKind; kind <= kLastCollectKind; ++kind) _dic[kind] = 0;
    }
    // A nonzero test value replaces the count of every kind, even for a level that would not
    // count.
    if (test != 0)
        for (int kind = kFirstCollectKind; kind <= kLastCollectKind; ++kind) _dic[kind] = test;
}

// Tallies the current level without moving the run on. It counts only on the player's highest
// level, and it also resets CollectNum and _CollectionProgress.
int CollectActivityServices::NowCollectNum() {
    const bool counts = app::TemporaryData::Instance().InLevel == app::LevelFlow().CurrentMaxLevel();
    Tally(counts);
    if (counts && !IsOpen()) return 0;
    return _dic[m_collectActivityDate.id];
}

void CollectActivityServices::Victory(const app::Payload& obj) {
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    // A payload of another type is ignored.
    if (!won) return;
    Tally(won->ClearanceNewLevel);
    if (won->ClearanceNewLevel && !IsOpen()) return;
    Progress();
}

// Pours the tallied pieces into the stages. With 4 already in a stage of 10 and 30 new pieces, 6
// fill it and 24 go on; a next stage of 20 takes 20, and the last 4 stay in the stage after that.
// CollectNum then holds 30. If no stage is left, the remaining pieces are dropped.
void CollectActivityServices::Progress() {
    CollectActivityDate& record = m_collectActivityDate;
    // A reference into _dic, so the pieces spent on filled stages are also gone from what
    // GetCollectNum returns.
    int& a = _dic[record.id];
    while (record.index < StageCount()) {
        const CollectStage* r = CurrentStage();
        if (!r) {
            // Checked when the run opened; a table that lost the row since then ends the run rather than stall it.
            engine::Log::Warning("收集活动 阶段{}不在表中", record.tabulation[record.index]);
            break;
        }
        // An exact fit is not less than the need, so it completes the stage.
        if (record.Num + a < r->Collect) {
            CollectNum += a;
            record.Num += a;
            _CollectionProgress.emplace_back(record.index, record.Num);
            Save();
            return;
        }
        _CollectionProgress.emplace_back(record.index, r->Collect);
        const int filling = r->Collect - record.Num;
        CollectNum += filling;
        a -= filling;
        record.index += 1;
        record.Num = 0;
        {
            // The gift and the moved stage are written in one transaction, so that a kill between them neither loses
            // the gift nor pays it again when the stage fills anew.
            app::store::SaveDatabase::Transaction together(app::store::Database());
            if (const auto* gifts = app::GetService<app::GiftConfigureData>())
                gifts->ReceiveGift(r->Gift, kGiftReason, false);
            Save();
            together.Commit();
        }
        // The index has already moved on, so the event carries the number of the finished stage
        // counted from 1.
        app::Tracker::This().TrackEvent(
            kTrackEvent, {std::to_string(app::TemporaryData::Instance().InLevel),
                          record.id < kFirstSpecialKind ? "element" : "prop", std::to_string(record.index)});
    }
    // Reached when the last stage is filled, or when a stage is missing from the table.
    Close();
}

void CollectActivityServices::Close() {
    m_collectActivityDate.collectActivityEnum = CollectActivityEnum::NotOpen;
    m_collectActivityDate.popup = false;
    Save();
}

bool CollectActivityServices::IsPopUp() const {
    return m_collectActivityDate.popup && IsOpen();
}

void CollectActivityServices::OpenPopUp() {
    m_collectActivityDate.popup = false;
    Save();
}

int CollectActivityServices::GetSurplusTime() const {
    return std::max(CollectSecondsUntil(m_collectActivityDate.EndTime), 0);
}

// With the run at stage 2, stages 0 and 1 are received, 2 is unlocked and 3 is locked. After the
// last stage the index equals the stage count, so all of them read as received.
CollectItemEnum CollectActivityServices::GetCollectItemEnum(int index) const {
    if (index < m_collectActivityDate.index) return CollectItemEnum::Receive;
    if (index == m_collectActivityDate.index) return CollectItemEnum::Unlock;
    return CollectItemEnum::Lock;
}

// Null when the index lies outside the run, which includes the index of a completed run, or when
// the table has no such row.
const CollectStage* CollectActivityServices::StageAt(int index) const {
    if (index < 0 || index >= StageCount()) return nullptr;
    return CollectStageRow(m_collectActivityDate.tabulation[index]);
}

// The argument is ignored: the answer is the last tally for the run's own kind, or 0 before any
// tally.
int CollectActivityServices::GetCollectNum(int) const {
    const auto found = _dic.find(m_collectActivityDate.id);
    return found == _dic.end() ? 0 : found->second;
}

void CollectActivityServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, m_collectActivityDate);
}

}  // namespace meta::events

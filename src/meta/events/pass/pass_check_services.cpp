/*
 * Runs a timed badge pass: a server strategy offers it, victories earn badges, and badges fill
 * reward stages and then a coin bank. A saved record holds the state, end time, claims and two
 * counts: obtainBadge is what was won, badge is what has been recorded so far, which must not
 * exceed it. Init loads and repairs that record before anything reads it. OpenPopUp starts a run,
 * TutorialEnd and the expiry timer move it on from the clock, and SetEnd returns it to None so
 * another can open. EndAllReward gathers what was left unclaimed, and messages tell listeners to
 * refresh.
 */
#include "meta/events/pass/pass_check_services.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/core/analytics/tracker.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "engine/base/bounded_json.h"
#include "engine/host/log.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/strategy_info_services.h"
#include "meta/monetisation/offers/vip_services.h"

namespace meta::events {

APP_SERVICE(PassCheckServices);

namespace {

constexpr std::string_view kPassOpenEvent = "passcheck_open";
constexpr std::string_view kPassReachEvent = "passcheck_level_reach";
constexpr std::string_view kPassPayEvent = "passcheck_pay";
constexpr const char* kHardRow = "HardMultiple";
constexpr const char* kSuperHardRow = "SuperHardMultiple";
constexpr int kNormalBadges = 1;
/// The tester's early end: the run ends this long from now.
constexpr int kEndNowSeconds = 180;

app::DateTime PassNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

// A missing row counts as 0, so a hard level whose row cannot be found gives no badges rather than
// failing.
int PassCommon(const char* row) {
    const auto* found = app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(row);
    return found ? found->Consume : 0;
}

bool PassDoubleRuns() {
    return app::GameData::GetInstance()->GetData(app::GameDataEnum::COLLECT_DOUBLE) > 0;
}

// Can be null when the service is not there, so callers test the pointer before use.
monetisation::VipServices* PassVip() {
    return PassPeer<monetisation::VipServices>();
}

std::string PassHighestLevel() {
    return std::to_string(app::LevelFlow().CurrentMaxLevel());
}

}  // namespace

std::vector<const PassStage*> PassCheckServices::Stages() {
    return app::ExcelMgr::GetInstance().GetList<PassStage>();
}

const std::deque<PassStage>& PassCheckServices::StageRows() {
    return app::ExcelMgr::GetInstance().Rows<PassStage>();
}

// Gives the badge count that fills one bar. An index outside the table, such as the -1 that
// GetStage returns for the bank, gets the bank step instead.
float PassCheckServices::StageDivisor(int index) {
    const auto stages = Stages();
    return index >= 0 && index < static_cast<int>(stages.size()) ? static_cast<float>(stages[index]->badge)
                                                                 : static_cast<float>(kBankStep);
}

// Returns an empty string when either the gift table or the VIP gift is missing.
std::string PassCheckServices::VipProduct() {
    const auto* gifts = PassPeer<app::GiftConfigureData>();
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(kVipGift) : nullptr;
    return gift ? gift->CommodityID : std::string();
}

// The order matters: the record is loaded first, then its lists and counts are fitted to the stage
// table, and only then may the state be judged and the timer armed.
void PassCheckServices::Init() {
    if (auto* strategies = PassPeer<levelflow::StrategyInfoServices>())
        strategies->Add(std::string(kStrategyId),
                        [this](const std::string& content, app::DateTime end) { StrategyInfoAction(content, end); });
    // Clearing first keeps a repeated Init from stacking a second victory listener on the earlier
    // one.
    subscriptions.Clear();
    subscriptions.Add(levelflow::kVictoryMessage, app::Listen(this, &PassCheckServices::MessageUpdateVictory));
    m_passCheckServicesData = app::DataMgr::GetObjectData<PassCheckServicesData>(kSaveKey);
    FitClaimLists();
    FitBadges();
    m_ItemCollectNum = 0;
    m_ItemCollectNumDouble = false;
    expiryTimer = 0;
    WireHooks();
    const auto* guides = PassPeer<home::GuideMrg>();
    // With the guide already done, the state is worked out again from the clock. A saved
    // ActivityStart whose end time has passed therefore becomes ActivityEnd here, before IsOpen
    // decides whether a timer is needed.
    if (guides && guides->IsPassCheckGuide() && State() != PassCheckServicesEnum::None) TutorialEnd();
    if (IsOpen()) ArmExpiry();
}

void PassCheckServices::FitBadges() {
    // Badges below none, or beyond all that the stages and the bank hold, came from a damaged or edited save; they
    // would overflow the sums that place them on the stages.
    PassCheckServicesData& record = m_passCheckServicesData;
    // obtainBadge is clamped first because it is the upper bound for badge on the next line. With
    // a limit of 100, a saved pair of 500 obtained and 300 recorded becomes 100 and 100.
    record.obtainBadge = std::clamp(record.obtainBadge, 0, AllBadgeNum());
    record.badge = std::clamp(record.badge, 0, record.obtainBadge);
}

void PassCheckServices::FitClaimLists() {
    // Saved lists are read by stage row; a table that grew since they were written gets its new rows unclaimed.
    const std::size_t rows = Stages().size();
    for (std::vector<bool>* list : {&m_passCheckServicesData.claim, &m_passCheckServicesData.claimVIP})
        if (list->size() < rows) list->resize(rows, false);
}

// Keeps the offer in memory only; it does not open a run. IsPopUp and OpenPopUp read it later, and
// a newer valid strategy replaces it.
void PassCheckServices::StrategyInfoAction(const std::string& content, app::DateTime end) {
    engine::Log::Info("通行证  {}", content);
    // What the server sends is checked before it is kept: a strategy that does not read leaves the pass as it was.
    const auto parsed = engine::ParseBoundedJson<nlohmann::json>(content);
    if (!parsed.is_object()) {
        engine::Log::Warning("通行证 策略无法读取，忽略: {}", content);
        return;
    }
    PassCheckStrategyInfoData info;
    // The level is optional: without it the default in the info struct stands. A level of the
    // wrong type rejects the whole strategy, since get<int> on a string would throw.
    if (const auto level = parsed.find("level"); level != parsed.end()) {
        if (!level->is_number_integer()) {
            engine::Log::Warning("通行证 策略的等级不是整数，忽略: {}", content);
            return;
        }
        info.level = level->get<int>();
    }
    info.Time = end;
    passCheck = info;
}

bool PassCheckServices::IsPopUp() const {
    // An unfinished tutorial asks for the popup again even when no strategy has arrived since the
    // start.
    if (State() == PassCheckServicesEnum::Tutorial) return true;
    if (!passCheck || State() != PassCheckServicesEnum::None) return false;
    const app::DateTime now = PassNow();
    return passCheck->Time > now &&
           m_passCheckServicesData.endDateTime <= passCheck->Time + app::TimeSpan::FromSeconds(kReofferSeconds) &&
           app::LevelFlow().CurrentMaxLevel() >= passCheck->level;
}

// Starts a run from a clean record. It does nothing while another run is in any state but None, so
// progress and claims cannot be wiped midway.
void PassCheckServices::OpenPopUp() {
    if (State() != PassCheckServicesEnum::None || !passCheck) return;
    PassCheckServicesData& record = m_passCheckServicesData;
    // Must be set before ArmExpiry below, which takes its delay from this end time through
    // GetTime.
    record.endDateTime = passCheck->Time;
    record.badge = record.obtainBadge = record.stage = 0;
    record.vip = false;
    // Both lists get one entry per stage row, because Receive and EndAllReward index them by row.
    record.claim.assign(Stages().size(), false);
    record.claimVIP.assign(Stages().size(), false);
    // Only a player whose first flag is still set goes through the tutorial; TutorialEnd clears
    // that flag for later runs.
    record.passCheckServicesEnum =
        record.first ? PassCheckServicesEnum::Tutorial : PassCheckServicesEnum::ActivityStart;
    Save();
    app::MessageCenter::SendMessage(kUpdateMessage);
    ArmExpiry();
    app::Tracker::This().TrackEvent(kPassOpenEvent, {PassHighestLevel()});
}

void PassCheckServices::TutorialEnd() {
    // The run may have expired while the tutorial was open, since the timer leaves that state
    // alone. The remaining time therefore decides between a live run and an ended one.
    m_passCheckServicesData.passCheckServicesEnum =
        GetTime() > 0 ? PassCheckServicesEnum::ActivityStart : PassCheckServicesEnum::ActivityEnd;
    m_passCheckServicesData.first = false;
    Save();
    app::MessageCenter::SendMessage(kUpdateMessage);
}

bool PassCheckServices::IsOpen() const {
    return State() == PassCheckServicesEnum::Tutorial || State() == PassCheckServicesEnum::ActivityStart;
}

bool PassCheckServices::IsVipShow() const {
    // Asks the VIP service, not the record's own vip flag; a missing service counts as not being
    // VIP.
    const auto* vip = PassVip();
    return State() == PassCheckServicesEnum::ActivityStart && !(vip && vip->GetVip());
}

// Seconds left until the end of the run; TutorialEnd treats zero or less as over.
float PassCheckServices::GetTime() const {
    return static_cast<float>(
        app::TimeMgr::GetSubSeconds(m_passCheckServicesData.endDateTime, PassNow()).TotalSeconds());
}

void PassCheckServices::ArmExpiry() {
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // Only one expiry timer may be pending, so a former one is cancelled before its id is
    // overwritten.
    if (expiryTimer != 0) clock->ClearTimer(expiryTimer);
    expiryTimer = clock->SetTimeout(GetTime(), [this] {
        // The id is reset first because this timer has fired, and a later ArmExpiry should not try
        // to clear it.
        expiryTimer = 0;
        if (State() != PassCheckServicesEnum::ActivityStart) return;
        // Not saved: the next start works the state out again from the clock.
        m_passCheckServicesData.passCheckServicesEnum = PassCheckServicesEnum::ActivityEnd;
        app::MessageCenter::SendMessage(kUpdateMessage);
    });
}

// Turns a won level into badges. Messages with another payload type, or arriving outside
// ActivityStart, are ignored.
void PassCheckServices::MessageUpdateVictory(const app::Payload& obj) {
    const auto* won = std::any_cast<levelflow::EliminateData>(&obj);
    if (!won || State() != PassCheckServicesEnum::ActivityStart) return;
    // Cleared before the new-level test, so replaying an old level does not show the amount of an
    // earlier win again.
    m_ItemCollectNum = 0;
    if (!won->ClearanceNewLevel) return;
    PassCheckServicesData& record = m_passCheckServicesData;
    const bool doubled = PassDoubleRuns();
    int amount = 0;
    switch (won->Type) {
        case app::LevelBtnEnum::Normal: amount = kNormalBadges; break;
        case app::LevelBtnEnum::Hard: amount = PassCommon(kHardRow); break;
        case app::LevelBtnEnum::SuperHard: amount = PassCommon(kSuperHardRow); break;
        // -1 marks level types that give no badges and skips the block below, unlike 0, which
        // still goes through it and updates the collect fields.
        default: amount = -1; break;
    }
    if (amount >= 0) {
        if (doubled) amount *= 2;
        record.obtainBadge += amount;
        m_ItemCollectNum = amount;
        m_ItemCollectNumDouble = doubled;
        // Only what fits under the cap is reported as collected. With a cap of 100, 98 held and 4
        // won, the total reaches 102, so 2 are taken off the collected number and the total stays
        // at 100.
        if (const int cap = AllBadgeNum(); record.obtainBadge > cap) {
            m_ItemCollectNum -= record.obtainBadge - cap;
            record.obtainBadge = cap;
        }
    }
    int stage = GetObtainStage();
    // Once every stage is filled there is no current index, so StageCount() is stored in place of
    // -1. The reach event is sent only when this value differs from the saved one.
    if (stage == -1) stage = StageCount();
    if (stage != record.stage) {
        record.stage = stage;
        app::Tracker::This().TrackEvent(
            kPassReachEvent, {std::to_string(won->Level), std::to_string(stage), record.vip ? "True" : "False"});
    }
    Save();
}

// Returns the row of the first stage not yet filled, or -1 when all are. It counts recorded
// badges, so a win shows up here only after RecordBadge. With stages of 5 and 10, 7 badges leave 2
// after the first, giving row 1.
int PassCheckServices::GetObtainStage() const {
    int left = m_passCheckServicesData.badge;
    const auto stages = Stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (stages[i]->badge > left) return static_cast<int>(i);
        left -= stages[i]->badge;
    }
    return -1;
}

// Places a badge total on the stages, or in the bank once they are full, for drawing the bar. With
// stages of 5 and 10, a badge of 7 gives index 1, sliderMin 2, sliderMax 10 and sliderValue 0.2.
PassStagePlace PassCheckServices::GetStage(int badge, int coin) const {
    PassStagePlace place;
    int left = badge;
    const auto stages = Stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const int need = stages[i]->badge;
        if (left < need) {
            place.index = static_cast<int>(i);
            place.sliderValue = left >= 1 ? static_cast<float>(left) / static_cast<float>(need) : 0;
            place.sliderMin = left;
            place.sliderMax = need;
            place.coin = coin;
            return place;
        }
        left -= need;
    }
    // Each full bank step is traded for coins on top of the amount passed in, stopping once the
    // coin cap is reached even if badges remain.
    while (left >= kBankStep && coin <= kBankCoinCap - 1) {
        left -= kBankStep;
        coin += kBankStepCoins;
    }
    place.index = -1;
    place.sliderValue = left >= 1 ? static_cast<float>(left) / static_cast<float>(kBankStep) : 0;
    place.sliderMin = left;
    place.sliderMax = kBankStep;
    // The last step may overshoot the cap, so coins are cut back to it and the bar is shown full,
    // whatever badges are left.
    if (coin >= kBankCoinCap) {
        coin = kBankCoinCap;
        place.sliderValue = 1;
        place.sliderMin = kBankStep;
    }
    place.coin = coin;
    return place;
}

// Lists the bar movements for a gain that crosses stages. Here badge is counted from the start of
// stage index, and num is where that bar already stands. With needs of 5 and 10, index 0, num 3
// and badge 8, the steps are 3 to 5 on row 0, then 0 to 3 on row 1.
std::vector<PassCheckProgressBar> PassCheckServices::GetStageProgressBar(int badge, int index, int num,
                                                                         int coin) const {
    std::vector<PassCheckProgressBar> steps;
    const auto stages = Stages();
    const int rows = static_cast<int>(stages.size());
    if (index != -1 && index < rows) {
        for (int row = std::max(index, 0); row < rows; ++row) {
            const int need = stages[row]->badge;
            if (badge >= need) {
                steps.push_back({static_cast<float>(num), static_cast<float>(need), kStepSeconds, row});
                badge -= need;
                // Only the first bar starts partly filled; every following one starts from zero.
                num = 0;
                continue;
            }
            if (badge >= 0) steps.push_back({static_cast<float>(num), static_cast<float>(badge), kStepSeconds, row});
            return steps;
        }
    }
    // Reached when index is already in the bank or when the badges ran past the last stage; bank
    // steps carry row -1.
    if (badge < 0) return steps;
    while (badge >= kBankStep) {
        if (coin > kBankCoinCap - 1) return steps;
        steps.push_back({static_cast<float>(num), static_cast<float>(kBankStep), kStepSeconds, -1});
        badge -= kBankStep;
        coin += kBankStepCoins;
        num = 0;
    }
    // A final partial step is added only while the bank can still take coins.
    if (coin <= kBankCoinCap - 1)
        steps.push_back({static_cast<float>(num), static_cast<float>(badge), kStepSeconds, -1});
    return steps;
}

void PassCheckServices::RecordBadge(int num) {
    // Recorded badges never pass the won ones: with 7 obtained and 5 recorded, adding 4 gives 7.
    m_passCheckServicesData.badge = std::min(m_passCheckServicesData.obtainBadge, m_passCheckServicesData.badge + num);
    Save();
}

// Only marks the stage as claimed on the chosen side and announces it; no gift is handed out here.
void PassCheckServices::Receive(int index, PassCheckEnum side) {
    std::vector<bool>& claims =
        side == PassCheckEnum::L ? m_passCheckServicesData.claim : m_passCheckServicesData.claimVIP;
    if (index < 0 || index >= static_cast<int>(claims.size())) {
        engine::Log::Warning("通行证 领取的阶段{}不在列表中", index);
        return;
    }
    claims[index] = true;
    Save();
    app::MessageCenter::SendMessage(kReceiveMessage);
}

// The flag is saved in the record before the VIP service is told, and the service gets the run's
// end time along with it. EndAllReward relies on the record's flag, while IsVipShow asks the
// service.
void PassCheckServices::PurchaseVip() {
    m_passCheckServicesData.vip = true;
    Save();
    if (auto* vip = PassVip()) vip->PurchaseVip(m_passCheckServicesData.endDateTime);
    const int stage = GetObtainStage();
    app::Tracker::This().TrackEvent(kPassPayEvent,
                                    {PassHighestLevel(), std::to_string(stage == -1 ? StageCount() : stage)});
    app::MessageCenter::SendMessage(kUpdateMessage);
    app::MessageCenter::SendMessage(kLeaderboardMessage);
}

void PassCheckServices::SetEnd() {
    m_passCheckServicesData.passCheckServicesEnum = PassCheckServicesEnum::None;
    Save();
}

// Merges the gifts of every filled but unclaimed stage, plus coins for leftover badges, into one
// content and returns it to the caller.
app::GiftContent PassCheckServices::EndAllReward() {
    PassCheckServicesData& record = m_passCheckServicesData;
    // Badges won but not yet recorded are counted too, so the last wins are not lost when the run
    // ends.
    record.badge = std::max(record.badge, record.obtainBadge);
    const auto* gifts = PassPeer<app::GiftConfigureData>();
    app::GiftContent merged;
    // Adds one gift to the merged content. The same item from two stages becomes one entry with
    // the sum, so 3 and 2 give 5. Unknown or empty gifts are skipped.
    const auto collect = [&](int giftId) {
        const app::GiftData* gift = gifts ? gifts->GetShopExcelData(giftId) : nullptr;
        if (!gift || !gift->Content) return;
        for (const auto& [key, item] : *gift->Content) {
            if (app::GiftItemType* found = merged.Find(key))
                found->num += item.num;
            else
                merged[key] = item;
        }
    };
    const auto stages = Stages();
    // Claims saved under a longer table than the one now shipped are read only as far as both go.
    const std::size_t rows = std::min({record.claim.size(), record.claimVIP.size(), stages.size()});
    int left = record.badge;
    for (std::size_t i = 0; i < rows; ++i) {
        // Stages are paid for in order. With needs of 5 and 10 and 12 badges, 7 remain after the
        // first and the second drops to -3, which ends the loop and also rules out the coin part
        // below.
        left -= stages[i]->badge;
        if (left < 0) break;
        if (!record.claim[i]) collect(stages[i]->reward.size() > 0 ? stages[i]->reward[0] : 0);
        if (record.vip && !record.claimVIP[i]) collect(stages[i]->reward.size() > 1 ? stages[i]->reward[1] : 0);
    }
    // Leftover badges turn into coins for VIP only. The row check matters because, with claim
    // lists shorter than the table, left would still include badges that belong to stages not
    // read.
    if (left >= 1 && record.vip && rows == stages.size()) {
        const int coins = kEndCoinsPerBadge * std::min(left, kBankCoinCap);
        if (app::GiftItemType* found = merged.Find(kCoinItem)) {
            found->num += coins;
        } else {
            app::GiftItemType coin{
                .typeID = static_cast<int>(app::GameDataEnum::CION), .Path = {}, .Reward = {}, .num = coins};
            // The coin gift serves as a template for the item's other fields; its own number is
            // overwritten with the computed coins. Without it the plain item built above is used.
            const app::GiftData* template_ = gifts ? gifts->GetShopExcelData(kCoinGift) : nullptr;
            if (template_ && template_->Content)
                if (const app::GiftItemType* source = template_->Content->Find(kCoinItem)) {
                    coin = *source;
                    coin.num = coins;
                }
            merged[kCoinItem] = coin;
        }
    }
    app::MessageCenter::SendMessage(kUpdateMessage);
    return merged;
}

// The most badges a run can use: all stage needs plus the bank's share. It serves as the cap in
// FitBadges and MessageUpdateVictory.
int PassCheckServices::AllBadgeNum() const {
    int sum = kBankBadges;
    for (const PassStage* stage : Stages()) sum += stage->badge;
    return sum;
}

bool PassCheckServices::AllRewardsOpen() const {
    const auto* vip = PassVip();
    return vip && vip->GetVip() && m_passCheckServicesData.badge >= AllBadgeNum();
}

void PassCheckServices::SetItemCollect(int num) {
    m_passCheckServicesData.obtainBadge += num;
    m_ItemCollectNum = num;
    Save();
}

// Reading consumes the value: a second call before the next win returns 0 and false, so the same
// gain is not shown twice.
std::pair<int, bool> PassCheckServices::GetItemCollect() {
    const std::pair<int, bool> taken{m_ItemCollectNum, m_ItemCollectNumDouble};
    m_ItemCollectNum = 0;
    m_ItemCollectNumDouble = false;
    return taken;
}

void PassCheckServices::EndNow() {
    m_passCheckServicesData.endDateTime = PassNow() + app::TimeSpan::FromSeconds(kEndNowSeconds);
    Save();
}

// Writes the whole record under one key. The strategy, the collect fields and the timer id lie
// outside it and do not survive a restart.
void PassCheckServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, m_passCheckServicesData);
}

}  // namespace meta::events

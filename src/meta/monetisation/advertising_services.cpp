/*
 * Decides for each placement whether an advert may be offered, and keeps the counts those
 * decisions rest on. `Init` brings up the bridge, loads the sheet's rules and the saved counters,
 * resets the day and hooks the service into the screens and analytics. A query passes when the
 * agent has an advert ready and the strategy agrees; a reward or an interstitial's closing comes
 * back through the bridge's signals and updates the counters. Videos wait on their own placement's
 * last showing, while interstitials share one clock and one occasion count across placements.
 */
#include "meta/monetisation/advertising_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/date_time.h"
#include "app/core/game_data.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/unbiased_time.h"
#include "app/ui/dialogs/fail_ui_form.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/ad_revenue_tracker.h"

namespace meta::monetisation {

APP_SERVICE(AdvertisingServices);

namespace {

constexpr char kCoolDownMark = ';';
constexpr int kEnabledValue = 1;

/// The rules read the device's own clock, in its zone.
std::int64_t AdvertNowTicks() {
    return app::DeviceLocalNow().Ticks();
}

std::string StatisticsKey(std::string_view page) {
    return std::string(DefaultAdStrategy::kStatisticsKey) + std::string(page);
}

// Splits at the semicolons: "30; 60;120" gives 30, 60 and 120. One unreadable piece rejects the
// whole text, and so does an empty one, whether from empty text or from a semicolon at the end.
std::optional<std::vector<int>> ParseCoolDowns(std::string_view text) {
    std::vector<int> seconds;
    std::size_t start = 0;
    while (true) {
        // Without a further mark, `find` answers `npos`, which `min` turns into the end of the
        // text; that marks the last piece.
        const std::size_t end = std::min(text.find(kCoolDownMark, start), text.size());
        std::string_view piece = text.substr(start, end - start);
        // Each piece is read as a whole number would be anywhere else: blanks round it and a plus sign are allowed.
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.remove_prefix(1);
        while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.remove_suffix(1);
        // `std::from_chars` does not accept a plus sign, so it is taken off here. It stays on
        // "+-5" and on a lone "+", which are then refused.
        if (piece.size() > 1 && piece.front() == '+' && piece[1] != '-') piece.remove_prefix(1);
        int value = 0;
        const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be used up, so "30s" is refused rather than read as 30.
        if (piece.empty() || error != std::errc() || rest != piece.data() + piece.size()) return std::nullopt;
        seconds.push_back(value);
        if (end == text.size()) return seconds;
        start = end + 1;
    }
}

/// More than any day can hold; a count beyond it came from a damaged save.
constexpr std::int64_t kMostShowingsADay = 1'000'000;

std::string TicksText(std::int64_t ticks) {
    return app::DateTime(ticks, app::DateTime::Kind::Local).ToIso(0);
}

}  // namespace

AdStrategyData AdStrategyData::FromRow(const app::tables::AdPlacementRow& row) {
    AdStrategyData data;
    data.OpenLevel = row.openLevel;
    if (std::optional<std::vector<int>> cds = ParseCoolDowns(row.CDs)) {
        data.CDs = std::move(*cds);
    } else {
        // A single 0 leaves the placement usable with no cool-down, instead of shutting it over a
        // bad cell.
        data.CDs = {0};
        engine::Log::Error("广告策略时间cd格式配置有误，请检查->{}", row.CDs);
    }
    data.Frequency = row.frequency;
    // A negative limit means none. Left negative, it would stop `OnAdvertisingWillDisplay` from
    // counting occasions, since no count lies below it. A limit of 0 stays and closes the
    // placement.
    data.TheDailyLimit = row.TheDailyLimit < 0 ? kNoLimit : row.TheDailyLimit;
    data.Enable = row.Enabled == kEnabledValue;
    return data;
}

// With cool-downs 0, 60 and 300, the first advert of the day waits 0 seconds, the second 60, and
// the third and later ones 300.
int AdStrategyData::CoolDown(std::int64_t shownToday) const {
    if (CDs.empty()) return 0;
    const std::int64_t last = static_cast<std::int64_t>(CDs.size()) - 1;
    // A count below zero comes only from a damaged or edited save, and counts as none shown.
    return CDs[static_cast<std::size_t>(std::clamp<std::int64_t>(shownToday, 0, last))];
}

// Rules missing from the new list disappear, but counters already in memory stay. If a page is
// listed twice, the last row wins. Reading the counters again from the save loses nothing, because
// each change to them is saved at once.
void DefaultAdStrategy::UpdateAdStrategyData(const std::vector<const app::tables::AdPlacementRow*>& list) {
    _adStrategyDatas.clear();
    for (const app::tables::AdPlacementRow* row : list) {
        _adStrategyDatas[row->page] = AdStrategyData::FromRow(*row);
        adStatisticsDatas[row->page] = app::DataMgr::GetObjectData<AdStatisticsData>(StatisticsKey(row->page));
    }
}

// A page without loaded counters gets zeroed ones, without a look at the save. The reference stays
// valid when other pages are added, as `std::map` does not move its elements.
AdStatisticsData& DefaultAdStrategy::GetStatistics(const std::string& page) {
    const auto found = adStatisticsDatas.find(page);
    if (found != adStatisticsDatas.end()) return found->second;
    return adStatisticsDatas[page];
}

void DefaultAdStrategy::SaveStatistics(const std::string& page) {
    app::DataMgr::SaveObjectData(StatisticsKey(page), GetStatistics(page));
}

// Null has two meanings, told apart by `allowed`: true for a page without a rule, which is not
// restricted, and false for a refusal. Callers therefore return `allowed` as it stands whenever
// they get null.
const AdStrategyData* DefaultAdStrategy::CommonGate(const std::string& page, bool& allowed) {
    const auto found = _adStrategyDatas.find(page);
    if (found == _adStrategyDatas.end()) {
        engine::Log::Info("没找到{}广告策略，默认不控制", page);
        allowed = true;
        return nullptr;
    }
    allowed = false;
    const AdStrategyData& rule = found->second;
    if (!rule.Enable) {
        engine::Log::Info("{}广告策略已被禁用", page);
        return nullptr;
    }
    const AdStatisticsData& counters = GetStatistics(page);
    if (playerLevel < rule.OpenLevel) {
        engine::Log::Info("page[{}]未达到开放等级 当前等级 = {} 开放等级 = {}", page, playerLevel, rule.OpenLevel);
        return nullptr;
    }
    // With a limit of 3, counts 0 to 2 pass and 3 is refused.
    if (rule.TheDailyLimit >= 0 && counters.ShowTimesToday >= rule.TheDailyLimit) {
        engine::Log::Info("page[{}]已达到每日上限 {}", page, rule.TheDailyLimit);
        return nullptr;
    }
    return &rule;
}

bool DefaultAdStrategy::HasVideo(const std::string& page) {
    bool allowed = false;
    const AdStrategyData* rule = CommonGate(page, allowed);
    if (!rule) return allowed;
    AdStatisticsData& counters = GetStatistics(page);
    const std::int64_t now = AdvertNowTicks();
    // A last showing ahead of now, as a damaged or edited save or a clock put back may hold, is moved to now, so
    // that the cool-down runs from here: it would hold the video back until then, however far off, and overflow the
    // sum beyond the calendar.
    if (counters.LastShowTicks > now) {
        counters.LastShowTicks = now;
        SaveStatistics(page);
    }
    // A negative time is raised to 0. Zero, the value before the first showing, lies so far back
    // that an ordinary cool-down from it has long passed.
    const std::int64_t shown = std::max<std::int64_t>(counters.LastShowTicks, 0);
    const std::int64_t next = shown + app::TimeSpan::FromSeconds(rule->CoolDown(counters.ShowTimesToday)).ticks;
    if (next > now) {
        engine::Log::Info("page[{}]冷却中，下次可观看时间 {}", page, TicksText(next));
        return false;
    }
    return true;
}

bool DefaultAdStrategy::HasInterstitial(const std::string& page) {
    bool allowed = false;
    const AdStrategyData* rule = CommonGate(page, allowed);
    if (!rule) return allowed;
    // The placement's own count picks the length of the cool-down, but the wait runs from the last
    // interstitial of any placement. That time starts at 0 and the occasion count at its maximum,
    // so a fresh strategy holds back no first interstitial.
    const AdStatisticsData& counters = GetStatistics(page);
    const std::int64_t next =
        globalLastShowAdTicks + app::TimeSpan::FromSeconds(rule->CoolDown(counters.ShowTimesToday)).ticks;
    // Either the cool-down since the last interstitial of any placement has passed, or enough occasions went by.
    if (AdvertNowTicks() >= next || globalAdFrequency >= rule->Frequency) {
        engine::Log::Info("page[{}]可观看广告。", page);
        return true;
    }
    engine::Log::Info("page[{}]冷却中，次数 {}/{}，下次可观看时间 {}", page, globalAdFrequency, rule->Frequency,
                      TicksText(next));
    return false;
}

// Counts one occasion at which an interstitial could have come, whether or not one is then shown.
// Placements that are unknown, disabled or at their daily limit add nothing, so they do not help
// to open the gate for others.
void DefaultAdStrategy::OnAdvertisingWillDisplay(const std::string& page) {
    const auto found = _adStrategyDatas.find(page);
    if (found == _adStrategyDatas.end()) {
        engine::Log::Warning("OnAdvertisingWillDisplay page = {}, 没有找到对应的配置行数据", page);
        return;
    }
    if (!found->second.Enable) return;
    if (GetStatistics(page).ShowTimesToday < found->second.TheDailyLimit) {
        ++globalAdFrequency;
        engine::Log::Info("page[{}]插屏时机 +1 = {}", page, globalAdFrequency);
    }
}

void DefaultAdStrategy::OnAdCompleted(const AdSdkData* adSdkData) {
    if (!adSdkData) return;
    const std::int64_t now = AdvertNowTicks();
    // Only an interstitial restarts the shared clock, but the occasion count below goes back to 0
    // after a video as well. A video therefore also puts off an interstitial that was waiting to
    // open by occasions.
    if (adSdkData->IsInterstitial()) globalLastShowAdTicks = now;
    AdStatisticsData& counters = GetStatistics(adSdkData->page);
    counters.LastShowTicks = now;
    // Counted on from what a day can hold, whatever a damaged save held.
    counters.ShowTimesToday = std::clamp<std::int64_t>(counters.ShowTimesToday, 0, kMostShowingsADay) + 1;
    globalAdFrequency = 0;
    SaveStatistics(adSdkData->page);
}

// Must run after `UpdateAdStrategyData`: it goes through the loaded counters, and without them it
// would note today while yesterday's counts stayed in the save. The last showing's time is kept;
// only the count starts again.
void DefaultAdStrategy::ResetDaily() {
    const std::int64_t today = app::DeviceLocalNow().Date().Ticks();
    // Both dates are midnights, so a start on the same day leaves a difference of 0 and resets
    // nothing, while one on the next day leaves exactly one day and resets. With no saved date the
    // 0 counts as long ago.
    const std::int64_t lastStart = app::DataMgr::GetObjectData<std::int64_t>(kLaunchDateKey, 0);
    // Compared without a difference, which a damaged save's ticks would overflow.
    if (lastStart <= today - app::TimeSpan::kTicksPerDay) {
        for (auto& [page, counters] : adStatisticsDatas) {
            counters.ShowTimesToday = 0;
            SaveStatistics(page);
        }
    }
    app::DataMgr::SaveObjectData(kLaunchDateKey, today);
}

void AdvertisingServices::Init() {
    // Has to come first: `Sdk` is null until then, and the lines below dereference it.
    Advertising::Initialize();
    const engine::Ref<AdSdk> sdk = Advertising::Sdk();
    using Listener = engine::Action<AdSdkData>;
    // The listeners hold a bare `this`, so the service must still exist whenever these signals
    // fire.
    sdk->OnVideoRewarded().Add(Listener::Unowned([this](const AdSdkData& adData) { OnVideoRewarded(adData); }));
    sdk->OnAdClosed().Add(Listener::Unowned([this](const AdSdkData& adData) { OnAdClosed(adData); }));
    sdk->OnAdLoadSucceeded().Add(Listener::Unowned([this](const AdSdkData& adData) { OnAdLoadSucceeded(adData); }));

    // A new strategy replaces the one made with the service, so the shared clock and occasion
    // count start over with each `Init`.
    _adStrategy = std::make_unique<DefaultAdStrategy>();
    std::vector<const app::tables::AdPlacementRow*> rows;
    // The row pointers are needed only during the update, which copies what it keeps.
    for (const auto* row : app::ExcelMgr::GetInstance().GetList<app::tables::AdStartegy::Local>()) rows.push_back(row);
    _adStrategy->UpdateAdStrategyData(rows);
    _adStrategy->playerLevel = app::LevelFlow().CurrentMaxLevel();
    _adStrategy->ResetDaily();

    // Where the screens, the level end and the in-level settings button reach adverts.
    const auto hasVideo = [this](std::string_view page) { return HasVideo(std::string(page)); };
    levelflow::NeighbourHooks& neighbours = levelflow::Neighbours();
    neighbours.hasVideo = hasVideo;
    neighbours.results.hasVideo = hasVideo;
    neighbours.continueHasVideo = hasVideo;
    neighbours.advertisingSetLevel = [this](int level) { SetLevel(level); };
    app::AnalyticsHooks& analytics = app::AnalyticsHooks::Current();
    analytics.advertisingWillDisplay = [this](std::string_view page) { OnAdvertisingWillDisplay(std::string(page)); };
    analytics.hasInterstitial = [this](std::string_view page) { return HasInterstitial(std::string(page)); };
    analytics.showInterstitial = [this](std::string_view page) { ShowInterstitial(std::string(page)); };
    // Every impression's revenue goes on to the cumulative revenue steps; a test may listen in its place.
    if (!analytics.adRevenue)
        analytics.adRevenue = [](double revenue) { GoogleTachiEventTracker::This().OnAdDisplay(revenue); };
    // Screens that come this way get neither the advert's data nor a `fail` callback: the reward
    // is wrapped to drop the data, and when no video is available just the notice opens.
    app::ui_links::SetVideoService([this](std::string_view page, std::function<void()> onReward) {
        ShowVideo(std::string(page), [onReward = std::move(onReward)](const AdSdkData&) {
            if (onReward) onReward();
        });
    });
}

bool AdvertisingServices::HasVideo(const std::string& page) {
    // The agent is asked first, so the strategy, which may correct and save a last showing, is
    // consulted only when a video is ready.
    return Advertising::HasVideo(page) && _adStrategy->HasVideo(page);
}

// Asks `HasVideo` again itself, so a caller may come straight here, and an offer that has lapsed
// since the screen was drawn ends in the notice.
void AdvertisingServices::ShowVideo(const std::string& page, RewardAction action, std::function<void()> fail) {
    if (!HasVideo(page)) {
        if (const engine::Ref<app::FailUIForm> notice = app::UIMgr::GetInstance()->ShowUIForms<app::FailUIForm>())
            notice->ADFail(std::move(fail));
        return;
    }
    // Set before the show call so that the reward finds it. There is one slot, so a new request
    // replaces a callback still pending.
    _Action = std::move(action);
    Advertising::ShowVideo(page);
}

// Having paid to remove adverts blocks interstitials only; videos do not look at it.
bool AdvertisingServices::HasInterstitial(const std::string& page) {
    return Advertising::HasInterstitial(page) && _adStrategy->HasInterstitial(page) && !IsPayRemoveADUser();
}

// Checks the payment but neither readiness nor the placement's rules; those are for the caller to
// ask through `HasInterstitial`.
void AdvertisingServices::ShowInterstitial(const std::string& page) {
    if (IsPayRemoveADUser()) {
        engine::Log::Info("跳过插屏");
        return;
    }
    engine::Log::Info("显示插屏");
    Advertising::ShowInterstitial(page);
}

void AdvertisingServices::OnAdvertisingWillDisplay(const std::string& page) {
    _adStrategy->OnAdvertisingWillDisplay(page);
}

bool AdvertisingServices::IsPayRemoveADUser() {
    const engine::Ref<app::GameData> inventory = app::GameData::GetInstance();
    // Without game data the player counts as not having paid, and any value other than 1 does too.
    return inventory && inventory->GetData(app::GameDataEnum::REMOVEADS) == 1;
}

void AdvertisingServices::SetLevel(int level) {
    _adStrategy->playerLevel = level;
}

void AdvertisingServices::OnVideoRewarded(const AdSdkData& adData) {
    // The callback is taken before it runs, so that one it starts may set the next.
    if (RewardAction action = std::exchange(_Action, nullptr)) action(adData);
    // Runs after the callback, so a `HasVideo` asked inside the callback still sees the counters
    // from before this video.
    _adStrategy->OnAdCompleted(&adData);
}

// An interstitial counts as completed when it closes, a video when its reward comes. A video
// closed early therefore uses up no daily showing and starts no cool-down.
void AdvertisingServices::OnAdClosed(const AdSdkData& adData) {
    // A video closed before its reward leaves the pending callback for the next reward or the next show call.
    if (adData.IsInterstitial()) _adStrategy->OnAdCompleted(&adData);
}

void AdvertisingServices::OnAdLoadSucceeded(const AdSdkData& adData) {
    engine::Log::Info("广告加载成功（缓存成功）   点位 = {}", adData.page);
    if (adData.IsVideo()) app::MessageCenter::SendMessage(kLoadSucceededMessage, adData.page);
}

}  // namespace meta::monetisation

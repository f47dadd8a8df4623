#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"
#include "app/core/tables/rows_shop.h"
#include "meta/monetisation/advertising.h"

namespace meta::monetisation {

/// One placement's rule.
struct AdStrategyData {
    int OpenLevel = 0;
    /// With n adverts of the placement completed today, entry n applies; the last for any more.
    std::vector<int> CDs;
    /// Interstitials: occasions since the last advert that open the gate by themselves.
    int Frequency = 0;
    int TheDailyLimit = 0;
    bool Enable = false;

    static constexpr int kNoLimit = std::numeric_limits<int>::max();
    /// The rule of a sheet row; a cool-down text that cannot be read becomes a single 0.
    static AdStrategyData FromRow(const app::tables::AdPlacementRow& row);
    /// The cool-down in seconds after `shownToday` adverts.
    int CoolDown(std::int64_t shownToday) const;
};

/// One placement's counters, saved per placement.
struct AdStatisticsData {
    /// Device-clock local ticks of the last completed advert; 0 before the first.
    std::int64_t LastShowTicks = 0;
    std::int64_t ShowTimesToday = 0;
    void Fields(auto& field) {
        field("LastShowTicks", LastShowTicks);
        field("ShowTimesToday", ShowTimesToday);
    }
};

/// The placement rules: opening level, daily limit, cool-downs, and for interstitials the occasion count.
class DefaultAdStrategy {
public:
    static constexpr int MaxAdFrequency = 99'999'999;
    static constexpr std::string_view kStatisticsKey = "AD_STATISTICS_DATA_";
    static constexpr std::string_view kLaunchDateKey = "GAME_LAUNCH_DATE";

    void UpdateAdStrategyData(const std::vector<const app::tables::AdPlacementRow*>& list);
    bool HasVideo(const std::string& page);
    bool HasInterstitial(const std::string& page);
    void OnAdvertisingWillDisplay(const std::string& page);
    void OnAdCompleted(const AdSdkData* adSdkData);
    /// Sets every loaded placement's count of today to 0 when the last start was on an earlier day, and notes today.
    void ResetDaily();

    int playerLevel = 0;
    int globalAdFrequency = MaxAdFrequency;
    std::int64_t globalLastShowAdTicks = 0;

    const AdStatisticsData& Statistics(const std::string& page) { return GetStatistics(page); }

private:
    AdStatisticsData& GetStatistics(const std::string& page);
    void SaveStatistics(const std::string& page);
    /// Steps shared by both kinds: the row is there, on, open at the player's level and under its daily limit.
    /// Answers the row, or null with `allowed` set for a placement without a row.
    const AdStrategyData* CommonGate(const std::string& page, bool& allowed);

    std::map<std::string, AdStrategyData, std::less<>> _adStrategyDatas;
    std::map<std::string, AdStatisticsData, std::less<>> adStatisticsDatas;
};

/// What every screen asks of adverts, by placement.
class AdvertisingServices : public app::Service {
public:
    using RewardAction = std::function<void(const AdSdkData&)>;

    static constexpr std::string_view kLoadSucceededMessage = "OnAdLoadSucceeded";

    void Init() override;
    bool HasVideo(const std::string& page);
    /// Plays a video for the placement and runs `action` once it has been watched; without one, the no-video notice
    /// opens and runs `fail` when it closes.
    void ShowVideo(const std::string& page, RewardAction action, std::function<void()> fail = nullptr);
    bool HasInterstitial(const std::string& page);
    void ShowInterstitial(const std::string& page);
    void OnAdvertisingWillDisplay(const std::string& page);
    static bool IsPayRemoveADUser();
    void SetLevel(int level);

    DefaultAdStrategy& Strategy() { return *_adStrategy; }

private:
    void OnVideoRewarded(const AdSdkData& adData);
    void OnAdClosed(const AdSdkData& adData);
    void OnAdLoadSucceeded(const AdSdkData& adData);

    RewardAction _Action;
    std::unique_ptr<DefaultAdStrategy> _adStrategy = std::make_unique<DefaultAdStrategy>();
};

}  // namespace meta::monetisation

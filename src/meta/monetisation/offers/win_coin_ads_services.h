#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "app/core/date_time.h"
#include "app/core/service_mgr.h"

namespace meta::monetisation {

/// The win-coin offer as saved: gifts earned since the last daily reset, and when that was.
struct WinCoinADSData {
    int num = 0;
    app::DateTime dateTime;
    void Fields(auto& field) {
        field("num", num);
        field("dateTime", dateTime);
    }
};

/// An extra gift after a won level for a rewarded video: opening level, a daily count, and a gift drawn by weight.
class WinCoinADSServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Mystery_Win_Coin_ADS_Data";
    static constexpr std::string_view kStartRow = "WinCoinADSStart";
    static constexpr std::string_view kDayLimitRow = "WinCoinADSDayLimit";
    static constexpr std::string_view kRewardRowFormat = "WinCoinADSReward{}";
    static constexpr std::string_view kChangeReason = "WinCoinADSServices";
    static constexpr int kRewardRows = 3;

    void Init() override;
    /// The opening level reached and the day's count not past the limit. The limit itself still allows one more, so
    /// a day gives one gift over the limit.
    bool IsShow() const;
    /// The gift of the offer, drawn by the rows' weights.
    int RewardsID() const;
    /// Grants the gift, counts it and shows it; `action` runs when the reward screen is done.
    void EarnRewards(int reward, std::function<void()> action);
    void AddNum();
    /// The row (0 to 2) that a draw from 0 to the total weight less one picks, by a running sum that reaches the draw;
    /// a draw of 0 also falls to the first row that has weight, which so wins one value more than its weight, and the
    /// last one less. A row without weight is never drawn; nothing when no row has weight.
    static std::optional<int> RowForDraw(const std::array<int, 3>& weights, int draw);
    const WinCoinADSData& Data() const { return _WinCoinADSData; }

private:
    void WireHooks();
    void ResetDay();
    void Save() const;

    WinCoinADSData _WinCoinADSData;
    int _midnightTag = 0;
};

}  // namespace meta::monetisation

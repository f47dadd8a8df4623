#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/data_mgr.h"
#include "app/core/date_time.h"

namespace app {

/// A counter of the current user's save store: read on every get, written on every set.
template <class T>
struct SavedCounter {
    std::string_view key;

    T Get() const { return DataMgr::GetObjectData<T>(key); }
    void Set(T value) const { DataMgr::SaveObjectData(key, value); }
    /// Adds and answers the new value. A count at the end of its range, as a damaged or edited save may hold, stays
    /// there rather than overflow.
    T Add(T amount) const {
        constexpr T kMost = std::numeric_limits<T>::max();
        constexpr T kLeast = std::numeric_limits<T>::min();
        const T held = Get();
        const T value = amount > 0 && held > kMost - amount    ? kMost
                        : amount < 0 && held < kLeast - amount ? kLeast
                                                               : static_cast<T>(held + amount);
        Set(value);
        return value;
    }
};

/// An attribution token's mark: sent today (or ever, for tokens sent once).
struct AdjustEventData {
    bool trackToday = false;
    void Fields(auto& field) { field("trackToday", trackToday); }
};

/// An ad network's impressions, in all and today.
struct AdTrackData {
    int ShowVideoTimes = 0;
    int ShowInterstitialTimes = 0;
    int ShowVideoTimesDaily = 0;
    int ShowInterstitialTimesDaily = 0;
    void Fields(auto& field) {
        field("ShowVideoTimes", ShowVideoTimes);
        field("ShowInterstitialTimes", ShowInterstitialTimes);
        field("ShowVideoTimesDaily", ShowVideoTimesDaily);
        field("ShowInterstitialTimesDaily", ShowInterstitialTimesDaily);
    }
};

/// The events that report an ad network's impressions.
struct AdTrackEventName {
    std::string_view ShowAdvertising;
    std::string_view ShowVideo;
    std::string_view ShowAdvertisingDaily;
    std::string_view ShowVideoDaily;
    std::string_view ShowAdvertising24Hours;
    std::string_view ShowVideo24Hours;
};

/// The counters that analytics events report, kept in the current user's save store, and the attribution tracker's
/// marks of what it sent.
struct GameTrackData {
    static constexpr SavedCounter<std::int64_t> FirstLaunchDate{"DATA_APP_FIRST_LAUNCH_DATE"};
    static constexpr SavedCounter<int> LaunchTimes{"DATA_APP_LAUNCH_TIMES"};
    static constexpr SavedCounter<int> LaunchTimesDaily{"DATA_APP_LAUNCH_TIMES_DAILY"};
    static constexpr SavedCounter<int> PassLevelTimes{"DATA_PASS_LEVEL_TIMES"};
    static constexpr SavedCounter<int> PassLevelTimesDaily{"DATA_PASS_LEVEL_TIMES_DAILY"};
    static constexpr SavedCounter<int> LoseLevelTimes{"DATA_LOSE_LEVEL_TIMES"};
    static constexpr SavedCounter<int> LoseLevelTimesDaily{"DATA_LOSE_LEVEL_TIMES_DAILY"};
    static constexpr SavedCounter<int> ResurrecTimes{"DATA_RESURREC_TIMES"};
    /// In minutes.
    static constexpr SavedCounter<int> OnlineTime{"DATA_ONLINE_TIME"};
    static constexpr SavedCounter<int> OnlineTimeDaily{"DATA_ONLINE_TIME_DAILY"};
    static constexpr SavedCounter<int> GoldConsumptionSum{"DATA_GOLD_CONSUMPTION_SUM"};
    static constexpr SavedCounter<int> GoldConsumptionSumDaily{"DATA_GOLD_CONSUMPTION_SUM_DAILY"};
    static constexpr SavedCounter<double> WatchAdvertisingValueSum{"DATA_WATCH_ADVERTISING_VALUE_SUM"};
    static constexpr SavedCounter<int> FrontPropConsumptionSum{"DATA_FRONT_PROP_CONSUMPTION_SUM"};
    static constexpr SavedCounter<int> LevelPropConsumptionSum{"DATA_LEVEL_PROP_CONSUMPTION_SUM"};
    /// US dollars, in whole cents; `AddPayment` books them.
    static constexpr SavedCounter<double> MaxPayAmount{"DATA_MAX_PAY_AMOUNT"};
    static constexpr SavedCounter<int> PayTimes{"DATA_PAY_TIMES"};
    static constexpr SavedCounter<double> PayAmount{"DATA_PAY_AMOUNT"};
    static constexpr SavedCounter<DateTime> PayDateTime{"DATA_PAY_DATETIME"};
    /// The current streaks.
    static constexpr SavedCounter<int> ContinueWinTimes{"DATA_CONTINUE_WIN_TIMES"};
    static constexpr SavedCounter<int> ContinueFailTimes{"DATA_CONTINUE_FAIL_TIMES"};

    static constexpr std::string_view kLastLaunchDateKey = "DATA_APP_LAST_LAUNCH_DATE";
    static constexpr std::string_view kAdjustTrackFlagKey = "DATA_ADJUST_TRACK_FLAG";
    static constexpr std::string_view kAllAds = "all_ad";
    /// The networks whose impressions are counted apart, after "all_ad", which counts every one.
    static constexpr std::array<std::string_view, 3> kAdNetworks{"all_ad", "admob", "facebook"};

    /// Local date-time ticks of the launch before this one, 0 before the first. Stores from before it had a key of
    /// its own kept it under the first launch's key, which is read while its own is absent.
    static std::int64_t LastLaunchDate();
    /// Local date-time ticks of the first launch, 0 before it. Ticks that lie outside the calendar, as a save edited or
    /// damaged on the disk may hold, count as none, here and in `LastLaunchDate`.
    static std::int64_t FirstLaunchTicks();
    static void SetLastLaunchDate(std::int64_t ticks);

    /// A price in whole cents, as sums of money are kept and compared.
    static std::int64_t Cents(double dollars);
    /// The total paid, in cents.
    static std::int64_t PayAmountCents() { return Cents(PayAmount.Get()); }
    /// Books a verified payment: the total and the largest payment, summed in cents so that single-precision prices
    /// add up to what they say (3.99 is 399 cents, never a hair above).
    static void AddPayment(float price);

    /// Loads the attribution marks.
    static void Initialize();
    /// Frequency 2: always; a token never sent: yes; a sent one only for frequency 3 and not yet today.
    static bool AdjustTrackAble(std::string_view adjustID, int trackFrequency);
    static void MarkAdjustTrack(std::string_view adjustID);

    /// The first launch lies less than 24 hours back.
    static bool InstallWithin24Hours();
    static bool InstallFirstDay();
    static int InstallDays();

    /// Nothing for a name that is not a network key.
    static std::optional<AdTrackEventName> GetAdTrackEventName(std::string_view name);
    /// The record of this process, or the saved one, or a new one; nothing for a name that is not a network key.
    static std::optional<AdTrackData> GetAdTrackData(std::string_view name);
    static void SaveAdTrackData(std::string_view name, const AdTrackData& data);

    /// The new day's reset of the daily counters and of the once-a-day marks.
    static void ResetDailyDatas();
};

}  // namespace app

/*
 * Rounds each advert impression's revenue and adds it to several running sums, reporting an event
 * for every whole threshold a sum reaches. `OnAdDisplay` drives it: `GetAddValue` gives the amount
 * to add, `Remainder` reads what a step carried over, `TrackEvent` reports one threshold, and the
 * rest goes back under the key from `GetName`. The steps share the rounded amount and nothing
 * else, so one impression can raise events on several of them. The object holds just the table of
 * steps; the sums live in the preferences.
 */
#include "meta/monetisation/ad_revenue_tracker.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/core/store/preferences.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/world.h"

namespace meta::monetisation {
namespace {

constexpr double kPerThousand = 1000;
/// Revenue per thousand impressions above which one impression counts as this much.
constexpr double kMostPerThousand = 100;
/// The bands of revenue per thousand impressions, each rounded to its decimals and lifted by half a unit of them.
constexpr double kWholeBand = 1;
constexpr double kTenthBand = 0.1;
constexpr double kHundredthBand = 0.01;
constexpr double kHalfWhole = 0.5;
constexpr double kHalfTenth = 0.05;
constexpr double kHalfHundredth = 0.005;
constexpr double kHalfThousandth = 0.005;
constexpr std::string_view kSumLog = "GoogleTachi打点累计值 -> ";

app::prefs::Preferences& RevenueTrackerPrefs() {
    return app::prefs::Preferences::GetGlobalPreferences();
}

}  // namespace

GoogleTachiEventTracker::GoogleTachiEventTracker()
    : adDisplayTrackDataList{{"Total_Ads_Revenue_001", 0.01},
                             {"Total_Ads_Revenue_005", 0.05},
                             {"Total_Ads_Revenue_010", 0.1},
                             {"Total_Ads_Revenue_050", 0.5},
                             {"Total_Ads_Revenue_100", 1.0}} {}

GoogleTachiEventTracker& GoogleTachiEventTracker::This() {
    return engine::World::Shared<GoogleTachiEventTracker>();
}

double GoogleTachiEventTracker::TruncateToNDecimalPlaces(double value, int n) {
    const double scale = std::pow(10.0, n);
    return std::trunc(value * scale) / scale;
}

// The bands are tested from the top down because each test is a lower bound alone. Revenue of
// 0.0123 gives v = 12.3, cut to 12 and lifted to 12.5, so 0.0125 is added.
double GoogleTachiEventTracker::GetAddValue(double value) {
    const double v = value * kPerThousand;
    double rounded = kHalfThousandth;
    if (v > kMostPerThousand) rounded = kMostPerThousand;
    else if (v > kWholeBand) rounded = TruncateToNDecimalPlaces(v, 0) + kHalfWhole;
    else if (v > kTenthBand) rounded = TruncateToNDecimalPlaces(v, 1) + kHalfTenth;
    else if (v > kHundredthBand) rounded = TruncateToNDecimalPlaces(v, 2) + kHalfHundredth;
    return rounded / kPerThousand;
}

// The event name is part of the key, so renaming a step's event starts its sum afresh.
std::string GoogleTachiEventTracker::GetName(const TrackData& trackData) {
    return std::string(kKeyHead) + trackData.AdEventName;
}

float GoogleTachiEventTracker::Remainder(const TrackData& trackData) {
    return RevenueTrackerPrefs().GetFloat(GetName(trackData));
}

void GoogleTachiEventTracker::TrackEvent(const TrackData& trackData, double value) {
    // The callers' `value` here is the threshold passed, not the impression's own revenue.
    const nlohmann::ordered_json parameters = {{"currency", kCurrency}, {"value", value}};
    engine::Native::Call(kClientClass, "logEvent", {trackData.AdEventName, parameters.dump()});
    engine::Log::Info("GoogleTachi点位 -> {}", trackData.AdEventName);
}

void GoogleTachiEventTracker::OnAdDisplay(double adRevenue) {
    try {
        const double r = GetAddValue(adRevenue);
        engine::Log::Info("{}{}", kSumLog, r);
        app::prefs::Preferences& prefs = RevenueTrackerPrefs();
        for (const TrackData& step : adDisplayTrackDataList) {
            double b = Remainder(step) + r;
            engine::Log::Info("{}{} 累计前 {}", kSumLog, step.AdEventName, b);
            // A threshold of 0 would never bring `b` below it, and the loop would not end.
            if (step.AdRevenueThreshold > 0) {
                // One impression may pass a step more than once: 0.008 carried over plus 0.0125 is
                // 0.0205, which sends the 0.01 step twice and leaves about 0.0005.
                while (b >= step.AdRevenueThreshold) {
                    TrackEvent(step, step.AdRevenueThreshold);
                    b -= step.AdRevenueThreshold;
                }
            }
            prefs.SetFloat(GetName(step), static_cast<float>(b));
            // Saved step by step, so an exception at a later step leaves the earlier remainders
            // stored.
            prefs.Save();
            engine::Log::Info("{}{} 累计后 {}", kSumLog, step.AdEventName, b);
        }
    } catch (const std::exception& failure) {
        engine::Log::Error("{}{}", kSumLog, failure.what());
    }
}

}  // namespace meta::monetisation

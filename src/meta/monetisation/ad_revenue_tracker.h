#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace meta::monetisation {

/// One step of the cumulative advert revenue: an event sent each time the running sum passes the threshold.
struct TrackData {
    std::string AdEventName;
    /// US dollars.
    double AdRevenueThreshold = 0;
};

/// Adds up what every shown advert earned and tells the app-analytics client each time a sum passes one of its steps.
/// Each step keeps its own remainder in the device's preference store, so the sums go on across restarts.
class GoogleTachiEventTracker {
public:
    /// The app-analytics and crash-reporting client.
    static constexpr std::string_view kClientClass = "AnalyticsClient";
    static constexpr std::string_view kKeyHead = "GoogleTachi-";
    static constexpr std::string_view kCurrency = "USD";

    GoogleTachiEventTracker();

    /// The world's one tracker, made by the first impression.
    static GoogleTachiEventTracker& This();

    /// One impression's revenue in US dollars, rewarded video or interstitial.
    void OnAdDisplay(double adRevenue);
    /// Sends the step's event with its currency and value.
    void TrackEvent(const TrackData& trackData, double value);

    /// An impression's revenue rounded onto the steps of revenue per thousand impressions.
    static double GetAddValue(double value);
    /// Toward zero, to `n` decimals.
    static double TruncateToNDecimalPlaces(double value, int n);
    /// The preference key of a step's remainder.
    static std::string GetName(const TrackData& trackData);
    /// What a step holds towards its next event.
    static float Remainder(const TrackData& trackData);

    const std::vector<TrackData>& AdDisplayTrackDataList() const { return adDisplayTrackDataList; }

private:
    std::vector<TrackData> adDisplayTrackDataList;
};

}  // namespace meta::monetisation

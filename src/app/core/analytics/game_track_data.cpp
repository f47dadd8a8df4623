/*
 * Decides which attribution events may still be sent, keeps the advert record of each network, and
 * works out install age and payment totals. The marks and the records live in one shared state and
 * are written through DataMgr whenever they change. Initialize has to run before AdjustTrackAble
 * is asked, or events marked in earlier runs look unsent. ResetDailyDatas then reopens the daily
 * events and zeroes the daily counts.
 */
#include "app/core/analytics/game_track_data.h"

#include <cmath>

#include "app/core/analytics/analytics_links.h"
#include "engine/scene/world.h"

namespace app {
namespace {

constexpr double kTrackCentsPerDollar = 100;


// With a frequency other than these two, an event passes only while it has no mark at all, so
// once.
constexpr int kFrequencyEveryTime = 2;
constexpr int kFrequencyDaily = 3;
constexpr std::int64_t kTicksPerHour = TimeSpan::kTicksPerSecond * 3600;
constexpr std::int64_t kInstallWindowHours = 24;

struct AdTrackState {
    // Keyed by adjustID. An entry means that the event was marked at some time; its trackToday,
    // that it was marked since the last daily reset.
    std::map<std::string, AdjustEventData, std::less<>> adjustEventDatas;
    /// Only records saved in this process.
    std::map<std::string, AdTrackData, std::less<>> adTrackDatas;
};

AdTrackState& State() {
    return engine::World::Shared<AdTrackState>();
}

std::string AdTrackKey(std::string_view name) {
    // "admob" is stored under "[AD_TRACK_DATA]-[admob]"; another format would lose sight of the
    // records already saved.
    return "[AD_TRACK_DATA]-[" + std::string(name) + "]";
}

bool IsNetwork(std::string_view name) {
    return std::ranges::find(GameTrackData::kAdNetworks, name) != GameTrackData::kAdNetworks.end();
}

void SaveAdjustMarks() {
    DataMgr::SaveObjectData(GameTrackData::kAdjustTrackFlagKey, State().adjustEventDatas);
}

std::int64_t OnTheCalendar(std::int64_t ticks) {
    // A saved value outside the calendar becomes 0, so that a DateTime can be made from it and
    // differences cannot overflow.
    return ticks >= 0 && ticks <= DateTime::kMaxTicks ? ticks : 0;
}

}  // namespace

std::int64_t GameTrackData::LastLaunchDate() {
    if (DataMgr::ContainsKey(kLastLaunchDateKey))
        return OnTheCalendar(DataMgr::GetObjectData<std::int64_t>(kLastLaunchDateKey));
    return FirstLaunchTicks();
}

std::int64_t GameTrackData::FirstLaunchTicks() {
    return OnTheCalendar(FirstLaunchDate.Get());
}

void GameTrackData::SetLastLaunchDate(std::int64_t ticks) {
    DataMgr::SaveObjectData(kLastLaunchDateKey, ticks);
}

void GameTrackData::Initialize() {
    State().adjustEventDatas =
        DataMgr::GetObjectData<std::map<std::string, AdjustEventData, std::less<>>>(kAdjustTrackFlagKey);
}

bool GameTrackData::AdjustTrackAble(std::string_view adjustID, int trackFrequency) {
    if (trackFrequency == kFrequencyEveryTime) return true;
    const auto& marks = State().adjustEventDatas;
    const auto mark = marks.find(adjustID);
    if (mark == marks.end()) return true;
    // After a daily reset a marked event passes again if it is daily, and stays refused if it is
    // sent once.
    return trackFrequency == kFrequencyDaily && !mark->second.trackToday;
}

void GameTrackData::MarkAdjustTrack(std::string_view adjustID) {
    State().adjustEventDatas[std::string(adjustID)].trackToday = true;
    SaveAdjustMarks();
}

bool GameTrackData::InstallWithin24Hours() {
    const std::int64_t first = FirstLaunchTicks();
    const std::int64_t now = analytics::LocalNow().Ticks();
    // False as well at exactly 24 hours, and when the clock stands at or before the first launch.
    return first < now && now - first < kInstallWindowHours * kTicksPerHour;
}

bool GameTrackData::InstallFirstDay() {
    // Compares calendar dates, not hours: installed at 23:50, the first day is over at 00:10,
    // though InstallWithin24Hours still holds.
    return DateTime(FirstLaunchTicks()).Date() == analytics::LocalNow().Date();
}

int GameTrackData::InstallDays() {
    // Counts full days elapsed, so 47 hours after the first launch give 1.
    return static_cast<int>((analytics::LocalNow().Ticks() - FirstLaunchTicks()) / TimeSpan::kTicksPerDay);
}

std::optional<AdTrackEventName> GameTrackData::GetAdTrackEventName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, AdTrackEventName>, 3> kNames{{
        {"all_ad", {"ad_all", "ad_video", "watch_adall_value_daily", "watch_video_value_daily",
                    "watch_adall_value_day", "watch_video_value_day"}},
        {"admob", {"ad_admob", "ad_admob_video", "admob_watch_adall_value_daily", "admob_watch_video_value_daily",
                   "admob_watch_adall_value_day", "admob_watch_video_value_day"}},
        {"facebook", {"ad_fb", "ad_fb_video", "fb_watch_adall_value_daily", "fb_watch_video_value_daily",
                      "fb_watch_adall_value_day", "fb_watch_video_value_day"}},
    }};
    for (const auto& [network, names] : kNames)
        if (network == name) return names;
    return std::nullopt;
}

std::optional<AdTrackData> GameTrackData::GetAdTrackData(std::string_view name) {
    if (!IsNetwork(name)) return std::nullopt;
    const auto& cache = State().adTrackDatas;
    // The copy in memory wins over the store. A record read from the store is not kept here, and
    // changes to the returned copy last only through SaveAdTrackData.
    if (const auto cached = cache.find(name); cached != cache.end()) return cached->second;
    return DataMgr::GetObjectData<AdTrackData>(AdTrackKey(name));
}

void GameTrackData::SaveAdTrackData(std::string_view name, const AdTrackData& data) {
    if (!IsNetwork(name)) return;
    State().adTrackDatas[std::string(name)] = data;
    DataMgr::SaveObjectData(AdTrackKey(name), data);
}

void GameTrackData::ResetDailyDatas() {
    for (const SavedCounter<int>& daily :
         {LaunchTimesDaily, OnlineTimeDaily, LoseLevelTimesDaily, PassLevelTimesDaily, GoldConsumptionSumDaily})
        daily.Set(0);
    // Every network's record, saved in this process or before: a daily count must not outlive its day.
    for (const std::string_view network : kAdNetworks) {
        // Never empty, because the name comes from the same list that IsNetwork checks.
        AdTrackData record = *GetAdTrackData(network);
        record.ShowVideoTimesDaily = 0;
        record.ShowInterstitialTimesDaily = 0;
        SaveAdTrackData(network, record);
    }
    // The entries stay and only the flag falls; erasing them would let the events sent once go out
    // again.
    for (auto& [id, mark] : State().adjustEventDatas) mark.trackToday = false;
    SaveAdjustMarks();
}

std::int64_t GameTrackData::Cents(double dollars) {
    // Rounds rather than cuts: a float price of 4.99 is slightly less than that, and cutting would
    // give 498 cents instead of 499.
    return std::llround(dollars * kTrackCentsPerDollar);
}

void GameTrackData::AddPayment(float price) {
    const std::int64_t cents = Cents(price);
    // Summed in whole cents so that fractions do not pile up: 1000 and 499 cents are saved as
    // 14.99.
    PayAmount.Set(static_cast<double>(PayAmountCents() + cents) / kTrackCentsPerDollar);
    if (cents > Cents(MaxPayAmount.Get())) MaxPayAmount.Set(static_cast<double>(cents) / kTrackCentsPerDollar);
}

}  // namespace app

/*
 * Gathers game counters, item counts and timestamps and turns them into events or user properties.
 * Events go through Tracker::TrackEvent with their details as text, in a fixed order; user
 * properties go to the TrackerTallymark alone, through WithTallymark. The functions keep no state
 * of their own and read the counters of GameTrackData as they stand, so a counter has to be raised
 * before the call that reports it.
 */
#include "app/core/analytics/tracker_extension.h"

#include <cctype>
#include <cstdlib>

#include <fmt/format.h>

#include "app/core/analytics/analytics_links.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker_tallymark.h"
#include "app/core/sdk_utils.h"

namespace app::TrackerExtension {
namespace {

using analytics::ItemCount;
using analytics::ItemKind;

/// The user-property calls go to the data agent's tracker; before the trackers exist there is nobody to tell.
template <class F>
void WithTallymark(Tracker& tracker, F&& call) {
    // The callback runs before this returns, which is what lets the callers capture their locals
    // by reference.
    if (TrackerTallymark* tallymark = tracker.Tallymark()) call(*tallymark);
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    // tolower is undefined for negative values, and a plain char can be negative for bytes beyond
    // ASCII, hence the cast to unsigned char.
    for (char& letter : lowered) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return lowered;
}

}  // namespace

std::string Text(double value) {
    return fmt::format("{}", value);
}

// Kept apart from the double overload because widening comes first there: 4.99f as a double would
// print as 4.989999771118164.
std::string Text(float value) {
    return fmt::format("{}", value);
}

// Goes through the text on purpose. 4.99f becomes "4.99" and then the double nearest to 4.99,
// whereas a plain cast would carry the single-precision error into the sum.
double Decimal(float value) {
    return std::strtod(Text(value).c_str(), nullptr);
}

// A pointer converts to bool implicitly, so a string literal passed to Text would land here and
// give "True". Pass text details as they are.
std::string Text(bool value) {
    return value ? "True" : "False";
}

void TrackUserSource(Tracker& tracker) {
    const std::string network = SdkUtils::GetPlayerSourceNetwork();
    const std::string campaign = SdkUtils::GetPlayerSourceCampaign();
    if (network.empty() && campaign.empty()) return;
    json::Json properties = json::Json::object();
    // Each property is added only when known, so an unknown one is left out of the set-once call
    // and not sent as empty text.
    if (!network.empty()) properties["network"] = network;
    if (!campaign.empty()) properties["campaign"] = campaign;
    WithTallymark(tracker, [&](TrackerTallymark& tallymark) { tallymark.TrackUserSetOnce(properties); });
}

// Wins and losses both count as finished levels: 3 passed and 2 lost today send "5". The second
// event carries the totals that are not daily, and only while the install is within its first 24
// hours.
void TrackFinishLevelEvent(Tracker& tracker) {
    tracker.TrackEvent("lv_finish_value_daily",
                       {Text(GameTrackData::PassLevelTimesDaily.Get() + GameTrackData::LoseLevelTimesDaily.Get())});
    if (GameTrackData::InstallWithin24Hours())
        tracker.TrackEvent("lv_finish_value_day",
                           {Text(GameTrackData::PassLevelTimes.Get() + GameTrackData::LoseLevelTimes.Get())});
}

void TrackUserPay(Tracker& tracker, double revenue) {
    // The time is read once, so on a first payment first_pay_time and last_pay_time are equal.
    const std::int64_t now = analytics::TimeStamp();
    WithTallymark(tracker, [&](TrackerTallymark& tallymark) {
        tallymark.TrackUserSet({{"last_pay_time", now}});
        tallymark.TrackUserSetOnce({{"first_pay_time", now}});
        tallymark.TrackUserAdd({{"total_revenue", revenue}, {"total_true_revenue", revenue}});
    });
}

void TrackShowAdvertising(Tracker& tracker, const AdSdkData& adData) {
    tracker.TrackEvent("ecpm_cumulative_value", {Text(GameTrackData::WatchAdvertisingValueSum.Get())});
    TrackShowAdvertising(tracker, GameTrackData::kAllAds);
    // The name is lowered because it serves as the lookup key for both the counts and the event
    // names of the network.
    TrackShowAdvertising(tracker, Lowered(adData.name));
}

void TrackShowAdvertising(Tracker& tracker, std::string_view network) {
    const std::optional<AdTrackData> record = GameTrackData::GetAdTrackData(network);
    const std::optional<AdTrackEventName> names = GameTrackData::GetAdTrackEventName(network);
    // A network needs both its counts and its event names; if either is absent, nothing is sent
    // for it.
    if (!record || !names) return;
    const int v = record->ShowVideoTimes;
    const int i = record->ShowInterstitialTimes;
    const int vd = record->ShowVideoTimesDaily;
    const int id = record->ShowInterstitialTimesDaily;
    tracker.TrackEvent(names->ShowAdvertising, {Text(v + i)});
    tracker.TrackEvent(names->ShowVideo, {Text(v)});
    tracker.TrackEvent(names->ShowAdvertisingDaily, {Text(id + vd)});
    tracker.TrackEvent(names->ShowVideoDaily, {Text(vd)});
    // These events repeat the overall counts v and i, not the daily ones. With v = 3 and i = 2
    // they send "5" and "3".
    if (GameTrackData::InstallWithin24Hours()) {
        tracker.TrackEvent(names->ShowAdvertising24Hours, {Text(i + v)});
        tracker.TrackEvent(names->ShowVideo24Hours, {Text(v)});
    }
}

void TrackUserResources(Tracker& tracker) {
    json::Json properties = {
        {"current_coin", ItemCount(ItemKind::CION)},
        {"current_energy", ItemCount(ItemKind::LIFE)},
        {"current_dungeon", analytics::HighestLevel()},
        {"current_prop_hammer", ItemCount(ItemKind::HAMMER)},
        {"current_prop_random", ItemCount(ItemKind::DICE)},
        {"current_prop_cross", ItemCount(ItemKind::HORIZ)},
        {"current_prop_vertical", ItemCount(ItemKind::VERT)},
        {"current_prop_bomb", ItemCount(ItemKind::BOMB)},
        {"current_prop_line", ItemCount(ItemKind::PLANES)},
        {"current_prop_same", ItemCount(ItemKind::CUBE)},
    };
    WithTallymark(tracker, [&](TrackerTallymark& tallymark) { tallymark.TrackUserSet(properties); });
}

void TrackAdShowButton(Tracker& tracker, std::string_view page) {
    const std::string placement(page);
    // The details differ by event. This one follows the order of its entry in TallymarkEventTable,
    // dungeon_id and then view_reason; the other two names have no entry there, so
    // TrackerTallymark ignores them.
    tracker.TrackEvent("ad_show_button", {Text(analytics::HighestLevel()), placement});
    tracker.TrackEvent("ad_show_button_user", {placement});
    tracker.TrackEvent("ad_show_button_adjust", {placement});
}

void TrackAdClickButton(Tracker& tracker, std::string_view page) {
    const std::string placement(page);
    tracker.TrackEvent("ad_click_button", {Text(analytics::HighestLevel()), placement});
    tracker.TrackEvent("ad_click_button_adjust", {placement});
    tracker.TrackEvent("ad_click_button_user", {placement});
}

void TrackJoinTeam(Tracker& tracker, std::string_view teamId) {
    WithTallymark(tracker,
                  [&](TrackerTallymark& tallymark) { tallymark.TrackUserSetOnce({{"u_server_club_id", teamId}}); });
}

// Nothing here tells a first login from a later one. Each call sends the role and the first times
// again, and leaves it to the agent's set-once call to keep the earliest.
void TrackUserLogin(Tracker& tracker, std::string_view userId) {
    const std::int64_t now = analytics::TimeStamp();
    WithTallymark(tracker, [&](TrackerTallymark& tallymark) {
        tallymark.TrackUserSet({{"last_login_time", now}});
        tallymark.TrackUserSetOnce({{"role_id", userId}, {"register_time", now}, {"first_login_time", now}});
        tallymark.TrackUserAdd({{"total_login", 1}});
    });
}

void TrackUserCategory(Tracker& tracker, std::string_view category) {
    WithTallymark(tracker,
                  [&](TrackerTallymark& tallymark) { tallymark.TrackUserSetOnce({{"user_category", category}}); });
}

}  // namespace app::TrackerExtension

#pragma once

#include <string>
#include <string_view>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/tracker.h"

/// The recurring events and user-property updates that several parts of the game send.
namespace app::TrackerExtension {

/// Set once: the install's attribution network and campaign, each when known.
void TrackUserSource(Tracker& tracker);
void TrackFinishLevelEvent(Tracker& tracker);
void TrackUserPay(Tracker& tracker, double revenue);
/// "ecpm_cumulative_value", then the impression counts of all networks and of the impression's own.
void TrackShowAdvertising(Tracker& tracker, const AdSdkData& adData);
/// The impression events of one network.
void TrackShowAdvertising(Tracker& tracker, std::string_view network);
void TrackUserResources(Tracker& tracker);
void TrackAdShowButton(Tracker& tracker, std::string_view page);
void TrackAdClickButton(Tracker& tracker, std::string_view page);
void TrackJoinTeam(Tracker& tracker, std::string_view teamId);
void TrackUserLogin(Tracker& tracker, std::string_view userId);
void TrackUserCategory(Tracker& tracker, std::string_view category);

/// Invariant text of a number, as every event detail writes it.
std::string Text(double value);
/// A single-precision value as its shortest text: a price of 4.99 writes "4.99".
std::string Text(float value);
/// A single-precision price as the decimal that its text shows, for sums of money kept in JSON.
double Decimal(float value);
std::string Text(bool value);
inline std::string Text(int value) { return std::to_string(value); }
inline std::string Text(std::int64_t value) { return std::to_string(value); }

}  // namespace app::TrackerExtension

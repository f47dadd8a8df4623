#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The desktop's stand-ins for the phone's native plug-ins. Each registers its class on the engine's bridge
/// (engine/host/native.h) and answers the game as the plug-in would, by the same method names and text forms. The
/// trackers write one JSON line per event to a file of their own in the data folder, on a thread of their own.
namespace platform {

/// The plug-in classes as the game addresses them.
namespace classes {
inline constexpr std::string_view Utility = "UtilityPlugin";
inline constexpr std::string_view DeviceTime = "DeviceTimePlugin";
inline constexpr std::string_view Activity = "GameActivity";
inline constexpr std::string_view Vibration = "VibrationPlugin";
inline constexpr std::string_view Attribution = "AttributionAgent";
inline constexpr std::string_view DataAgent = "DataAgent";
inline constexpr std::string_view Analytics = "AnalyticsClient";
/// Only for tests and the driver: "flush" waits until every tracker line is on disk.
inline constexpr std::string_view Script = "DesktopScript";
}  // namespace classes

/// The files that the trackers write in the data folder.
namespace files {
inline constexpr std::string_view Attribution = "attribution_events.jsonl";
inline constexpr std::string_view DataAgent = "data_agent_events.jsonl";
inline constexpr std::string_view Analytics = "analytics_events.jsonl";
/// What the utility plug-in keeps: the device id, a country set by hand, the consent answer.
inline constexpr std::string_view Utility = "utility_plugin.json";
/// Online parameters, a JSON object of texts, written by hand or by a test.
inline constexpr std::string_view OnlineParameters = "online_parameters.json";
}  // namespace files

/// The scene object that receives the utility plug-in's callbacks ("OnInitializedEvent", "OnBackButtonClickCallBack").
inline constexpr std::string_view UtilityReceiver = "SdkUtils";

struct DesktopOptions {
    std::filesystem::path dataFolder;
    std::string appVersion = "1.0.0";
    /// A locale such as "de_DE.UTF-8"; the environment's when empty.
    std::string locale;
};

/// Registers every stand-in for the current world and adds the node that turns Escape into the back key. Call it
/// once per world, before the game first calls a plug-in.
void InstallDesktopPlugins(const DesktopOptions& options);

/// The country of a locale text ("pt_BR.UTF-8" gives "BR"); "US" when it names none.
std::string CountryOfLocale(std::string_view locale);

}  // namespace platform

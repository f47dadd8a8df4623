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
/// The store's purchase agent: "Setup", "buyProduct", "subProduct". Its answers go to the object "InAppPurchase".
inline constexpr std::string_view Store = "StoreAgent";
/// The advert mediation agent: readiness and showing of rewarded videos and interstitials. Its events go to "AdSdk".
inline constexpr std::string_view Advert = "AdvertAgent";
/// The social network's sign-in: "isLogin", "login", "logout", "getProfileJson", "fetchFriendsData". Its answers go to
/// the object "FacebookLogin".
inline constexpr std::string_view Social = "FacebookSignIn";
/// For tests, the driver and a game that must end at once: "flush" waits until every tracker line is on disk.
inline constexpr std::string_view Script = "DesktopScript";
}  // namespace classes

/// The files that the trackers write in the data folder.
namespace files {
inline constexpr std::string_view Attribution = "attribution_events.jsonl";
inline constexpr std::string_view DataAgent = "data_agent_events.jsonl";
inline constexpr std::string_view Analytics = "analytics_events.jsonl";
/// Every order the test store took or refused, and every advert shown, one line each.
inline constexpr std::string_view StoreOrders = "store_orders.jsonl";
inline constexpr std::string_view Adverts = "adverts.jsonl";
/// The profile signed in on this device, and each sign-in and sign-out.
inline constexpr std::string_view SocialSession = "social_session.json";
inline constexpr std::string_view SocialEvents = "social_events.jsonl";
/// In the social folder: every profile of this machine's social network.
inline constexpr std::string_view SocialAccounts = "social_accounts.json";
/// What the utility plug-in keeps: the device id, a country set by hand, the consent answer.
inline constexpr std::string_view Utility = "utility_plugin.json";
/// Online parameters, a JSON object of texts, written by hand or by a test.
inline constexpr std::string_view OnlineParameters = "online_parameters.json";
}  // namespace files

/// The scene object that receives the utility plug-in's callbacks ("OnInitializedEvent", "OnBackButtonClickCallBack").
inline constexpr std::string_view UtilityReceiver = "SdkUtils";
inline constexpr std::string_view StoreReceiver = "InAppPurchase";
inline constexpr std::string_view AdvertReceiver = "AdSdk";
inline constexpr std::string_view SocialReceiver = "FacebookLogin";
/// The crash reporter, which hears the analytics client's answer to its dependency check ("OnDependencyStatus").
inline constexpr std::string_view CrashReceiver = "CrashReportStartup";

struct DesktopOptions {
    std::filesystem::path dataFolder;
    std::string appVersion = "1.0.0";
    /// Where this machine's social network keeps its profiles, shared by the games of several data folders; beside the
    /// data folder when empty.
    std::filesystem::path socialFolder = {};
    /// A locale such as "de_DE.UTF-8"; the environment's when empty.
    std::string locale;
};

/// Registers every stand-in for the current world and adds the node that turns Escape into the back key. Call it
/// once per world, before the game first calls a plug-in.
void InstallDesktopPlugins(const DesktopOptions& options);

/// The store agent, which sells through a "test store" sheet over the game: the product, its price, Buy and Cancel.
/// A script (`DesktopScript.store approve|cancel|fail|sheet`) answers the sheet, or every purchase to come, instead.
void InstallStoreAgent();
/// The advert agent, which plays a full-screen advert with a countdown and a close button. A script
/// (`DesktopScript.advert watch|close|none|play`) watches or closes it, or takes every advert away.
void InstallAdvertAgent();

/// The social network's sign-in: a sheet of this machine's profiles, or a new one by name. Friends are the other
/// profiles and the backend's first bots. A script (`DesktopScript.social NAME|cancel|error|sheet`) answers instead.
void InstallSocialSignIn(const std::filesystem::path& dataFolder, const std::filesystem::path& socialFolder);

/// The country of a locale text ("pt_BR.UTF-8" gives "BR"); "US" when it names none.
std::string CountryOfLocale(std::string_view locale);

}  // namespace platform

// What the boot calls by name of the analytics, the sound and the resources, and of the native splash screen.

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/startup_analytics.h"
#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/resources_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/host/native.h"
#include "engine/scene/world.h"

namespace app {
namespace {

/// The application version that the player started the day with.
constexpr std::string_view kEnterVersionKey = "Data_Enter_Version";

[[maybe_unused]] const bool kAnalyticsSteps =
    ServiceCatalogue::AddOperation("StartGame.InitTrack", [] { StartupAnalytics::Current().InitTrack(); }) &&
    ServiceCatalogue::AddOperation("StartGame.InitTrackAddMsgListener",
                                   [] { StartupAnalytics::Current().InitTrackAddMsgListener(); }) &&
    ServiceCatalogue::AddOperation("StartGame.InitTrack2", [] { StartupAnalytics::Current().InitTrack2(); }) &&
    ServiceCatalogue::AddOperation("StartGame.StartOnlineMinutes",
                                   [] { StartupAnalytics::Current().StartOnlineMinutes(); }) &&
    // The first start of a calendar day notes the version that the player came in with, and how long it took.
    ServiceCatalogue::AddOperation("StartGame.SaveEnterVersionOnFirstLaunchOfDay", [] {
        if (GameTrackData::LaunchTimesDaily.Get() != 1) return;
        DataMgr::SaveObjectData(kEnterVersionKey, Settings().version);
        Tracker::This().TrackEvent("2_loadingtime_more_act", {TrackerExtension::Text(engine::Time::RealNow())});
    });

[[maybe_unused]] const bool kMediaSteps =
    ServiceCatalogue::AddOperation("SoundMgr.Create",
                                   [] {
                                       SoundMgr::GetInstance();
                                       // The forms' button and popup sounds are the sound manager's to play.
                                       ui_links::SetUISoundListener([](std::string_view name) {
                                           SoundMgr::GetInstance()->PlayAudioEffect(std::string(name));
                                       });
                                   }) &&
    ServiceCatalogue::AddOperation("ResourcesMgr.Create", [] { ResourcesMgr::GetInstance(); }) &&
    ServiceCatalogue::AddOperation("ResourcesMgr.Clear", [] { ResourcesMgr::GetInstance()->ClearAll(); }) &&
    ServiceCatalogue::AddOperation("Native.closeSplashView",
                                   [] { engine::Native::Call("GameActivity", "closeSplashView"); });

}  // namespace

APP_SERVICE(ABCDTagServices);

}  // namespace app

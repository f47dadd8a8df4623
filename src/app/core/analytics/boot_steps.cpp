// What the boot calls by name of the analytics, the sound and the resources, and of the native splash screen.

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/startup_analytics.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/resources_mgr.h"
#include "app/core/sound_mgr.h"
#include "app/ui/peer_links.h"
#include "engine/host/native.h"

namespace app {
namespace {

[[maybe_unused]] const bool kAnalyticsSteps =
    ServiceCatalogue::AddOperation("StartGame.InitTrack", [] { StartupAnalytics::Current().InitTrack(); }) &&
    ServiceCatalogue::AddOperation("StartGame.InitTrackAddMsgListener",
                                   [] { StartupAnalytics::Current().InitTrackAddMsgListener(); }) &&
    ServiceCatalogue::AddOperation("StartGame.InitTrack2", [] { StartupAnalytics::Current().InitTrack2(); }) &&
    ServiceCatalogue::AddOperation("StartGame.StartOnlineMinutes",
                                   [] { StartupAnalytics::Current().StartOnlineMinutes(); });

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

#pragma once

#include <string>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/tracker.h"
#include "app/core/message_center.h"

namespace app {

/// The analytics that the boot wires once at start-up: launches and days, online minutes, and the listeners on
/// inventory changes, home-page swipes, level ends, purchases and adverts, which keep the counters of `GameTrackData`
/// and send their events.
class StartupAnalytics {
public:
    static constexpr const char* kInventoryMessage = "MESSAGE_UPDATE_DATA_PROP";
    static constexpr const char* kHomePageMessage = "Update_Main_End_Drag_Item";
    static constexpr const char* kLevelEndMessage = "MESSAGE_FINISH_ELIMINATE_GAME";
    static constexpr int kOnlineMinuteSeconds = 60;

    static StartupAnalytics& Current();

    /// First in the start-up: the counters, the trackers, the launch, the online minutes, the install's source.
    void InitTrack();
    void AddAppLaunchTimes();
    /// The three bus listeners, each once however often this runs: the boot calls it, and the soft restart again
    /// after clearing the bus. The home page starts again from none.
    void InitTrackAddMsgListener();
    /// The purchase and advert hooks, once per process.
    void InitTrack2();
    /// Counts a lost level and sends "dungeon_fail".
    void LoseGame(bool isUtterFailed);
    /// The minute counter; the soft restart, which clears every timer, starts it again.
    void StartOnlineMinutes();

private:
    void OnInventoryChanged(const Payload& payload);
    void OnHomePageShown(const Payload& payload);
    void OnLevelFinished(const Payload& payload);
    void OnOnlineMinute();

    void OnBeforePurchaseCompleted(const std::string& error, const PurchaseDetail& detail);
    void OnPurchaseCompleted(const std::string& error, const PurchaseDetail& detail);
    void OnVerifyPurchaseCompleted(const std::string& error, const PurchaseDetail& detail);
    void OnPurchaseCanceled();
    void OnAdShow(const AdSdkData& adData);
    void OnAdClosed(const AdSdkData& adData);
    void OnAdClicked(const AdSdkData& adData);
    void TrackOrderFail(const ProductDetail& product, const std::string& error);

    int homePage = -1;
    bool shopStayRunning = false;
    bool storeHooked = false;
};

}  // namespace app

#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/core/analytics/analytics_hooks.h"
#include "engine/scene/component.h"
#include "engine/scene/signal.h"

namespace meta::monetisation {

using app::AdSdkData;

/// The advert agent's event codes.
enum class AdSdkEventType : int {
    ON_AD_LOAD_SUCCEEDED = 1,
    ON_AD_NO_FOUND = 2,
    ON_AD_ERROR = 3,
    ON_AD_CLICKED = 4,
    ON_VIDEO_REWARDED = 5,
    ON_AD_CLOSED = 6,
    ON_AD_SHOW = 7,
};

using AdSdkEvent = engine::Signal<AdSdkData>;

/// An advert SDK as the game asks it: is an advert of a kind ready, and show one.
class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    virtual bool HasVideo(const std::string& page) = 0;
    virtual void ShowVideo(const std::string& page) = 0;
    virtual bool HasInterstitial(const std::string& page) = 0;
    virtual void ShowInterstitial(const std::string& page) = 0;
};

/// Where the agent's parsed callbacks go.
class IAdSdkListener {
public:
    virtual ~IAdSdkListener() = default;
    virtual void OnSdkInitSuccess() = 0;
    virtual void OnAdEvent(const AdSdkData* adData) = 0;
};

/// Asks the phone's advert mediation agent; it serves whatever it has loaded, whatever the placement.
class AndroidMAXAdSdk final : public IAdSdk {
public:
    static constexpr std::string_view kAgentClass = "AdvertAgent";

    AndroidMAXAdSdk();
    bool HasVideo(const std::string& page) override;
    void ShowVideo(const std::string& page) override;
    bool HasInterstitial(const std::string& page) override;
    void ShowInterstitial(const std::string& page) override;
    /// Opens the agent's own diagnostics screen, for the tester panel.
    static void showMediationDebugger();
};

/// The advert bridge's component on the scene object "AdSdk": asks the SDK and raises the agent's events.
class AdSdk : public engine::Component, public IAdSdkListener {
public:
    static constexpr std::string_view kObjectName = "AdSdk";

    void SetAdSdk(std::unique_ptr<IAdSdk> adSdk) { _adSdk = std::move(adSdk); }
    void Initialize();
    bool HasVideo(const std::string& page);
    void ShowVideo(const std::string& page);
    bool HasInterstitial(const std::string& page);
    void ShowInterstitial(const std::string& page);

    void OnSdkInitSuccess() override;
    void OnAdEvent(const AdSdkData* adData) override;

    AdSdkEvent& OnAdClicked() { return onAdClicked; }
    AdSdkEvent& OnVideoRewarded() { return onVideoRewarded; }
    AdSdkEvent& OnAdClosed() { return onAdClosed; }
    AdSdkEvent& OnAdShow() { return onAdShow; }
    AdSdkEvent& OnAdLoadSucceeded() { return onAdLoadSucceeded; }

    /// The placement of the latest show call of either kind; the agent's events arrive without one.
    static std::string& GlobalPage();

private:
    std::unique_ptr<IAdSdk> _adSdk;
    AdSdkEvent onAdClicked, onVideoRewarded, onAdClosed, onAdShow, onAdLoadSucceeded;
};

/// Hears the agent's calls by name on the object "AdSdk" and hands the parsed events on.
class AdSdkListener : public engine::Component {
public:
    void OnAdEvent(std::string jsonString);
    void OnSdkInitSuccess(std::string jsonString);

    void Methods(auto& method) {
        method("OnAdEvent", &AdSdkListener::OnAdEvent);
        method("OnSdkInitSuccess", &AdSdkListener::OnSdkInitSuccess);
    }

    IAdSdkListener* SdkListener = nullptr;
};

/// The one entry to adverts for the rest of the game.
struct Advertising {
    /// Makes the bridge's object once.
    static void Initialize();
    static bool IsInitialize();
    static bool HasVideo(const std::string& page);
    static void ShowVideo(const std::string& page);
    static bool HasInterstitial(const std::string& page);
    static void ShowInterstitial(const std::string& page);
    /// The bridge's component; null before `Initialize`.
    static engine::Ref<AdSdk> Sdk();

    static AdSdkEvent& OnAdClicked() { return Sdk()->OnAdClicked(); }
    static AdSdkEvent& OnVideoRewarded() { return Sdk()->OnVideoRewarded(); }
    static AdSdkEvent& OnAdClosed() { return Sdk()->OnAdClosed(); }
    static AdSdkEvent& OnAdShow() { return Sdk()->OnAdShow(); }
    static AdSdkEvent& OnAdLoadSucceeded() { return Sdk()->OnAdLoadSucceeded(); }
};

}  // namespace meta::monetisation

/*
 * Carries advert requests from the game to the phone's agent and the agent's callbacks back to the
 * game. A request goes from `Advertising` through the `AdSdk` component to the SDK object, which
 * calls the agent natively. A callback reaches `AdSdkListener` as JSON text, is parsed there, and
 * is raised by `AdSdk` as a signal. Both directions share one slot holding the bridge, the
 * initialised flag and the page of the latest show call. `Advertising::Initialize` has to run
 * first: before it, queries answer false and show calls just log.
 */
#include "meta/monetisation/advertising.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "app/core/json_record.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace meta::monetisation {

namespace {

constexpr std::string_view kNativeTrue = "True";
constexpr std::string_view kNotInitialised = "Advertising模块未初始化，请先调用初始化函数";

// Lives in the world's shared storage, so the static entry points and the component reach the same
// bridge and page without passing them around.
struct AdvertBridgeSlot {
    engine::Ref<AdSdk> live;
    bool isInitialize = false;
    std::string globalPage;
};

AdvertBridgeSlot& AdvertBridge() {
    return engine::World::Shared<AdvertBridgeSlot>();
}

bool AskAgent(std::string_view method) {
    // No answer counts as not ready, and the comparison is exact: "true" in lower case would also
    // read as false.
    return engine::Native::Call(AndroidMAXAdSdk::kAgentClass, method).value_or("") == kNativeTrue;
}

void TellAgent(std::string_view method) {
    engine::Native::Call(AndroidMAXAdSdk::kAgentClass, method);
}

std::string AdvertText(const AdSdkData& adData) {
    return app::json::Write(adData).dump();
}

// Empty text counts as blank. The characters are taken as unsigned because `std::isspace` is
// undefined for negative values, which the bytes of non-ASCII text can be.
bool IsBlank(std::string_view text) {
    return std::ranges::all_of(text, [](unsigned char c) { return std::isspace(c) != 0; });
}

/// A bridge call before `Initialize` is refused with a log line.
engine::Ref<AdSdk> InitialisedBridge() {
    AdvertBridgeSlot& bridge = AdvertBridge();
    if (!bridge.isInitialize || !bridge.live) {
        engine::Log::Warning("{}", kNotInitialised);
        // Null is what makes the queries below answer false and the show calls do nothing.
        return nullptr;
    }
    return bridge.live;
}

}  // namespace

AndroidMAXAdSdk::AndroidMAXAdSdk() = default;

bool AndroidMAXAdSdk::HasVideo(const std::string&) {
    return AskAgent("IsRewardedAdReady");
}

void AndroidMAXAdSdk::ShowVideo(const std::string&) {
    TellAgent("ShowRewardedAd");
}

bool AndroidMAXAdSdk::HasInterstitial(const std::string&) {
    return AskAgent("IsInterstitialAdReady");
}

void AndroidMAXAdSdk::ShowInterstitial(const std::string&) {
    TellAgent("ShowInterstitialAd");
}

void AndroidMAXAdSdk::showMediationDebugger() {
    TellAgent("showMediationDebugger");
}

std::string& AdSdk::GlobalPage() {
    return AdvertBridge().globalPage;
}

void AdSdk::Initialize() {
    // The bridge's object lives as long as the world; the listener shares it, so that the agent finds both by name.
    AdSdkListener& listener = *OwnNode().AddComponent<AdSdkListener>();
    // A plain pointer that owns nothing; it relies on both components sharing one node. Until it
    // is set, the listener drops what it hears.
    listener.SdkListener = this;
}

bool AdSdk::HasVideo(const std::string& page) {
    return _adSdk && _adSdk->HasVideo(page);
}

void AdSdk::ShowVideo(const std::string& page) {
    // Noted before the SDK is asked, so that an event raised during the show call already finds
    // its page.
    GlobalPage() = page;
    if (_adSdk) _adSdk->ShowVideo(page);
}

bool AdSdk::HasInterstitial(const std::string& page) {
    return _adSdk && _adSdk->HasInterstitial(page);
}

void AdSdk::ShowInterstitial(const std::string& page) {
    GlobalPage() = page;
    if (_adSdk) _adSdk->ShowInterstitial(page);
}

void AdSdk::OnSdkInitSuccess() {
    engine::Log::Info("广告SDK初始化成功");
}

void AdSdk::OnAdEvent(const AdSdkData* received) {
    if (!received) {
        engine::Log::Warning("广告事件回调AdData为null");
        return;
    }
    // Copied because the caller's data is const and the page may have to be filled in below.
    AdSdkData adData = *received;
    // Only the two kinds that have show calls take the noted page; an event of another kind keeps
    // its empty one. A load event takes it too, so its page is that of the latest show call.
    if (adData.page.empty() && (adData.IsVideo() || adData.IsInterstitial())) {
        adData.page = GlobalPage();
        engine::Log::Info("sdk返回page为空字符，现在启用GlobalPage:{}", adData.page);
    }
    // Clicks, closings and showings go to the bridge's own listeners first and then to analytics;
    // loads and rewards go to the bridge's listeners alone.
    app::StoreAndAdvertEvents& analytics = app::StoreAndAdvertEvents::Current();
    switch (static_cast<AdSdkEventType>(adData.eventType)) {
        case AdSdkEventType::ON_AD_LOAD_SUCCEEDED:
            engine::Log::Info("OnAdLoadSucceeded {}", AdvertText(adData));
            onAdLoadSucceeded.Emit(adData);
            break;
        case AdSdkEventType::ON_AD_CLICKED:
            engine::Log::Info("OnAdClicked {}", AdvertText(adData));
            onAdClicked.Emit(adData);
            analytics.adClicked.Emit(adData);
            break;
        case AdSdkEventType::ON_VIDEO_REWARDED:
            engine::Log::Info("OnVideoRewarded {}", AdvertText(adData));
            onVideoRewarded.Emit(adData);
            break;
        case AdSdkEventType::ON_AD_CLOSED:
            engine::Log::Info("OnAdClosed {}", AdvertText(adData));
            onAdClosed.Emit(adData);
            analytics.adClosed.Emit(adData);
            break;
        case AdSdkEventType::ON_AD_SHOW:
            engine::Log::Info("OnAdShow {}", AdvertText(adData));
            onAdShow.Emit(adData);
            analytics.adShown.Emit(adData);
            break;
        default:
            // No advert found, an error, or a code the game does not know: nothing to tell.
            break;
    }
}

ENGINE_COMPONENT(AdSdk);

// Blank text is dropped silently, and text that fails to parse is logged and dropped, so no parse
// exception gets back to whoever made the call by name.
void AdSdkListener::OnAdEvent(std::string jsonString) {
    if (IsBlank(jsonString)) return;
    AdSdkData adData;
    try {
        app::json::Read(app::json::ParseText(jsonString), adData);
    } catch (const std::exception& failure) {
        engine::Log::Error("json转换AdData失败，{}", failure.what());
        return;
    }
    engine::Log::Info("onAdEvent【{}】【{}】【{}】", adData.page, adData.type, adData.eventType);
    // The data is a local of this call, so a listener that needs it later must copy it, as
    // `AdSdk::OnAdEvent` does.
    if (SdkListener) SdkListener->OnAdEvent(&adData);
}

// The text is part of the signature that is called by name; its content is ignored.
void AdSdkListener::OnSdkInitSuccess(std::string) {
    if (SdkListener) SdkListener->OnSdkInitSuccess();
}

ENGINE_COMPONENT(AdSdkListener);

// A repeated call finds the bridge alive and makes no second object. The SDK is set before the
// listener is added, so a handler of the very first event can already ask for adverts.
void Advertising::Initialize() {
    AdvertBridgeSlot& bridge = AdvertBridge();
    if (!bridge.live) {
        bridge.live = engine::Node::Create(std::string(AdSdk::kObjectName))->AddComponent<AdSdk>();
        bridge.live->SetAdSdk(std::make_unique<AndroidMAXAdSdk>());
        bridge.live->Initialize();
    }
    bridge.isInitialize = true;
}

bool Advertising::IsInitialize() {
    return AdvertBridge().isInitialize;
}

// Skips the check in `InitialisedBridge`. The signal accessors of `Advertising` dereference this
// answer directly, so they may be used only after `Initialize`.
engine::Ref<AdSdk> Advertising::Sdk() {
    return AdvertBridge().live;
}

bool Advertising::HasVideo(const std::string& page) {
    const engine::Ref<AdSdk> sdk = InitialisedBridge();
    return sdk && sdk->HasVideo(page);
}

// Does not ask whether a video is ready; that is left to the caller, through `HasVideo`.
void Advertising::ShowVideo(const std::string& page) {
    if (const engine::Ref<AdSdk> sdk = InitialisedBridge()) sdk->ShowVideo(page);
}

bool Advertising::HasInterstitial(const std::string& page) {
    const engine::Ref<AdSdk> sdk = InitialisedBridge();
    return sdk && sdk->HasInterstitial(page);
}

void Advertising::ShowInterstitial(const std::string& page) {
    if (const engine::Ref<AdSdk> sdk = InitialisedBridge()) sdk->ShowInterstitial(page);
}

}  // namespace meta::monetisation

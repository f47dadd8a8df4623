#pragma once

#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/signal.h"

namespace app {

/// The bridge to the native utility plug-in: the device's advertising id, its country, the consent rules, the store's
/// review, and where the install came from. The plug-in calls back by name on the scene object that holds this
/// component ("SdkUtils"): once when it has started, and at each press of the back key.
class SdkUtils : public engine::Component {
public:
    static constexpr std::string_view kPluginClass = "UtilityPlugin";
    static constexpr std::string_view kObjectName = "SdkUtils";

    /// The live instance; the first one made keeps the place.
    static engine::Ref<SdkUtils> This();
    /// Makes the scene object and the component, when there is none yet.
    static engine::Ref<SdkUtils> Create();

    static std::string GetDeviceUniqueID();
    static std::string GetGeo();
    static bool IsEu();
    static void SetPolicyResult(bool result);
    static void OpenInAppReview();
    static std::string GetPlayerSourceNetwork();
    static std::string GetPlayerSourceCampaign();

    // The plug-in's callbacks.
    void OnInitializedEvent();
    void OnBackButtonClickCallBack();

    void Methods(auto& method) {
        method("OnInitializedEvent", &SdkUtils::OnInitializedEvent);
        method("OnBackButtonClickCallBack", &SdkUtils::OnBackButtonClickCallBack);
    }

    engine::Signal<>& OnInitialized() { return onInitialized; }
    engine::Signal<> OnBackButtonClick;
    bool IsInitialized = false;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    engine::Signal<> onInitialized;
};

/// The player's answer to the consent form, kept in the save store and reported to the plug-in.
struct PrivacyPolicy {
    enum class State { UnDefine, Agree, DisAgree };

    static constexpr const char* kSaveKey = "PRIVACY_POLICY_STATE";
    static constexpr std::string_view TermsOfServiceUrl = "https://zodoz-ivid.example/terms";
    static constexpr std::string_view PrivacyPolicyUrl = "https://zodoz-ivid.example/privacy";

    static int PrivacyPolicyState();
    static void SetPrivacyPolicyState(int state);
    static void Agree();
    static bool IsEu() { return SdkUtils::IsEu(); }
};

}  // namespace app

/*
 * Passes static calls by method name to the native plug-in and turns its text answers into strings
 * or flags. The static calls need no live component; the component exists to receive the plug-in's
 * callbacks, which it raises again as signals. One instance per world is kept in a shared slot.
 * The consent answer goes to the save store, and agreeing also reports it to the plug-in.
 */
#include "app/core/sdk_utils.h"

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {
namespace {

constexpr std::string_view kTrue = "True";

struct SdkUtilsSlot {
    engine::Ref<SdkUtils> live;
};

// A call that yields no value comes back as an empty string, so callers cannot tell it from an
// empty answer; IsEu then reads it as false.
std::string CallUtility(std::string_view method, const engine::Native::Arguments& arguments = {}) {
    return engine::Native::Call(SdkUtils::kPluginClass, method, arguments).value_or("");
}

}  // namespace

engine::Ref<SdkUtils> SdkUtils::This() {
    return engine::World::Shared<SdkUtilsSlot>().live;
}

engine::Ref<SdkUtils> SdkUtils::Create() {
    if (const engine::Ref<SdkUtils> live = This()) return live;
    return engine::Node::Create(std::string(kObjectName))->AddComponent<SdkUtils>();
}

void SdkUtils::OnCreate() {
    engine::Ref<SdkUtils>& live = engine::World::Shared<SdkUtilsSlot>().live;
    if (!live) live = this;
}

void SdkUtils::OnDestroy() {
    engine::Ref<SdkUtils>& live = engine::World::Shared<SdkUtilsSlot>().live;
    // Only the holder empties the slot, so destroying a second instance leaves the first
    // reachable.
    if (live == this) live = nullptr;
}

std::string SdkUtils::GetDeviceUniqueID() {
    return CallUtility("getGAID");
}

std::string SdkUtils::GetGeo() {
    return CallUtility("getGeo");
}

bool SdkUtils::IsEu() {
    return CallUtility("isEu") == kTrue;
}

void SdkUtils::SetPolicyResult(bool result) {
    CallUtility("setPolicyResult", {result ? "True" : "False"});
}

void SdkUtils::OpenInAppReview() {
    CallUtility("rateUs");
}

std::string SdkUtils::GetPlayerSourceNetwork() {
    return CallUtility("getPlayerSourceNetwork");
}

std::string SdkUtils::GetPlayerSourceCampaign() {
    return CallUtility("getPlayerSourceCampaign");
}

void SdkUtils::OnInitializedEvent() {
    engine::Log::Info("SdkUtils初始化成功回调");
    // Set before the signal, so that a listener that checks the flag already sees true.
    IsInitialized = true;
    onInitialized.Emit();
}

void SdkUtils::OnBackButtonClickCallBack() {
    engine::Log::Info("back按钮点击回调");
    OnBackButtonClick.Emit();
}

ENGINE_COMPONENT(SdkUtils);

// The rating form asks for the store's review through here.
APP_BOOT_STEP("SdkUtils.OpenInAppReview", [] { SdkUtils::OpenInAppReview(); });

int PrivacyPolicy::PrivacyPolicyState() {
    return DataMgr::GetObjectData<int>(kSaveKey);
}

void PrivacyPolicy::SetPrivacyPolicyState(int state) {
    DataMgr::SaveObjectData(kSaveKey, state);
}

void PrivacyPolicy::Agree() {
    // Saved as the enum's number, here 1.
    SetPrivacyPolicyState(static_cast<int>(State::Agree));
    SdkUtils::SetPolicyResult(true);
}

}  // namespace app

/*
 * Carries purchases between the game and the phone's store agent. A request goes from
 * InAppPurchaseServices through InAppPurchase and the scene component InAppPurchaseSdk to
 * AndroidInAppPurchaseSdk, which calls the agent by name. Answers enter through the component's
 * callbacks and rise as signals, to which the service listens. The service lets one purchase run
 * at a time: BuyProduct sets the state, the callback and the busy screen, and a completion or a
 * cancel clears them. Its Init has to come first, since it creates the component, sets the agent
 * up and adds the listeners.
 */
#include "meta/monetisation/in_app_purchase.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/boot/service_catalogue.h"
#include "app/core/gift_configure_data.h"
#include "app/core/json_record.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/holds.h"
#include "engine/host/log.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::monetisation {

APP_SERVICE(InAppPurchaseServices);

namespace {

constexpr std::string_view kSetupHead = "true";
constexpr char kSectionMark = '@';
constexpr char kIdMark = '#';
constexpr std::string_view kUnreadableDetail = "PurchaseDetail数据解析失败。";

// Kept in the world's shared storage, so the all-static InAppPurchase holds no state of its own
// and Sdk() finds the component from anywhere.
struct StoreBridgeSlot {
    engine::Ref<InAppPurchaseSdk> live;
};

/// The agent's record of a purchase; throws when the text is not one.
PurchaseDetail ReadPurchaseDetail(const std::string& dataString) {
    PurchaseDetail detail;
    app::json::Read(app::json::ParseText(dataString), detail);
    return detail;
}

}  // namespace

// Products {a, b} with subscriptions {c} give "true@a#b@c"; with no products the text is "true@c",
// and with neither it is "true". Ids are joined as they stand, so they must hold neither mark.
std::string StoreSetupText(const std::vector<std::string>& productIds, const std::vector<std::string>& subscriptionIds) {
    std::string text(kSetupHead);
    for (const std::vector<std::string>* ids : {&productIds, &subscriptionIds}) {
        if (ids->empty()) continue;
        text += kSectionMark;
        for (std::size_t i = 0; i < ids->size(); ++i) text += (i ? std::string(1, kIdMark) : std::string()) + (*ids)[i];
    }
    return text;
}

// Setup has to run before the two buying calls: they reach the agent through the class name stored
// here, which is empty until then.
void AndroidInAppPurchaseSdk::Setup(const std::vector<std::string>& productIds,
                                    const std::vector<std::string>& subscriptionIds) {
    inAppPurchaseAgent = kAgentClass;
    veskPlayerActivity = kActivity;
    engine::Native::Call(inAppPurchaseAgent, "Setup", {veskPlayerActivity, StoreSetupText(productIds, subscriptionIds)});
}

void AndroidInAppPurchaseSdk::BuyProduct(const std::string& productId) {
    engine::Native::Call(inAppPurchaseAgent, "buyProduct", {productId});
}

void AndroidInAppPurchaseSdk::SubProduct(const std::string& productId) {
    engine::Native::Call(inAppPurchaseAgent, "subProduct", {productId});
}

// Takes ownership of the sdk and drops the one held before. It must not be null, as it is used at
// once.
void InAppPurchaseSdk::Initialize(std::unique_ptr<IInAppPurchaseSdk> sdk, const std::vector<std::string>& productIds,
                                  const std::vector<std::string>& subscriptionIds) {
    inAppPurchaseSdk = std::move(sdk);
    inAppPurchaseSdk->Setup(productIds, subscriptionIds);
}

void InAppPurchaseSdk::BuyProduct(const std::string& productId) {
    // Until Initialize has handed over an sdk, a request is dropped without an answer, so no
    // signal follows it.
    if (inAppPurchaseSdk) inAppPurchaseSdk->BuyProduct(productId);
}

void InAppPurchaseSdk::SubProduct(const std::string& productId) {
    if (inAppPurchaseSdk) inAppPurchaseSdk->SubProduct(productId);
}

void InAppPurchaseSdk::OnSetupFinishedEvent(std::string error) {
    engine::Log::Info("OnSetupFinishedEvent->{}", error);
    OnSetupFinished.Emit(error);
}

// The agent names no product here; the service finds it again from the id it stored when the
// purchase began.
void InAppPurchaseSdk::OnPurchaseCanceledEvent() {
    engine::Log::Info("OnPurchaseCanceledEvent");
    OnPurchaseCanceled.Emit();
    app::StoreAndAdvertEvents::Current().purchaseCanceled.Emit();
}

// Both "before" signals are raised ahead of both "completed" ones, so a listener to the former
// runs before the service ends the purchase and calls the buyer back.
void InAppPurchaseSdk::OnPurchaseCompletedEvent(std::string dataString) {
    engine::Log::Info("OnPurchaseCompletedEvent->{}", dataString);
    PurchaseDetail detail;
    try {
        detail = ReadPurchaseDetail(dataString);
    } catch (const std::exception& failure) {
        engine::Log::Error("{}{}", kUnreadableDetail, failure.what());
        // An answer that cannot be read still ends the purchase, as a failed one: the busy screen goes and the next
        // purchase may start.
        detail = PurchaseDetail{};
        // The error must not be empty: that is what makes PurchaseCompleted withhold the buyer's
        // callback.
        detail.error = fmt::format("{}{}", kUnreadableDetail, failure.what());
    }
    app::StoreAndAdvertEvents& analytics = app::StoreAndAdvertEvents::Current();
    OnBeforePurchaseCompleted.Emit(detail.error, detail);
    analytics.beforePurchaseCompleted.Emit(detail.error, detail);
    OnPurchaseCompleted.Emit(detail.error, detail);
    analytics.purchaseCompleted.Emit(detail.error, detail);
}

// Unlike a completion, a verification that cannot be read raises nothing. The service does not
// listen to this signal, so no busy screen waits on it.
void InAppPurchaseSdk::OnVerifyPurchaseCompletedEvent(std::string dataString) {
    engine::Log::Info("OnVerifyPurchaseCompletedEvent->{}", dataString);
    PurchaseDetail detail;
    try {
        detail = ReadPurchaseDetail(dataString);
    } catch (const std::exception& failure) {
        engine::Log::Error("{}{}\n{}", kUnreadableDetail, failure.what(), dataString);
        return;
    }
    OnVerifyPurchaseCompleted.Emit(detail.error, detail);
    app::StoreAndAdvertEvents::Current().verifyPurchaseCompleted.Emit(detail.error, detail);
}

ENGINE_COMPONENT(InAppPurchaseSdk);

engine::Ref<InAppPurchaseSdk> InAppPurchase::Sdk() {
    return engine::World::Shared<StoreBridgeSlot>().live;
}

void InAppPurchase::Initialize(const std::vector<std::string>& productIds,
                               const std::vector<std::string>& subscriptionIds) {
    // A reference, so that the assignment below fills the shared slot itself; with a copy, Sdk()
    // would stay null.
    engine::Ref<InAppPurchaseSdk>& live = engine::World::Shared<StoreBridgeSlot>().live;
    // The bridge's object lives as long as the world, whatever screens come and go.
    if (!live) live = engine::Node::Create(std::string(InAppPurchaseSdk::kObjectName))->AddComponent<InAppPurchaseSdk>();
    // Runs on repeated calls too: the component and its listeners stay, while the sdk object is
    // replaced and the agent gets the new id lists.
    live->Initialize(std::make_unique<AndroidInAppPurchaseSdk>(), productIds, subscriptionIds);
}

void InAppPurchase::BuyProduct(const std::string& productId) {
    if (const engine::Ref<InAppPurchaseSdk> sdk = Sdk()) sdk->BuyProduct(productId);
}

void InAppPurchase::SubProduct(const std::string& productId) {
    if (const engine::Ref<InAppPurchaseSdk> sdk = Sdk()) sdk->SubProduct(productId);
}

void InAppPurchaseServices::Init() {
    // Emptied first, so a repeated Init keeps no product that has left the table.
    giftConfigureDatas.clear();
    productDetails.clear();
    for (const auto* row : app::ExcelMgr::GetInstance().GetList<app::tables::GiftConfigure::Sheet1>()) {
        if (row->CommodityID.empty()) continue;
        // Where two rows share a CommodityID, the later one wins in both maps.
        giftConfigureDatas[row->CommodityID] = *row;
        // Name and price come from the table, not from the store, and the currency is fixed to
        // match the dollar sign in the display text.
        productDetails[row->CommodityID] = ProductDetail{.productId = row->CommodityID,
                                                         .price = row->Price,
                                                         .productName = row->Describe,
                                                         .priceDisplay = fmt::format("$ {}", row->Price),
                                                         .priceCurrencyCode = "USD"};
    }
    std::vector<std::string> productIds, subscriptionIds;
    // Without the gift service both lists stay empty, and the agent is set up with the head of the
    // text alone.
    if (const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>()) {
        productIds = gifts->ProductIdsList();
        subscriptionIds = gifts->SubscriptionIdsList();
    }
    // Has to precede the Sdk() call below, whose result is used without a null check.
    InAppPurchase::Initialize(productIds, subscriptionIds);

    const engine::Ref<InAppPurchaseSdk> sdk = InAppPurchase::Sdk();
    // The callbacks hold a plain pointer to this service, which must therefore outlive the signals
    // it listens to.
    sdk->OnPurchaseCanceled.Add(engine::Callback::Unowned([this] { PurchaseCanceled(); }));
    sdk->OnPurchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [this](const std::string& error, const PurchaseDetail& detail) { PurchaseCompleted(error, detail); }));
    sdk->OnSetupFinished.Add(engine::Action<std::string>::Unowned(
        [](const std::string& error) { engine::Log::Info("内购初始化完成 {}", error); }));

    app::AnalyticsHooks& analytics = app::AnalyticsHooks::Current();
    // These hooks let analytics ask for product data without depending on this service's type.
    analytics.productDetail = [this](std::string_view productId) { return GetProductDetail(productId); };
    analytics.productAdjustId = [this](std::string_view productId) { return GetProductAdjustID(productId); };
    // The continue offer's coin packs and pass buy through here.
    levelflow::Neighbours().continueBuyProduct = [this](std::string_view productId, std::function<void()> onPurchased) {
        BuyProduct(std::string(productId), [onPurchased = std::move(onPurchased)](const std::string&, const PurchaseDetail&) {
            if (onPurchased) onPurchased();
        });
    };
    engine::Log::Info("InAppPurchaseServices初始化完成");
}

// A refused call is not queued: its action is dropped and the running purchase keeps its own.
void InAppPurchaseServices::BuyProduct(const std::string& str, PurchaseAction action) {
    if (_InAppPurchaseeeEnum == InAppPurchaseeeEnum::Purchasing) {
        engine::Log::Info("购买未完成，不能重复购买");
        return;
    }
    app::GlobalLoadingUIForm::Show();
    // Remembered for PurchaseCanceled, which is told no product id.
    app::TemporaryData::Instance().PurchaseProductId = str;
    _Action = std::move(action);
    // Set before the store is called: an answer arriving within that call would otherwise find no
    // purchase running and be ignored.
    _InAppPurchaseeeEnum = InAppPurchaseeeEnum::Purchasing;
    InAppPurchase::BuyProduct(str);
}

void InAppPurchaseServices::PurchaseCompleted(const std::string& error, const PurchaseDetail& detail) {
    // A completion that no purchase of ours is waiting for has no busy screen to close and no gift to grant.
    if (_InAppPurchaseeeEnum != InAppPurchaseeeEnum::Purchasing) {
        engine::Log::Warning("购买完成回调，但没有进行中的购买 {}", detail.productId);
        return;
    }
    app::GlobalLoadingUIForm::Close();
    // State and callback are cleared before the action runs, so the action may itself start
    // another purchase. Clearing them afterwards would make BuyProduct refuse it, or wipe the new
    // callback.
    _InAppPurchaseeeEnum = InAppPurchaseeeEnum::NotPurchased;
    // The purchase has ended either way: its callback is used at most once.
    const PurchaseAction action = std::exchange(_Action, nullptr);
    // An empty error means success. A failed purchase stops here with the busy screen closed and
    // its callback discarded; the fail message is sent for cancels only.
    if (!error.empty()) return;
    if (action) action(error, detail);
    engine::Log::Info("购买成功 {}", detail.productId);
}

// The busy screen is closed only when a purchase of this service is running, but the fail message
// goes out on every cancel.
void InAppPurchaseServices::PurchaseCanceled() {
    if (_InAppPurchaseeeEnum == InAppPurchaseeeEnum::Purchasing) app::GlobalLoadingUIForm::Close();
    _InAppPurchaseeeEnum = InAppPurchaseeeEnum::NotPurchased;
    _Action = nullptr;
    const std::optional<ProductDetail> product =
        GetProductDetail(app::TemporaryData::Instance().PurchaseProductId.value_or(""));
    app::MessageCenter::SendMessage(kFailMessage, product ? app::Payload(*product) : app::Payload());
    engine::Log::Info("购买取消");
}

// Returns a copy, so the caller's detail stays valid when Init refills the map.
std::optional<ProductDetail> InAppPurchaseServices::GetProductDetail(std::string_view productId) const {
    const auto found = productDetails.find(productId);
    if (found == productDetails.end()) return std::nullopt;
    return found->second;
}

// An empty answer means either an unknown product or a row without an adjust id; callers cannot
// tell the two apart.
std::string InAppPurchaseServices::GetProductAdjustID(std::string_view productId) const {
    const auto found = giftConfigureDatas.find(productId);
    return found == giftConfigureDatas.end() ? std::string() : found->second.adjustID;
}

}  // namespace meta::monetisation

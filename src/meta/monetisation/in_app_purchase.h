#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/rows_shop.h"
#include "engine/scene/component.h"
#include "engine/scene/signal.h"

namespace meta::monetisation {

using app::ProductDetail;
using app::PurchaseDetail;

/// A store's SDK as the game drives it.
class IInAppPurchaseSdk {
public:
    virtual ~IInAppPurchaseSdk() = default;
    virtual void BuyProduct(const std::string& productId) = 0;
    virtual void SubProduct(const std::string& productId) = 0;
    virtual void Setup(const std::vector<std::string>& productIds, const std::vector<std::string>& subscriptionIds) = 0;
};

/// The set-up text of the store agent: "true", then an "@" section of "#"-joined ids for the products and one for
/// the subscriptions, each only when its list holds ids.
std::string StoreSetupText(const std::vector<std::string>& productIds, const std::vector<std::string>& subscriptionIds);

/// Drives the phone's store agent through static calls by name.
class AndroidInAppPurchaseSdk final : public IInAppPurchaseSdk {
public:
    static constexpr std::string_view kAgentClass = "StoreAgent";
    /// What the agent is handed as the app's current activity.
    static constexpr std::string_view kActivity = "GameActivity";

    void BuyProduct(const std::string& productId) override;
    void SubProduct(const std::string& productId) override;
    void Setup(const std::vector<std::string>& productIds, const std::vector<std::string>& subscriptionIds) override;

    std::string inAppPurchaseAgent;
    std::string veskPlayerActivity;
};

using PurchaseEventStringArgs = engine::Signal<std::string>;
using PurchaseEventNoArgs = engine::Signal<>;
using PurchaseEventDetailArgs = engine::Signal<std::string, PurchaseDetail>;

/// The component on the scene object "InAppPurchase" that the store agent calls back by method name. Each answer is
/// raised to the bridge's own listeners first, then to the start-up analytics.
class InAppPurchaseSdk : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "InAppPurchase";

    void Initialize(std::unique_ptr<IInAppPurchaseSdk> sdk, const std::vector<std::string>& productIds,
                    const std::vector<std::string>& subscriptionIds);
    void BuyProduct(const std::string& productId);
    void SubProduct(const std::string& productId);

    // The agent's callbacks.
    void OnSetupFinishedEvent(std::string error);
    void OnPurchaseCanceledEvent();
    void OnPurchaseCompletedEvent(std::string dataString);
    void OnVerifyPurchaseCompletedEvent(std::string dataString);

    void Methods(auto& method) {
        method("OnSetupFinishedEvent", &InAppPurchaseSdk::OnSetupFinishedEvent);
        method("OnPurchaseCanceledEvent", &InAppPurchaseSdk::OnPurchaseCanceledEvent);
        method("OnPurchaseCompletedEvent", &InAppPurchaseSdk::OnPurchaseCompletedEvent);
        method("OnVerifyPurchaseCompletedEvent", &InAppPurchaseSdk::OnVerifyPurchaseCompletedEvent);
    }

    std::unique_ptr<IInAppPurchaseSdk> inAppPurchaseSdk;
    PurchaseEventStringArgs OnSetupFinished;
    PurchaseEventNoArgs OnPurchaseCanceled;
    PurchaseEventDetailArgs OnPurchaseCompleted;
    PurchaseEventDetailArgs OnBeforePurchaseCompleted;
    PurchaseEventDetailArgs OnVerifyPurchaseCompleted;
};

/// The one road to the store.
struct InAppPurchase {
    /// Makes the bridge's scene object once; later calls set the agent up again on the same object.
    static void Initialize(const std::vector<std::string>& productIds, const std::vector<std::string>& subscriptionIds);
    static void BuyProduct(const std::string& productId);
    static void SubProduct(const std::string& productId);
    /// The bridge's component; null before `Initialize`.
    static engine::Ref<InAppPurchaseSdk> Sdk();

    static PurchaseEventStringArgs& OnSetupFinished() { return Sdk()->OnSetupFinished; }
    static PurchaseEventNoArgs& OnPurchaseCanceled() { return Sdk()->OnPurchaseCanceled; }
    static PurchaseEventDetailArgs& OnPurchaseCompleted() { return Sdk()->OnPurchaseCompleted; }
    static PurchaseEventDetailArgs& OnBeforePurchaseCompleted() { return Sdk()->OnBeforePurchaseCompleted; }
    static PurchaseEventDetailArgs& OnVerifyPurchaseCompleted() { return Sdk()->OnVerifyPurchaseCompleted; }
};

enum class InAppPurchaseeeEnum { NotPurchased = 0, Purchasing = 1 };

/// Sells the gift catalogue's products, one purchase at a time behind the busy screen, and hands a successful
/// purchase to the caller that started it.
class InAppPurchaseServices : public app::Service {
public:
    using PurchaseAction = std::function<void(const std::string& error, const PurchaseDetail& detail)>;

    /// Sent with the `ProductDetail` of a cancelled purchase, or nothing when its product is unknown.
    static constexpr std::string_view kFailMessage = "Message_Update_fail";

    void Init() override;
    /// Starts a purchase of the product; `action` runs only when it succeeds. Refused while one runs.
    void BuyProduct(const std::string& str, PurchaseAction action);
    std::optional<ProductDetail> GetProductDetail(std::string_view productId) const;
    std::string GetProductAdjustID(std::string_view productId) const;

    InAppPurchaseeeEnum State() const { return _InAppPurchaseeeEnum; }

    void PurchaseCompleted(const std::string& error, const PurchaseDetail& detail);
    void PurchaseCanceled();

private:
    InAppPurchaseeeEnum _InAppPurchaseeeEnum = InAppPurchaseeeEnum::NotPurchased;
    PurchaseAction _Action;
    std::map<std::string, app::tables::GiftConfigure::Sheet1, std::less<>> giftConfigureDatas;
    std::map<std::string, ProductDetail, std::less<>> productDetails;
};

}  // namespace meta::monetisation

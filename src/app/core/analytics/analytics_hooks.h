#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/json_record.h"
#include "engine/scene/signal.h"

namespace app {

/// What the store agent reports about one purchase; absent members keep their defaults.
struct PurchaseDetail {
    std::string error;
    std::string productId;
    std::string orderId;
    std::string priceCurrencyCode;
    std::string priceDisplay;
    float price = 0;
    /// A kind code of the agent's; 0 is no real payment.
    int purchaseType = 0;
    /// 1 when the agent holds the purchase valid.
    int valid = 0;
    void Fields(auto& field) {
        field("error", error);
        field("productId", productId);
        field("orderId", orderId);
        field("priceCurrencyCode", priceCurrencyCode);
        field("priceDisplay", priceDisplay);
        field("price", price);
        field("purchaseType", purchaseType);
        field("valid", valid);
    }
};

/// A store product as the game shows it.
struct ProductDetail {
    std::string productId;
    float price = 0;
    std::string productName;
    std::string priceDisplay;
    std::string priceCurrencyCode = "USD";
    void Fields(auto& field) {
        field("productId", productId);
        field("price", price);
        field("productName", productName);
        field("priceDisplay", priceDisplay);
        field("priceCurrencyCode", priceCurrencyCode);
    }
};

/// One event of the advert agent.
struct AdSdkData {
    static constexpr std::string_view VIDEO = "video";
    static constexpr std::string_view INTERSTITIAL = "interstitial";

    std::string adId;
    /// The ad network that served it, in any case.
    std::string name;
    std::string type;
    /// The placement that the game asked for.
    std::string page;
    /// The impression's revenue in US dollars.
    double score = 0;
    int eventType = 0;
    void Fields(auto& field) {
        field("adId", adId);
        field("name", name);
        field("type", type);
        field("page", page);
        field("score", score);
        field("eventType", eventType);
    }

    bool IsVideo() const { return type == VIDEO; }
    bool IsInterstitial() const { return type == INTERSTITIAL; }
};

/// The events of the store bridge and the advert bridge that the start-up analytics hook. The bridges fire them, on
/// the main thread, after their own listeners.
struct StoreAndAdvertEvents {
    static StoreAndAdvertEvents& Current();

    engine::Signal<std::string, PurchaseDetail> beforePurchaseCompleted;
    engine::Signal<std::string, PurchaseDetail> purchaseCompleted;
    engine::Signal<std::string, PurchaseDetail> verifyPurchaseCompleted;
    engine::Signal<> purchaseCanceled;
    engine::Signal<AdSdkData> adShown;
    engine::Signal<AdSdkData> adClosed;
    engine::Signal<AdSdkData> adClicked;
};

/// What the analytics ask of services that live above the application core: the backend user record, adverts, the
/// shop and the store. Each service fills its hooks in its `Init`; an empty hook answers as if that service had
/// nothing to say (no interstitial ready, no product known) and does nothing.
struct AnalyticsHooks {
    static AnalyticsHooks& Current();

    /// `ServerService.UserSaveData(values, isUserData, SaveObjectData = true, no callback)`.
    std::function<void(const json::Json& values, bool isUserData)> userSaveData;
    /// `AdvertisingServices.OnAdvertisingWillDisplay`, `HasInterstitial`, `ShowInterstitial`.
    std::function<void(std::string_view page)> advertisingWillDisplay;
    std::function<bool(std::string_view page)> hasInterstitial;
    std::function<void(std::string_view page)> showInterstitial;
    /// `RemoveAdsServices.AddNum`: one more interstitial seen.
    std::function<void()> removeAdsAddNum;
    /// `InAppPurchaseServices.GetProductDetail` and `GetProductAdjustID`.
    std::function<std::optional<ProductDetail>(std::string_view productId)> productDetail;
    std::function<std::string(std::string_view productId)> productAdjustId;
    /// A new `StayShopCommand` counts the seconds in the shop until it is stopped, and reports them as "shop_stay".
    std::function<void()> startShopStay;
    std::function<void()> stopShopStay;
    /// The cumulative ad-revenue tracker's `OnAdDisplay`.
    std::function<void(double revenue)> adRevenue;

    std::optional<ProductDetail> Product(std::string_view productId) const {
        return productDetail ? productDetail(productId) : std::nullopt;
    }
};

}  // namespace app

namespace app {

/// The level flow's report that a level has ended, or that a continue lets it go on (a loss that is not final), sent
/// as "MESSAGE_FINISH_ELIMINATE_GAME". The level flow sends this very type, so that its listeners here hear it.
class EliminateGameFinishData {
public:
    EliminateGameFinishData(int level, bool isWin, bool refreshTooMany, bool utterFailed)
        : level(level), isWin(isWin), refreshTooMany(refreshTooMany), utterFailed(utterFailed) {}

    int Level() const { return level; }
    bool IsWin() const { return isWin; }
    bool RefreshTooMany() const { return refreshTooMany; }
    /// The player gave the level up for good, rather than before a continue.
    bool UtterFailed() const { return utterFailed; }

private:
    int level;
    bool isWin;
    bool refreshTooMany;
    bool utterFailed;
};

}  // namespace app

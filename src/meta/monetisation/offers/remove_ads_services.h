#pragma once

#include <cstdint>
#include <string_view>

#include "app/core/message_center.h"
#include "app/core/service_mgr.h"

namespace app {
struct GiftData;
}

namespace meta::monetisation {

enum class RemoveAdsEnum { NotStart = 0, Show = 1, ToBuy = 2 };

/// The remove-ads offer's saved state.
struct RemoveAdsData {
    /// Interstitials after won levels since the offer last popped up, counted while it is on show.
    int num = 0;
    /// Kept as it was read; nothing changes it.
    int buyNum = 0;
    RemoveAdsEnum removeAdsEnum = RemoveAdsEnum::NotStart;
    void Fields(auto& field) {
        field("num", num);
        field("buyNum", buyNum);
        field("removeAdsEnum", removeAdsEnum);
    }
};

/// The remove-ads offer: when the popup queue offers it (at the opening level, then after every five interstitials
/// that followed won levels), and the free grant once the verified payments pass 3.99. Owning it is final.
class RemoveAdsServices : public app::Service {
public:
    static constexpr std::string_view kSaveKey = "Mystery_Box_RemoveAds_Data";
    static constexpr std::string_view kStateMessage = "Message_Remove_Ads";
    static constexpr std::string_view kPaidMessage = "Message_Update_Pag";
    static constexpr std::string_view kStartRow = "RemoveAdsStart";
    static constexpr std::string_view kRewardRow = "RemoveAdsReward";
    static constexpr std::string_view kChangeReason = "RemoveAds";
    /// Payments above this many cents earn the item for free.
    static constexpr std::int64_t kFreeAboveCents = 399;
    /// The popup comes back once more interstitials than this followed won levels.
    static constexpr int kShownAtLeast = 4;

    void Init() override;
    bool IsTurnOn() const;
    void PopUp();
    bool IsOpen() const { return _RemoveAdsData.removeAdsEnum == RemoveAdsEnum::Show; }
    void AddNum();

    const RemoveAdsData& Data() const { return _RemoveAdsData; }
    /// The offer's gift, from the "RemoveAdsReward" row; null when the row or the gift is missing.
    static const app::GiftData* OfferGift();
    static int OfferGiftId();
    /// The offer gift's coins.
    static int OfferCoins();

private:
    void WireHooks();
    void OnOwned(const app::Payload&);
    void OnPaid(const app::Payload&);
    /// Owning the item ends the offer.
    void BecomeOwned();
    void Save() const;

    RemoveAdsData _RemoveAdsData;
    app::Subscriptions subscriptions;
};

}  // namespace meta::monetisation

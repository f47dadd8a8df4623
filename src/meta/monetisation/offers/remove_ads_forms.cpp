/*
 * Sells the remove-ads offer from a popup and from a panel with its own buy button, and runs the
 * home-screen icon that opens the popup. Price, coins and gift come from RemoveAdsServices, and
 * both buy buttons go through BuyOffer, which hands the offer's product to the store. The icon and
 * the panel show or hide themselves by OfferOpen, once at their first frame and again at each
 * state message. After a purchase the gift is received first, then the reward screen opens, and
 * its end closes the seller and moves the popup queue on.
 */
#include "meta/monetisation/offers/remove_ads_forms.h"

#include <fmt/format.h>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/gift_configure_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/ui_mgr.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/money_service.h"
#include "meta/monetisation/offers/offer_support.h"
#include "meta/monetisation/offers/remove_ads_services.h"

namespace meta::monetisation {

ENGINE_COMPONENT(RemoveAdsUIForm);
ENGINE_COMPONENT(RemoveAdsEntrance);
ENGINE_COMPONENT(RemoveAdsWinUIForm);

namespace {

constexpr std::string_view kButtonSound = "UI_Btn";
constexpr int kPaidPurchaseType = 2;

// Empty when the offer has no gift, so the events keep their number of fields.
std::string OfferPrice() {
    const app::GiftData* gift = RemoveAdsServices::OfferGift();
    return gift ? fmt::format("{}", gift->Price) : std::string();
}

std::string OfferProduct() {
    const app::GiftData* gift = RemoveAdsServices::OfferGift();
    return gift ? gift->CommodityID : std::string();
}

// The two texts are independent: a missing gift leaves the price as it stands, while the coins are
// still written.
void ShowOfferTexts(const engine::Ref<engine::Text>& coins, const engine::Ref<engine::Text>& price) {
    if (coins) coins->text = std::to_string(RemoveAdsServices::OfferCoins());
    const app::GiftData* gift = RemoveAdsServices::OfferGift();
    if (price && gift) price->text = offers::PopupPrice(gift->Price);
}

RemoveAdsServices* Offer() {
    return MoneyService<RemoveAdsServices>();
}

// A missing service counts as a closed offer, which hides the icon and the panel.
bool OfferOpen() {
    const RemoveAdsServices* offer = Offer();
    return offer && offer->IsOpen();
}

// The product is looked up at the tap, not when the form was built. The callback is moved into the
// store's own, so it does not depend on the button handler's locals. Without a store it does not
// run.
void BuyOffer(std::function<void(const PurchaseDetail&)> bought) {
    if (auto* store = MoneyService<InAppPurchaseServices>())
        store->BuyProduct(OfferProduct(), [bought = std::move(bought)](const std::string&, const PurchaseDetail& detail) {
            bought(detail);
        });
}

}  // namespace

void RemoveAdsUIForm::OnFirstFrame() {
    ShowOfferTexts(_CoinText, _Price);
    RigisterButtonObjectEvent(_CloseBtn, app::HandleAs(this, "RemoveAdsClose", [self = engine::Ref<RemoveAdsUIForm>(this)](
                                                                                  engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(kButtonSound);
                                  if (self) self->OnClose();
                              }));
    RigisterButtonObjectEvent(_BuyBtn, app::Handle(this, &RemoveAdsUIForm::Buy));
    // The last field stays empty because the close event carries the seconds shown in that place.
    app::Tracker::This().TrackEvent("show_activity", {OfferPrice(), std::to_string(RemoveAdsServices::OfferGiftId()),
                                                      std::string(kActivity), ""});
}

void RemoveAdsUIForm::Display() {
    BaseUIForm::Display();
    // The starting point for SecondsShown, which both the close and the purchase events use.
    _ShowDateTime = app::TimeMgr::GetInstance()->GetDateTime();
}

int RemoveAdsUIForm::SecondsShown() const {
    const app::DateTime now = app::TimeMgr::GetInstance()->GetDateTime();
    // A clock that was set back gives 0 and not a negative time. Shown at 12:00:10 and asked at
    // 12:00:25, it gives 15.
    return now > _ShowDateTime ? static_cast<int>((now - _ShowDateTime).Seconds()) : 0;
}

void RemoveAdsUIForm::OnClose() {
    CloseUIForm(nullptr);
    app::Tracker::This().TrackEvent("close_activity", {OfferPrice(), std::to_string(RemoveAdsServices::OfferGiftId()),
                                                       std::string(kActivity), std::to_string(SecondsShown())});
    app::ui_links::NextPopUp();
}

void RemoveAdsUIForm::Buy() {
    app::ui_links::PlayUISound(kButtonSound);
    const engine::Ref<RemoveAdsUIForm> self(this);
    // The gift, the reward screen and the event do not need the popup. If it is gone by the time
    // the store answers, the event reports 0 seconds and the reward screen's end does nothing
    // more. If it is still there, that end runs OnClose, so a purchase is followed by a close
    // event too.
    BuyOffer([self](const PurchaseDetail& detail) {
        const int giftId = RemoveAdsServices::OfferGiftId();
        if (const auto* gifts = app::GetService<app::GiftConfigureData>())
            gifts->ReceiveGift(giftId, "RemoveAdsUIForm", true);
        if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
            reward->Init(giftId, [self] { if (self) self->OnClose(); }, "");
        const int seconds = self ? self->SecondsShown() : 0;
        app::Tracker::This().TrackEvent(
            "buy_activity", {OfferPrice(), std::to_string(giftId), std::string(kActivity), std::to_string(seconds),
                             app::GameTrackData::PayTimes.Get() == 1 ? "True" : "False",
                             detail.purchaseType == kPaidPurchaseType ? "true" : "false"});
    });
}

void RemoveAdsEntrance::OnFirstFrame() {
    ReceiveMessage(RemoveAdsServices::kStateMessage,
                   app::ListenAs(this, "remove ads icon", [self = engine::Ref<RemoveAdsEntrance>(this)](const app::Payload&) {
                       if (self) self->Refresh();
                   }));
    // The message tells only of later changes, so the state at the start is read here.
    Refresh();
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "RemoveAdsEntrance", [](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(kButtonSound);
                                  // Shown by name with no Init call, since the popup fills itself
                                  // in at its own first frame.
                                  app::UIMgr::GetInstance()->ShowForm("RemoveAdsUIForm");
                              }));
}

void RemoveAdsEntrance::Refresh() {
    // The icon's whole object comes and goes; its messages stay, since hiding keeps them.
    OwnNode().SetActive(OfferOpen());
}

void RemoveAdsWinUIForm::OnFirstFrame() {
    ReceiveMessage(RemoveAdsServices::kStateMessage,
                   app::ListenAs(this, "remove ads panel", [self = engine::Ref<RemoveAdsWinUIForm>(this)](const app::Payload&) {
                       if (self) self->Refresh();
                   }));
    Refresh();
    ShowOfferTexts(_CoinText, _Price);
    RigisterButtonObjectEvent(_BuyBtn, app::HandleAs(this, "RemoveAdsWinBuy", [self = engine::Ref<RemoveAdsWinUIForm>(this)](
                                                                                engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(kButtonSound);
                                  BuyOffer([self](const PurchaseDetail&) {
                                      // Granted without testing self: what was paid for arrives
                                      // even when the panel has gone.
                                      const int giftId = RemoveAdsServices::OfferGiftId();
                                      if (const auto* gifts = app::GetService<app::GiftConfigureData>())
                                          gifts->ReceiveGift(giftId, "RemoveAdsWinUIForm", true);
                                      if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
                                          reward->Init(giftId, [self] {
                                              // Only the closing depends on the panel; the popup
                                              // queue moves on either way.
                                              if (self) self->CloseUIForm("RemoveAdsWinUIForm");
                                              app::ui_links::NextPopUp();
                                          }, "");
                                  });
                              }));
}

void RemoveAdsWinUIForm::Refresh() {
    OwnNode().SetActive(OfferOpen());
}

}  // namespace meta::monetisation

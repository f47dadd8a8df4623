/*
 * Shows the special gift bag popup and its home entrance, and grants the bag when the store
 * reports a purchase. Both views read the gear and the time left from the service and hold no
 * offer state of their own beyond the row on display. The popup has to be given Init after it is
 * shown, which fills it and wires the buy button. The store's answer then leads to GrantBag,
 * through the popup if it is still there and directly if not. The entrance follows the service's
 * message at each stage change.
 */
#include "meta/monetisation/offers/special_gift_bag_ui_form.h"

#include <fmt/format.h>

#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/offers/offer_support.h"
#include "meta/monetisation/offers/special_gift_bag_services.h"

namespace meta::monetisation {

ENGINE_COMPONENT(SpecialGiftBagUIForm);
ENGINE_COMPONENT(SpecialGiftBagEntrance);

namespace {

// May give null, so callers test it before use.
SpecialGiftBagServices* GiftBag() {
    return offers::OptionalService<SpecialGiftBagServices>();
}

void OpenGiftBag() {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<SpecialGiftBagUIForm>()) form->Init();
}

/// What a completed purchase of the bag brings, whether its popup is still there or not: the stage's end, the gift
/// and its reward screen, and the shop's flag of a one-time row.
void GrantBag(const app::tables::Shop::Sheet1& sheet) {
    // Starts the cooling stage before the reward screen opens, so the entrance message has gone
    // out by then.
    if (SpecialGiftBagServices* service = GiftBag()) service->Purchase();
    const int giftId = sheet.Propid;
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(giftId, SpecialGiftBagUIForm::kChangeReason, false);
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
        reward->Init(giftId, nullptr, std::string(offers::kNoAdvert));
    if (sheet.Disposable) {
        // The flag is kept per shop row, with the row's id at the end of the key, and is saved
        // before the message so that listeners can read it.
        app::DataMgr::SaveObjectData(fmt::format("{}{}", SpecialGiftBagUIForm::kDisposableKey, sheet.id), true);
        app::MessageCenter::SendMessage(SpecialGiftBagUIForm::kShowMessage);
    }
}

}  // namespace

// The close button does not depend on the offer, so it is wired once here; the buy button needs
// the current gift and waits for Init.
void SpecialGiftBagUIForm::OnCreate() {
    RigisterButtonObjectEvent(_Close, app::Handle(this, &SpecialGiftBagUIForm::OnClose));
}

void SpecialGiftBagUIForm::Init() {
    SpecialGiftBagServices* service = GiftBag();
    if (!service) return;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // Init can run again on the same form, and the old countdown would otherwise go on writing to
    // the same text.
    if (timeid != 0) clock->ClearTimer(timeid);
    timeid = clock->SetCountdown(static_cast<float>(service->GetTime()), _Time, app::CountdownEnum::UpperLimitDay);

    const int gear = static_cast<int>(service->GetSpecialGiftBagGearEnum());
    _Sheet = offers::ShopRow(SpecialGiftBagServices::GearShopRow(gear));
    const app::GiftData* gift = _Sheet ? offers::Gift(_Sheet->Propid) : nullptr;
    // Without a row or gift there is no product to sell, so the rest, including the buy handler,
    // is left out.
    if (!gift) return;
    offers::WriteText(_Price, offers::PopupPrice(gift->Price));
    offers::WriteDiscount(_Sale, _Sheet->Discount);
    // All slots are hidden first, so a smaller gift does not leave items of an earlier one on
    // view.
    for (const auto& item : _Item)
        if (item) item->GetNode()->SetActive(false);
    std::size_t next = 0;
    if (gift->Content) {
        for (const auto& [id, entry] : *gift->Content) {
            // Coins have their own text and take no slot: with coins as the second of three
            // entries, the first and third go to slots 0 and 1.
            if (entry.typeID == offers::kCoinItem) {
                offers::WriteText(_Coin, std::to_string(entry.num));
                continue;
            }
            // Entries beyond the last slot are not shown. An empty slot still uses up its entry.
            if (next >= _Item.size()) break;
            const engine::Ref<app::ItemDistinguishUnlimitedData>& widget = _Item[next++];
            if (!widget) continue;
            widget->GetNode()->SetActive(true);
            widget->Init(entry, app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
        }
    }

    // The store may answer after the popup has gone (a soft restart destroys every form): what was paid for is
    // granted all the same, and only the popup's own end is left out.
    const engine::Ref<SpecialGiftBagUIForm> self(this);
    // The row is copied into the callback, so the grant does not need the form's own _Sheet. It
    // can be dereferenced here because a gift was found through it.
    InAppPurchaseServices::PurchaseAction bought = [self, sheet = *_Sheet](const std::string&,
                                                                           const app::PurchaseDetail&) {
        if (self) return self->Bought();
        GrantBag(sheet);
    };
    const std::string product = gift->CommodityID;
    RigisterButtonObjectEvent(_Buy, app::HandleAs(this, "buy", [product, bought](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(offers::kButtonSound);
                                  if (auto* store = app::GetService<InAppPurchaseServices>())
                                      store->BuyProduct(product, bought);
                              }));
}

// Grants before it closes, so the reward screen is asked for before OnClose calls NextPopUp.
void SpecialGiftBagUIForm::Bought() {
    if (!_Sheet) return;
    GrantBag(*_Sheet);
    OnClose();
}

// Serves both the close button and a completed purchase, so NextPopUp follows either way out.
void SpecialGiftBagUIForm::OnClose() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

void SpecialGiftBagEntrance::OnFirstFrame() {
    ReceiveMessage(SpecialGiftBagServices::kEntranceMessage, app::Listen(this, &SpecialGiftBagEntrance::Refresh));
    // Needed once by hand, since a stage that opened before this item subscribed sends no further
    // message until it changes.
    Refresh();
}

void SpecialGiftBagEntrance::Refresh() {
    const SpecialGiftBagServices* service = GiftBag();
    const bool open = service && service->IsOpen() == static_cast<int>(SpecialGiftBagActivityStatus::Open);
    if (!open) return app::SetShown(_Entrance, false);
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (countdownId != 0) clock->ClearTimer(countdownId);
    // Only shows the time left. Hiding the entrance waits for the message that the service sends
    // when the stage ends.
    countdownId =
        clock->SetCountdown(static_cast<float>(service->GetTime()), _Timing, app::CountdownEnum::UpperLimitDay);
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "open", [](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(offers::kButtonSound);
        OpenGiftBag();
    }));
    // Shown last, once the countdown and the click handler are in place.
    app::SetShown(_Entrance, true);
}

}  // namespace meta::monetisation

/*
 * Runs the beginner pack's popup and its home-screen icon, and grants the pack once the store
 * reports a purchase. OnCreate registers the cell pool that Init later draws from. Init reads the
 * shop row and the time left from BeginnerPackServices, fills the widgets and gives the buy button
 * a callback for the store. That callback goes through Bought while the popup lives and straight
 * to GrantPack once it is gone. The icon keeps no stage of its own: it asks the service again
 * whenever the entrance message arrives.
 */
#include "meta/monetisation/offers/beginner_pack_ui_form.h"

#include <fmt/format.h>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/gift_configure_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/offers/beginner_pack_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::monetisation {

ENGINE_COMPONENT(BeginnerPackUIForm);
ENGINE_COMPONENT(BeginnerPackEntrance);

namespace {

/// The agent's kind of a purchase that the event reports as "true".
constexpr int kReportedPurchaseType = 2;

// Null when the game has no such service, so callers test the result before use.
BeginnerPackServices* BeginnerPack() {
    return offers::OptionalService<BeginnerPackServices>();
}

/// What a completed purchase of the pack brings, whether its popup is still there or not: the gift and its reward
/// screen, the end of the offer and the purchase's event. `onRewardEnd` runs when the reward screen ends.
void GrantPack(const app::tables::Shop::Sheet1& shop, const app::PurchaseDetail& detail, app::DateTime shownAt,
               std::function<void()> onRewardEnd) {
    const int giftId = shop.Propid;
    // The gift is received before the reward screen is asked for, so it does not depend on that
    // screen opening.
    if (const auto* gifts = app::GetService<app::GiftConfigureData>())
        gifts->ReceiveGift(giftId, BeginnerPackUIForm::kChangeReason, false);
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
        reward->Init(giftId, std::move(onRewardEnd), std::string(offers::kNoAdvert));
    if (BeginnerPackServices* service = BeginnerPack()) service->OnPurchaseCompleted();
    // The lookup may give null; the event then reports a price of zero and is still sent.
    const app::GiftData* gift = offers::Gift(giftId);
    app::Tracker::This().TrackEvent(
        BeginnerPackUIForm::kBuyEvent,
        {fmt::format("{}", gift ? gift->Price : 0.0f), std::to_string(giftId),
         std::string(BeginnerPackUIForm::kActivityName), std::to_string((offers::Now() - shownAt).Seconds()),
         app::GameTrackData::PayTimes.Get() == 1 ? "True" : "False",
         detail.purchaseType == kReportedPurchaseType ? "true" : "false"});
}

}  // namespace

void BeginnerPackUIForm::OnCreate() {
    app::ObjectPoolMgr::GetInstance()->Registered(ProConst::BeginnerPackItem, ProConst::kBeginnerPackItemPath);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &BeginnerPackUIForm::OnClose));
}

void BeginnerPackUIForm::Init() {
    BeginnerPackServices* service = BeginnerPack();
    if (!service) return;
    // Purchase time is counted from here, so showing the popup again restarts the count that the
    // buy event reports.
    _ShowDateTime = offers::Now();
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    // Init may run again on the same popup. Without this the earlier countdown would go on writing
    // to _Time beside the new one. A tag of 0 means that no countdown was started.
    if (_tagCount != 0) clock->ClearTimer(_tagCount);
    _tagCount = clock->SetCountdown(static_cast<float>(service->GetSurplusTime().Seconds()), _Time,
                                    app::CountdownEnum::UpperLimitMinute);

    _BeginnerPackShop = service->Shop();
    const app::GiftData* gift = _BeginnerPackShop ? offers::Gift(_BeginnerPackShop->Propid) : nullptr;
    // A missing row also leaves gift null, so this one test covers both cases and makes the later
    // dereferences of _BeginnerPackShop valid.
    if (!gift) return;
    offers::WriteText(_Price, offers::PopupPrice(gift->Price));
    offers::WriteDiscount(_Discount, _BeginnerPackShop->Discount);
    // A popup opened again shows its cells afresh.
    ReturnItems();
    if (gift->Content) {
        // Coins go to their own text and take no cell. A gift of 500 coins and two other items
        // writes "500" and lays out two cells.
        for (const auto& [id, entry] : *gift->Content) {
            if (entry.typeID == offers::kCoinItem) {
                offers::WriteText(_Coin, std::to_string(entry.num));
                continue;
            }
            const engine::Ref<engine::Node> cell =
                app::ObjectPoolMgr::GetInstance()->TakePrefab(ProConst::BeginnerPackItem, _Layout, engine::Vec3(0));
            if (!cell) continue;
            if (const auto shows = cell->GetComponent<app::ItemDistinguishUnlimitedData>())
                shows->Init(entry, app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
            // Remembered even when the cell lacks the display component, because it came from the
            // pool and ReturnItems has to give it back.
            _AllItem.push_back(cell);
        }
    }

    // The store may answer after the popup has gone (a soft restart destroys every form): what was paid for is
    // granted all the same. The popup queue that showed the popup went with it, so the reward screen then leaves the
    // queue alone.
    const engine::Ref<BeginnerPackUIForm> self(this);
    // The shop row and the show time are copied into the callback, so the path without a popup
    // reads nothing from the destroyed form.
    InAppPurchaseServices::PurchaseAction bought = [self, shop = *_BeginnerPackShop, shownAt = _ShowDateTime](
                                                       const std::string&, const app::PurchaseDetail& detail) {
        if (self) return self->Bought(detail);
        GrantPack(shop, detail, shownAt, nullptr);
    };
    const std::string product = gift->CommodityID;
    RigisterButtonObjectEvent(_Buy, app::HandleAs(this, "buy", [product, bought](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(offers::kButtonSound);
                                  if (auto* store = app::GetService<InAppPurchaseServices>())
                                      store->BuyProduct(product, bought);
                              }));
}

// Closes with CloseUIForm and not OnClose, since OnClose would call NextPopUp at once and the
// reward screen's callback would then call it a second time.
void BeginnerPackUIForm::Bought(const app::PurchaseDetail& detail) {
    if (!_BeginnerPackShop) return;
    GrantPack(*_BeginnerPackShop, detail, _ShowDateTime, [] { app::ui_links::NextPopUp(); });
    ReturnItems();
    // The reward screen's callback moves the popup queue on.
    CloseUIForm(nullptr);
}

// The list is emptied after the cells go back, so a second call, such as a close after a purchase,
// returns no cell twice.
void BeginnerPackUIForm::ReturnItems() {
    const engine::Ref<app::ObjectPoolMgr> pool = app::ObjectPoolMgr::GetInstance();
    for (const engine::Ref<engine::Node>& cell : _AllItem) pool->SavePrefab(ProConst::BeginnerPackItem, cell);
    _AllItem.clear();
}

void BeginnerPackUIForm::OnClose() {
    ReturnItems();
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

void BeginnerPackEntrance::OnFirstFrame() {
    RigisterButtonObjectEvent(_Icon, app::HandleAs(this, "open", [](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(offers::kButtonSound);
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<BeginnerPackUIForm>()) form->Init();
    }));
    // Draws the current stage directly; the subscription below brings only later changes.
    Refresh();
    ReceiveMessage(BeginnerPackServices::kEntranceMessage, app::Listen(this, &BeginnerPackEntrance::Refresh));
}

void BeginnerPackEntrance::Refresh() {
    const BeginnerPackServices* service = BeginnerPack();
    const bool open = service && service->GetBeginnerPackEnum() == BeginnerPackEnum::Open;
    app::SetShown(_Icon, open);
    if (!open) return;
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_tagCount != 0) clock->ClearTimer(_tagCount);
    _tagCount = clock->SetCountdown(static_cast<float>(service->GetSurplusTime().Seconds()), _Time,
                                    app::CountdownEnum::UpperLimitDay);
}

}  // namespace meta::monetisation

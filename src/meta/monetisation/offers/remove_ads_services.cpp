/*
 * Runs the remove-ads offer as a saved state that is not started, on show or owned. The home popup
 * queue reads the state and the count through hooks and asks for the popup, while an ownership
 * message ends the offer and a large enough paid total grants the item. Init has to come first,
 * since it loads the state that the hooks and handlers work on. PopUp and BecomeOwned save before
 * they send the state message, so a listener that reads the service finds the new state.
 */
#include "meta/monetisation/offers/remove_ads_services.h"

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/ui_mgr.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/shop/shop_links.h"

namespace meta::monetisation {

APP_SERVICE(RemoveAdsServices);

namespace {

const app::tables::Common::Sheet1* RemoveAdsRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>(std::string(id));
}

bool OwnsRemoveAds() {
    return app::GameData::GetInstance()->GetData(app::GameDataEnum::REMOVEADS) == 1;
}

}  // namespace

void RemoveAdsServices::Init() {
    // Loaded before the subscriptions and hooks, so no handler can count on the default state and
    // save it over the player's.
    _RemoveAdsData = app::DataMgr::GetObjectData<RemoveAdsData>(kSaveKey);
    // Cleared first, so a second Init does not leave the handlers subscribed twice.
    subscriptions.Clear();
    subscriptions.Add(app::GameData::kRemoveAdsMessage, app::Listen(this, &RemoveAdsServices::OnOwned));
    subscriptions.Add(kPaidMessage, app::Listen(this, &RemoveAdsServices::OnPaid));
    WireHooks();
    WireShopLinks();
    // Catches ownership gained without this service hearing of it. The state test spares an owner
    // already at ToBuy another save and message at each start.
    if (OwnsRemoveAds() && _RemoveAdsData.removeAdsEnum != RemoveAdsEnum::ToBuy) BecomeOwned();
}

void RemoveAdsServices::WireHooks() {
    app::AnalyticsHooks::Current().removeAdsAddNum = [this] { AddNum(); };
    levelflow::NeighbourHooks::HomeQueueHooks& queue = levelflow::Neighbours().homeQueue;
    queue.removeAdsState = [this] { return static_cast<int>(_RemoveAdsData.removeAdsEnum); };
    queue.removeAdsNum = [this] { return _RemoveAdsData.num; };
    queue.removeAdsIsTurnOn = [this] { return IsTurnOn(); };
    queue.removeAdsPopUp = [this] { PopUp(); };
    levelflow::NeighbourHooks& neighbours = levelflow::Neighbours();
    neighbours.payAmount = [] { return static_cast<float>(app::GameTrackData::PayAmount.Get()); };
    neighbours.payTimes = [] { return app::GameTrackData::PayTimes.Get(); };
}

// True only until the first popup, because PopUp moves the state on from NotStart. With 10 in the
// start row, level 9 gives false and level 10 true; without the row the offer does not start.
bool RemoveAdsServices::IsTurnOn() const {
    if (_RemoveAdsData.removeAdsEnum != RemoveAdsEnum::NotStart) return false;
    const auto* start = RemoveAdsRow(kStartRow);
    return start && app::LevelFlow().CurrentMaxLevel() >= static_cast<int>(start->Consume);
}

void RemoveAdsServices::PopUp() {
    _RemoveAdsData.removeAdsEnum = RemoveAdsEnum::Show;
    _RemoveAdsData.num = 0;
    Save();
    app::MessageCenter::SendMessage(kStateMessage);
    app::UIMgr::GetInstance()->ShowForm("RemoveAdsUIForm");
}

// Counts only while the offer is on show, and PopUp sets the count back to 0, so the number runs
// from the last popup.
void RemoveAdsServices::AddNum() {
    if (_RemoveAdsData.removeAdsEnum != RemoveAdsEnum::Show) return;
    ++_RemoveAdsData.num;
    Save();
}

void RemoveAdsServices::OnOwned(const app::Payload&) {
    BecomeOwned();
}

void RemoveAdsServices::OnPaid(const app::Payload&) {
    // Compared in cents: a total of exactly 3.99 earns nothing, however the prices were summed.
    if (app::GameTrackData::PayAmountCents() <= kFreeAboveCents || OwnsRemoveAds()) return;
    // A total of 399 cents has returned above and 400 gets here. The ownership test there keeps
    // later payments from adding the item again.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::REMOVEADS, 1, kChangeReason, true);
    app::MessageCenter::SendMessage(kStateMessage);
}

void RemoveAdsServices::BecomeOwned() {
    _RemoveAdsData.removeAdsEnum = RemoveAdsEnum::ToBuy;
    _RemoveAdsData.num = 0;
    Save();
    app::MessageCenter::SendMessage(kStateMessage);
}

void RemoveAdsServices::Save() const {
    app::DataMgr::SaveObjectData(kSaveKey, _RemoveAdsData);
}

int RemoveAdsServices::OfferGiftId() {
    const auto* row = RemoveAdsRow(kRewardRow);
    return row ? static_cast<int>(row->Reward) : 0;
}

const app::GiftData* RemoveAdsServices::OfferGift() {
    const auto* gifts = app::GetService<app::GiftConfigureData>();
    return gifts ? gifts->GetShopExcelData(OfferGiftId()) : nullptr;
}

// Takes the first coin entry of the gift; a missing gift, missing contents or a gift without coins
// all give 0.
int RemoveAdsServices::OfferCoins() {
    const app::GiftData* gift = OfferGift();
    if (!gift || !gift->Content) return 0;
    for (const auto& [id, item] : *gift->Content)
        if (item.typeID == static_cast<int>(app::GameDataEnum::CION)) return item.num;
    return 0;
}

}  // namespace meta::monetisation

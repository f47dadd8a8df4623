// The pass's popups (start, end, purchase, how it works) and its small VIP offers in the shop, the lives and the
// continue screen.

#include "app/core/game_data.h"
#include "app/core/store/save_database.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/head_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/text.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/events/pass/pass_check_forms.h"
#include "meta/monetisation/in_app_purchase.h"

namespace meta::events {

// Fills and wires the pass's dialogs and the small cards that lead to its purchase. A form's Init
// sets its content and buttons, a countdown or a button closes it, and the start and end popups
// also move the popup queue on. The shop, lives and continue cards open the purchase popup, whose
// Buy turns the pass to VIP through the service and then runs the action stored in the popup. The
// service and its update message are what they share: a change of the pass closes open dialogs or
// shows and hides a card.
ENGINE_COMPONENT(PassCheckStartUIForm);
ENGINE_COMPONENT(PassCheckEndUIForm);
ENGINE_COMPONENT(PassCheckPurchaseUIForm);
ENGINE_COMPONENT(PassCheckCandyPassUIForm);
ENGINE_COMPONENT(PassCheckShopItem);
ENGINE_COMPONENT(PassCheckLivesItem);
ENGINE_COMPONENT(PassCheckResurrectionItem);

namespace {

// At most four payout items show on the end popup, even if its layout holds more slots.
constexpr std::size_t kPayoutSlots = 4;

void PassButtonSound() {
    app::ui_links::PlayUISound(pass_looks::kButtonSound);
}

// A missing service counts as a closed run, so the dialogs that ask close themselves in that case
// too.
bool PassRunOpen() {
    const PassCheckServices* service = pass_screens::Service();
    return service && service->IsOpen();
}

}  // namespace

// ---- the start of a run ----

// Every popup of the pass sounds as it opens and as it closes through its base form, once each time.

void PassCheckStartUIForm::Init() {
    // The callbacks below can run after the popup is gone, so they hold this reference and test it
    // before touching a member.
    const engine::Ref<PassCheckStartUIForm> self(this);
    // Running out of time goes the same way as the close button, so the popup queue moves on in
    // both cases.
    pass_screens::Countdown(timeId, m_Clock, [self] {
        if (self) self->OnClose();
    });
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass start open", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (!self) return;
                                  // The countdown stops first; left running, its end would call
                                  // OnClose and move the popup queue on while the pass screen is
                                  // open.
                                  pass_screens::ClearCountdown(self->timeId);
                                  // This closes the form directly and not through OnClose, which
                                  // would also call NextPopUp.
                                  self->CloseUIForm(nullptr);
                                  // The pass screen goes on with the popup queue when it closes.
                                  pass_screens::OpenPassScreen();
                              }));
    RigisterButtonObjectEvent(m_Close, app::HandleAs(this, "pass start close", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (self) self->OnClose();
                              }));
}

void PassCheckStartUIForm::OnClose() {
    pass_screens::ClearCountdown(timeId);
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

// ---- the end of a run ----

void PassCheckEndUIForm::Init() {
    // A second Init starts from an empty payout, so without a service the popup shows the thanks
    // and not the items of an earlier run.
    m_giftData.clear();
    if (PassCheckServices* service = pass_screens::Service()) {
        // The run's end and its payout are written together: a kill in between neither loses the payout nor lets the
        // end popup pay it again.
        app::store::SaveDatabase::Transaction together(app::store::Database());
        service->SetEnd();
        m_giftData = service->EndAllReward();
        for (const auto& [key, item] : m_giftData) {
            const auto* row = app::ExcelMgr::GetInstance().Get<app::tables::ItemType::Sheet1>(key);
            if (!row) continue;
            // The item's table row turns its key into the kind of game data to credit. This
            // happens as the popup opens, so the buttons and the reward screen only display what
            // is already paid.
            app::GameData::GetInstance()->AddData(static_cast<app::GameDataEnum>(row->typeID), item.num, kChangeReason,
                                                  false);
        }
        together.Commit();
    }
    ShowPayout();
    const engine::Ref<PassCheckEndUIForm> self(this);
    // Both buttons do the same, because nothing is left to accept or refuse once the payout is
    // credited.
    for (const engine::Ref<engine::Node>& button : {m_Activate, m_Close})
        RigisterButtonObjectEvent(button, app::HandleAs(this, "pass end close", [self](engine::Ref<engine::Node>) {
                                      PassButtonSound();
                                      if (self) self->OnClose();
                                  }));
}

void PassCheckEndUIForm::ShowPayout() {
    // The first items of the payout show on the popup; the reward screen after it shows them all.
    app::SetShown(m_Words, !m_giftData.empty());
    app::SetShown(m_Thanks, m_giftData.empty());
    if (!m_Rewards) return;
    const auto& slots = m_Rewards->Children();
    std::size_t at = 0;
    for (const auto& [key, item] : m_giftData) {
        // Two limits hold here, the slots in the layout and kPayoutSlots. With six items and five
        // slots, four slots are filled and the loop below hides the fifth.
        if (at >= slots.size() || at >= kPayoutSlots) break;
        slots[at]->SetActive(true);
        ShowCollectItem(slots[at].get(), item);
        ++at;
    }
    // Slots left over are switched off, or they would keep what the layout or an earlier payout
    // put there.
    for (; at < slots.size(); ++at) slots[at]->SetActive(false);
}

// The next popup and the update message wait in `done` until the reward screen is finished. `done`
// captures nothing of this form, so it can run after the form has closed.
void PassCheckEndUIForm::OnClose() {
    CloseUIForm(nullptr);
    const auto done = [] {
        app::ui_links::NextPopUp();
        app::MessageCenter::SendMessage(PassCheckServices::kUpdateMessage);
    };
    if (m_giftData.empty()) return done();
    // If the reward screen can't open, `done` runs at once, since otherwise the popup queue would
    // stop here.
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>())
        reward->Init(m_giftData, done, "");
    else
        done();
}

// ---- the purchase ----

void PassCheckPurchaseUIForm::OnEnable() {
    BaseUIForm::OnEnable();
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckPurchaseUIForm::OnPassUpdate));
}

void PassCheckPurchaseUIForm::OnDisable() {
    BaseUIForm::OnDisable();
    // The key made from the same object and method finds the listener that OnEnable added, so the
    // two calls must name the same method.
    RemoveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckPurchaseUIForm::OnPassUpdate).key);
}

void PassCheckPurchaseUIForm::Init() {
    // Init drops any stored action, so an action for this purchase has to be set after Init, not
    // before.
    m_action = nullptr;
    if (_HeadPortrait) _HeadPortrait->InitShowVip();
    const engine::Ref<PassCheckPurchaseUIForm> self(this);
    pass_screens::Countdown(timeId, m_Clock, [self] {
        if (self) self->OnClose();
    });
    if (m_Price) {
        const auto* gifts = PassPeer<app::GiftConfigureData>();
        const app::GiftData* gift = gifts ? gifts->GetShopExcelData(PassCheckServices::kVipGift) : nullptr;
        const auto* store = PassPeer<monetisation::InAppPurchaseServices>();
        // The price needs the gift table, the gift's row and the store's product detail. If one is
        // missing, the label is blank and not left with an old price.
        const auto product = store && gift ? store->GetProductDetail(gift->CommodityID) : std::nullopt;
        m_Price->text = product ? product->priceDisplay : std::string();
    }
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass purchase buy", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (self) self->Buy();
                              }));
    RigisterButtonObjectEvent(m_Close, app::HandleAs(this, "pass purchase close", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (self) self->OnClose();
                              }));
}

// Starts the store purchase. Without a store or a product id the tap does nothing and the popup
// stays open.
void PassCheckPurchaseUIForm::Buy() {
    auto* store = PassPeer<monetisation::InAppPurchaseServices>();
    const std::string product = PassCheckServices::VipProduct();
    if (!store || product.empty()) return;
    const engine::Ref<PassCheckPurchaseUIForm> self(this);
    // The purchase outlives the popup; only a successful one calls back.
    store->BuyProduct(product, [self](const std::string&, const monetisation::PurchaseDetail&) {
        // VIP is granted before the popup is tested, so a purchase that completes after the popup
        // has gone still counts.
        if (PassCheckServices* service = pass_screens::Service()) service->PurchaseVip();
        if (!self) return;
        // The action is taken out of the member before it runs, so it runs once even if it leads
        // back to this popup.
        if (const auto action = std::exchange(self->m_action, nullptr)) action();
        self->OnClose();
    });
}

// Closes the offer when the run ends under it; other changes of the pass leave it open.
void PassCheckPurchaseUIForm::OnPassUpdate(const app::Payload&) {
    if (!PassRunOpen()) OnClose();
}

// Unlike the start popup, this one does not call NextPopUp: it opens from a tap on a card or row,
// not as a step of the queue.
void PassCheckPurchaseUIForm::OnClose() {
    pass_screens::ClearCountdown(timeId);
    CloseUIForm(nullptr);
}

// ---- how it works ----

void PassCheckCandyPassUIForm::OnEnable() {
    BaseUIForm::OnEnable();
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckCandyPassUIForm::OnPassUpdate));
}

void PassCheckCandyPassUIForm::OnDisable() {
    BaseUIForm::OnDisable();
    RemoveMessage(PassCheckServices::kUpdateMessage, app::Listen(this, &PassCheckCandyPassUIForm::OnPassUpdate).key);
}

void PassCheckCandyPassUIForm::Init() {
    const engine::Ref<PassCheckCandyPassUIForm> self(this);
    RigisterButtonObjectEvent(m_btn, app::HandleAs(this, "pass rules close", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (self) self->OnClose();
                              }));
}

void PassCheckCandyPassUIForm::OnPassUpdate(const app::Payload&) {
    if (!PassRunOpen()) OnClose();
}

void PassCheckCandyPassUIForm::OnClose() {
    CloseUIForm(nullptr);
}

// ---- the VIP offers ----

void PassCheckShopItem::Init() {
    if (_HeadPortrait) _HeadPortrait->InitShowVip();
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass shop vip", [](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  pass_screens::OpenPurchase();
                              }));
}

void PassCheckLivesItem::OnFirstFrame() {
    // The listener is added once, on the first frame, and Init is run again on each update, so the
    // offer follows a purchase or the end of the run.
    ReceiveMessage(PassCheckServices::kUpdateMessage, app::ListenAs(this, "pass lives offer", [this](const app::Payload&) {
                       Init();
                   }));
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass lives vip", [](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  pass_screens::OpenPurchase();
                              }));
    Init();
}

// The card's whole node is switched, and a missing service hides it.
void PassCheckLivesItem::Init() {
    const PassCheckServices* service = pass_screens::Service();
    GetNode()->SetActive(service && service->IsVipShow());
}

// Prepares the card for `step` extra steps, so 5 reads "+5", and returns whether the offer is
// shown, which the continue screen's hook passes on.
bool PassCheckResurrectionItem::Init(int step, std::function<void()> action) {
    if (_HeadPortrait) _HeadPortrait->InitShowVip();
    if (_Step) _Step->text = "+" + std::to_string(step);
    // The button reads this member at the moment of the tap, so a later Init can replace the
    // action without registering the button again.
    m_action = std::move(action);
    const PassCheckServices* service = pass_screens::Service();
    const bool shown = service && service->IsVipShow();
    GetNode()->SetActive(shown);
    return shown;
}

void PassCheckResurrectionItem::OnFirstFrame() {
    const engine::Ref<PassCheckResurrectionItem> self(this);
    RigisterButtonObjectEvent(m_Activate, app::HandleAs(this, "pass continue vip", [self](engine::Ref<engine::Node>) {
                                  PassButtonSound();
                                  if (self) pass_screens::OpenPurchase(self->m_action);
                              }));
}

}  // namespace meta::events

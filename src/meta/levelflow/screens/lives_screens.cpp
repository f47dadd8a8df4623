/*
 * Shows the player's lives and offers ways to get more: a widget with the count or a countdown, a
 * popup that refills lives, and an information popup for full or unlimited lives. A press on the
 * widget picks the popup that fits the current stock, and the same choice is made again when the
 * player comes back to the lives popup. Lives are gained for coins, for an advert or from team
 * mails, and the inventory's life messages make the widget and the lives popup redraw. Countdowns
 * run on the shared clock under ids kept in the forms, and an old one is cancelled before its
 * successor starts.
 */
#include "meta/levelflow/screens/lives_screens.h"

#include <algorithm>
#include <limits>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_settings.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/grey.h"
#include "engine/ui/rect_transform.h"
#include "meta/levelflow/life_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/prelevel_rules.h"

namespace meta::levelflow {

ENGINE_COMPONENT(LifeColumn);
ENGINE_COMPONENT(MoreLivesUIForm);
ENGINE_COMPONENT(UnlimitedMoreLivesUIForm);

namespace {

using app::GameDataEnum;

// Returns a copy, read afresh at each call; a record kept across a change of lives would be out of
// date.
app::LifeData LivesRecord() {
    return app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::LIFE);
}

// Falls back on the constant when the life service is not registered.
int LivesCap() {
    const auto* clock = app::GetService<LifeServices>();
    return clock ? clock->m_MaxLife : LifeServices::kMaxLife;
}

const app::tables::Common::Sheet1* LivesCommonRow(std::string_view id) {
    return app::ExcelMgr::GetInstance().Require<app::tables::Common::Sheet1>(id);
}

/// Cancels the countdown under `tag` and, while lives are missing, counts down to the next one into `text`.
/// Answers whether the stock is full.
bool LivesCountdown(int& tag, const engine::Ref<engine::Text>& text) {
    auto& clock = *app::TimeMgr::GetInstance();
    // Cancelled before anything else, and the tag set to 0, so that a full stock leaves neither a
    // running countdown nor a stale id behind.
    clock.ClearTimer(tag);
    tag = 0;
    const std::optional<int> seconds =
        prelevel::SecondsToNextLife(LivesRecord(), LivesCap(), prelevel::RecoverLifeSeconds(), prelevel::Now());
    // No next life is due. The text is left untouched, and the callers write their own wording for
    // a full stock.
    if (!seconds) return true;
    tag = clock.SetCountdown(static_cast<float>(*seconds), text, app::CountdownEnum::UpperLimitMinute);
    return false;
}

/// Opens the lives popup that fits the lives now: the information one when they are unlimited or full.
engine::Ref<app::BaseUIForm> OpenFittingLivesPopup(bool back) {
    auto& forms = *app::UIMgr::GetInstance();
    // Tested before the count, since lives may be below the cap while an unlimited run lasts.
    if (prelevel::UnlimitedLivesRun()) {
        const auto form = forms.ShowUIForms<UnlimitedMoreLivesUIForm>();
        if (form) form->UnlimitedInit();
        return form;
    }
    // A stock above the cap counts as full too: with a cap of 5, both 5 and 6 lives open the
    // information popup and 4 opens the refill one.
    if (LivesRecord().num >= LivesCap()) {
        const auto form = forms.ShowUIForms<UnlimitedMoreLivesUIForm>();
        if (form) form->FullLivesInit();
        return form;
    }
    const auto form = forms.ShowUIForms<MoreLivesUIForm>();
    if (form) form->Init(false, back);
    return form;
}

}  // namespace

// The widget.

void LifeColumn::Init() {
    // A second Init must not subscribe to the life messages again.
    if (initialised) return;
    initialised = true;
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &LifeColumn::Press));
    // Drawn once by hand, as the messages only tell of later changes.
    ShowState();
    ReceiveMessage(app::GameData::kLifeMessage, app::Listen(this, &LifeColumn::UpdateLife));
    ReceiveMessage(app::GameData::kLifeUnlimitedMessage, app::Listen(this, &LifeColumn::UpdateUnlimitedLife));
}

void LifeColumn::OnDestroy() {
    // The countdown writes into this widget's text, so it has to stop before the widget goes.
    app::TimeMgr::GetInstance()->ClearTimer(_UnlimitedTagCount);
    BaseItem::OnDestroy();
}

void LifeColumn::ShowState() {
    const int remaining = prelevel::UnlimitedLifeSeconds();
    if (remaining <= 0) {
        ShowCounted();
        return;
    }
    auto& clock = *app::TimeMgr::GetInstance();
    // Both kinds of countdown share this one id, so starting either cancels the other and the two
    // never write into the text together.
    clock.ClearTimer(_UnlimitedTagCount);
    FollowLanguage(false);
    _UnlimitedTagCount = clock.SetCountdown(static_cast<float>(remaining), _TimeText, app::CountdownEnum::UpperLimitMinute);
    // The unlimited heart wears its own infinity loop; a count beside it would say it twice.
    if (_Text) _Text->text = std::string();
    if (_BG) _BG->sprite = _UnlimitedLife;
}

void LifeColumn::ShowCounted() {
    if (_Text) _Text->text = std::to_string(LivesRecord().num);
    // Starts the countdown to the next life if one is missing; the answer decides whether the text
    // shows the word for full lives instead.
    const bool full = LivesCountdown(_UnlimitedTagCount, _TimeText);
    FollowLanguage(full);
    if (full) app::ui_links::ShowText(kFullText, _TimeText);
    if (_BG) _BG->sprite = _Life;
}

void LifeColumn::FollowLanguage(bool full) {
    // The word for full lives follows a change of language; a countdown must not be written over.
    const auto label = _TimeText ? _TimeText->GetNode()->GetComponent<app::Lauguage>() : nullptr;
    if (label) label->lauguageID = full ? kFullText : 0;
}

// A change of the count during an unlimited run must not bring the counted display back, so the
// run is checked first.
void LifeColumn::UpdateLife(const app::Payload&) {
    if (prelevel::UnlimitedLivesRun())
        ShowState();
    else
        ShowCounted();
}

// Serves the start and the end of a run alike: with seconds remaining ShowState draws the
// countdown, at 0 it falls back to the count.
void LifeColumn::UpdateUnlimitedLife(const app::Payload&) {
    ShowState();
}

void LifeColumn::Press() {
    app::ui_links::PlayUISound("UI_Btn");
    OpenFittingLivesPopup(false);
}

// The lives popup.

void MoreLivesUIForm::OnFirstFrame() {
    ReceiveMessage(app::GameData::kLifeMessage, app::Listen(this, &MoreLivesUIForm::UpdateLife));
}

// Called again and again, but FitToOffer returns early as long as the wanted cut equals the one
// already applied.
void MoreLivesUIForm::LateUpdate() {
    FitToOffer();
}

// Takes the empty strip out of the window while the offer is hidden and puts it back when it
// shows. Say the rest of the content ends at -200 and the hidden offer at -320: the cut is 120, so
// window and panel lose 120 in height and the other children move down 60. When the offer appears
// the wanted cut is 0, the change is -120, and all of it is undone.
void MoreLivesUIForm::FitToOffer() {
    const engine::Ref<engine::Node> window = GetNode()->Find("window");
    const engine::Ref<engine::Node> content = window ? window->Find("content") : nullptr;
    const auto offerRect = _VipOffer ? _VipOffer->GetComponent<engine::RectTransform>() : nullptr;
    if (!content || !offerRect) return;
    // The strip to cut runs from the lowest edge of the rest of the content down to the offer's lowest edge.
    float others = std::numeric_limits<float>::max();
    for (const auto& child : content->Children()) {
        // The offer is what the others are measured against, and hidden children take up no
        // visible room.
        if (child.get() == _VipOffer.Get() || !child->ActiveSelf()) continue;
        if (const auto rect = child->GetComponent<engine::RectTransform>())
            others = std::min(others, child->LocalPosition().y + rect->LocalRect().min.y);
    }
    // Measured even while the offer is hidden, since that is when its strip has to be cut.
    const float offerFoot = _VipOffer->LocalPosition().y + offerRect->LocalRect().min.y;
    // No cut while the offer is visible, when there is nothing else to measure, or when the offer
    // reaches no lower than the rest.
    const float wanted = _VipOffer->ActiveSelf() || others == std::numeric_limits<float>::max()
                             ? 0
                             : std::max(others - offerFoot, 0.0f);
    // Only the difference from the cut already made is applied; the full amount would add up with
    // each run.
    const float change = wanted - cut;
    if (change == 0) return;
    cut = wanted;
    // The window shrinks about its middle and all it holds moves down with its top; the panel is its outline.
    if (const auto rect = window->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({rect->SizeDelta().x, rect->SizeDelta().y - change});
    for (const auto& child : window->Children()) {
        if (child->Name() == "panel") {
            if (const auto rect = child->GetComponent<engine::RectTransform>())
                rect->SetSizeDelta({rect->SizeDelta().x, rect->SizeDelta().y - change});
            continue;
        }
        // Half the change, because a window that shrinks about its middle has its top edge lowered
        // by half: 120 less height lowers the top by 60.
        const engine::Vec3 at = child->LocalPosition();
        child->SetLocalPosition({at.x, at.y - change / 2, at.z});
    }
}

// Both flags are stored first: ADBtn reads _playGame to choose the button, while Refill and OnBack
// read _back later.
void MoreLivesUIForm::Init(bool playGame, bool back) {
    _playGame = playGame;
    _back = back;
    app::ui_links::PlayUISound("UI_PopUp");
    if (_Text) _Text->text = std::to_string(LivesRecord().num);
    // Stands until a countdown writes over it, and remains when the stock is full.
    if (_TimeText) _TimeText->text = "00:00";
    ShowCountdown();
    ADBtn();
    // Once for the form's life: every opening runs through here, and a second subscription would answer twice.
    if (!listensForTeamLives) ReceiveMessage(kTeamLivesMessage, app::Listen(this, &MoreLivesUIForm::MessageUpdateTeamFreeLives));
    listensForTeamLives = true;
    const auto* refill = LivesCommonRow("FullLife");
    // Refill charges this same number, so the price shown and the price taken agree.
    _RefillNum = refill ? refill->Consume : 0;
    if (_RefillText) _RefillText->text = std::to_string(_RefillNum);
    // Called directly to fill the team badge at opening; the handler does not look at its payload.
    MessageUpdateTeamFreeLives({});
    RigisterButtonObjectEvent(_Close, app::Handle(this, &MoreLivesUIForm::OnClose));
    RigisterButtonObjectEvent(_RefillBtn, app::Handle(this, &MoreLivesUIForm::Refill));
}

void MoreLivesUIForm::ShowCountdown() {
    if (LivesCountdown(_tagCount, _TimeText) && _TimeText) _TimeText->text = "00:00";
}

// A new count also shifts the time to the next life, so the countdown is started afresh with it.
void MoreLivesUIForm::UpdateLife(const app::Payload&) {
    if (_Text) _Text->text = std::to_string(LivesRecord().num);
    ShowCountdown();
}

void MoreLivesUIForm::MessageUpdateTeamFreeLives(const app::Payload&) {
    const int mails = Neighbours().TeamLifeMails();
    if (_TeamFreeLives) _TeamFreeLives->SetActive(mails > 0);
    if (mails > 0 && _TeamFreeLivesText) _TeamFreeLivesText->text = std::to_string(mails);
    // Team mails decide which button is offered, so the buttons are chosen again with each change
    // in their number.
    ADBtn();
}

// Takes no more than fit under the cap. With a cap of 5, 3 lives and 4 mails, the result is 2;
// with 6 lives the difference is -1 and the outer max makes it 0.
int MoreLivesUIForm::TeamLivesToTake() const {
    return std::max(0, std::min(Neighbours().TeamLifeMails(), LivesCap() - LivesRecord().num));
}

// Chooses between team lives and the advert. With team mails waiting, one of the two free buttons
// shows, depending on _playGame, and the advert button is hidden; without them only the advert
// button shows. It may be called at any time, as it first cancels the wait it may have set
// earlier.
void MoreLivesUIForm::ADBtn() {
    auto& clock = *app::TimeMgr::GetInstance();
    clock.ClearTimer(_TimeID);
    _TimeID = 0;
    const app::DateTime cooledAt = app::DataMgr::GetObjectData<app::DateTime>(kAdvertCooldownKey, app::DateTime{});
    const app::DateTime now = prelevel::Now();
    // Whole seconds left, or 0 once the saved time has passed. Saved for 10:05:00 and read at
    // 10:03:30, it gives 90.
    const int cooldown = cooledAt > now ? static_cast<int>((cooledAt - now).Seconds()) : 0;

    const bool teamLives = Neighbours().TeamLifeMails() > 0;
    if (teamLives) {
        app::SetShown(_PlayeFreeBtn, _playGame);
        app::SetShown(_FreeBtn, !_playGame);
        if (_playGame) {
            if (_PlayTeamFreeLivesText) _PlayTeamFreeLivesText->text = std::to_string(TeamLivesToTake());
            RigisterButtonObjectEvent(_PlayeFreeBtn, app::Handle(this, &MoreLivesUIForm::TakeTeamLives));
        }
    } else {
        app::SetShown(_PlayeFreeBtn, false);
        app::SetShown(_FreeBtn, false);
    }
    app::SetShown(_OneLifeBtn, !teamLives);
    RigisterButtonObjectEvent(_FreeBtn, app::Handle(this, &MoreLivesUIForm::OpenTeamLives));

    if (!_OneLifeBtn) return;
    // A ready video makes the button live and ends here; what follows is the state without one.
    if (Neighbours().HasVideo(kAdvertPlacement)) {
        app::ui_links::TrackAdShowButton(kAdvertPlacement);
        engine::Grey::Remove(*_OneLifeBtn, true);
        RigisterButtonObjectEvent(_OneLifeBtn, app::Handle(this, &MoreLivesUIForm::AdvertLife));
        return;
    }
    if (cooldown > 0) {
        const engine::Ref<MoreLivesUIForm> self(this);
        // When the cooldown ends, ADBtn runs again and decides anew whether a video can be
        // offered. The form may be gone by then, hence the test.
        _TimeID = clock.SetTimeout(static_cast<float>(cooldown), [self] {
            if (self) self->ADBtn();
        });
    }
    engine::Grey::Apply(*_OneLifeBtn, kGreyStrength, true);
    // The handler is removed along with the colour, so a press on the grey button does not start a
    // video.
    RemoveButtonObjectEvent(_OneLifeBtn);
}

void MoreLivesUIForm::OpenTeamLives() {
    app::ui_links::PlayUISound("UI_Btn");
    const auto form = Neighbours().OpenFreeLives();
    // Closes only if the other form really opened; otherwise the player keeps this popup.
    if (form) CloseUIForm(form);
}

void MoreLivesUIForm::AdvertLife() {
    app::ui_links::PlayUISound("UI_Btn");
    // A life may have come in since the popup opened, so the stock is tested again at the press,
    // before a video is spent on it.
    if (LivesRecord().num >= LivesCap()) return;
    app::ui_links::PlayUISound("UI_PopUp");
    app::ui_links::TrackAdClickButton(kAdvertPlacement);
    const engine::Ref<MoreLivesUIForm> self(this);
    app::ui_links::ShowVideo(kAdvertPlacement, [self] {
        if (self) self->OnVideoRewarded();
    });
}

void MoreLivesUIForm::OnVideoRewarded() {
    CloseUIForm(nullptr);
    const auto* row = LivesCommonRow("ADLife");
    const int cooldown = row ? row->Consume : 0;
    // Saved before ADBtn runs, because that reads the cooldown back to set the button.
    app::DataMgr::SaveObjectData(kAdvertCooldownKey, prelevel::Now().AddSeconds(cooldown));
    ADBtn();
    if (!row) return;
    auto* gifts = app::GetService<app::GiftConfigureData>();
    if (!gifts) return;
    // This grants the gift; the lookup after it only collects the items for the reward animation.
    gifts->ReceiveGift(row->Reward, "MoreLivesUIFormVideo", false);
    const app::GiftData* gift = gifts->GetShopExcelData(row->Reward);
    app::RewardAnimationUIForm::Items items;
    if (gift && gift->Content)
        for (const auto& [id, item] : *gift->Content) items.push_back(item);
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>())
        reward->InitPorp(items, nullptr);
}

// Each call sends the daily event, and an install less than a day old sends the first-day event as
// well.
void MoreLivesUIForm::TrackLifeBought() {
    auto& tracker = app::Tracker::This();
    if (app::GameTrackData::InstallWithin24Hours()) tracker.TrackEvent("cost_coins_life_day0");
    tracker.TrackEvent("cost_coins_life_daily");
}

/// Shows the "FullLife" gift with its life item set to the lives given, and, when asked, grants it.
void MoreLivesUIForm::ShowLivesGift(int giftId, int lives) {
    // Only shows the gift: both callers have granted the lives before they come here.
    auto* gifts = app::GetService<app::GiftConfigureData>();
    const app::GiftData* gift = gifts ? gifts->GetShopExcelData(giftId) : nullptr;
    app::RewardAnimationUIForm::Items items;
    if (gift && gift->Content)
        for (auto [id, item] : *gift->Content) {
            // The table's number is replaced for display, so a player who was missing 2 lives sees
            // 2.
            if (item.typeID == static_cast<int>(GameDataEnum::LIFE)) item.num = lives;
            items.push_back(item);
        }
    if (const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>())
        reward->InitPorp(items, nullptr);
}

void MoreLivesUIForm::Refill() {
    app::ui_links::PlayUISound("UI_Btn");
    // Worked out once, before paying, and then used for both the grant and the display. With a cap
    // of 5 and 3 lives it is 2, and a full stock ends here without a charge.
    const int missing = LivesCap() - LivesRecord().num;
    if (missing <= 0) return;
    auto& inventory = *app::GameData::GetInstance();
    // The coins are taken first and the lives follow only if that succeeds. A refusal leads to the
    // shop and grants nothing.
    if (!inventory.AddData(GameDataEnum::CION, -_RefillNum, "MoreLivesUIForm", true)) {
        app::ui_links::ShowShopUI("MoreLivesUIForm", true);
        const auto shop = app::UIMgr::GetInstance()->GetCurrentShowUIForm("ShopUIForm");
        if (_back && shop)
            CloseUIForm(shop);
        else
            CloseUIForm(nullptr);
        return;
    }
    CloseUIForm(nullptr);
    app::ui_links::PlayUISound("sound_getlife");
    inventory.AddData(GameDataEnum::LIFE, missing, "MoreLivesUIForm", false);
    TrackLifeBought();
    const auto* row = LivesCommonRow("FullLife");
    if (row) ShowLivesGift(row->Reward, missing);
}

void MoreLivesUIForm::TakeTeamLives() {
    app::ui_links::PlayUISound("UI_Btn");
    const NeighbourHooks& hooks = Neighbours();
    // Without a signed-in user the claim would never be answered, and the busy indicator would stay.
    if (!hooks.IsServerLogin()) {
        if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
            toast->Init(kClaimFailedText, "");
        return;
    }
    // Fixed before the request and captured by the callback, so the number claimed, granted and
    // shown is the same even if a life comes in meanwhile.
    const int n = TeamLivesToTake();
    app::GlobalLoadingUIForm::Show();
    const engine::Ref<MoreLivesUIForm> self(this);
    hooks.ClaimTeamLives(n, [self, n](bool claimed) {
        // Comes first in the answer, so the busy indicator goes away on success and failure alike.
        app::GlobalLoadingUIForm::Close();
        if (!claimed) {
            if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
                toast->Init(kClaimFailedText, "");
            // A refused claim leaves the popup open and grants nothing.
            return;
        }
        // The player may have left the popup before the answer came. The grant below does not
        // depend on it; closing it and showing the reward do.
        if (self) self->CloseUIForm(nullptr);
        app::ui_links::PlayUISound("sound_getlife");
        TrackLifeBought();
        const auto* row = LivesCommonRow("FullLife");
        auto* gifts = app::GetService<app::GiftConfigureData>();
        const app::GiftData* gift = row && gifts ? gifts->GetShopExcelData(row->Reward) : nullptr;
        if (gift) {
            app::GiftData granted = *gift;
            // The gift serves as a template: its life item is set to n, and its other items are
            // granted as they stand.
            if (granted.Content)
                for (auto& [id, item] : *granted.Content)
                    if (item.typeID == static_cast<int>(GameDataEnum::LIFE)) item.num = n;
            gifts->ReceiveGift(granted, "MoreLivesUIForm", false);
            if (self) self->ShowLivesGift(row->Reward, n);
        }
        // Lets listeners count the team mails again, and is sent after a successful claim even if
        // no gift row was found.
        app::MessageCenter::SendMessage(kTeamLivesMessage, {});
    });
}

void MoreLivesUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

// The stock may have changed while another form was open, so the popup is chosen anew and may be
// the information one this time.
engine::Ref<app::BaseUIForm> MoreLivesUIForm::OnBack() {
    return OpenFittingLivesPopup(_back);
}

// The information popup.

void UnlimitedMoreLivesUIForm::Display() {
    // The sound is played here for both variants, so neither of the two inits plays it.
    BaseUIForm::Display();
    app::ui_links::PlayUISound("UI_PopUp");
}

void UnlimitedMoreLivesUIForm::Bind() {
    RigisterButtonObjectEvent(_Close, app::Handle(this, &UnlimitedMoreLivesUIForm::OnClose));
    RigisterButtonObjectEvent(_Continue, app::Handle(this, &UnlimitedMoreLivesUIForm::PressContinue));
}

void UnlimitedMoreLivesUIForm::PressContinue() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

// One form serves both cases: each call switches one pair of nodes on and the other off, so
// nothing of the variant shown before stays visible.
void UnlimitedMoreLivesUIForm::ShowVariant(bool unlimited) {
    if (_UnlimitedLife) _UnlimitedLife->SetActive(unlimited);
    if (_TimeText) _TimeText->GetNode()->SetActive(unlimited);
    if (_FullLife) _FullLife->SetActive(!unlimited);
    if (_Content) _Content->GetNode()->SetActive(!unlimited);
    Bind();
}

void UnlimitedMoreLivesUIForm::UnlimitedInit() {
    ShowVariant(true);
    auto& clock = *app::TimeMgr::GetInstance();
    // An earlier countdown is dropped before the remaining time is tested, so none survives an
    // early return.
    clock.ClearTimer(_tagCount);
    _tagCount = 0;
    const int remaining = prelevel::UnlimitedLifeSeconds();
    // The run may have ended since the popup was chosen; no countdown is started then.
    if (remaining <= 0) return;
    const engine::Ref<UnlimitedMoreLivesUIForm> self(this);
    _tagCount = clock.SetCountdown(static_cast<float>(remaining), _TimeText, app::CountdownEnum::UpperLimitMinute,
                                   [self](int) {
                                       // The popup closes by itself when the unlimited run ends,
                                       // as what it tells is then no longer true.
                                       if (self) self->CloseUIForm(nullptr);
                                   });
}

void UnlimitedMoreLivesUIForm::FullLivesInit() {
    ShowVariant(false);
}

void UnlimitedMoreLivesUIForm::OnClose() {
    app::ui_links::PlayUISound("UI_Btn");
    CloseUIForm(nullptr);
}

}  // namespace meta::levelflow

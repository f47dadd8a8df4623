// The race's shared screen helpers, its home icon, its start form and its tutorial.

#include <algorithm>

#include "app/core/boot/service_catalogue.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/visual_helpers.h"
#include "app/ui/widgets/icon_bg_image.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/competitions/balloon/balloon_forms.h"
#include "meta/events/icon_fly.h"
#include "meta/home/home_messages.h"
#include "meta/online/account.h"

namespace meta::competitions {

ENGINE_COMPONENT(HotAirBalloonEntrance);
ENGINE_COMPONENT(HotAirBalloonStartUIForm);
ENGINE_COMPONENT(HotAirBalloonTutorialUIForm);

// ---- shared ----

namespace balloon_screens {

// Looked up afresh at each call, so no caller here keeps the pointer from one frame to the next.
// Each one tests it for null before use.
HotAirBalloonScervices* Service() {
    // Asked every frame by the icon: a game without the race says nothing about it.
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<HotAirBalloonScervices>() ? services.Get<HotAirBalloonScervices>() : nullptr;
}

// The result indexes kStartTexts, kIconStates and kTutorialFill with no further check, so those
// tables need an entry for every value up to kLastStage. A stage of -1 gives 0, and one past
// kLastStage gives kLastStage.
int StageIndex(int stage) {
    return std::clamp(stage, 0, HotAirBalloonScervices::kLastStage);
}

void RequestFailed() {
    if (const auto toast = app::UIMgr::GetInstance()->ShowUIForms<app::ErrorPromptUIForm>())
        toast->Init(balloon_looks::kRequestFailed, "");
}

void OfferNextOrGoOn() {
    HotAirBalloonScervices* service = Service();
    if (service && service->IsOpen()) {
        // The service opens the race before the form is shown, since the form's Init reads the
        // stage and the time left from the service.
        service->Open();
        // The queue's next step travels as the form's action: OnClose runs it, or Play hands it on
        // to the race screen once the join succeeds.
        HotAirBalloonStartUIForm::Open([] { app::ui_links::NextPopUp(); });
        return;
    }
    app::ui_links::NextPopUp();
}

// With a service present, `afterwards` runs at once where there is no prize screen to wait for,
// and is otherwise handed to the reward form. It may be empty, so it is tested before each direct
// call.
void ClaimAndShow(std::function<void()> afterwards) {
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    // The claim is made before any screen is asked for, so a reward form that does not open skips
    // only the display, not the claim.
    const int giftId = service->ClaimPrize();
    if (giftId == 0) {
        if (afterwards) afterwards();
        return;
    }
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm2>();
    if (!reward) {
        if (afterwards) afterwards();
        return;
    }
    reward->Init(giftId, std::move(afterwards), "");
}

void PreviewReward(int giftId, const engine::Ref<engine::Node>& anchor) {
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview || !anchor) return;
    // The position is worked out against the preview's own node, so the form has to be shown
    // before it can be computed.
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*anchor, *preview->GetNode());
    preview->Init(app::PreviewDirection::Down, giftId, engine::Vec3(at, 0), balloon_looks::kRewardPool,
                  app::PreviewUIForm::UnitEnum::Racing, true, balloon_looks::kPreviewScale, 0, {});
}

void ShowRacer(bool own, const PersonHotAirBalloonData& member, const engine::Ref<app::HeadItem>& head,
               const engine::Ref<app::NameItem>& name, const engine::Ref<app::ReplaceImageAndText>& look) {
    // For the player's own row `member` is not read at all; the widgets fill themselves. Each of
    // the three widgets may be missing.
    if (own) {
        if (head) head->Init(false);
        if (name) name->Init();
        if (look) look->Self();
        return;
    }
    // The avatar widget lets only "head" and digits reach a picture; the name widget shows the text as it is.
    if (head) head->Init(std::string_view(member.HeadName), member.PassCheckVip);
    // The nickname is held as Base64 in the member's data and is decoded here; the head name
    // beside it is passed on as it stands.
    if (name) name->Init(online::Base64Helper::Base64Decode(member.UserNickName), member.PassCheckVip);
    if (look) look->Other();
}

}  // namespace balloon_screens

using balloon_screens::Service;
using app::SetShown;
using balloon_screens::StageIndex;

namespace {

/// A countdown of the race's time left in `text`, in place of the one that `tag` holds.
int BalloonCountdown(int& tag, const engine::Ref<engine::Text>& text, int seconds, std::function<void(int)> done = {}) {
    const auto clock = app::TimeMgr::GetInstance();
    // The old timer goes before its id is overwritten, or it would keep writing to the text with
    // nothing left to cancel it by. A tag of 0 means no timer.
    if (tag != 0) clock->ClearTimer(tag);
    tag = clock->SetCountdown(static_cast<float>(seconds), text, app::CountdownEnum::UpperLimitDay, std::move(done));
    return tag;
}

// Setting the tag to 0 makes a second call do nothing, so callers may clear without knowing
// whether a countdown runs.
void BalloonClearTimer(int& tag) {
    if (tag != 0) app::TimeMgr::GetInstance()->ClearTimer(tag);
    tag = 0;
}

// Activates the node as well as writing the text, because the text may have been hidden while a
// countdown was showing.
void BalloonShownText(const engine::Ref<engine::Text>& text, int id) {
    if (!text) return;
    text->GetNode()->SetActive(true);
    app::ui_links::ShowText(id, text);
}

}  // namespace

// ---- the home icon ----

void HotAirBalloonEntrance::OnFirstFrame() {
    // The listeners are in place before the first Init, which may hide the icon; a later update
    // message can then bring it back.
    ReceiveMessage(HotAirBalloonScervices::kCollectMessage, app::Listen(this, &HotAirBalloonEntrance::MessageUpdate));
    // The cast picks the overload that takes a payload, since Init has two and its bare name would
    // be ambiguous here.
    ReceiveMessage(HotAirBalloonScervices::kUpdateMessage,
                   app::Listen(this, static_cast<void (HotAirBalloonEntrance::*)(const app::Payload&)>(
                                         &HotAirBalloonEntrance::Init)));
    ReceiveMessage(app::kUpdateLanguageMessage, app::Listen(this, &HotAirBalloonEntrance::WriteFinishedMark));
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &HotAirBalloonEntrance::Pressed));
    subscribed = true;
    Init();
}

void HotAirBalloonEntrance::WriteFinishedMark() {
    if (_Finished && finishedMark != 0) app::ui_links::ShowText(finishedMark, _Finished);
}

// Only the stage's look is applied again here; the countdown, the mark and the button stay as the
// last Init left them.
void HotAirBalloonEntrance::OnEnable() {
    if (const HotAirBalloonScervices* service = Service())
        ShowStageLook(service->GetHotAirBalloonData().Stage);
}

// The message serves only as a signal: its payload is ignored and the state is read from the
// service.
void HotAirBalloonEntrance::Init(const app::Payload&) {
    Init();
}

void HotAirBalloonEntrance::Init() {
    const HotAirBalloonScervices* service = Service();
    if (!service) {
        OwnNode().SetActive(false);
        return;
    }
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    if (_IconBGImage) {
        if (data.hotAirBalloonEnum == HotAirBalloonEnum::Receive)
            _IconBGImage->CanClaimed();
        else
            _IconBGImage->CannotClaimed();
    }
    // In state None the icon is hidden and the refresh stops here, so no countdown is started for
    // a race that does not show.
    if (!ShowIcon(data)) return;
    OnTime(data);
    OnButton(data);
    ShowStageLook(data.Stage);
}

bool HotAirBalloonEntrance::ShowIcon(const HotAirBalloonData& data) {
    const bool shown = data.hotAirBalloonEnum != HotAirBalloonEnum::None;
    // The whole icon comes and goes, so that the column closes up; its messages stay, since hiding keeps them.
    OwnNode().SetActive(shown);
    return shown;
}

void HotAirBalloonEntrance::ShowStageLook(int stage) {
    const int at = StageIndex(stage);
    // The animator is asked first, so an icon without this stage's state keeps playing what it
    // has.
    if (_An_rushtop_icon && _An_rushtop_icon->HasState(balloon_looks::kIconStates[at]))
        _An_rushtop_icon->Play(balloon_looks::kIconStates[at]);
    // The sprite list is filled from outside and may be shorter than the stages: with two sprites,
    // stage 2 fails the test and the background stays as it was.
    if (_BG && static_cast<std::size_t>(at) < _BGSprite.size()) _BG->sprite = _BGSprite[static_cast<std::size_t>(at)];
}

// Picks one of three displays. A victory waiting to be claimed shows the claimable mark even with
// 90 seconds left; without one, 90 seconds left starts a countdown from 90, and 0 left shows the
// ended mark. A missing service counts as 0 seconds left.
void HotAirBalloonEntrance::OnTime(const HotAirBalloonData& data) {
    // Cleared first because the branch that shows a mark returns without starting a timer; an old
    // one would run on and call Init when it ended.
    BalloonClearTimer(countdownId);
    const HotAirBalloonScervices* service = Service();
    const int left = service ? service->SecondsLeft() : 0;
    const bool won = data.hotAirBalloonEnum == HotAirBalloonEnum::Receive &&
                     data.hotAirBalloonResultEnum == HotAirBalloonResultEnum::Victory;
    const bool counting = !won && left > 0;
    if (_Timing) _Timing->GetNode()->SetActive(counting);
    if (_Finished) _Finished->GetNode()->SetActive(!counting);
    // The id is kept, not just shown, so that WriteFinishedMark can write the same mark again
    // after a language change. 0 tells it that the countdown is showing.
    finishedMark = won ? balloon_looks::kClaimableMark : !counting ? balloon_looks::kEndedMark : 0;
    if (finishedMark != 0) return BalloonShownText(_Finished, finishedMark);
    const engine::Ref<HotAirBalloonEntrance> self(this);
    // When the time runs out, Init runs the whole refresh again, and with no seconds left this
    // method then shows a mark in place of the countdown.
    BalloonCountdown(countdownId, _Timing, left, [self](int) {
        if (self) self->Init();
    });
}

void HotAirBalloonEntrance::OnButton(const HotAirBalloonData&) {
    RigisterButtonObjectEvent(_Entrance, app::Handle(this, &HotAirBalloonEntrance::Pressed));
}

// Read every frame, so the red dot and the rank follow the service without waiting for a message.
// The rank's text also decides the badge: in state NotJoined the dot shows, the text is empty and
// the badge is hidden.
void HotAirBalloonEntrance::Update() {
    const HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonEnum state = service->GetHotAirBalloonData().hotAirBalloonEnum;
    SetShown(_RedDot, state == HotAirBalloonEnum::NotJoined);
    if (!_Ranking) return;
    // Nobody signed in has no rank to show; who is signed in is asked only in a race joined.
    const bool joined = state != HotAirBalloonEnum::None && state != HotAirBalloonEnum::NotJoined;
    const std::optional<std::string> own = joined ? HotAirBalloonScervices::OwnId() : std::nullopt;
    if (!own)
        _Ranking->text = std::string();
    else
        _Ranking->text = std::to_string(service->NewRanking(own));
    // The badge behind the rank goes with it.
    SetShown(_Ranking->GetNode()->Parent(), !_Ranking->text->empty());
}

void HotAirBalloonEntrance::MessageUpdate(const app::Payload&) {
    Collect();
}

// The main icons' message is sent on both paths: straight away when there is nothing to fly or
// nothing to fly it with, otherwise from the callback given to the flight. A missing service
// counts as 0 crowns.
void HotAirBalloonEntrance::Collect() {
    const HotAirBalloonScervices* service = Service();
    const int count = service ? service->CrownNum() : 0;
    if (count != 0 && _PassCheckIconAni) {
        _PassCheckIconAni->CreatFly(std::string(HotAirBalloonScervices::kCollectMessage), count, false,
                                    [] { app::MessageCenter::SendMessage(home::kMainIconServicesMessage); }, true);
        return;
    }
    app::MessageCenter::SendMessage(home::kMainIconServicesMessage);
}

void HotAirBalloonEntrance::Pressed() {
    app::ui_links::PlayUISound(balloon_looks::kButtonSound);
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    if (data.hotAirBalloonEnum == HotAirBalloonEnum::NotJoined) {
        HotAirBalloonStartUIForm::Open(nullptr);
        return;
    }
    // The race screen opens before any request is made, and the answer, good or bad, starts its
    // animation.
    const engine::Ref<HotAirBalloonUIForm> form = HotAirBalloonUIForm::Open(nullptr);
    if (!form) return;
    const auto animate = [form] {
        if (form) form->Animation();
    };
    // A failed request still animates the screen, after the toast, so that it plays with the data
    // at hand.
    const auto failed = [form] {
        balloon_screens::RequestFailed();
        if (form) form->Animation();
    };
    const std::optional<int> own = service->OwnGroupLevel();
    // The order of these tests matters. In an open race where OwnGroupLevel gives 10 and the local
    // level is 12, the level is sent, even if a result is already set. With 12 on both sides, or
    // no group level, a set result animates at once, and only an undecided race is queried.
    if (own && *own != data.HotAirBalloonLevel && data.hotAirBalloonEnum == HotAirBalloonEnum::Open)
        service->SendServicse(animate, failed);
    else if (data.hotAirBalloonResultEnum != HotAirBalloonResultEnum::None)
        animate();
    else if (data.hotAirBalloonEnum == HotAirBalloonEnum::Open || data.hotAirBalloonEnum == HotAirBalloonEnum::Query)
        service->Query(animate, failed);
    else
        // A query in any other state asks nothing and would never answer.
        animate();
}

// ---- the start form ----

engine::Ref<HotAirBalloonStartUIForm> HotAirBalloonStartUIForm::Open(std::function<void()> action) {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonStartUIForm>();
    if (form) form->Init(std::move(action));
    return form;
}

void HotAirBalloonStartUIForm::Init(std::function<void()> action) {
    app::ui_links::PlayUISound(balloon_looks::kPopUpSound);
    _action = std::move(action);
    const HotAirBalloonScervices* service = Service();
    if (!service) return;
    const HotAirBalloonData& data = service->GetHotAirBalloonData();
    if (_Text) app::ui_links::ShowText(balloon_looks::kStartTexts[StageIndex(data.Stage)], _Text);
    const int left = service->SecondsLeft();
    // One of the two texts shows at a time: with 30 seconds left the countdown, with 0 or less the
    // ended mark.
    if (_Time) _Time->GetNode()->SetActive(left > 0);
    SetShown(_Finished ? _Finished->GetNode() : nullptr, left <= 0);
    if (left > 0) {
        BalloonCountdown(_tagCount, _Time, left);
    } else {
        // This branch starts no countdown that would replace an earlier one, so it has to clear
        // that one itself.
        ClearCountdown();
        BalloonShownText(_Finished, balloon_looks::kEndedMark);
    }
    First();
}

// Puts the form back to its state before a press, with the play button shown and the loading sign
// hidden.
void HotAirBalloonStartUIForm::First() {
    SetShown(_Close, true);
    SetShown(_play, true);
    SetShown(_GlobalLoading, false);
    // The button sound belongs to this handler and not to OnClose, which Play also calls when
    // joining fails and nobody pressed close.
    RigisterButtonObjectEvent(_Close, app::HandleAs(this, "balloon start close", [self = engine::Ref<HotAirBalloonStartUIForm>(this)](engine::Ref<engine::Node>) {
                                  app::ui_links::PlayUISound(balloon_looks::kButtonSound);
                                  if (self) self->OnClose();
                              }));
    RigisterButtonObjectEvent(_play, app::Handle(this, &HotAirBalloonStartUIForm::Play));
}

void HotAirBalloonStartUIForm::Play() {
    app::ui_links::PlayUISound(balloon_looks::kButtonSound);
    HotAirBalloonScervices* service = Service();
    if (!service) return;
    // The play button stays hidden while the request runs, so it cannot be pressed again; both
    // callbacks bring it back for the form's next showing.
    SetShown(_play, false);
    SetShown(_GlobalLoading, true);
    const engine::Ref<HotAirBalloonStartUIForm> self(this);
    service->Joined(
        [self] {
            if (!self) return;
            app::ui_links::PlayUISound(balloon_looks::kPopUpSound);
            // The action is passed to the race screen instead of being run. That is why success
            // closes with CloseUIForm: OnClose would run the action now, and the popup queue would
            // move on while the race screen opens.
            std::function<void()> action = self->_action;
            self->CloseUIForm(nullptr);
            self->ClearCountdown();
            if (const auto race = HotAirBalloonUIForm::Open(std::move(action))) race->Animation();
            SetShown(self->_play, true);
            SetShown(self->_GlobalLoading, false);
        },
        [self] {
            if (!self) return;
            // Failure takes the ordinary way out, so the stored action runs and whatever waits on
            // this form goes on.
            self->OnClose();
            balloon_screens::RequestFailed();
            SetShown(self->_play, true);
            SetShown(self->_GlobalLoading, false);
        });
}

void HotAirBalloonStartUIForm::OnClose() {
    BaseUIForm::OnClose();
    app::ui_links::PlayUISound(balloon_looks::kPopUpSound);
    // Taken first: the action may open this form again.
    std::function<void()> action = std::move(_action);
    // A moved-from std::function may still hold something, so it is emptied explicitly; a second
    // OnClose then finds no action to run again.
    _action = nullptr;
    CloseUIForm(nullptr);
    ClearCountdown();
    // Runs last: if the action opens this form again, that showing starts its own countdown, which
    // a later ClearCountdown would cancel.
    if (action) action();
}

void HotAirBalloonStartUIForm::ClearCountdown() {
    BalloonClearTimer(_tagCount);
}

// ---- the tutorial ----

engine::Ref<HotAirBalloonTutorialUIForm> HotAirBalloonTutorialUIForm::Open() {
    const auto form = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonTutorialUIForm>();
    if (form) form->Init(nullptr);
    return form;
}

// The parameter is unnamed and ignored, and leaving the tutorial goes through Back alone.
void HotAirBalloonTutorialUIForm::Init(std::function<void()>) {
    app::ui_links::PlayUISound(balloon_looks::kPopUpSound);
    const HotAirBalloonScervices* service = Service();
    const int stage = StageIndex(service ? service->GetHotAirBalloonData().Stage : 0);
    // The bar fills by the stages already behind the player: stage 0 gives 0, stage 1 gives 0.33
    // and stage 2 gives 0.66. Without a service it stays at stage 0.
    if (_Slider) _Slider->fillAmount = balloon_looks::kTutorialFill[stage];
    RigisterButtonObjectEvent(_Btn, app::Handle(this, &HotAirBalloonTutorialUIForm::Back));
}

void HotAirBalloonTutorialUIForm::Back() {
    app::ui_links::PlayUISound(balloon_looks::kPopUpSound);
    // The race screen comes back as it was left.
    CloseUIForm(nullptr);
    // Shown directly and resumed, not through HotAirBalloonUIForm::Open, which takes an action
    // that the tutorial does not have.
    if (const auto race = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonUIForm>()) race->Resume();
}

}  // namespace meta::competitions

// The turntable's wheel form and its icon on the home page.

#include <cmath>

#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/store/save_database.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "app/ui/visual_helpers.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "meta/events/daily/daily_forms.h"
#include "meta/events/daily/turntable_activity_services.h"
#include "meta/levelflow/neighbour_hooks.h"

namespace meta::events {

ENGINE_COMPONENT(TurntableActivityEntrance);
ENGINE_COMPONENT(TurntableActivityUIForm);

namespace {

// The same key is used to ask for a video, to show it and to report the button, so these calls
// speak of one placement.
constexpr std::string_view kSpinPlacement = "spin";
constexpr const char* kPreviewItem = "CollectRewardItem";
constexpr float kPreviewScale = 0.7f;
constexpr float kFullTurn = 360;
constexpr engine::Color kStepReached{56 / 255.0f, 129 / 255.0f, 28 / 255.0f, 1};
constexpr engine::Color kStepAhead{139 / 255.0f, 29 / 255.0f, 56 / 255.0f, 1};

// Can be null, so callers check it before use.
TurntableActivityServices* Wheel() {
    return DailyService<TurntableActivityServices>();
}

app::DateTime WheelFormNow() {
    return app::TimeMgr::GetInstance()->GetDateTime();
}

/// Seconds until the advert cool-down ends; 0 once it has.
float WheelCoolDownLeft(const TurntableActivityServices& wheel) {
    return static_cast<float>(app::TimeMgr::GetSubSeconds(wheel.GetADTime(), WheelFormNow()).TotalSeconds());
}

// Puts the number of advert spins already used into the translated text, not the number left.
void WheelAdLabel(const engine::Ref<engine::Text>& text, int used) {
    if (!text) return;
    text->text = app::FormatText(app::LanguageMgr::GetInstance().GetLanguageStr(daily_looks::kAdSpinText),
                                 std::to_string(used));
}

}  // namespace

// ---- the icon ----

void TurntableActivityEntrance::OnFirstFrame() {
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "open wheel", [](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(daily_looks::kButtonSound);
        if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<TurntableActivityUIForm>()) form->Init();
    }));
    const app::Listener show = app::Listen(this, &TurntableActivityEntrance::ShowTipe);
    // The icon depends on the daily reset, on the spin counts and cool-down, and on whether a
    // video is loaded, so it redraws when one of these is announced, as well as on the home page's
    // display message.
    for (std::string_view message :
         {TurntableActivityServices::TURNTABLE_ACTIVITY_UPDATE, TurntableActivityServices::TURNTABLE_ACTIVITY_FREENUM,
          std::string_view("MainUIForm_Display"), std::string_view("OnAdLoadSucceeded")})
        ReceiveMessage(message, show);
    // The messages tell only of later changes, so the first state is drawn here.
    ShowTipe();
}

void TurntableActivityEntrance::ShowTipe(const app::Payload&) {
    const TurntableActivityServices* wheel = Wheel();
    // The icon goes away for the rest of the day once the fourth advert spin is counted, and it
    // stays hidden below the opening level.
    if (!wheel || !wheel->GetEntrance() || wheel->GetADNum() >= TurntableActivityServices::kAdSpins) {
        app::SetShown(_Entrance, false);
        app::SetShown(_Tipe, false);
        return;
    }
    app::SetShown(_Entrance, true);
    const bool advertNow = wheel->GetADNum() < TurntableActivityServices::kAdSpins &&
                           levelflow::Neighbours().HasVideo(kSpinPlacement) && WheelCoolDownLeft(*wheel) <= 0;
    // The mark means a spin can be taken now. With the free spin used and 90 seconds of cool-down
    // left it is off; the service announces the counts again when the cool-down ends, which brings
    // it back if a video is loaded.
    app::SetShown(_Tipe, wheel->GetFreeNum() == 0 || advertNow);
}

// ---- the wheel ----

void TurntableActivityUIForm::OnCreate() {
    RigisterButtonObjectEvent(_cloes, app::Handle(this, &TurntableActivityUIForm::OnClose));
    RigisterButtonObjectEvent(_Gift, app::Handle(this, &TurntableActivityUIForm::BoxPreview));
}

void TurntableActivityUIForm::Init() {
    // Init can run again on the same form. Without stopping the pending lamp step, the old chain
    // would go on beside the one started below and the lamps would flip out of time.
    if (sequenceAnimation) sequenceAnimation->Kill();
    sequenceAnimation.reset();
    // A spin cut short when the form was hidden ended with its routine; its gift was granted as it began, so the wheel
    // rests and can be closed and spun again.
    _CurState = RollState::None;
    // One of eight equal sectors: 360 / 8. SpinTheWheel works out its resting angle from this.
    anglePerItem = 45;
    ShowReward();
    TurntableActivityUpdate();
    RigisterButtonObjectEvent(_cloes, app::Handle(this, &TurntableActivityUIForm::OnClose));
    const app::Listener update = app::Listen(this, &TurntableActivityUIForm::TurntableActivityUpdate);
    // Removing the listener by its key first keeps a single subscription when Init runs more than
    // once.
    RemoveMessage(TurntableActivityServices::TURNTABLE_ACTIVITY_UPDATE, update.key);
    ReceiveMessage(TurntableActivityServices::TURNTABLE_ACTIVITY_UPDATE, update);
    // A video that finishes loading can turn the grey button usable, so the button is worked out
    // again then.
    const app::Listener advert = app::Listen(this, &TurntableActivityUIForm::BtnADSpin);
    RemoveMessage("OnAdLoadSucceeded", advert.key);
    ReceiveMessage("OnAdLoadSucceeded", advert);
    Light(_CycleLight, true);
    RigisterButtonObjectEvent(_Gift, app::Handle(this, &TurntableActivityUIForm::BoxPreview));
}

void TurntableActivityUIForm::TurntableActivityUpdate(const app::Payload&) {
    BtnSpin();
    // May itself call NextFreeSpin when the day's spins are used up. The second call below does no
    // harm, since NextFreeSpin clears its earlier countdown before starting another.
    BtnADSpin();
    Schedule();
    NextFreeSpin();
}

void TurntableActivityUIForm::ShowReward() {
    const auto* gifts = DailyService<app::GiftConfigureData>();
    // Sectors count from 1 and the list from 0, so the first node shows the gift of sector 1.
    for (int i = 1; i <= static_cast<int>(_RewardLiset.size()); ++i) {
        const engine::Ref<engine::Node> node = _RewardLiset[i - 1];
        const auto view = node ? node->GetComponent<app::ItemData>() : nullptr;
        const app::GiftData* gift = gifts ? gifts->GetShopExcelData(TurntableActivityServices::SectorGift(i)) : nullptr;
        if (!view || !gift || !gift->Content) continue;
        // A sector has one picture and one text, so with several items in a gift the last one
        // written stays visible.
        for (const auto& [id, item] : *gift->Content) {
            if (view->image) view->image->sprite = app::ui_links::LoadSprite(item.Reward);
            app::Unit::ShopItemUnit(view->text, item.typeID, item.num);
        }
    }
}

void TurntableActivityUIForm::Light(bool pd, bool autoFlip) {
    // The lamps go on taking turns while the wheel is closed, unseen. Switching one changes the scene's shape, after
    // which every layout lays out again, so a closed wheel leaves them as they are until it shows again.
    lampsBehind = !OwnNode().ActiveInHierarchy();
    // With pd true the lamps at even indexes are lit, with false those at odd ones.
    if (!lampsBehind)
        for (std::size_t i = 0; i < _Light.size(); ++i) app::SetShown(_Light[i], (i % 2 == 0) == pd);
    // Without autoFlip the lamps are only redrawn and no further step is planned, so a caller can
    // refresh them while a chain is already running.
    if (!autoFlip) return;
    const engine::Ref<TurntableActivityUIForm> self = this;
    // Each step plans just the next one in a new sequence. Storing it in sequenceAnimation lets
    // Init and OnDestroy stop whichever step is pending.
    sequenceAnimation = app::SequenceAnimation::New();
    sequenceAnimation->AppendInterval(kLampSeconds);
    sequenceAnimation->AppendCallback([self] {
        if (!self) return;
        self->_CycleLight = !self->_CycleLight;
        self->Light(self->_CycleLight, true);
    });
}

void TurntableActivityUIForm::OnEnable() {
    // Catches up with flips that were not drawn while the form was hidden. The chain kept running,
    // so it must not be started again here.
    if (lampsBehind) Light(_CycleLight, false);
    BaseUIForm::OnEnable();
}

// Changes the look alone. A grey button ignores taps because BtnADSpin has removed its handler.
void TurntableActivityUIForm::SetGrey(bool grey) {
    if (grey)
        app::PutGrey::SetImagesToGray(app::PutGrey::kButtonStrength, _ADSpin, false);
    else
        app::PutGrey::SetImagesToNormal(_ADSpin, false);
}

// The separate spin button stays hidden; the free spin and the advert spins share _ADSpin.
void TurntableActivityUIForm::BtnSpin() {
    app::SetShown(_Spin, false);
}

// Works out what the shared button offers, in a fixed order: the free spin, then the spent day,
// the cool-down, a missing video and at last the advert spin. The first case that fits returns, so
// the free spin is always offered before any advert.
void TurntableActivityUIForm::BtnADSpin(const app::Payload&) {
    // Leaves the button alone while the wheel turns; SpinTheWheel calls this again once it rests.
    if (_CurState == RollState::Speed) return;
    TurntableActivityServices* wheel = Wheel();
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_TimeTag != 0) clock->ClearTimer(_TimeTag);
    _TimeTag = 0;
    // The handler is removed before the cases are tested, so that a case which returns without
    // adding one leaves a button that does nothing.
    RemoveButtonObjectEvent(_ADSpin);
    app::SetShown(_Point, false);
    if (!wheel) return;
    if (wheel->GetFreeNum() == 0) {
        app::BaseItem::Show(daily_looks::kFreeSpinText, _FreeSpinText);
        app::SetShown(_FreeSpinText, true);
        app::SetShown(_ADSpinText, false);
        app::SetShown(_ADSpinImg, false);
        app::SetShown(_Point, true);
        SetGrey(false);
        RigisterButtonObjectEvent(_ADSpin, app::Handle(this, &TurntableActivityUIForm::FreeSpin));
        return;
    }
    app::SetShown(_ADSpinText, true);
    app::SetShown(_FreeSpinText, false);
    if (wheel->GetADNum() >= TurntableActivityServices::kAdSpins) {
        WheelAdLabel(_ADSpinText, wheel->GetADNum());
        SetGrey(true);
        NextFreeSpin();
        return;
    }
    app::SetShown(_ADSpinImg, true);
    if (const float left = WheelCoolDownLeft(*wheel); left > 0) {
        SetGrey(true);
        const engine::Ref<TurntableActivityUIForm> self = this;
        _TimeTag = clock->SetCountdown(left, _ADSpinText, app::CountdownEnum::UpperLimitMinute, [self](int) {
            if (!self) return;
            // This countdown has ended, so its tag is forgotten before the redraw, which would
            // otherwise try to clear it.
            self->_TimeTag = 0;
            self->BtnADSpin();
        });
        // Rounded up, so that with 0.4 seconds left the text shows one second and not zero while
        // the button is still blocked.
        app::TimeMgr::ShowTime(_ADSpinText, static_cast<int>(std::ceil(left)), app::CountdownEnum::UpperLimitMinute);
        return;
    }
    WheelAdLabel(_ADSpinText, wheel->GetADNum());
    // The button stays grey until the message of a loaded video calls this method again.
    if (!levelflow::Neighbours().HasVideo(kSpinPlacement)) {
        SetGrey(true);
        return;
    }
    SetGrey(false);
    // Reported only where the button can really be used, after the grey cases have returned.
    app::ui_links::TrackAdShowButton(kSpinPlacement);
    RigisterButtonObjectEvent(_ADSpin, app::Handle(this, &TurntableActivityUIForm::AdvertSpin));
}

void TurntableActivityUIForm::FreeSpin() {
    TurntableActivityServices* wheel = Wheel();
    if (_CurState == RollState::Speed || !wheel) return;
    // The spin's count and its sector's gift are written together: a kill in between loses neither.
    app::store::SaveDatabase::Transaction together(app::store::Database());
    // The count must be raised before the wheel starts, so that the redraw after the spin no
    // longer offers the free one. The gift shares this transaction only if Start runs the routine
    // up to its first wait before returning, so the counting and granting in SpinTheWheel have to
    // stay ahead of that wait.
    wheel->AddFreeNum();
    StartTurnWheel(false);
    together.Commit();
}

void TurntableActivityUIForm::AdvertSpin() {
    if (_CurState == RollState::Speed) return;
    app::ui_links::TrackAdClickButton(kSpinPlacement);
    const engine::Ref<TurntableActivityUIForm> self = this;
    // Nothing is counted at the tap; the spin is used up in OnAdvertWatched, when the video calls
    // back.
    app::ui_links::ShowVideo(kSpinPlacement, [self] {
        if (self) self->OnAdvertWatched();
    });
}

void TurntableActivityUIForm::OnAdvertWatched() {
    TurntableActivityServices* wheel = Wheel();
    // Checked again because the state may have changed between the tap and the video's callback.
    if (!wheel || _CurState == RollState::Speed) return;
    app::store::SaveDatabase::Transaction together(app::store::Database());
    wheel->AddADNum();
    // Set here as well as at the end of the turn, so that the cool-down is saved with the spin
    // even if the turn never finishes.
    wheel->SetADTime(WheelFormNow().AddSeconds(TurntableActivityServices::kAdCoolDownSeconds));
    StartTurnWheel(true);
    together.Commit();
}

// The same randomTime serves as the length of the turn in seconds and, inside SpinTheWheel, as the
// number of full turns.
void TurntableActivityUIForm::StartTurnWheel(bool ad) {
    Start(SpinTheWheel(static_cast<float>(randomTime), ad));
}

float TurntableActivityUIForm::WheelAngle() const {
    return _RollPanel ? _RollPanel->LocalEulerAngles().z : 0;
}

// Settles the result first and only then plays it: the spin is counted, the sector drawn and its
// gift granted before the first frame of movement. What follows is display, so a turn cut short
// costs the player no gift.
engine::Routine TurntableActivityUIForm::SpinTheWheel(float time, bool ad) {
    TurntableActivityServices* wheel = Wheel();
    if (!wheel || !_RollPanel) co_return;
    // Has to come before GetRandomID, which reads the raised count: the first spin of a bar sees 1
    // and gets the fixed sector, later ones are drawn by weight.
    wheel->AddBoxNum();
    _CurState = RollState::Speed;
    itemNumber = wheel->GetRandomID();
    wheel->ReceiveGift(itemNumber);
    // Brings the angle into the range from 0 to 360, since fmod keeps the sign: -30 becomes 330,
    // and 330 stays 330.
    const float start = std::fmod(std::fmod(WheelAngle(), kFullTurn) + kFullTurn, kFullTurn);
    _CycleLightAngle = start;
    // The turn ends in the middle of the sector, wherever it starts. For sector 5 the middle is 5
    // * 45 - 22.5 = 202.5. With a start of 90 and three turns the total is 202.5 - 1080 - 90 =
    // -967.5, so the wheel stops at -877.5, which is the same position as 202.5.
    const float total = static_cast<float>(itemNumber) * anglePerItem - anglePerItem / 2 -
                        static_cast<float>(randomTime) * kFullTurn - start;
    for (float t = 0; t < time; t += engine::Time::Delta()) {
        // Without a curve the wheel turns at an even speed.
        const float share = animationCurves.IsEmpty() ? t / time : animationCurves.Evaluate(t / time);
        _RollPanel->SetLocalAngle(start + total * share);
        co_await engine::NextFrame();
    }
    // The loop stops short of the full time, so the exact resting angle is set here.
    _RollPanel->SetLocalAngle(start + total);
    const engine::Ref<TurntableActivityUIForm> self = this;
    // The callback runs before a full bar is emptied, so Schedule still sees the fifth step.
    wheel->ReceiveAnimation(itemNumber, [self] {
        if (self) self->Schedule();
    });
    // Must be cleared before BtnADSpin below, which returns at once while the state is Speed.
    _CurState = RollState::None;
    // The cool-down counts from the moment the wheel rests.
    if (ad) wheel->SetADTime(WheelFormNow().AddSeconds(TurntableActivityServices::kAdCoolDownSeconds));
    BtnADSpin();
}

void TurntableActivityUIForm::BoxPreview() {
    const TurntableActivityServices* wheel = Wheel();
    if (_CurState == RollState::Speed || !wheel || !_Gift) return;
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview) return;
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*_Gift, *preview->GetNode());
    // Boxes count from 1 and PayBox raises the count before it reads the gift, so adding 1
    // previews the box that will be paid next: with none paid yet, box 1.
    preview->Init(app::PreviewDirection::Up, TurntableActivityServices::BoxGift(wheel->GetBoxReward() + 1),
                  engine::Vec3(at, 0), kPreviewItem, app::PreviewUIForm::UnitEnum::Racing, true, kPreviewScale, 0, {});
}

void TurntableActivityUIForm::Schedule() {
    const TurntableActivityServices* wheel = Wheel();
    if (!wheel) return;
    const auto moveBar = [this](float x) {
        if (!_ScheduleBG) return;
        const engine::Vec3 at = _ScheduleBG->LocalPosition();
        // Moves the bar sideways only; its height and depth are kept.
        _ScheduleBG->SetLocalPosition({x, at.y, at.z});
    };
    // Once a box has been paid since the reset, the box picture goes, the bar moves to 0 and the
    // steps are no longer redrawn.
    if (wheel->GetBoxReward() != 0) {
        moveBar(0);
        app::SetShown(_Gift, false);
        return;
    }
    moveBar(kBarAsideX);
    app::SetShown(_Gift, true);
    // With three spins in the bar, the steps at indexes 0 to 2 get the reached colour and the rest
    // the other.
    for (std::size_t i = 0; i < _scheduleNum.size(); ++i)
        if (_scheduleNum[i])
            _scheduleNum[i]->outlineColor = static_cast<int>(i) < wheel->GetBoxNum() ? kStepReached : kStepAhead;
    if (_Schedule) _Schedule->fillAmount = static_cast<float>(wheel->GetBoxNum()) * kBarStep;
    // A full bar is drawn complete but already without its box, the state seen between the fifth
    // spin and the payment.
    if (wheel->GetBoxNum() == TurntableActivityServices::kSpinsPerBox) {
        moveBar(0);
        app::SetShown(_Gift, false);
    }
}

void TurntableActivityUIForm::NextFreeSpin() {
    const TurntableActivityServices* wheel = Wheel();
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_NextFreeSpinTag != 0) clock->ClearTimer(_NextFreeSpinTag);
    _NextFreeSpinTag = 0;
    // The countdown to the next day appears only when both the free spin and the four advert spins
    // are gone.
    const bool spent = wheel && wheel->GetFreeNum() > 0 && wheel->GetADNum() >= TurntableActivityServices::kAdSpins;
    app::SetShown(_NextFreeSpinTiem, spent);
    if (!spent) return;
    const float left = wheel->GetNextFreeSpin();
    // No callback is needed at the end: the service's own reset timer sends the update message,
    // and that redraws the form.
    _NextFreeSpinTag = clock->SetCountdown(left, _NextFreeSpin, app::CountdownEnum::UpperLimitMinute);
    app::TimeMgr::ShowTime(_NextFreeSpin, static_cast<int>(std::ceil(left)), app::CountdownEnum::UpperLimitMinute);
    // The new text can change the width of the line, so its layout is rebuilt at once.
    if (_NextFreeSpinTiem) engine::Layout::RebuildNow(*_NextFreeSpinTiem);
}

void TurntableActivityUIForm::OnClose() {
    // The form cannot be closed by its button while the wheel turns.
    if (_CurState == RollState::Speed) return;
    CloseUIForm(nullptr);
    // The popup queue may have opened this form and waits for it, so closing hands the turn to the
    // next popup.
    app::ui_links::NextPopUp();
}

void TurntableActivityUIForm::OnDestroy() {
    // The lamp step and both countdowns work on this form's parts, so they are stopped before the
    // base class finishes the destruction.
    if (sequenceAnimation) sequenceAnimation->Kill();
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_TimeTag != 0) clock->ClearTimer(_TimeTag);
    if (_NextFreeSpinTag != 0) clock->ClearTimer(_NextFreeSpinTag);
    BaseUIForm::OnDestroy();
}

}  // namespace meta::events

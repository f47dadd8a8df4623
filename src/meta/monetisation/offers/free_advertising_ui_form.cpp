/*
 * Shows the free-rewards ladder, pays a step's gift for each rewarded video and runs the ladder's
 * home-screen icon. Init copies the step count and the ladder's day from FreeAdvertisingServices;
 * from there WatchVideo leads to Reward, then to the reward animation, then to AnimationEnded,
 * which closes the form and pays the grand gift after the last step. The form works from its own
 * copies, so a midnight reset in the service does not change the step that the player is on. The
 * icon follows the service's entrance message.
 */
#include "meta/monetisation/offers/free_advertising_ui_form.h"

#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/time_mgr.h"
#include "app/ui/format_text.h"
#include "app/ui/peer_links.h"
#include "app/ui/previews/preview_ui_form.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/rewards/reward_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/offers/free_advertising_services.h"
#include "meta/monetisation/offers/offer_support.h"

namespace meta::monetisation {

ENGINE_COMPONENT(FreeAdvertisingUIForm);
ENGINE_COMPONENT(FreeAdvertisingEntrance);

namespace {

FreeAdvertisingServices* Ladder() {
    return offers::OptionalService<FreeAdvertisingServices>();
}

void OpenLadder() {
    if (const auto form = app::UIMgr::GetInstance()->ShowUIForms<FreeAdvertisingUIForm>()) form->Init();
}

const app::GiftConfigureData* LadderGifts() {
    return app::GetService<app::GiftConfigureData>();
}

}  // namespace

void FreeAdvertisingUIForm::Init() {
    if (const FreeAdvertisingServices* ladder = Ladder()) {
        _RewardNum = ladder->GetRewardNum();
        dateTime = ladder->GetStratDateTime();
    }
    Bar(_RewardNum);
    RigisterButtonObjectEvent(_Close, app::Handle(this, &FreeAdvertisingUIForm::OnClose));
    RigisterButtonObjectEvent(_ADBtn, app::Handle(this, &FreeAdvertisingUIForm::WatchVideo));
    RigisterButtonObjectEvent(_scheduleBox, app::Handle(this, &FreeAdvertisingUIForm::PreviewGrandGift));
    // The total covers every step, taken or not, so it does not shrink as the player climbs. Step
    // gifts of 10, 20, 30, 40 and 50 coins show 150; a step without a gift adds nothing.
    int coins = 0;
    for (int step = 1; step <= FreeAdvertisingServices::kSteps; ++step)
        if (const app::GiftData* gift = offers::Gift(FreeAdvertisingServices::StepGift(step)))
            coins += offers::CoinsOf(*gift);
    offers::WriteText(_TotalCoinText, std::to_string(coins));
    app::ui_links::TrackAdShowButton(FreeAdvertisingServices::kPlacement);
}

void FreeAdvertisingUIForm::WatchVideo() {
    app::ui_links::PlayUISound(offers::kButtonSound);
    // The video ends at some later time. The reference tests false once the form is destroyed, and
    // the callback then leaves it alone.
    const engine::Ref<FreeAdvertisingUIForm> self(this);
    if (auto* adverts = app::GetService<AdvertisingServices>())
        adverts->ShowVideo(std::string(FreeAdvertisingServices::kPlacement), [self](const AdSdkData&) {
            if (self) self->Reward();
        });
    app::ui_links::TrackAdClickButton(FreeAdvertisingServices::kPlacement);
}

void FreeAdvertisingUIForm::PreviewGrandGift() {
    app::ui_links::PlayUISound(offers::kButtonSound);
    const auto preview = app::UIMgr::GetInstance()->ShowUIForms<app::PreviewUIForm>();
    if (!preview || !_scheduleBox) return;
    // The preview is shown first because the box's position is worked out against the preview's
    // own node.
    const engine::Vec2 at = app::CoordinateTransformation::CalPositionAt(*_scheduleBox, *preview->GetNode());
    preview->Init(app::PreviewDirection::Up, offers::CommonReward(FreeAdvertisingServices::kGrandGiftRow),
                  engine::Vec3(at, 0), app::PreviewUIForm::kCollectRewardItem, app::PreviewUIForm::UnitEnum::Racing,
                  true, kPreviewScale, 0, {});
}

void FreeAdvertisingUIForm::Reward() {
    // A video that pays after midnight on a ladder of yesterday pays the form's next step, but counts nothing today.
    if (!app::TimeMgr::IsNextDay(offers::Now(), dateTime))
        if (FreeAdvertisingServices* ladder = Ladder()) ladder->AddRewardNum();
    // Counted up before the gift is looked up, since steps are numbered from 1. With two steps
    // taken the count becomes 3, three bars light up and the third gift is paid.
    ++_RewardNum;
    Bar(_RewardNum);
    const int giftId = FreeAdvertisingServices::StepGift(_RewardNum);
    std::vector<app::GiftItemType> items;
    if (const app::GiftData* gift = offers::Gift(giftId)) {
        // The gift is received here, before the animation, which only gets the item list to show.
        if (const app::GiftConfigureData* gifts = LadderGifts()) gifts->ReceiveGift(giftId, kChangeReason, false);
        if (gift->Content)
            for (const auto& [id, item] : *gift->Content) items.push_back(item);
    }
    const engine::Ref<FreeAdvertisingUIForm> self(this);
    const auto flight = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>();
    // Without the animation there is no callback to wait for, so the closing steps run now;
    // otherwise the form would stay open and a fifth step would miss its grand gift.
    if (!flight) return AnimationEnded();
    flight->InitCion(items, [self] {
        if (self) self->AnimationEnded();
    });
}

void FreeAdvertisingUIForm::AnimationEnded() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
    // Tests the form's own count, so a ladder that crosses midnight while open still ends in its
    // grand gift at the fifth step.
    if (_RewardNum != FreeAdvertisingServices::kSteps) return;
    const int grand = offers::CommonReward(FreeAdvertisingServices::kGrandGiftRow);
    if (const app::GiftConfigureData* gifts = LadderGifts()) gifts->ReceiveGift(grand, kChangeReason, false);
    if (const auto box = app::UIMgr::GetInstance()->ShowUIForms<app::RewardUIForm>())
        box->Lihe(grand, std::string(kGrandGiftSkin), [] {});
}

void FreeAdvertisingUIForm::Bar(int num) {
    if (_Lauguage) {
        // The text is set from its id on every draw because FormatText's result is written over
        // it; a second draw would otherwise format text that is already filled in.
        _Lauguage->SetLauguageID(kStepsText);
        if (const auto text = _Lauguage->GetNode()->GetComponent<engine::Text>())
            text->text = app::FormatText(text->text, std::to_string(num));
    }
    // Positions count from 0 and steps from 1, so with num at 2 the bars 0 and 1 show and the
    // others hide. The step numbers below take their outline by the same test.
    for (std::size_t i = 0; i < _Bar.size(); ++i) app::SetShown(_Bar[i], static_cast<int>(i) < num);
    for (std::size_t i = 0; i < _scheduleNum.size(); ++i)
        if (_scheduleNum[i]) _scheduleNum[i]->outlineColor = static_cast<int>(i) < num ? kTakenOutline : kAheadOutline;
}

void FreeAdvertisingUIForm::OnClose() {
    CloseUIForm(nullptr);
    app::ui_links::NextPopUp();
}

void FreeAdvertisingEntrance::OnFirstFrame() {
    app::SetShown(_Entrance, true);
    RigisterButtonObjectEvent(_Entrance, app::HandleAs(this, "open", [](engine::Ref<engine::Node>) {
        app::ui_links::PlayUISound(offers::kButtonSound);
        OpenLadder();
    }));
    Show();
    ReceiveMessage(FreeAdvertisingServices::kEntranceMessage, app::Listen(this, &FreeAdvertisingEntrance::Show));
}

void FreeAdvertisingEntrance::Show() {
    const FreeAdvertisingServices* ladder = Ladder();
    // Hidden without the service, before the ladder was first offered, and once all of the day's
    // steps are taken.
    const bool shown = ladder && ladder->GetFreeAdvertisingEnum() == FreeAdvertisingEnum::Start &&
                       ladder->GetRewardNum() < FreeAdvertisingServices::kSteps;
    if (!shown) return app::SetShown(_Entrance, false);
    const engine::Ref<app::TimeMgr> clock = app::TimeMgr::GetInstance();
    if (_tagCount != 0) clock->ClearTimer(_tagCount);
    // Counted from the ladder's saved day and not from today. A ladder of Monday seen on Monday at
    // 23:59:30 shows 30 seconds; past that midnight SecondsUntil gives 0.
    const app::DateTime midnight = FreeAdvertisingServices::MidnightAfter(ladder->GetStratDateTime());
    _tagCount = clock->SetCountdown(offers::SecondsUntil(midnight), _ClockTime, app::CountdownEnum::UpperLimitDay);
    app::SetShown(_Entrance, true);
}

}  // namespace meta::monetisation

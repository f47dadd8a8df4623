/*
 * Runs the reward popup from opening to handover. The Init overloads reduce an id or a gift to its
 * content, hide the buttons and start the mask and title; ShowReward then fills the slots.
 * _ShowNum, set by Init and counted down by DisplayCompleted, decides when the continue prompt or
 * the advert button may come. A watched advert doubles the amounts in _RewardAnimationDataLise,
 * the list that Continue hands to the flights.
 */
#include "app/ui/rewards/reward_ui_form2.h"

#include "app/core/game_data.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"

namespace app {

ENGINE_COMPONENT(RewardUIForm2);

namespace {

using engine::Tweens;

constexpr int kAdvertMultiple = 2;

}  // namespace

void RewardUIForm2::OnCreate() {
    ObjectPoolMgr::GetInstance()->Registered(ITEM_SHOW, kItemShowPath);
}

void RewardUIForm2::Init(int id, Action action, const std::string& AD) {
    const GiftConfigureData* gifts = GetService<GiftConfigureData>();
    const GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
    // An id without a gift, or a missing service, becomes an empty gift: the popup still opens and
    // can be continued, so the action is not lost.
    Init(gift ? *gift : GiftData{}, std::move(action), AD);
}

void RewardUIForm2::Init(const GiftData& giftData, Action action, const std::string& AD) {
    Init(giftData.Content ? *giftData.Content : GiftContent{}, std::move(action), AD);
}

void RewardUIForm2::Init(const GiftContent& giftItemTypes, Action action, const std::string& AD) {
    items = giftItemTypes;
    this->action = std::move(action);
    advert = AD;
    ui_links::PlayUISound("UI_BuyProps");
    SetShown(_ADBtn, false);
    SetShown(_NoThanks, false);
    SetShown(_TapToContinue, false);
    SetShown(_TapToContinueBtn, false);
    if (_Mask) _Mask->color = _Mask->color->WithAlpha(0);
    // ShowReward does not set this count itself. It has to equal the number of items walked there,
    // because each item ends in one DisplayCompleted.
    _ShowNum = items.Count();
    if (_Title) _Title->Play();
    if (_Mask) Tweens::Fade(_Mask, kMaskAlpha, _MaskFadeIn);
    // With the default fade of 0.3 s the items start after 0.15 s, while the mask is still
    // darkening. The gift is read from the members at that moment.
    Tweens::Delay(_MaskFadeIn * 0.5f).OnComplete(Bind([this] { ShowReward(items, advert); }));
    RigisterButtonObjectEvent(_ADBtn, Handle(this, &RewardUIForm2::WatchAdvert));
    RigisterButtonObjectEvent(_TapToContinueBtn, Handle(this, &RewardUIForm2::Continue));
}

void RewardUIForm2::ReturnViews() {
    for (const RewardAnimationData& entry : _RewardAnimationDataLise)
        ObjectPoolMgr::GetInstance()->SavePrefab(ITEM_SHOW, entry.itemShow);
    _RewardAnimationDataLise.clear();
}

void RewardUIForm2::ShowReward(const GiftData& giftData, const std::string& AD) {
    ShowReward(giftData.Content ? *giftData.Content : GiftContent{}, AD);
}

void RewardUIForm2::ShowReward(const GiftContent& giftItemTypes, const std::string& AD) {
    ReturnViews();
    const int count = giftItemTypes.Count();
    // Child n - 1 of _Reward is the layout for n items, so 3 items use child 2.
    const engine::Ref<engine::Node> layout =
        _Reward && count > 0 && count <= _Reward->ChildCount() ? _Reward->Child(count - 1) : nullptr;
    if (!layout) {
        if (count > 0) engine::Log::Error("奖励超出最大限度 奖励数量：{}", count);
        // Mail items come from the server and may be more than the layouts hold, or none: the counters learn the
        // new amounts at once, and the player can still continue, with nothing to fly.
        for (const auto& [id, item] : giftItemTypes) GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(item.typeID));
        // Nothing is left to count, and the advert offer is passed over even when AD names a
        // placement.
        _ShowNum = 0;
        ShowTapToContinue();
        return;
    }
    int index = 0;
    for (const auto& [id, item] : giftItemTypes) {
        const engine::Ref<engine::Node> slot = index < layout->ChildCount() ? layout->Child(index) : nullptr;
        ++index;
        const auto order = slot ? slot->GetComponent<RewardItemData>() : nullptr;
        const engine::Ref<engine::Node> view = slot ? ObjectPoolMgr::GetInstance()->TakePrefab(ITEM_SHOW, slot, {0, 0, 0}) : nullptr;
        if (!view) {
            // An item without a slot or view counts as shown at once; otherwise _ShowNum would
            // never reach zero and no button would come.
            DisplayCompleted(AD);
            continue;
        }
        // With the default 0.15 s, order 2 starts at 0.3 s; a slot without RewardItemData starts
        // at once.
        const float appear = _WaitingTimesAppearInSequence * static_cast<float>(order ? order->SequentialOrderOfOccurrence() : 0);
        if (const auto shows = view->GetComponent<ItemShow>()) {
            shows->Show(item);
            shows->FadeIn(appear, _SequentialOccurrenceTime);
        }
        // Items without a view do not get this far, so they are not among those handed to the
        // flights.
        _RewardAnimationDataLise.push_back({item, view, order ? order->FlyOutInSequence() : 0});
        engine::Tween pop = Tweens::Sequence();
        pop.AppendInterval(appear);
        pop.Append(Tweens::Scale(view, _Magnification, _SequentialOccurrenceTime * 0.5f));
        pop.Append(Tweens::Scale(view, 1, _SequentialOccurrenceTime * 0.5f));
        pop.OnComplete(Bind([this, AD] { DisplayCompleted(AD); }));
    }
}

void RewardUIForm2::DisplayCompleted(const std::string& AD) {
    // Only the call that brings the count to exactly zero goes on, so the buttons come once, after
    // the slowest item.
    if (--_ShowNum != 0) return;
    if (AD.empty()) {
        ShowTapToContinue();
        return;
    }
    ShowBtn();
    ui_links::TrackAdShowButton(AD);
    SetShown(_TapToContinue, false);
}

void RewardUIForm2::ShowTapToContinue() {
    // With a prompt, the tap button waits until the prompt has reached full size; without one it
    // comes at once.
    if (!_TapToContinue) return SetShown(_TapToContinueBtn, true);
    _TapToContinue->SetActive(true);
    _TapToContinue->SetLocalScale(engine::Vec3(kPromptFrom));
    Tweens::Scale(_TapToContinue, 1, kPromptSeconds).OnComplete(Bind([this] { SetShown(_TapToContinueBtn, true); }));
}

void RewardUIForm2::ShowBtn() {
    if (!_ADBtn) return;
    // With the default times the button shows at 0.15 s, is back at normal size at 0.45 s, and
    // _NoThanks follows at 0.95 s.
    engine::Tween show = Tweens::Sequence();
    show.AppendInterval(_WaitingTimesAppearInSequence);
    show.AppendCallback(Bind([this] { SetShown(_ADBtn, true); }));
    show.Append(Tweens::Scale(_ADBtn, _Magnification, _SequentialOccurrenceTime * 0.5f));
    show.Append(Tweens::Scale(_ADBtn, 1, _SequentialOccurrenceTime * 0.5f));
    show.AppendInterval(_ADCollectionPrompt);
    show.AppendCallback(Bind([this] { SetShown(_NoThanks, true); }));
}

void RewardUIForm2::WatchAdvert() {
    RemoveButtonObjectEvent(_ADBtn);  // one use
    ui_links::PlayUISound("UI_Btn");
    ui_links::TrackAdClickButton(advert);
    // The video may end after the popup is gone, so the callback tests its reference first.
    ui_links::ShowVideo(advert, [self = engine::Ref<RewardUIForm2>(this)] {
        if (self) self->OnAdvertReward();
    });
}

void RewardUIForm2::OnAdvertReward() {
    // The members' amounts stay single, so this passes the gift undoubled. The loop below changes
    // the list entries instead: 5 becomes 10 on the view and in the flights.
    if (const GiftConfigureData* gifts = GetService<GiftConfigureData>()) gifts->ReceiveGift(items, "RewardUIForm2", false);
    for (RewardAnimationData& entry : _RewardAnimationDataLise) {
        GiftItemType doubled = DeepCopyByReflect(entry.giftItemType);
        doubled.num *= kAdvertMultiple;
        entry.giftItemType = doubled;
        if (entry.itemShow)
            if (const auto shows = entry.itemShow->GetComponent<ItemShow>()) shows->Show(doubled);
    }
    SetShown(_ADBtn, false);
    SetShown(_NoThanks, false);
    ShowTapToContinue();
}

void RewardUIForm2::Continue() {
    RemoveButtonObjectEvent(_TapToContinueBtn);  // further taps do nothing
    ui_links::PlayUISound("UI_Btn");
    const auto flyAway = [this] {
        // The list has to reach the flights before ReturnViews empties it. Without a flights form
        // the action runs here, so the opener still gets its callback.
        if (const auto flights = UIMgr::GetInstance()->ShowUIForms<RewardAnimationUIForm2>())
            flights->Init(_RewardAnimationDataLise, action);
        else if (action)
            action();
        ReturnViews();
        CloseUIForm(nullptr);
    };
    if (_Mask)
        Tweens::Fade(_Mask, 0, _MaskFadeIn).OnComplete(Bind(flyAway));
    else
        flyAway();
}

}  // namespace app

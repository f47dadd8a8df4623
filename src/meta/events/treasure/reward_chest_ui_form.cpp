/*
 * Plays a chest's opening, lays its rewards out in slots, and then waits for the player to double
 * them or leave. Giftbox and Starbox both go through Open, which resets the form and hands over to
 * ShowReward when the chest has finished; ShowReward arms the advert button and the background tap
 * once the rewards have landed. Double and Continue work on the form's own copies of the rewards,
 * so the final flight carries the amounts last shown. Reward views are borrowed from a pool and go
 * back when the form hides or opens again.
 */
#include "meta/events/treasure/reward_chest_ui_form.h"

#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "app/ui/unit.h"
#include "engine/ui/text.h"
#include "meta/events/treasure/chest_services.h"
#include "meta/monetisation/advertising_services.h"

namespace meta::events {

ENGINE_COMPONENT(RewardChestUIForm);

namespace {

constexpr const char* kChestOpenSound = "UI_BuyProps";
constexpr const char* kChestTapSound = "UI_Btn";
constexpr const char* kChestReason = "RewardChestUIForm";
constexpr int kDoubled = 2;

engine::Ref<engine::Node> NodeOf(const engine::Ref<engine::Animator>& animator) {
    return animator ? animator->GetNode() : nullptr;
}

/// Where `from` lies in the local space of `at`.
engine::Vec3 ChestPositionIn(const engine::Ref<engine::Node>& from, const engine::Ref<engine::Node>& at) {
    // A missing node gives the origin, so a reward without a slot still has a target.
    if (!from || !at) return engine::Vec3(0);
    return engine::Vec3(app::CoordinateTransformation::CalPositionAt(*from, *at), 0);
}

}  // namespace

// The gift box is hidden until Open picks which of the two chests to show.
void RewardChestUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound(kChestOpenSound);
    app::SetShown(NodeOf(_SkeletonGraphicGiftbox), false);
}

void RewardChestUIForm::Giftbox(int id, const std::string& ad, Action action) {
    Open(_SkeletonGraphicGiftbox, _SkeletonGraphicStarbox, id, ad, std::move(action));
}

void RewardChestUIForm::Starbox(int id, const std::string& ad, Action action) {
    Open(_SkeletonGraphicStarbox, _SkeletonGraphicGiftbox, id, ad, std::move(action));
}

// Brings the form back to a blank state before the chest plays, since the same form may still hold
// the views, tap handler and running sequences of an earlier opening.
void RewardChestUIForm::Open(engine::Ref<engine::Animator> chest, engine::Ref<engine::Animator> other, int id,
                             const std::string& ad, Action action) {
    app::SetShown(_ADBtn, false);
    app::SetShown(_CloseText, false);
    app::SetShown(_bg, false);
    // Comes before anything new is laid out, so that the lists describe one opening only.
    ReturnViews();
    for (const auto& layout : _RewardList) app::SetShown(layout, false);
    app::SetShown(NodeOf(chest), true);
    app::SetShown(NodeOf(other), false);
    // Until ShowReward registers a new handler, a tap on the background does nothing and cannot
    // skip the rewards.
    RemoveButtonObjectEvent(_BG);
    tapArmed = false;
    // Kills sequences left from an earlier opening; their callbacks would otherwise reveal buttons
    // or rewards for the old chest.
    for (const auto& stop : unsubscribes) stop();
    unsubscribes.clear();
    const engine::Ref<RewardChestUIForm> self(this);
    const auto opening = chest_draw::PlayStates(chest, {kDownState, kOpenState}, [self, id, ad, action] {
        if (!self) return;
        app::SetShown(self->_bg, true);
        const auto* gifts = app::GetService<app::GiftConfigureData>();
        const app::GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
        if (gift) self->ShowReward(*gift, ad, action);
    });
    // The weak pointer keeps this entry from prolonging the animation's life; if the animation has
    // already been released, the lock fails and there is nothing to kill.
    unsubscribes.push_back([weak = std::weak_ptr<app::SequenceAnimation>(opening)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

void RewardChestUIForm::ShowReward(const app::GiftData& giftData, const std::string& ad, Action action) {
    app::ui_links::TrackAdShowButton(ad);
    const engine::Ref<RewardChestUIForm> self(this);
    // The handlers below run long after this call returns, so they capture a value and not the
    // reference parameter.
    const app::GiftData gift = giftData;
    RigisterButtonObjectEvent(_ADBtn, app::HandleAs(this, "chest double", [self, gift, ad](engine::Ref<engine::Node>) {
        app::ui_links::TrackAdClickButton(ad);
        auto* adverts = app::GetService<monetisation::AdvertisingServices>();
        if (!adverts) return;
        // Doubling happens in the advert's callback, not on the tap, and only if the form still
        // exists.
        adverts->ShowVideo(ad, [self, gift](const monetisation::AdSdkData&) {
            if (self) self->Double(gift);
        });
    }));
    const int n = gift.Content ? gift.Content->Count() : 0;
    // Layout k is made for k + 1 rewards. Three rewards show the layout at index 2 and hide the
    // rest; with no rewards, n - 1 is -1 and none is shown.
    for (int k = 0; k < static_cast<int>(_RewardList.size()); ++k)
        app::SetShown(_RewardList[static_cast<std::size_t>(k)], k == n - 1);
    if (n == 0 || static_cast<int>(_RewardList.size()) < n) {
        // No layout holds this many rewards: nothing flies, and a tap still leaves, so that the form never traps.
        RigisterButtonObjectEvent(_BG, app::HandleAs(this, "chest leave", [self, action](engine::Ref<engine::Node>) {
            if (self) self->Continue(action);
        }));
        tapArmed = true;
        return;
    }
    const engine::Ref<engine::Node> layout = _RewardList[static_cast<std::size_t>(n - 1)];
    const engine::Ref<engine::Node> space = _Item ? _Item->Parent() : nullptr;
    // Start and targets are both expressed in the space of _Item's parent, so the local move runs
    // between comparable points. The start is then raised by kStartRise.
    engine::Vec3 start = ChestPositionIn(NodeOf(_SkeletonGraphicGiftbox), space);
    start.y += kStartRise;
    const auto pools = app::ObjectPoolMgr::GetInstance();
    // The pool has to know its prefab path before views are taken from it.
    pools->Registered(kRewardPool, kRewardPoolPath);
    int j = 0;
    for (const auto& [itemId, item] : *gift.Content) {
        // A layout with fewer children than rewards yields no slot, and the target falls back to
        // the origin.
        const engine::Ref<engine::Node> slot = layout && j < layout->ChildCount() ? layout->Child(j) : nullptr;
        const engine::Vec3 target = ChestPositionIn(slot, space);
        const engine::Ref<engine::Node> view = pools->TakePrefab(kRewardPool, _Item, start);
        if (view) {
            view->SetLocalScale(engine::Vec3(kStartScale));
            // Staggers the rewards: the third one, j = 2, waits 0.2 seconds and lands at 0.5.
            const float delay = kEntryGap * static_cast<float>(j);
            const auto move = app::SequenceAnimation::New();
            move->AppendInterval(delay);
            move->Append(app::ToolsAnimation::ToolDOLocalMove(view, target, kFlightSeconds));
            // Steps within one sequence follow each other, so growing gets its own sequence with
            // the same delay and length, which keeps it in step with the move.
            const auto grow = app::SequenceAnimation::New();
            grow->AppendInterval(delay);
            grow->Append(app::ToolsAnimation::DOLocalScale(view, engine::Vec3(1), kFlightSeconds));
            if (const auto shows = view->GetComponent<app::ItemDistinguishUnlimitedData>())
                shows->Init(item, app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
            _ItemDataList.push_back(view);
        }
        // Recorded even when the pool gave no view, so that doubling and the final flight still
        // include this reward. It is a copy because Double changes its amount. The item id is
        // pushed beside it to keep both lists at the same index.
        _GiftItemTypeList.push_back(DeepCopyByReflect(item));
        itemIds.push_back(itemId);
        ++j;
    }
    const auto arming = app::SequenceAnimation::New();
    // Waits until the last reward has landed. For three rewards that is 0.3 + 0.3 = 0.6 seconds, a
    // tenth more than the last landing at 0.5; the hint follows half a second later, at 1.1.
    arming->AppendInterval(kEntryGap * static_cast<float>(n) + kFlightSeconds);
    arming->AppendCallback([self, action] {
        if (!self) return;
        app::SetShown(self->_ADBtn, true);
        app::SetShown(self->_CloseText, false);
        self->RigisterButtonObjectEvent(self->_BG,
                                        app::HandleAs(self.Get(), "chest continue", [self, action](engine::Ref<engine::Node>) {
                                            if (self) self->Continue(action);
                                        }));
        self->tapArmed = true;
    });
    arming->AppendInterval(kTapHintDelay);
    arming->AppendCallback([self] {
        // The hint belongs to the choice between doubling and leaving. Once Double has hidden the
        // button, it must not appear late.
        if (self && self->_ADBtn && self->_ADBtn->ActiveSelf()) app::SetShown(self->_CloseText, true);
    });
    unsubscribes.push_back([weak = std::weak_ptr<app::SequenceAnimation>(arming)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

// Grants the same gift a second time, which together with the first grant makes the double, and
// then brings the shown and stored amounts into line.
void RewardChestUIForm::Double(const app::GiftData& giftData) {
    if (const auto* gifts = app::GetService<app::GiftConfigureData>()) gifts->ReceiveGift(giftData, kChestReason, false);
    for (std::size_t j = 0; j < _GiftItemTypeList.size(); ++j) {
        app::GiftItemType& copy = _GiftItemTypeList[j];
        // An amount of 5 becomes 10, both on the view and in the copy Continue passes on.
        const int doubled = copy.num * kDoubled;
        if (j < _ItemDataList.size() && _ItemDataList[j])
            if (const auto shows = _ItemDataList[j]->GetComponent<app::ItemDistinguishUnlimitedData>())
                app::Unit::ShopItemUnit(shows->text, itemIds[j], doubled);
        copy.num = doubled;
    }
    // Hiding the button stops a second doubling, which would turn that 10 into 20 and grant the
    // gift again.
    app::SetShown(_ADBtn, false);
    app::SetShown(_CloseText, false);
}

void RewardChestUIForm::Continue(Action action) {
    app::ui_links::PlayUISound(kChestTapSound);
    if (const auto flight = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm>("RewardAnimationUIForm"))
        flight->InitPorp(_GiftItemTypeList, action ? action : [] {});
    else if (action)
        action();
    // Comes last because Hiding empties the reward list that the flight is started with.
    CloseUIForm(nullptr);
}

// Clears the three lists along with the views. A second call, from Open after Hiding, finds them
// empty and returns no view twice.
void RewardChestUIForm::ReturnViews() {
    const auto pools = app::ObjectPoolMgr::GetInstance();
    for (const auto& view : _ItemDataList) pools->SavePrefab(kRewardPool, view);
    _ItemDataList.clear();
    _GiftItemTypeList.clear();
    itemIds.clear();
}

void RewardChestUIForm::Hiding() {
    BaseUIForm::Hiding();
    ReturnViews();
}

}  // namespace meta::events

/*
 * Opens a gift box, throws its items out into a layout of slots and waits for a tap before handing
 * them to the counter flights. Giftbox resets the lid, plays the opening and then calls Init,
 * which finds the gift and passes it to ShowReward. ShowReward sends out pooled views, fills
 * _GiftItemTypeList and turns on the tap once they have settled; the tap passes that list and the
 * callback to RewardAnimationUIForm. The opening leaves cancel actions in mUnRegisterEventActions,
 * so that another Giftbox call can stop it.
 */
#include "app/ui/rewards/reward_optimization_ui_form.h"

#include "app/core/game_data.h"
#include "app/ui/animation.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/tween.h"
#include "engine/ui/image.h"

namespace app {

ENGINE_COMPONENT(RewardOptimizationUIForm);

namespace {

// The lid lifts and tips aside as the box opens, so that the box reads as opened rather than split.
constexpr engine::Vec3 kLidOff{0, 260, 0};
constexpr engine::Vec3 kLidTipped{0, 0, 16};
constexpr float kLidOffSeconds = 0.3f;

}  // namespace

void RewardOptimizationUIForm::Display() {
    BaseUIForm::Display();
    ui_links::PlayUISound("UI_BuyProps");
    for (const auto& hidden : {_Fireworks, _BackgroundEffects, _SkeletonGraphicGiftbox, _TapToContinue})
        SetShown(hidden, false);
}

void RewardOptimizationUIForm::Hiding() {
    BaseUIForm::Hiding();
    if (!_Item) return;
    // Goes from the last child to the first, so that the indices still to be visited hold even if
    // a saved view leaves this parent.
    for (int child = _Item->ChildCount() - 1; child >= 0; --child)
        ObjectPoolMgr::GetInstance()->SavePrefab(ProConst::Reward_Item, _Item->Child(child));
}

void RewardOptimizationUIForm::Giftbox(int id, Action action) {
    // ShowReward only appends to this list, so it is emptied before each box.
    _GiftItemTypeList.clear();
    for (const auto& layout : _RewardList) SetShown(layout, false);
    SetShown(_SkeletonGraphicGiftbox, true);
    // A tap does nothing until ShowReward registers it again, after the items have settled.
    RemoveButtonObjectEvent(_BG);
    for (const auto& remove : mUnRegisterEventActions) remove();
    mUnRegisterEventActions.clear();
    const auto opening = SequenceAnimation::New();
    if (const auto lid = _SkeletonGraphicGiftbox ? _SkeletonGraphicGiftbox->Find("lid") : nullptr) {
        // An earlier opening leaves the lid lifted, tipped and transparent, so all three are put
        // back first.
        lid->SetLocalPosition({0, 0, 0});
        lid->SetLocalEulerAngles({0, 0, 0});
        // The lid fades as it flies, so that it does not hang between the items and the box.
        if (const auto picture = lid->GetComponent<engine::Image>()) {
            picture->color = picture->color->WithAlpha(1);
            // Runs from 0.15 s to 0.45 s, so the lid is still fading for 0.15 s after the lift
            // ends and the items start out.
            engine::Tweens::Fade(picture, 0, kLidOffSeconds).SetDelay(kLidOffSeconds / 2);
        }
        // Alongside the lift, as a step of its own.
        const std::weak_ptr<AnimationBase> tipping = ToolsAnimation::DORotate(lid, kLidTipped, kLidOffSeconds);
        // The turn runs outside the opening sequence, so killing that sequence would not stop it.
        // It is held weakly, so that this action does not keep a finished turn alive.
        mUnRegisterEventActions.push_back([tipping] {
            if (const auto running = tipping.lock()) AnimationMrg::GetInstance()->RemoveAnimation(running);
        });
        opening->Append(ToolsAnimation::ToolDOLocalMove(lid, kLidOff, kLidOffSeconds));
    } else {
        opening->AppendInterval(kLidOffSeconds);
    }
    opening->AppendCallback([self = engine::Ref<RewardOptimizationUIForm>(this), id, action] {
        if (self) self->Init(id, action, false);
    });
    mUnRegisterEventActions.push_back([weak = std::weak_ptr<SequenceAnimation>(opening)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

// An unknown id, or no gift data at all, becomes an empty gift, which ShowReward still lets the
// player leave.
void RewardOptimizationUIForm::Init(int id, Action action, bool AD) {
    const GiftConfigureData* gifts = GetService<GiftConfigureData>();
    const GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
    Init(gift ? *gift : GiftData{}, std::move(action), AD);
}

void RewardOptimizationUIForm::Init(const GiftData& giftData, Action action, bool) {
    ShowReward(giftData, std::move(action));
}

void RewardOptimizationUIForm::ShowReward(const GiftData& giftData, Action action) {
    ObjectPoolMgr::GetInstance()->Registered(ProConst::Reward_Item, ProConst::kRewardItemPath);
    const int count = giftData.Content ? giftData.Content->Count() : 0;
    // The layout at index n is meant for n + 1 items, so three items show index 2 and hide the
    // others.
    for (int layout = 0; layout < static_cast<int>(_RewardList.size()); ++layout)
        SetShown(_RewardList[layout], layout + 1 == count);
    // The order of the tests matters: count - 1 is used as an index only once count is known to
    // lie within the list.
    const bool fits = count > 0 && count <= static_cast<int>(_RewardList.size()) && _RewardList[count - 1];
    if (fits && _Item && _Item->Parent()) {
        const engine::Node& space = *_Item->Parent();
        const engine::Vec2 box = _SkeletonGraphicGiftbox ? CoordinateTransformation::CalPositionAt(*_SkeletonGraphicGiftbox, space)
                                                         : engine::Vec2{};
        int i = 0;
        for (const auto& [id, item] : *giftData.Content) {
            const engine::Ref<engine::Node> slot = i < _RewardList[count - 1]->ChildCount() ? _RewardList[count - 1]->Child(i) : nullptr;
            const engine::Vec2 p = slot ? CoordinateTransformation::CalPositionAt(*slot, space) : engine::Vec2{};
            // The slot only marks the place: the item that flies there is what shows.
            SetShown(slot, false);
            const engine::Ref<engine::Node> view =
                ObjectPoolMgr::GetInstance()->TakePrefab(ProConst::Reward_Item, _Item, {box.x, box.y + kAboveBox, 0});
            if (view) {
                view->SetLocalScale(engine::Vec3(kStartScale));
                // Each item waits its turn, then grows while it moves: with a stagger of 0.1 s and
                // a flight of 0.3 s the third leaves at 0.2 s and arrives at 0.5 s.
                const auto burst = SequenceAnimation::New();
                burst->AppendInterval(kStagger * static_cast<float>(i));
                burst->AppendCallback([view] { ToolsAnimation::DOLocalScale(view, engine::Vec3(1), kFlight); });
                burst->Append(ToolsAnimation::ToolDOLocalMove(view, {p.x, p.y, 0}, kFlight));
                if (const auto shows = view->GetComponent<ItemDistinguishUnlimitedData>())
                    shows->Init(item, ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
            }
            // Recorded even if the pool gave no view, so the item still takes part in the flight
            // to the counters.
            _GiftItemTypeList.push_back(item);
            ++i;
        }
    }
    // A gift that does not fit shows nothing and flies nothing, so the counters hear of it now; it can still be
    // left, so that the callback runs.
    if (!fits && giftData.Content)
        for (const auto& [id, item] : *giftData.Content)
            GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(item.typeID));
    // Three items give 0.1 * 3 + 0.3 = 0.6 s, one stagger after the last has arrived; a gift that
    // does not fit waits 0.3 s.
    const float settled = kStagger * static_cast<float>(fits ? count : 0) + kFlight;
    const auto ready = SequenceAnimation::New();
    ready->AppendInterval(settled);
    ready->AppendCallback([self = engine::Ref<RewardOptimizationUIForm>(this), action] {
        if (!self) return;
        SetShown(self->_TapToContinue, true);
        self->RigisterButtonObjectEvent(self->_BG, HandleAs(self.Get(), "Continue", [self, action](engine::Ref<engine::Node>) {
                                            if (!self) return;
                                            ui_links::PlayUISound("UI_Btn");
                                            // Taken off first, so a second tap does not start the
                                            // flights or run the callback again.
                                            self->RemoveButtonObjectEvent(self->_BG);
                                            const auto items = self->_GiftItemTypeList;
                                            // The callback goes to the flights if their form opens
                                            // and is run here if not, so it is not lost.
                                            if (const auto flights = UIMgr::GetInstance()->ShowUIForms<RewardAnimationUIForm>(
                                                    ProConst::REWARD_ANIMATION_UI_FROMS))
                                                flights->InitPorp(items, action);
                                            else if (action)
                                                action();
                                            self->CloseUIForm(nullptr);
                                        }));
    });
}

}  // namespace app

/*
 * Plays the showing of one gift in steps, each started by the end of the one before. A Giftbox
 * call resets the screen through Prepare and arms a tap on _BG; the tap leads to Opened, which
 * plays the opening clip and, at its end, hands the gift to ShowItems. That places the pooled item
 * views and, after a wait, ArmClose arms _BG again for the tap that leaves. The steps share _BG,
 * so a tap handler is removed before the next is armed, and the delayed callbacks test their Ref
 * to the form before they touch it.
 */
#include <cmath>

#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "meta/competitions/racing/racing_forms.h"

namespace meta::competitions {

ENGINE_COMPONENT(RewardRacingChestUIForm);

namespace {

constexpr const char* kChestIdleClip = "idle_1";
constexpr const char* kChestOpenClip = "open";
constexpr const char* kChestItemShowPath = app::RewardUIForm2::kItemShowPath;

// Indexed by the value of RewardRacingChestEnum, so both must keep the same order: Silver is 1 and
// picks "silver".
constexpr const char* kChestSkins[] = {"Gold", "silver", "copper"};

}  // namespace

// Hides the chest until Prepare has given it its skin and idle clip. Giftbox therefore has to come
// after Display, or the chest would be hidden again.
void RewardRacingChestUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound(racing_looks::kChestSound);
    if (_Chest) app::SetShown(_Chest->GetNode(), false);
}

void RewardRacingChestUIForm::Hiding() {
    BaseUIForm::Hiding();
    // An entry can lack a view, since ShowItems records the item even when the pool gave none.
    for (const app::RewardAnimationData& shown : _RewardAnimationDataLise)
        if (shown.itemShow) app::ObjectPoolMgr::GetInstance()->SavePrefab(racing_looks::kItemShowPool, shown.itemShow);
    _RewardAnimationDataLise.clear();
    _GiftItemTypeList.clear();
}

// The handler keeps its own copy of the gift, so the caller's may be gone by the time of the tap.
// The id of 0 is not looked up, because a gift is present.
void RewardRacingChestUIForm::Giftbox(RewardRacingChestEnum look, const app::GiftData& giftData, const std::string& ad,
                                      std::function<void()> action) {
    Prepare(look);
    const engine::Ref<RewardRacingChestUIForm> self(this);
    RigisterButtonObjectEvent(_BG, app::HandleAs(this, "racing chest", [self, giftData, ad, action](auto) {
                                  if (self) self->Opened(giftData, 0, ad, action);
                              }));
}

// Passes no gift, which tells Opened to look the id up once the clip has ended.
void RewardRacingChestUIForm::Giftbox(RewardRacingChestEnum look, int id, const std::string& ad,
                                      std::function<void()> action) {
    Prepare(look);
    const engine::Ref<RewardRacingChestUIForm> self(this);
    RigisterButtonObjectEvent(_BG, app::HandleAs(this, "racing chest", [self, id, ad, action](auto) {
                                  if (self) self->Opened(std::nullopt, id, ad, action);
                              }));
}

void RewardRacingChestUIForm::Prepare(RewardRacingChestEnum look) {
    // Another value keeps the skin that the chest had.
    const int skin = static_cast<int>(look);
    if (_Chest && skin >= 0 && skin < static_cast<int>(std::size(kChestSkins))) _Chest->skin = kChestSkins[skin];
    for (const auto& hidden : {_ADBtn, _CloseText, _bg}) app::SetShown(hidden, false);
    _GiftItemTypeList.clear();
    _RewardAnimationDataLise.clear();
    for (const auto& layout : _RewardList) app::SetShown(layout, false);
    // A listener left by an opening that never finished would otherwise run its action when a
    // later clip ends.
    UnRegisterAll();
    if (_Chest) {
        app::SetShown(_Chest->GetNode(), true);
        _Chest->clip = kChestIdleClip;
        _Chest->loop = true;
        _Chest->Reset();
    }
    // Both Giftbox overloads register their own tap right after this, so a handler from an earlier
    // showing must go first.
    RemoveButtonObjectEvent(_BG);
}

void RewardRacingChestUIForm::Opened(std::optional<app::GiftData> giftData, int id, std::string ad,
                                     std::function<void()> action) {
    // The tap only opens the chest: the items come once its clip has played.
    RemoveButtonObjectEvent(_BG);
    if (_Chest) _Chest->Play(0, kChestOpenClip, false);
    const engine::Ref<RewardRacingChestUIForm> self(this);
    AddChestCompleteListener([self, giftData = std::move(giftData), id, ad = std::move(ad), action = std::move(action)] {
        if (!self) return;
        app::SetShown(self->_bg, true);
        if (giftData) return self->ShowItems(*giftData, ad, action);
        const auto* gifts = app::GetService<app::GiftConfigureData>();
        // Without the service or a row for the id, an empty gift goes on to ShowItems, so the
        // screen can still be closed and the action is not lost.
        const app::GiftData* found = gifts ? gifts->GetShopExcelData(id) : nullptr;
        self->ShowItems(found ? *found : app::GiftData{}, ad, action);
    });
}

// Without a chest there is no clip to wait for, so the action runs at once and the items still
// come.
void RewardRacingChestUIForm::AddChestCompleteListener(std::function<void()> action) {
    if (!_Chest) {
        if (action) action();
        return;
    }
    // Once only: the listener goes with its first call.
    const auto heard = std::make_shared<bool>(false);
    const engine::Ref<engine::Skeleton> chest = _Chest;
    // The subscription itself stays until UnRegisterAll; the shared flag turns later completions
    // into no-ops. It is set before the action runs, so an action that starts another clip cannot
    // set itself off again.
    const engine::Subscription id = chest->completed.Add(engine::Action<int>::Unowned([heard, action](int) {
        if (*heard) return;
        *heard = true;
        if (action) action();
    }));
    // The undo holds its own Ref and tests it, as the chest may be gone by then.
    mUnRegisterEventActions.push_back([chest, id] {
        if (chest) chest->completed.Remove(id);
    });
}

void RewardRacingChestUIForm::UnRegisterAll() {
    for (const auto& undo : mUnRegisterEventActions) undo();
    mUnRegisterEventActions.clear();
}

// Both parameters are taken by value because they must live in the coroutine across the wait; a
// reference could dangle.
engine::Routine RewardRacingChestUIForm::WaitTimeShowReward(float dely, std::function<void()> action) {
    co_await engine::Delay(dely);
    if (action) action();
}

void RewardRacingChestUIForm::ShowItems(const app::GiftData& giftData, const std::string& ad, std::function<void()> action) {
    app::ui_links::TrackAdShowButton(ad);
    app::SetShown(_ADBtn, false);
    const int n = giftData.Content ? giftData.Content->Count() : 0;
    // The layout for n items sits at n - 1, so three items use _RewardList[2]. The range is tested
    // before the list is indexed.
    const bool fits = n > 0 && n <= static_cast<int>(_RewardList.size()) && _RewardList[n - 1] && _Item;
    if (!fits) {
        // A gift that has no layout shows nothing, but the tap still goes on, so that the caller hears the end.
        ArmClose(std::move(action));
        return;
    }
    const engine::Ref<engine::Node> layout = _RewardList[n - 1];
    app::SetShown(layout, true);
    app::ObjectPoolMgr::GetInstance()->Registered(racing_looks::kItemShowPool, kChestItemShowPath);
    // Start and targets are both worked out relative to _Item, so that they can be compared.
    // Without a chest the items start from (0, kAboveChest).
    const engine::Vec2 chest = _Chest ? app::CoordinateTransformation::CalPositionAt(*_Chest->GetNode(), *_Item) : engine::Vec2{};
    const engine::Vec3 start(chest.x, chest.y + kAboveChest, 0);
    int k = 0;
    for (const auto& [itemId, item] : *giftData.Content) {
        const engine::Ref<engine::Node> slot = k < layout->ChildCount() ? layout->Child(k) : nullptr;
        ++k;
        const auto order = slot ? slot->GetComponent<app::RewardItemData>() : nullptr;
        // A slot can set its own turn; otherwise the items follow the gift's order. As k has
        // already moved on, the third item has k - 1 = 2 and waits 0.24 s at the default step of
        // 0.12 s.
        const float delay = _WaitingAppears * static_cast<float>(order ? order->SequentialOrderOfOccurrence() : k - 1);
        const engine::Vec2 target = slot ? app::CoordinateTransformation::CalPositionAt(*slot, *_Item) : engine::Vec2{};
        // The slot only lends its position, which is read first; the view from the pool is what
        // the player sees.
        app::SetShown(slot, false);
        const engine::Ref<engine::Node> view = app::ObjectPoolMgr::GetInstance()->TakePrefab(racing_looks::kItemShowPool, _Item, start);
        if (view) {
            if (const auto shows = view->GetComponent<app::ItemShow>()) shows->Show(item);
            app::ItemShow::FadeIn(*view, delay, kFadeSeconds);
            flyOut.Fly(view, start, {target.x, target.y, 0}, delay);
        }
        _GiftItemTypeList.push_back(item);
        _RewardAnimationDataLise.push_back({item, view, order ? order->FlyOutInSequence() : k - 1});
    }
    const engine::Ref<RewardRacingChestUIForm> self(this);
    // The closing tap is armed after one step per item: 0.36 s for three items at the default
    // step, one step after the last item starts in the gift's order.
    Start(WaitTimeShowReward(_WaitingAppears * static_cast<float>(n), [self, action = std::move(action)] {
        if (self) self->ArmClose(action);
    }));
}

// The tap works at once, while the hint follows after kHintDelay, so a quick player need not wait
// for the text.
void RewardRacingChestUIForm::ArmClose(std::function<void()> action) {
    app::SetShown(_CloseText, false);
    const engine::Ref<RewardRacingChestUIForm> self(this);
    Start(WaitTimeShowReward(kHintDelay, [self] {
        if (self) app::SetShown(self->_CloseText, true);
    }));
    RigisterButtonObjectEvent(_BG, app::HandleAs(this, "racing chest on", [self, action](auto) {
                                  if (!self) return;
                                  app::ui_links::PlayUISound(racing_looks::kButtonSound);
                                  // Removed first, so that a second tap cannot start the flights
                                  // or the action twice.
                                  self->RemoveButtonObjectEvent(self->_BG);
                                  // A copy, because Hiding empties the member list when the form
                                  // goes.
                                  const std::vector<app::RewardAnimationData> shown = self->_RewardAnimationDataLise;
                                  // The action goes one way only: to the flights if their form
                                  // opens, else it is run here.
                                  if (const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>())
                                      flights->Init(shown, action);
                                  else if (action)
                                      action();
                                  self->CloseUIForm(nullptr);
                              }));
}

}  // namespace meta::competitions

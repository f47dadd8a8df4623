// The gift box of the crown competition's final rank.
#include <cmath>

#include "app/ui/animation.h"
#include "app/core/time_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/item_show.h"
#include "app/ui/screen_utils.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/tween.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"
#include "meta/competitions/crown/crown_forms.h"

namespace meta::competitions {

// Runs the gift box from its opening to the hand-over of the items. Giftbox resets the form, plays
// the opening clip and, after kOpenSeconds, looks the gift up and passes it to ItemAnimation,
// which flies pooled views into a layout chosen by item count. ArmClosingTap then waits for the
// items before it accepts a tap, and Continue gives the list to the next flight form and closes
// this one. The caller's action travels down this whole chain. Hiding stops the sequences and
// returns the views to the pool.
ENGINE_COMPONENT(RewardIndividualCompetitionUIForm);

namespace {

constexpr std::string_view kRewardItemShowPath = "UIPrefabs/UIReward/RewardItemShow";
constexpr std::string_view kOpenSound = "UI_BuyProps";
/// The box's colours by skin; the empty skin is the gold of an unranked box.
constexpr std::pair<std::string_view, std::string_view> kCrownBoxColours[] = {
    {"purple", "#b653ff"}, {"red", "#ff3b53"}, {"blue", "#2f8fff"}, {"green", "#3fc43a"}, {"", "#ffc532"}};

// An unknown skin falls through to the last table entry, so the gold entry must stay last.
// "purple" gives #b653ff, while a name such as "Box1" is not in this table and gives #ffc532.
std::string_view CrownBoxColour(std::string_view skin) {
    for (const auto& [name, colour] : kCrownBoxColours)
        if (name == skin) return colour;
    return kCrownBoxColours[std::size(kCrownBoxColours) - 1].second;
}

}  // namespace

void RewardIndividualCompetitionUIForm::Display() {
    BaseUIForm::Display();
    app::ui_links::PlayUISound(kOpenSound);
    if (_SkeletonGraphicGiftbox) _SkeletonGraphicGiftbox->GetNode()->SetActive(false);
}

void RewardIndividualCompetitionUIForm::Hiding() {
    BaseUIForm::Hiding();
    // The list holds weak references, so a sequence that is already gone locks to null and is
    // skipped.
    for (const auto& running : sequences)
        if (const auto sequence = running.lock()) sequence->Kill();
    sequences.clear();
    for (const app::RewardAnimationData& shown : _RewardAnimationDataLise)
        if (shown.itemShow) {
            // The tweens are killed before the view goes back to the pool; one left running would
            // go on changing a view that the pool may already have handed out again.
            engine::Tweens::Kill(shown.itemShow.Get());
            app::ObjectPoolMgr::GetInstance()->SavePrefab(kItemPool, shown.itemShow);
        }
    _RewardAnimationDataLise.clear();
    _GiftItemTypeList.clear();
}

void RewardIndividualCompetitionUIForm::PlayEffect(engine::Ref<engine::Animator> animator, const std::string& stateName,
                                                   Action callback) {
    app::PlayStateThen(*this, std::move(animator), stateName, std::move(callback));
}

void RewardIndividualCompetitionUIForm::PlaySpineAddEvent(engine::Ref<engine::Skeleton> anim,
                                                          std::function<void(int)> action) {
    if (!anim || !action) return;
    const engine::Subscription id = anim->completed.Add(engine::Action<int>::Unowned(std::move(action)));
    // The undo step checks the skeleton again, because it may be destroyed before UnRegisterAll
    // runs.
    mUnRegisterEventActions.push_back([anim, id] {
        if (anim) anim->completed.Remove(id);
    });
}

void RewardIndividualCompetitionUIForm::UnRegisterAll() {
    for (const auto& undo : mUnRegisterEventActions) undo();
    mUnRegisterEventActions.clear();
}

void RewardIndividualCompetitionUIForm::Paint(const std::string& skin) {
    if (!_SkeletonGraphicGiftbox) return;
    const std::string colour(CrownBoxColour(skin));
    // Both parts get the same fill: for "purple" the body loads "ui/reward/box_body;fill=#b653ff".
    // A part without a node or an image is skipped.
    for (const char* part : {"body", "lid"})
        if (const auto found = _SkeletonGraphicGiftbox->GetNode()->Find(part))
            if (const auto picture = found->GetComponent<engine::Image>())
                picture->sprite = app::ui_links::LoadSprite("ui/reward/box_" + std::string(part) + ";fill=" + colour);
}

void RewardIndividualCompetitionUIForm::Giftbox(int id, const std::string& skin, Action action) {
    app::SetShown(_CloseText, false);
    app::SetShown(_bg, false);
    _RewardAnimationDataLise.clear();
    _GiftItemTypeList.clear();
    for (const auto& layout : _RewardList) app::SetShown(layout, false);
    tapArmed = false;
    // A tap handler left from an earlier showing would let the player continue while the box is
    // still opening.
    RemoveButtonObjectEvent(_BG);
    app::SetShown(_Particle, false);
    app::SetShown(_Particle2, false);
    if (_SkeletonGraphicGiftbox) {
        _SkeletonGraphicGiftbox->GetNode()->SetActive(true);
        Paint(skin);
        _SkeletonGraphicGiftbox->Play(kOpenClip);
    }
    const auto opened = app::SequenceAnimation::New();
    opened->AppendInterval(kOpenSeconds);
    opened->AppendCallback([self = engine::Ref<RewardIndividualCompetitionUIForm>(this), id, action] {
        if (!self) return;
        app::SetShown(self->_Particle, true);
        app::SetShown(self->_Particle2, true);
        app::SetShown(self->_bg, true);
        const app::GiftConfigureData* gifts = app::GetService<app::GiftConfigureData>();
        const app::GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
        if (!gift) engine::Log::Error("个人竞赛 礼包{}不存在", id);
        // A missing gift becomes an empty GiftData, so ItemAnimation sees zero items and goes
        // straight to the closing tap.
        self->ItemAnimation(gift ? *gift : app::GiftData{}, action);
    });
    sequences.push_back(opened);
}

void RewardIndividualCompetitionUIForm::ShowReward(const app::GiftData& giftData, Action action) {
    ItemAnimation(giftData, std::move(action));
}

void RewardIndividualCompetitionUIForm::ItemAnimation(const app::GiftData& giftData, Action action) {
    const int n = giftData.Content ? giftData.Content->Count() : 0;
    // Layouts are stored by item count minus one: three items use _RewardList[2]. An empty gift, a
    // count beyond the list, an unset layout or a missing _Item all fail here.
    const bool fits = n > 0 && n <= static_cast<int>(_RewardList.size()) && _RewardList[n - 1] && _Item;
    if (!fits) {
        // A gift that has no layout still lets the player go on, and the caller's action runs.
        if (n > 0) engine::Log::Warning("个人竞赛 礼包有{}件物品，没有对应的布局", n);
        ArmClosingTap(0, std::move(action));
        return;
    }
    app::ObjectPoolMgr::GetInstance()->Registered(kItemPool, kRewardItemShowPath);
    const engine::Ref<engine::Node> layout = _RewardList[n - 1];
    // Start and target positions are both converted into the space of _Item, the parent the views
    // are taken under.
    const engine::Vec2 box =
        _SkeletonGraphicGiftbox ? app::CoordinateTransformation::CalPositionAt(*_SkeletonGraphicGiftbox->GetNode(), *_Item)
                                : engine::Vec2{};
    const engine::Vec3 from{box.x, box.y + kRaised, 0};
    int i = 0;
    for (const auto& [itemId, item] : *giftData.Content) {
        const engine::Ref<engine::Node> slot = i < layout->ChildCount() ? layout->Child(i) : nullptr;
        ++i;
        const auto order = slot ? slot->GetComponent<app::RewardItemData>() : nullptr;
        // i has already moved on, so i - 1 is this item's index. The third item of a layout
        // without an order component waits 2 * _WaitingAppears.
        const float wait = _WaitingAppears * static_cast<float>(order ? order->SequentialOrderOfOccurrence() : i - 1);
        const engine::Vec2 at = slot ? app::CoordinateTransformation::CalPositionAt(*slot, *_Item) : engine::Vec2{};
        const engine::Vec3 to{at.x, at.y, 0};
        const engine::Ref<engine::Node> view = app::ObjectPoolMgr::GetInstance()->TakePrefab(kItemPool, _Item, from);
        if (!view) continue;
        if (const auto shows = view->GetComponent<app::ItemShow>()) {
            shows->Show(item);
            shows->FadeIn(wait, kFadeSeconds);
        }
        flyOut.Fly(view, from, to, wait);
        _GiftItemTypeList.push_back(item);
        // This entry serves twice: Continue passes it to the flight form, and Hiding uses it to
        // return the view to the pool.
        _RewardAnimationDataLise.push_back({item, view, order ? order->FlyOutInSequence() : i - 1});
    }
    ArmClosingTap(n, std::move(action));
}

void RewardIndividualCompetitionUIForm::ArmClosingTap(int count, Action action) {
    const auto closing = app::SequenceAnimation::New();
    // With three items the tap is armed after 3 * _WaitingAppears; with none there is no wait. The
    // closing text follows kCloseTextDelay later, so a tap already works before it is visible.
    closing->AppendInterval(_WaitingAppears * static_cast<float>(count));
    const engine::Ref<RewardIndividualCompetitionUIForm> self(this);
    closing->AppendCallback([self, action] {
        if (!self) return;
        app::SetShown(self->_CloseText, false);
        app::TimeMgr::GetInstance()->SetTimeout(kCloseTextDelay, [self] {
            if (self) app::SetShown(self->_CloseText, true);
        });
        self->tapArmed = true;
        self->RigisterButtonObjectEvent(self->_BG, app::HandleAs(self.Get(), "crown reward tap", [self, action](auto) {
                                            if (self) self->Continue(action);
                                        }));
    });
    closing->AppendInterval(kCloseTextDelay);
    closing->AppendCallback([self] {
        if (self) app::SetShown(self->_CloseText, true);
    });
    sequences.push_back(closing);
}

void RewardIndividualCompetitionUIForm::Continue(Action action) {
    app::ui_links::PlayUISound(crown_looks::kButtonSound);
    RemoveButtonObjectEvent(_BG);
    tapArmed = false;
    // A copy is needed because Hiding empties the member list.
    const std::vector<app::RewardAnimationData> items = _RewardAnimationDataLise;
    // The flights start from where the views stand, so they are told before this form puts the views away.
    const auto flights = app::UIMgr::GetInstance()->ShowUIForms<app::RewardAnimationUIForm2>();
    if (flights)
        flights->Init(items, action);
    CloseUIForm(nullptr);
    // The flight form received the action if it opened; otherwise it runs here, so the caller's
    // follow-up is not lost.
    if (!flights && action) action();
}

}  // namespace meta::competitions

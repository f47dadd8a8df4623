/*
 * Shows what a gift contains, with the option of doubling it by watching an advert, and on
 * continue sends the items to the counter flights. Init stores the gift, callback and advert name,
 * sets the buttons and fills the layout through ShowReward; the advert's reward calls ShowReward
 * again with doubled amounts. Lihe and Giftbox put a box opening in front of this: both go through
 * PlayBox and call Init once the lid is off. _GiftItemTypeList carries what was last shown to
 * Continue, so display and flight agree on the amounts.
 */
#include "app/ui/rewards/reward_ui_form.h"

#include <fmt/format.h>

#include "app/core/game_data.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_animation_ui_form.h"
#include "app/ui/shown.h"
#include "app/ui/ui_mgr.h"
#include "engine/animation/tween.h"
#include "engine/host/log.h"
#include "engine/ui/image.h"

namespace app {

ENGINE_COMPONENT(RewardUIForm);
ENGINE_COMPONENT(SceneRewardUIForm);

namespace {

constexpr int kDoubled = 2;

// The gift box's opening: it drops in, wobbles, then its lid flies off.
constexpr float kBoxAppearSeconds = 0.35f;
// The scale rises to 1.12 and falls back to 1. With the appearance and the lid the full opening
// takes 0.35 + 0.15 + 0.15 + 0.3 = 0.95 s.
constexpr float kBoxWobble = 1.12f;
constexpr float kBoxWobbleSeconds = 0.15f;
constexpr engine::Vec3 kLidFlight{0, 260, 0};
constexpr float kLidSeconds = 0.3f;
// Once open, the box steps down under the items that came out of it, and its lid fades away.
constexpr engine::Vec3 kOpenedBoxOffset{0, -290, 0};
constexpr float kOpenedBoxScale = 0.5f;
constexpr float kOpenedBoxSeconds = 0.25f;

/// The box's looks by skin name; an unknown skin is the normal box.
struct BoxSkin {
    std::string_view name;
    std::string_view colour;
};
// BoxColour falls back on the first entry, so the normal skin has to stay in front.
constexpr BoxSkin kBoxSkins[] = {{"normal", "#ff3b53"}, {"violet", "#b653ff"}};

std::string BoxColour(std::string_view skin) {
    for (const BoxSkin& known : kBoxSkins)
        if (known.name == skin) return std::string(known.colour);
    return std::string(kBoxSkins[0].colour);
}

// Returns null after logging when the id is unknown or no gift data is available; Init turns that
// into an empty gift.
const GiftData* GiftOf(int id) {
    const GiftConfigureData* gifts = GetService<GiftConfigureData>();
    const GiftData* gift = gifts ? gifts->GetShopExcelData(id) : nullptr;
    if (!gift) engine::Log::Error("there is no gift {} to show", id);
    return gift;
}

}  // namespace

void RewardUIForm::Display() {
    BaseUIForm::Display();
    ui_links::PlayUISound("UI_BuyProps");
    for (const auto& hidden : {_Fireworks, _BackgroundEffects, _SkeletonGraphic, _SkeletonGraphicGiftbox, _ADBtn,
                               _NoThanks, _TapToContinue})
        SetShown(hidden, false);
}

void RewardUIForm::Init(int id, Action action, const std::string& AD) {
    if (const GiftData* found = GiftOf(id)) {
        Init(*found, std::move(action), AD);
    } else {
        // Still a way out: continuing flies nothing and runs the callback.
        Init(GiftData{}, std::move(action), AD);
    }
}

void RewardUIForm::Init(const GiftData& giftData, Action action, const std::string& AD) {
    // A decline button still waiting from an earlier Init would otherwise appear in the middle of
    // this one.
    if (const auto pending = _SequenceAnimation.lock()) pending->Kill();
    // Copied because the argument may be a temporary, as it is for an unknown id, while
    // OnAdvertReward needs the gift much later.
    gift = giftData;
    this->action = std::move(action);
    advert = AD;
    if (AD.empty()) {
        SetShown(_ADBtn, false);
        SetShown(_NoThanks, false);
        SetShown(_TapToContinue, true);
    } else {
        SetShown(_ADBtn, true);
        SetShown(_NoThanks, false);
        SetShown(_TapToContinue, false);
        // The way to decline comes in only after kNoThanksDelay, while the advert button is there
        // at once.
        const auto decline = SequenceAnimation::New();
        decline->AppendInterval(kNoThanksDelay);
        decline->AppendCallback([noThanks = _NoThanks] { SetShown(noThanks, true); });
        _SequenceAnimation = decline;
        ui_links::TrackAdShowButton(AD);
    }
    RigisterButtonObjectEvent(_ADBtn, Handle(this, &RewardUIForm::WatchAdvert));
    ShowReward(gift, false);
    // Registered after ShowReward has filled the list that Continue passes on.
    RigisterButtonObjectEvent(_BG, Handle(this, &RewardUIForm::Continue));
}

void RewardUIForm::ShowReward(const GiftData& giftData, bool _double) {
    _GiftItemTypeList.clear();
    const std::size_t count = giftData.Content ? static_cast<std::size_t>(giftData.Content->Count()) : 0;
    for (std::size_t layout = 0; layout < _RewardList.size(); ++layout)
        SetShown(_RewardList[layout], layout + 1 == count);
    if (count == 0) return;
    if (_RewardList.size() < count || !_RewardList[count - 1]) {
        // More items than any layout holds: none is shown and none flies, so the counters hear of the new amounts now.
        for (const auto& [itemId, item] : *giftData.Content)
            GameData::GetInstance()->UpdatMessage(static_cast<GameDataEnum>(item.typeID));
        return;
    }
    const engine::Node& slots = *_RewardList[count - 1];
    int slot = 0;
    for (const auto& [itemId, item] : *giftData.Content) {
        const int amount = _double ? item.num * kDoubled : item.num;
        const engine::Sprite sprite = ui_links::LoadSprite(item.Reward.empty() ? item.Path : item.Reward);
        // An item beyond the last slot is not drawn, but it is still recorded below and flies.
        if (slot < slots.ChildCount())
            if (const auto view = slots.Child(slot)->GetComponentInChildren<ItemDistinguishUnlimitedData>(true))
                view->Init(item, amount, sprite, ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
        // Holds the amount as shown, so a doubled 5 flies as 10 while the stored gift keeps its 5.
        _GiftItemTypeList.push_back({item.typeID, item.Path, item.Reward, amount});
        ++slot;
    }
}

void RewardUIForm::WatchAdvert() {
    ui_links::PlayUISound("UI_Btn");
    ui_links::TrackAdClickButton(advert);
    // The reward may arrive after this form has gone; it then grants nothing twice and shows nothing.
    ui_links::ShowVideo(advert, [self = engine::Ref<RewardUIForm>(this)] {
        if (self) self->OnAdvertReward();
    });
}

// ReceiveGift is given the gift with its plain amounts; only the display and the list for the
// flights are doubled.
void RewardUIForm::OnAdvertReward() {
    if (const GiftConfigureData* gifts = GetService<GiftConfigureData>()) gifts->ReceiveGift(gift, "RewardUIForm", false);
    ShowReward(gift, true);
    SetShown(_ADBtn, false);
    SetShown(_NoThanks, false);
    SetShown(_TapToContinue, true);
}

void RewardUIForm::Continue() {
    ui_links::PlayUISound("UI_Btn");
    RemoveButtonObjectEvent(_BG);  // one continue per opening
    const std::vector<GiftItemType> items = _GiftItemTypeList;
    const Action done = action;
    // If the flights' form does not open, the callback runs here, so the caller still hears that
    // the popup is done.
    if (const auto flights = UIMgr::GetInstance()->ShowUIForms<RewardAnimationUIForm>(ProConst::REWARD_ANIMATION_UI_FROMS))
        flights->InitPorp(items, done);
    else if (done)
        done();
    CloseUIForm(nullptr);
}

// Puts the box back to its closed state, plays the opening and calls opened at its end, or at once
// when there is no box. An opening still running is cancelled first, and taps on _BG stay off
// until Init registers them again.
void RewardUIForm::PlayBox(engine::Ref<engine::Node> box, engine::Ref<engine::Node> other, bool appearFirst,
                           std::function<void()> opened) {
    _GiftItemTypeList.clear();
    for (const auto& layout : _RewardList) SetShown(layout, false);
    SetShown(box, true);
    SetShown(other, false);
    RemoveButtonObjectEvent(_BG);
    for (const auto& remove : mUnRegisterEventActions) remove();
    mUnRegisterEventActions.clear();
    if (!box) {
        opened();
        return;
    }
    const engine::Ref<engine::Node> lid = box->Find("lid");
    if (lid) {
        lid->SetLocalPosition({0, 0, 0});
        if (const auto picture = lid->GetComponent<engine::Image>()) picture->color = picture->color->WithAlpha(1);
    }
    // The box's place is noted the first time only, because StepAsideOpened moves it by -290. From
    // a home at y = 40 it ends at -250, and the next opening starts at 40 again instead of sinking
    // further.
    if (!boxHomes.contains(box.Get())) boxHomes[box.Get()] = box->LocalPosition();
    box->SetLocalPosition(boxHomes[box.Get()]);
    const auto opening = SequenceAnimation::New();
    if (appearFirst) {
        box->SetLocalScale(engine::Vec3(0));
        opening->Append(ToolsAnimation::DOLocalScale(box, engine::Vec3(1), kBoxAppearSeconds));
        opening->Append(ToolsAnimation::DOLocalScale(box, engine::Vec3(kBoxWobble), kBoxWobbleSeconds));
        opening->Append(ToolsAnimation::DOLocalScale(box, engine::Vec3(1), kBoxWobbleSeconds));
        opening->AppendCallback([effects = _BackgroundEffects] { SetShown(effects, true); });
    } else {
        box->SetLocalScale(engine::Vec3(1));
    }
    // The lid flies off; a box drawn without one still takes the lid's time.
    if (lid)
        opening->Append(ToolsAnimation::ToolDOLocalMove(lid, kLidFlight, kLidSeconds));
    else
        opening->AppendInterval(kLidSeconds);
    opening->AppendCallback(std::move(opened));
    // Held weakly, so that the cancel action does not keep a finished opening alive.
    mUnRegisterEventActions.push_back([weak = std::weak_ptr<SequenceAnimation>(opening)] {
        if (const auto running = weak.lock()) running->Kill();
    });
}

// Starts its tweens together and outside the opening sequence, so the items can be shown while the
// box sinks and shrinks. PlayBox resets place, scale and lid at the next opening.
void RewardUIForm::StepAsideOpened(const engine::Ref<engine::Node>& box) {
    if (!box) return;
    const engine::Vec3 home = boxHomes.contains(box.Get()) ? boxHomes[box.Get()] : box->LocalPosition();
    ToolsAnimation::ToolDOLocalMove(box, home + kOpenedBoxOffset, kOpenedBoxSeconds);
    ToolsAnimation::DOLocalScale(box, engine::Vec3(kOpenedBoxScale), kOpenedBoxSeconds);
    if (const auto lid = box->Find("lid"))
        if (const auto picture = lid->GetComponent<engine::Image>()) engine::Tweens::Fade(picture, 0, kOpenedBoxSeconds);
}

void RewardUIForm::Lihe(int id, const std::string& skin, Action action) {
    if (_SkeletonGraphic) {
        const std::string colour = BoxColour(skin);
        // Body and lid get the same colour: for the violet skin the lid asks for
        // ui/reward/box_lid;fill=#b653ff. A part that the box lacks is skipped.
        for (const char* part : {"body", "lid"})
            if (const auto found = _SkeletonGraphic->Find(part))
                if (const auto picture = found->GetComponent<engine::Image>())
                    picture->sprite = ui_links::LoadSprite(fmt::format("ui/reward/box_{};fill={}", part, colour));
    }
    const engine::Ref<RewardUIForm> self = this;
    PlayBox(_SkeletonGraphic, _SkeletonGraphicGiftbox, true, [self, id, action] {
        if (!self) return;
        self->StepAsideOpened(self->_SkeletonGraphic);
        self->Init(id, action, "");
    });
}

void RewardUIForm::Giftbox(int id, Action action) {
    const engine::Ref<RewardUIForm> self = this;
    // This box only opens: it stands there already, and no glow comes up behind it.
    PlayBox(_SkeletonGraphicGiftbox, _SkeletonGraphic, false, [self, id, action] {
        if (!self) return;
        // This box is hidden outright before the items show, instead of stepping aside beneath
        // them.
        SetShown(self->_SkeletonGraphicGiftbox, false);
        self->Init(id, action, "");
    });
}

}  // namespace app

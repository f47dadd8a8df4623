#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/recycling_scroll_view.h"
#include "app/ui/widgets_fwd.h"
#include "engine/animation/animator.h"
#include "meta/events/event_looks.h"
#include "meta/events/pass/pass_check_services.h"

namespace engine {
class Image;
class Text;
class Slider;
class ScrollView;
}  // namespace engine

namespace meta::events {

class PassCheckIconAni;

/// The pass's pictures, pools, sounds and texts.
namespace pass_looks {
inline constexpr const char* kTextureFolder = "Texture/PassCheck/";
inline constexpr const char* kFreeBox = "Texture/PassCheck/box1";
inline constexpr const char* kTitlePool = "PassCheckTitle";
inline constexpr const char* kBoxPool = "PassCheckBox";
inline constexpr const char* kBankPool = "PassCheckBounsBank";
inline constexpr const char* kPropPool = "PassCheckPropItem";
inline constexpr const char* kRewardPool = "PassCheckRewardItem";
inline constexpr const char* kTitlePath = "UIPrefabs/UIPopUps/PassCheck/PassCheckTitle";
inline constexpr const char* kBoxPath = "UIPrefabs/UIPopUps/PassCheck/PassCheckBox";
inline constexpr const char* kBankPath = "UIPrefabs/UIPopUps/PassCheck/PassCheckBounsBank";
inline constexpr const char* kPropPath = "UIPrefabs/UIPopUps/PassCheck/PassCheckPropItem";
inline constexpr const char* kRewardPath = "UIPrefabs/UIPopUps/Turntable/PassCheckRewardItem";
inline constexpr const char* kResurrectionPath = "UIPrefabs/UIPopUps/PassCheck/PassCheckResurrectionItem";
using event_looks::kButtonSound;
using event_looks::kPopUpSound;
inline constexpr const char* kPopSound = "daily_calender_reward_2";
inline constexpr const char* kFillSound = "progress_bar_fill";
inline constexpr const char* kGiftReason = "PassCheckBox";
/// Tips of a reward: claimed already, still being filled, VIP only, not reached.
inline constexpr int kTipClaimed = 2721;
inline constexpr int kTipFilling = 2725;
inline constexpr int kTipVipOnly = 2726;
inline constexpr int kTipAhead = 2727;
}  // namespace pass_looks

/// What the pass's screens share.
namespace pass_screens {
/// The pass service; null in a game without it.
PassCheckServices* Service();
bool IsVip();
/// Opens the pass screen over whatever shows.
void OpenPassScreen();
/// Opens the purchase popup while the player is not VIP; `bought` runs after a purchase.
void OpenPurchase(std::function<void()> bought = nullptr);
/// A countdown of the run's time left in `text`, in place of the one that `tag` holds; `ended` when it runs out.
void Countdown(int& tag, const engine::Ref<engine::Text>& text, std::function<void()> ended = nullptr);
void ClearCountdown(int& tag);
}  // namespace pass_screens

class PassCheckBox;

/// The payload of a stage row: its table row.
struct PassCheckData {
    PassStage Sheet1;
};

/// The pass's main screen: the run's countdown, the stage being filled, the VIP button and the list of stages, which
/// plays the badges won since the screen last showed them.
class PassCheckUIForm : public app::BaseUIForm {
public:
    static constexpr const char* kTutorialBlocker = "PassCheckUIForm1";
    static constexpr const char* kFillBlocker = "PassCheckUIForm2";
    static constexpr float kTutorialScrollSeconds = 5;
    static constexpr float kTutorialPauseSeconds = 0.5f;
    static constexpr float kTutorialClaimDelay = 0.4f;
    /// The top of the stage being filled rests this far under the middle of the list.
    static constexpr float kFocusOffset = 130;
    static constexpr int kTutorialRow = 2;

    void Init();
    void Close();
    /// Neither the back key nor the mask closes the pass.
    void OnClose() override {}
    void CollectAnimations(int index, int num, int coin);
    void Animation(std::vector<PassCheckProgressBar> passCheckProgressBars);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("m_ScrollView", m_ScrollView);
        field("m_Content", m_Content);
        field("m_Slider", m_Slider);
        field("m_SliderText", m_SliderText);
        field("m_SliderLv", m_SliderLv);
        field("m_SliderLvText", m_SliderLvText);
        field("m_SliderCoin", m_SliderCoin);
        field("m_Time", m_Time);
        field("m_Introduce", m_Introduce);
        field("m_Close", m_Close);
        field("m_Activate", m_Activate);
        field("m_Activate2", m_Activate2);
        field("m_Background", m_Background);
        field("m_TutorialClaim", m_TutorialClaim);
    }

    engine::Ref<app::RecyclingScrollView> m_ScrollView;
    engine::Ref<engine::Node> m_Content;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::Text> m_SliderText;
    engine::Ref<engine::Node> m_SliderLv;
    engine::Ref<engine::Text> m_SliderLvText;
    engine::Ref<engine::Node> m_SliderCoin;
    engine::Ref<engine::Text> m_Time;
    engine::Ref<engine::Node> m_Introduce, m_Close, m_Activate, m_Activate2;
    engine::Ref<engine::Node> m_Background;
    /// What the guide's second step circles: laid over the free reward of the row that its tap claims.
    engine::Ref<engine::Node> m_TutorialClaim;
    int timeId = 0;

protected:
    void OnFirstFrame() override;

private:
    static void RegisterPools();
    void Bind();
    void BuildList();
    void ShowVipButtons();
    void ShowHeader(const PassStagePlace& place);
    void ShowStageMark(int index);
    /// Where the content rests to show stage `index` (-1: the bank) a little under the middle of the list.
    float FocusY(int index);
    float ViewHeight() const;
    /// Where the content rests with the foot of the list in view.
    float MaxContentY();
    void SetContentY(float y);
    void PlayTutorial();
    /// The first run's scroll is over: the blocker goes and the guide goes on; once.
    void EndTutorialScroll();
    /// The row whose free reward the guide's tap claims, when the list holds one there.
    engine::Ref<PassCheckBox> TutorialRow() const;
    void TriggerTutorialClaim();
    /// Ends the first run's guide at once, wherever it stands.
    void FinishGuide();
    /// The header bar and text at `value` badges of a stage that takes `divisor`.
    void ShowHeaderValue(float value, float divisor);

    std::shared_ptr<app::SequenceAnimation> tutorial;
    bool tutorialScrolling = false;
    /// The first run's guide runs over the screen, until its tap on a reward.
    bool tutorialGuiding = false;
};

/// The row over the stages: the free and VIP headings.
class PassCheckTitle : public app::ScrollViewItem {
public:
    void Init() override;

    void Fields(auto& field) {
        field("m_Free", m_Free);
        field("m_Vip", m_Vip);
    }

    engine::Ref<engine::Node> m_Free, m_Vip;
};

/// One stage: the free reward on the left, the VIP reward on the right, and the track up to it between them.
class PassCheckBox : public app::ScrollViewItem {
public:
    enum class PassCheckBoxEnum { L = 0, R = 1 };
    /// Per side. The names read backwards: None is claimed, Claimed waits to be claimed.
    enum class PassCheckBoxItemEnum { None = 0, Unlocked = 1, Unlock = 2, Claimed = 3 };
    /// A reward tap is ignored while the list moves faster than this.
    static constexpr float kTapSpeedLimit = 100;
    static constexpr float kTipDrop = 20;
    static constexpr float kPreviewScale = 0.7f;
    static constexpr const char* kPopBlocker = "PassCheckBox";
    static constexpr const char* kLockWait = "An_lock_wait";
    static constexpr const char* kLockBig = "An_lock_big";

    void Init() override;
    void RefreshData() override;
    void LogOff() override;
    /// Claims a side's reward; only a side whose reward waits (Claimed) pays.
    void Claimed(PassCheckBoxEnum side);
    /// The pass guide's tap on the free claim button: pays the free reward unless it was taken.
    void GuideClaim();
    PassCheckBoxItemEnum SideState(PassCheckBoxEnum side) const {
        return side == PassCheckBoxEnum::L ? passCheckBoxItemEnumL : passCheckBoxItemEnumR;
    }
    int StageId() const { return m_PassCheckData.Sheet1.id; }
    bool Highlighted() const { return m_showAnimation; }

    void Fields(auto& field) {
        field("m_ItemDataL", m_ItemDataL);
        field("m_ItemDataR", m_ItemDataR);
        field("m_BoxL", m_BoxL);
        field("m_BoxR", m_BoxR);
        field("m_BtnL", m_BtnL);
        field("m_BtnR", m_BtnR);
        field("m_TickL", m_TickL);
        field("m_TickR", m_TickR);
        field("m_LockR", m_LockR);
        field("m_FirstItem", m_FirstItem);
        field("_HeadPortrait", _HeadPortrait);
        field("m_Text", m_Text);
        field("m_Star", m_Star);
        field("m_Slider", m_Slider);
        field("m_Schedule", m_Schedule);
        field("_scheduleBG1", _scheduleBG1);
        field("_scheduleBG2", _scheduleBG2);
        field("_Scale", _Scale);
        field("m_Animator", m_Animator);
    }

    engine::Ref<engine::Node> m_ItemDataL, m_ItemDataR;
    engine::Ref<engine::Image> m_BoxL, m_BoxR;
    engine::Ref<engine::Node> m_BtnL, m_BtnR, m_TickL, m_TickR;
    engine::Ref<engine::Animator> m_LockR;
    engine::Ref<engine::Node> m_FirstItem;
    engine::Ref<app::HeadItem> _HeadPortrait;
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Node> m_Star;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<engine::Image> m_Schedule;
    std::string _scheduleBG1, _scheduleBG2;
    float _Scale = 1;
    engine::Ref<engine::Animator> m_Animator;
    PassCheckData m_PassCheckData;
    PassCheckBoxItemEnum passCheckBoxItemEnumL = PassCheckBoxItemEnum::Unlocked;
    PassCheckBoxItemEnum passCheckBoxItemEnumR = PassCheckBoxItemEnum::Unlocked;
    bool m_showAnimation = false;

protected:
    void OnFirstFrame() override;

private:
    void Subscribe();
    void Unsubscribe();
    void ShowReward(PassCheckBoxEnum side, int giftId);
    void ShowBtn(PassCheckBoxEnum side);
    void ShowAnimation();
    void OnAnimation(const app::Payload& payload);
    void OnRefresh(const app::Payload& payload);
    void OnPassUpdate(const app::Payload& payload);
    void ItemTap(PassCheckBoxEnum side);
    void BoxTap(PassCheckBoxEnum side);
    void Tip(engine::Ref<engine::Node> anchor, int text);
    /// Grants a side's gift, marks it claimed and pops it.
    void Pay(PassCheckBoxEnum side);
    void PopReward(PassCheckBoxEnum side, const app::GiftData& gift);
    int Index() const { return m_PassCheckData.Sheet1.id - 1; }
    int GiftOf(PassCheckBoxEnum side) const;
    void PlayRow(const char* state);

    bool subscribed = false;
    std::string animationMessage, refreshMessage;
};

/// The bank at the end of the list: the coins that badges past the last stage made, up to 5000.
class PassCheckBounsBank : public app::ScrollViewItem {
public:
    void RefreshData() override;
    void LogOff() override;

    void Fields(auto& field) {
        field("m_bg1", m_bg1);
        field("m_bg2", m_bg2);
        field("m_slider", m_slider);
        field("m_Text", m_Text);
        field("m_Lock", m_Lock);
    }

    engine::Ref<engine::Node> m_bg1, m_bg2;
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_Text;
    engine::Ref<engine::Animator> m_Lock;
    int coin = 0;

protected:
    void OnFirstFrame() override;

private:
    void OnAnimation(const app::Payload& payload);
    void OnPassUpdate(const app::Payload& payload);
    void ShowCoins(float value);
};

/// Tiles the pass screen's background with its pattern, every other column raised.
class PassCheckBG : public engine::Component {
public:
    void Init();

    void Fields(auto& field) {
        field("_Image", _Image);
        field("_V2", _V2);
        field("_staggered", _staggered);
    }

    engine::Ref<engine::Node> _Image;
    engine::Vec2 _V2{};
    float _staggered = 0;
    std::vector<engine::Ref<engine::Node>> _listObg;
};

/// The popup of a new run.
class PassCheckStartUIForm : public app::BaseUIForm {
public:
    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("m_Activate", m_Activate);
        field("m_Clock", m_Clock);
        field("m_Close", m_Close);
    }

    engine::Ref<engine::Node> m_Activate, m_Close;
    engine::Ref<engine::Text> m_Clock;
    int timeId = 0;
};

/// The popup of a run's end: it pays everything reached and not claimed as it opens.
class PassCheckEndUIForm : public app::BaseUIForm {
public:
    static constexpr const char* kChangeReason = "PassCheckEndUIForm";

    void Init();
    void OnClose() override;
    const app::GiftContent& Payout() const { return m_giftData; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("m_Activate", m_Activate);
        field("m_Close", m_Close);
        field("m_Rewards", m_Rewards);
        field("m_Words", m_Words);
        field("m_Thanks", m_Thanks);
    }

    engine::Ref<engine::Node> m_Activate, m_Close;
    /// Where the payout's items show on the popup.
    engine::Ref<engine::Node> m_Rewards;
    /// The words over a payout, and those of a run that left nothing to pay.
    engine::Ref<engine::Node> m_Words, m_Thanks;
    app::GiftContent m_giftData;

private:
    void ShowPayout();
    std::vector<engine::Ref<engine::Node>> shown;
};

/// Sells the VIP track.
class PassCheckPurchaseUIForm : public app::BaseUIForm {
public:
    void Init();
    void SetAction(std::function<void()> action) { m_action = std::move(action); }
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_HeadPortrait", _HeadPortrait);
        field("m_Activate", m_Activate);
        field("m_Price", m_Price);
        field("m_Clock", m_Clock);
        field("m_Close", m_Close);
    }

    engine::Ref<app::HeadItem> _HeadPortrait;
    engine::Ref<engine::Node> m_Activate, m_Close;
    engine::Ref<engine::Text> m_Price;
    engine::Ref<engine::Text> m_Clock;
    std::function<void()> m_action;
    int timeId = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Buy();
    void OnPassUpdate(const app::Payload& payload);
};

/// How the pass works.
class PassCheckCandyPassUIForm : public app::BaseUIForm {
public:
    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("m_btn", m_btn);
    }

    engine::Ref<engine::Node> m_btn;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPassUpdate(const app::Payload& payload);
};

/// The VIP cell of the coin shop.
class PassCheckShopItem : public app::BaseItem {
public:
    void Init() override;

    void Fields(auto& field) {
        field("m_Activate", m_Activate);
        field("_HeadPortrait", _HeadPortrait);
    }

    engine::Ref<engine::Node> m_Activate;
    engine::Ref<app::HeadItem> _HeadPortrait;
};

/// The VIP offer beside the lives.
class PassCheckLivesItem : public app::BaseItem {
public:
    void Init() override;

    void Fields(auto& field) { field("m_Activate", m_Activate); }

    engine::Ref<engine::Node> m_Activate;

protected:
    void OnFirstFrame() override;
};

/// The VIP offer of the continue screen: buying VIP also continues the level.
class PassCheckResurrectionItem : public app::BaseItem {
public:
    using BaseItem::Init;
    /// Answers whether the offer shows.
    bool Init(int step, std::function<void()> action);

    void Fields(auto& field) {
        field("_HeadPortrait", _HeadPortrait);
        field("m_Activate", m_Activate);
        field("_Step", _Step);
    }

    engine::Ref<app::HeadItem> _HeadPortrait;
    engine::Ref<engine::Node> m_Activate;
    engine::Ref<engine::Text> _Step;
    std::function<void()> m_action;

protected:
    void OnFirstFrame() override;
};

/// The pass's entrance on the home page: its countdown, the current stage's bar, the rewards waiting, and after a win
/// the badges flying in.
class PassCheckEntrance : public app::BaseItem {
public:
    void Init() override;
    void ShowIcon(const PassCheckServicesData& passCheckServicesData);
    /// Stages with something left to claim, by the service's badges.
    int UnreclaimedRewards() const;
    /// Rewards left to claim among the stages that `badge2` badges complete.
    int UnreclaimedRewards(int badge2) const;
    void ProgressAnimation(std::vector<PassCheckProgressBar> passCheckProgressBars, int sliderMin,
                           std::function<void()> action);
    int RedDotBadge() const { return redDotBadge; }

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_EndTiming", _EndTiming);
        field("_Receive", _Receive);
        field("m_passCheckIconAni", m_passCheckIconAni);
        field("m_ProgressBar", m_ProgressBar);
        field("m_numberbg", m_numberbg);
        field("m_numberbgText", m_numberbgText);
        field("_IconBGImage", _IconBGImage);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _EndTiming, _Receive;
    engine::Ref<PassCheckIconAni> m_passCheckIconAni;
    engine::Ref<engine::Image> m_ProgressBar;
    engine::Ref<engine::Node> m_numberbg;
    engine::Ref<engine::Text> m_numberbgText;
    engine::Ref<app::IconBGImage> _IconBGImage;
    int badge = 0;
    int obtainBadge = 0;
    int redDotBadge = 0;
    int countdownId = 0;
    PassStagePlace place;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ShowEntrance(bool shown);
    void RecountRedDot();
    void PlaceFromService();
    void OnUpdate(const app::Payload& payload);
    void OnReceive(const app::Payload& payload);
    void OnCollect(const app::Payload& payload);
    void FillBar(float value, int index);

    std::shared_ptr<app::SequenceAnimation> progress;
};

}  // namespace meta::events

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/daily_bonus_data.h"
#include "app/core/date_time.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/service_mgr.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/animator.h"
#include "engine/animation/curve.h"
#include "engine/scene/routine.h"
#include "meta/events/event_looks.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace meta::events {

/// The sounds and texts that the daily screens share.
namespace daily_looks {
using event_looks::kPopUpSound;
using event_looks::kButtonSound;
inline constexpr int kFreeSpinText = 1402;
inline constexpr int kAdSpinText = 1403;
}  // namespace daily_looks

/// A service that the daily screens read; null, and nothing logged, in a game without it.
template <class T>
T* DailyService() {
    app::ServiceMgr& services = app::ServiceMgr::Instance();
    return services.IsServiceExist<T>() ? services.Get<T>() : nullptr;
}

// ---- the daily bonus ----

/// One item of a calendar box: its picture, its amount and the tick that marks it taken.
class DailyBonusRewardItem : public engine::Component {
public:
    void Fields(auto& field) {
        field("_ItemImg", _ItemImg);
        field("_Num", _Num);
        field("_Hook", _Hook);
    }

    engine::Ref<engine::Image> _ItemImg;
    engine::Ref<engine::Text> _Num;
    engine::Ref<engine::Node> _Hook;
};

/// A day's box of the calendar: closed and waiting, or already open; it opens with a little show.
class DailyBonusItem : public app::BaseItem {
public:
    using Opened = std::function<void(const std::vector<engine::Ref<engine::Image>>& pictures,
                                      const std::vector<app::GameDataEnum>& kinds, engine::Ref<engine::Node> box)>;
    static constexpr const char* kWait = "an_qiandaoWait";
    static constexpr const char* kOpen = "an_qiandaoOpen";
    static constexpr const char* kOpening = "an_qiandao";

    using app::BaseItem::Init;
    /// Fills the box's slots with the gift's items, as many as there are slots.
    void Init(int id);
    /// Closed and waiting when `pd`, else open.
    void SetShow(bool pd);
    void OpenAnimation(Opened fun);
    void Hook();

    const std::vector<app::GameDataEnum>& Kinds() const { return gameDataEnums; }

    void Fields(auto& field) {
        field("_Candy", _Candy);
        field("_CandyAnimation", _CandyAnimation);
        field("_ItemImage", _ItemImage);
    }

    engine::Ref<engine::Node> _Candy;
    engine::Ref<engine::Animator> _CandyAnimation;
    engine::List<engine::Ref<engine::Node>> _ItemImage;

private:
    std::vector<engine::Ref<engine::Image>> pictures;
    std::vector<app::GameDataEnum> gameDataEnums;
};

/// The week's calendar. A second after it fills, the next box opens by itself, its gift is granted and the reward
/// screen shows it with its advert double; the calendar then closes.
class DailyBonusUIForm : public app::BaseUIForm {
public:
    static constexpr float kClaimDelay = 1;
    static constexpr float kFlyGrowSeconds = 0.3f;
    static constexpr float kFlyGap = 0.15f;
    static constexpr float kFlySeconds = 0.5f;
    /// How far a picture with no counter to go to rises as it fades.
    static constexpr float kFlyRise = 220;
    static constexpr std::string_view kGiftReason = "DailyBonusUIForm";

    void Init();
    void Countdown();
    void ReceiveRaward(app::DailyBonusData dailyBonusData);
    void Display() override;
    /// Copies of an opened box's item pictures fly off the calendar, each into its counter when one shows on screen,
    /// else up and away; once the last has gone every slot of the box is ticked and `done` runs. The claim shows the
    /// gift on the reward screen instead, so the game itself never starts this.
    void FlyTarget(const std::vector<engine::Ref<engine::Image>>& pictures, const std::vector<app::GameDataEnum>& kinds,
                   engine::Ref<engine::Node> box, std::function<void()> done = {});

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_DayLise", _DayLise);
        field("_Btn", _Btn);
        field("_text", _text);
    }

    engine::List<engine::Ref<engine::Node>> _DayLise;
    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Text> _text;

protected:
    void OnDestroy() override;

private:
    engine::Ref<DailyBonusItem> Day(int index) const;
    void ClearTimers();

    app::DateTime _OpenUIFormTime;
    int claimTag = 0;
    int countdownTag = 0;
};

/// Lays reward items out in a row and flies each into its counter on the home screen; the calendar once used it.
class DailyBonusRewardAnimationUIForm : public app::BaseUIForm {
public:
    static constexpr float kCloseAfter = 2;
    static constexpr int kItemSpacing = 100;

    void Init(const std::vector<app::GiftItemType>& giftItemTypeLise, std::function<void()> action);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_Btn", _Btn);
    }

    engine::Ref<engine::Node> _BG, _Btn;

private:
    void Animation(engine::Ref<engine::Node> item, app::GameDataEnum kind, engine::Ref<engine::Node> target);

    engine::Ref<engine::Node> _CoinObj, _LifeObj, _PropObj;
};

// ---- the turntable ----

/// The turntable's icon on the home page: shown while advert spins are left today, marked while a spin can be taken.
class TurntableActivityEntrance : public app::BaseItem {
public:
    void ShowTipe(const app::Payload& obj = {});

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Tipe", _Tipe);
    }

    engine::Ref<engine::Node> _Entrance, _Tipe;

protected:
    void OnFirstFrame() override;
};

enum class RollState { None = 0, Speed = 1, End = 2 };

/// The wheel: eight sector rewards, the spin button (the free spin, then advert spins two minutes apart), the box bar
/// and the blinking lamps. A spin turns four full turns backwards and comes to rest on the middle of its sector.
class TurntableActivityUIForm : public app::BaseUIForm {
public:
    static constexpr float kLampSeconds = 0.5f;
    static constexpr float kBarStep = 0.2f;
    static constexpr float kBarAsideX = -28.28101f;

    void Init();
    void TurntableActivityUpdate(const app::Payload& obj = {});
    void OnClose() override;
    void ShowReward();
    void Light(bool pd, bool autoFlip);
    void StartTurnWheel(bool ad);
    void BtnSpin();
    void BtnADSpin(const app::Payload& obj = {});
    void Schedule();
    void NextFreeSpin();

    RollState CurState() const { return _CurState; }
    int ItemNumber() const { return itemNumber; }
    float WheelAngle() const;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_RollPanel", _RollPanel);
        field("_Spin", _Spin);
        field("_ADSpin", _ADSpin);
        field("_ADSpinText", _ADSpinText);
        field("_ADSpinImg", _ADSpinImg);
        field("_FreeSpinText", _FreeSpinText);
        field("_RewardLiset", _RewardLiset);
        field("_Schedule", _Schedule);
        field("_scheduleNum", _scheduleNum);
        field("_Light", _Light);
        field("_Gift", _Gift);
        field("_ScheduleBG", _ScheduleBG);
        field("randomTime", randomTime);
        field("_cloes", _cloes);
        field("_NextFreeSpin", _NextFreeSpin);
        field("_NextFreeSpinTiem", _NextFreeSpinTiem);
        field("_Point", _Point);
        field("animationCurves", animationCurves);
    }

    engine::Ref<engine::Node> _RollPanel, _Spin, _ADSpin;
    engine::Ref<engine::Text> _ADSpinText;
    engine::Ref<engine::Node> _ADSpinImg;
    engine::Ref<engine::Text> _FreeSpinText;
    engine::List<engine::Ref<engine::Node>> _RewardLiset;
    engine::Ref<engine::Image> _Schedule;
    engine::List<engine::Ref<engine::Text>> _scheduleNum;
    engine::List<engine::Ref<engine::Image>> _Light;
    engine::Ref<engine::Node> _Gift, _ScheduleBG;
    /// The spin's length in seconds and its number of extra full turns.
    int randomTime = 4;
    engine::Ref<engine::Node> _cloes;
    engine::Ref<engine::Text> _NextFreeSpin;
    engine::Ref<engine::Node> _NextFreeSpinTiem, _Point;
    engine::Curve animationCurves;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void FreeSpin();
    void AdvertSpin();
    void OnAdvertWatched();
    void BoxPreview();
    engine::Routine SpinTheWheel(float time, bool ad);
    void SetGrey(bool grey);

    RollState _CurState = RollState::None;
    float anglePerItem = 45;
    int itemNumber = 0;
    bool _CycleLight = true;
    /// Whether the lamps missed a turn while the wheel was closed.
    bool lampsBehind = false;
    float _CycleLightAngle = 0;
    int _TimeTag = 0;
    int _NextFreeSpinTag = 0;
    std::shared_ptr<app::SequenceAnimation> sequenceAnimation;
};

// ---- the win streak ----

/// The streak's panel on the pre-level and retry screens: a jar per stage, a bar that fills with the stage, and the
/// button that explains the event.
class ThirdOrderActivityPanel : public app::BaseItem {
public:
    static constexpr float kFillSeconds = 0.5f;

    void Stage(int stageEnum, bool Animation);
    static float GetFillAmount(int stage);
    static int GetOldEnum(int stage);

    void Fields(auto& field) {
        field("jarList", jarList);
        field("schedule", schedule);
        field("_ExclamationMark", _ExclamationMark);
        field("effect_Third_Order_Activity", effect_Third_Order_Activity);
    }

    engine::List<engine::Ref<engine::Node>> jarList;
    engine::Ref<engine::Image> schedule;
    engine::Ref<engine::Node> _ExclamationMark, effect_Third_Order_Activity;
};

/// What the win streak is: three jars, covered beyond the stage reached, the reached one ticked.
class ThirdOrderActivityUIForm : public app::BaseUIForm {
public:
    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("jarList", jarList);
        field("coverList", coverList);
        field("hook", hook);
        field("_Close", _Close);
        field("_Play", _Play);
    }

    engine::List<engine::Ref<engine::Node>> jarList, coverList, hook;
    engine::Ref<engine::Node> _Close, _Play;

protected:
    void OnCreate() override;
};

}  // namespace meta::events

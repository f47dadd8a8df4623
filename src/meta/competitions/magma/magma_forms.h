#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/widgets_fwd.h"
#include "meta/competitions/magma/magma_activity_services.h"
#include "meta/events/event_looks.h"

namespace engine {
class Image;
class Skeleton;
class Text;
}  // namespace engine

namespace meta::competitions {

/// What the magma screens share.
namespace magma_screens {
using event_looks::kButtonSound;
inline constexpr int kLevelsLeftText = 3521;
inline constexpr int kAllLevelsWonText = 3522;
inline constexpr int kOtherWinnersText = 3543;
/// The coin gift whose picture the reward screen shows with the share.
inline constexpr int kCoinGift = 1;
inline constexpr int kCoinItem = 1;

/// The service; null in a game without it.
MagmaActivityServices* Service();
/// A countdown in the day-limited format to `end` in `time`, in place of the one that `tag` holds; with no time left
/// `finished` shows instead.
void Countdown(int& tag, app::DateTime end, const engine::Ref<engine::Text>& time, const engine::Ref<engine::Node>& finished);
void ClearCountdown(int& tag);
/// A rival's avatar as the widget may show it: pictures only by the avatars' own names, whatever the save holds.
void ShowRival(const engine::Ref<app::HeadItem>& item, const MagmaActivityHaed& head);
/// The object that shows once, then grows to 1.2 and settles at 1.
void Pop(const engine::Ref<engine::Node>& node, float after, float grow, float settle);
}  // namespace magma_screens

/// One avatar of the progress screen: it hops onto the next platform or tumbles into the magma with a splash.
class MagmaHeadItem : public engine::Component {
public:
    /// Back at rest: no splash, the inner avatar at its place.
    void Await();
    void Victory(float delay);
    void Failure(float delay);
    /// Stops every move of the avatar.
    void Close();

    void Fields(auto& field) {
        field("_HeadItem", _HeadItem);
        field("_effect", _effect);
    }

    engine::Ref<app::HeadItem> _HeadItem;
    engine::Ref<engine::Node> _effect;
    std::shared_ptr<app::SequenceAnimation> sequence;
    std::shared_ptr<app::SequenceAnimation> turn;
};

/// A platform of the ladder, which crumbles into the magma when the run leaves it.
class MagmaRock : public app::BaseItem {
public:
    void Hide();
    void Display();
    void Falling();

    void Fields(auto& field) {
        field("_Mask", _Mask);
        field("_Rock", _Rock);
        field("_Effect", _Effect);
    }

    engine::Ref<engine::Node> _Mask;
    engine::Ref<engine::Node> _Rock;
    engine::Ref<engine::Node> _Effect;
    engine::Vec3 _EffectScale{1, 1, 1};

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void Remember();

    engine::Vec2 maskSize{};
    bool remembered = false;
    std::shared_ptr<app::SequenceAnimation> sequence;
};

/// The volcano: a ladder of platforms, one per win, with the player and the rivals on the platform of the run's
/// count. After a win they hop up and some rivals fall; after a loss the player falls with a few others.
class MagmaUIForm : public app::BaseUIForm {
public:
    static constexpr int kMostHeads = 12;
    static constexpr int kFewHeads = 4;
    static constexpr float kCountSeconds = 1;
    static constexpr float kFlightSeconds = 0.4f;
    static constexpr float kFlightLift = 100;
    static constexpr float kFlightStep = 0.02f;
    static constexpr float kHeadDelay = 0.05f;
    static constexpr float kFirstHeadDelay = 0.7f;
    static constexpr float kRockDelayPerHead = 0.2f;
    static constexpr float kRewardDelayPerHead = 0.2f;
    static constexpr float kRewardDelay = 1;
    static constexpr float kDestroyDelay = 0.1f;
    static constexpr int kManyStanding = 9;
    static constexpr const char* kWindowName = "MagmaUIForm";

    void Init(std::function<void()> action, MagmaActivityVictoryOrFailEnum magmaActivityVictoryOrFailEnum);
    void OnClose() override;

    /// The avatars that a record shows: 12 less its wins while more than four stand, else those that stand.
    static int HeadNum(const MagmaActivityData& record);
    /// The flight from `p0` to `p2` over a point raised above their middle, as the points that the avatar follows.
    static std::vector<engine::Vec3> CycleLines(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);

    const std::vector<engine::Ref<engine::Node>>& HeadItems() const { return headItems; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Introduce", _Introduce);
        field("_Close", _Close);
        field("_LevelNum", _LevelNum);
        field("_PlayerNum", _PlayerNum);
        field("_TapToContinue", _TapToContinue);
        field("_BG1", _BG1);
        field("_BG2", _BG2);
        field("_LevelNumIntroduce", _LevelNumIntroduce);
        field("_effect_huoshan_guanka", _effect_huoshan_guanka);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_HeadItem", _HeadItem);
        field("_rockPos", _rockPos);
        field("_rock", _rock);
        field("_Falling", _Falling);
        field("_Spine", _Spine);
        field("_Background", _Background);
    }

    engine::Ref<engine::Node> _Introduce, _Close;
    engine::Ref<engine::Text> _LevelNum, _PlayerNum;
    engine::Ref<engine::Node> _TapToContinue, _BG1, _BG2;
    engine::Ref<engine::Text> _LevelNumIntroduce;
    engine::Ref<engine::Node> _effect_huoshan_guanka;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Finished;
    engine::Ref<engine::Node> _HeadItem;
    engine::List<engine::Ref<engine::Node>> _rockPos;
    engine::List<engine::Ref<MagmaRock>> _rock;
    engine::List<engine::Ref<engine::Node>> _Falling;
    engine::Ref<engine::Skeleton> _Spine;
    /// The screen-wide tap area behind the scene.
    engine::Ref<engine::Node> _Background;

private:
    void Show(const MagmaActivityData& record);
    void ShowHead(const MagmaActivityData& record);
    void ShowRock(const MagmaActivityData& record);
    void VictoryAnimation(const MagmaActivityData& data, const MagmaActivityData& old);
    void FailAnimation(const MagmaActivityData& data, const MagmaActivityData& old);
    /// Flies avatar `head` to `target` after `delay`.
    void Fly(const engine::Ref<engine::Node>& head, const engine::Ref<engine::Node>& target, float delay);
    void CountUp(const engine::Ref<engine::Text>& text, float from, float to, const char* suffix,
                 std::function<void()> done);
    void OpenReward();
    void StopSequences();
    void StopHeads();
    void Introduce();
    /// The close button and the tap on the background: a click, then the close.
    void CloseTapped();

    std::vector<engine::Ref<engine::Node>> headItems;
    int _tagCount = 0;
    std::function<void()> _Action;
    MagmaActivityVictoryOrFailEnum mode = MagmaActivityVictoryOrFailEnum::None;
    std::shared_ptr<app::SequenceAnimation> sequence1, sequence2, sequence3;
    std::vector<std::shared_ptr<app::SequenceAnimation>> flights;
};

/// The challenge's icon on the home page: shown while a run is offered, runs or cools down, with its countdown, the
/// bar of the run's wins and a badge while the run waits to be started.
class MagmaEntrance : public app::BaseItem {
public:
    static constexpr float kBarFloor = 0.1f;
    static constexpr float kBarSpan = 0.8f;

    void Init() override;

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_schedule", _schedule);
        field("_scheduleBG", _scheduleBG);
        field("_Timing", _Timing);
        field("_Finished", _Finished);
        field("_numberbg", _numberbg);
        field("_Spine", _Spine);
        field("_SpinePlayName", _SpinePlayName);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Image> _schedule;
    engine::Ref<engine::Node> _scheduleBG;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _Finished;
    engine::Ref<engine::Node> _numberbg;
    engine::Ref<engine::Skeleton> _Spine;
    engine::List<std::string> _SpinePlayName;
    int countdownId = -1;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    void Tapped();
};

/// A popup with a countdown to an end of the run's and a close button, whose closing runs the opener's action once.
class MagmaCountdownUIForm : public app::BaseUIForm {
public:
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Time", _Time);
        field("_Finished", _Finished);
    }

    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Finished;

protected:
    /// Keeps the action, counts down to `end` and binds the close button.
    void Arm(std::function<void()> action, app::DateTime end);
    /// The action, which runs no more than once.
    std::function<void()> TakeAction();

    int _tagCount = 0;

private:
    std::function<void()> _Action;
};

/// The offer of a run: its time left, play and close.
class MagmaStartUIForm : public MagmaCountdownUIForm {
public:
    void Init(std::function<void()> action);

    void Fields(auto& field) {
        MagmaCountdownUIForm::Fields(field);
        field("_play", _play);
    }

    engine::Ref<engine::Node> _play;

private:
    void Play();
};

/// The field of a hundred presented as the run starts: the title, the box, the counter and the avatars pop in.
class MagmaJoinUIForm : public app::BaseUIForm {
public:
    void Init(std::function<void()> action);
    void OnClose() override { BaseUIForm::OnClose(); }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Title", _Title);
        field("_Box", _Box);
        field("_NumberPeople", _NumberPeople);
        field("_NumberPeopleTxt", _NumberPeopleTxt);
        field("_effect1", _effect1);
        field("_effect2", _effect2);
        field("_HeadItems", _HeadItems);
        field("_TapToCintinue", _TapToCintinue);
        field("_TapToCintinueTxt", _TapToCintinueTxt);
    }

    engine::Ref<engine::Node> _Title, _Box, _NumberPeople;
    engine::Ref<engine::Text> _NumberPeopleTxt;
    engine::Ref<engine::Node> _effect1, _effect2, _HeadItems, _TapToCintinue, _TapToCintinueTxt;

protected:
    void OnCreate() override;

private:
    std::vector<engine::Vec3> headScales;
    std::vector<std::shared_ptr<app::SequenceAnimation>> sequences;
};

/// The cool-down after a drop-out, with its countdown.
class MagmaFailUIForm : public MagmaCountdownUIForm {
public:
    void Init(std::function<void()> action);

    void Fields(auto& field) { MagmaCountdownUIForm::Fields(field); }
};

/// The rules of the challenge, left by a tap.
class MagmaTutorialUIForm : public app::BaseUIForm {
public:
    void Init(std::function<void()> action);
    void OnClose() override { BaseUIForm::OnClose(); }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_TapToCintinue", _TapToCintinue);
    }

    engine::Ref<engine::Node> _TapToCintinue;
};

/// The winners' screen after the seventh win: the share of the pot (paid already), the player and the other winners;
/// a tap flies the coins to the counter.
class MagmaRewardUIForm : public app::BaseUIForm {
public:
    void Init(std::function<void()> action);
    void OnClose() override;

    /// The coins of the share shown, 0 when there is none.
    int Coins() const { return coins; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Title", _Title);
        field("_Box", _Box);
        field("_YouWin1", _YouWin1);
        field("_YouWin2", _YouWin2);
        field("_effect1", _effect1);
        field("_TapToCintinueTxt", _TapToCintinueTxt);
        field("_TapToContinueBtn", _TapToContinueBtn);
        field("_GeneralRewardItem", _GeneralRewardItem);
        field("_HeadItem", _HeadItem);
        field("_HeadItemList", _HeadItemList);
        field("_Coin", _Coin);
    }

    engine::Ref<engine::Node> _Title, _Box, _YouWin1, _YouWin2, _effect1, _TapToCintinueTxt, _TapToContinueBtn;
    engine::Ref<app::GeneralRewardItem> _GeneralRewardItem;
    engine::Ref<app::HeadItem> _HeadItem;
    engine::List<engine::Ref<app::HeadItem>> _HeadItemList;
    engine::Ref<engine::Node> _Coin;

protected:
    void OnCreate() override;

private:
    void Tap();

    std::vector<engine::Vec3> headScales;
    std::vector<std::shared_ptr<app::SequenceAnimation>> sequences;
    std::function<void()> _Action;
    int coins = 0;
    bool tapped = false;
};

}  // namespace meta::competitions

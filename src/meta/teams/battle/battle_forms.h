#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/message_center.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/recycling_scroll_view.h"
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "app/ui/widgets_fwd.h"
#include "engine/animation/animator.h"
#include "engine/assets/sprite.h"
#include "engine/scene/routine.h"
#include "meta/events/event_looks.h"
#include "meta/events/icon_fly.h"
#include "meta/online/leaderboard/leaderboard_ui_form.h"

namespace engine {
class Image;
class Text;
class ScrollView;
}  // namespace engine

namespace app {
class Lauguage;
}  // namespace app

namespace meta::teams {

class RegimentalWarfareActivityServices;

/// What the battle's screens share.
namespace battle_looks {
using event_looks::kButtonSound;
inline constexpr const char* kRewardSound = "UI_BuyProps";
inline constexpr int kPlayWithTeamText = 3003;
inline constexpr int kPlayWithoutTeamText = 3004;
inline constexpr int kFailedText = 1712;
inline constexpr int kTooFewMembersText = 3141;
inline constexpr int kNotOpenText = 227;
inline constexpr int kTeamPage = 4;
inline constexpr const char* kRowPool = "RegimentalWarfareItem";
inline constexpr const char* kRowPoolPath = "UIPrefabs/UIPopUps/RegimentalWarfare/RegimentalWarfareItem";
inline constexpr const char* kSeparatorPool = "NotGettingItem";
inline constexpr const char* kSeparatorPoolPath = "UIPrefabs/UIPopUps/Racing/NotGettingItem";
inline constexpr const char* kEntranceAnimationMessage = "Message_Regimental_Warfare_Entrance_Animation";
inline constexpr const char* kIconState = "An_TeamBattle_icon";
inline constexpr const char* kIconShineState = "An_TeamBattle_icon_saoguang";
inline constexpr float kIconRestSeconds = 5;
inline constexpr const char* kRewardTitleState = "An_RewardTitle";
inline constexpr const char* kGiftReason = "RegimentalWarfareUIForm";
inline constexpr const char* kFormBlocker = "RegimentalWarfareStartUIForm";
}  // namespace battle_looks

/// The battle's service; null in a game without it.
RegimentalWarfareActivityServices* BattleService();

/// Writes the time left of the battle into a countdown text, or shows the finished text once it is over; the
/// previous countdown of `tag` is cancelled first. `expired` runs when a running countdown reaches 0.
void BattleCountdown(int& tag, const engine::Ref<engine::Text>& time, const engine::Ref<engine::Node>& finished,
                     std::function<void()> expired = nullptr);
void CancelBattleCountdown(int& tag);

/// Opens the pre-level form of the highest level, when a level is left to play; answers whether it opened.
bool OpenNextBattleLevel(std::function<void()> action);

/// The battle's icon on the home page: the time left, the own team's place, a badge until the battle is joined, the
/// lit look while a reward waits, and the medals of a win flying in.
class RegimentalWarfareEntrance : public app::BaseItem {
public:
    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_Finished", _Finished);
        field("_numberbg", _numberbg);
        field("_Ranking", _Ranking);
        field("_RankingBG", _RankingBG);
        field("_PassCheckIconAni", _PassCheckIconAni);
        field("_Animator", _Animator);
        field("_IconBGImage", _IconBGImage);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _Finished;
    engine::Ref<engine::Node> _numberbg;
    engine::Ref<engine::Text> _Ranking;
    /// The badge that the place sits on, shown with it.
    engine::Ref<engine::Node> _RankingBG;
    engine::Ref<events::PassCheckIconAni> _PassCheckIconAni;
    engine::Ref<engine::Animator> _Animator;
    engine::Ref<app::IconBGImage> _IconBGImage;

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Init();
    void OnButton();
    void Collect();
    engine::Routine PlayEffect();
    int countdown = 0;
};

/// The popup that a new battle opens with: the time left and the play button, which joins the battle, or sends a
/// player without a team to the team page.
class RegimentalWarfareStartUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;

    void Init(Action action);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_play", _play);
        field("_playText", _playText);
        field("_Close", _Close);
        field("_Time", _Time);
        field("_Finished", _Finished);
    }

    engine::Ref<engine::Node> _play;
    engine::Ref<app::Lauguage> _playText;
    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Finished;

    bool IsShowing() const { return showing; }

protected:
    void OnFirstFrame() override;

private:
    void StateChanged();
    void OnButton();
    /// Closes without handing the flow on: the countdown stops and the kept action is dropped.
    void Finish();
    static void Joined(const Action& action, bool ok);
    int countdown = 0;
    Action _Action;
    bool showing = false;
    bool asking = false;
};

/// Which ranking the board shows.
enum class RegimentalWarfareScrollViewEnum { TeamRanking = 1, PersonalRanking = 2 };

/// What a row of the board shows: a team (`type` 1) or a member (`type` 2) by its index in the battle's list.
struct RegimentalWarfareScrollView {
    static constexpr int kTeamRow = 1;
    static constexpr int kMemberRow = 2;
    int num = 0;
    int type = kTeamRow;
    int index = 0;
};

/// The battle board: the time left, the ranking of the teams and of the own team's members, the reward of the own
/// place, and once the battle is over the button that collects it.
class RegimentalWarfareUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;

    void Init(bool loading, Action action);
    void OnClose() override;
    /// Closes the board unless the collect button shows; the kept action runs once.
    void Close();

    RegimentalWarfareScrollViewEnum SelectedTab() const { return regimentalWarfareScrollViewEnum; }
    bool IsShowing() const { return showing; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_detailed", _detailed);
        field("_Play", _Play);
        field("_PlayBG", _PlayBG);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_SlideList", _SlideList);
        field("_ScrollView", _ScrollView);
        field("_Loading", _Loading);
        field("_TeamRanking", _TeamRanking);
        field("_PersonalRanking", _PersonalRanking);
        field("_BG1", _BG1);
        field("_BG2", _BG2);
        field("_Ranking", _Ranking);
        field("_Rewards", _Rewards);
        field("_NoRewards", _NoRewards);
        field("_EntranceTime", _EntranceTime);
        field("_SpringbackDistance", _SpringbackDistance);
        field("_EntranceWaitTime", _EntranceWaitTime);
        field("_BtnSprite", _BtnSprite);
        field("noInfinite", noInfinite);
    }

    engine::Ref<engine::Node> _Close, _detailed, _Play, _PlayBG;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Finished;
    engine::Ref<engine::Node> _SlideList;
    engine::Ref<app::RecyclingScrollView> _ScrollView;
    engine::Ref<engine::Node> _Loading;
    engine::Ref<engine::Image> _TeamRanking, _PersonalRanking;
    engine::Ref<engine::Node> _BG1, _BG2;
    engine::Ref<engine::Text> _Ranking;
    engine::Ref<app::GeneralRewardItem> _Rewards;
    engine::Ref<engine::Node> _NoRewards;
    float _EntranceTime = 0.3f;
    float _SpringbackDistance = -40;
    float _EntranceWaitTime = 0.05f;
    engine::List<engine::Sprite> _BtnSprite;
    engine::Ref<engine::Text> noInfinite;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void StateChanged();
    void OnTime();
    void OnButton();
    void Loading(bool loading);
    void ShowButton();
    void SelectTab(RegimentalWarfareScrollViewEnum tab);
    void ShowList();
    void TeamRankingShowScrollView();
    void PersonalRRankingShowScrollView();
    void ClearScrollView();
    void FillScrollView(const std::vector<app::RecyclingScrollView::Entry>& rows);
    void ShowReward();
    void Receive();
    void Details();
    /// Closes the board and stops its countdown, without running the kept action.
    void Finish();

    int countdown = 0;
    Action _action;
    RegimentalWarfareScrollViewEnum regimentalWarfareScrollViewEnum = RegimentalWarfareScrollViewEnum::TeamRanking;
    bool loadingShown = false;
    bool showing = false;
};

/// A row of either ranking of the board.
class RegimentalWarfareItem : public app::ScrollViewItem {
public:
    void Init() override;
    void RefreshData() override;
    void LogOff() override;

    void Fields(auto& field) {
        field("_BG", _BG);
        field("_RankImg", _RankImg);
        field("_RankTxt", _RankTxt);
        field("_headPortrait", _headPortrait);
        field("_logo", _logo);
        field("_Name", _Name);
        field("_GiftBox", _GiftBox);
        field("noInfinite", noInfinite);
        field("_Text", _Text);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
        field("_EntranceAnimation", _EntranceAnimation);
        field("_Ranks", _Ranks);
        field("_Btn", _Btn);
    }

    engine::Ref<engine::Image> _BG;
    engine::Ref<engine::Image> _RankImg;
    engine::Ref<engine::Text> _RankTxt;
    engine::Ref<app::HeadItem> _headPortrait;
    engine::Ref<engine::Image> _logo;
    engine::Ref<engine::Node> _Name;
    engine::Ref<app::GeneralRewardItem> _GiftBox;
    engine::Ref<engine::Text> noInfinite;
    engine::Ref<engine::Text> _Text;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
    engine::Ref<engine::Node> _EntranceAnimation;
    engine::List<engine::Sprite> _Ranks;
    engine::Ref<engine::Node> _Btn;

    int Id() const { return id; }
    /// Whether the last press was a tap rather than a drag.
    const online::RowPress& Press() const { return press; }

private:
    void Ranking(int index);
    void MemberRow(int index);
    void TeamRow(int index);
    void ShowRowReward(int giftId, int score);
    void EntranceAnimation(const app::Payload& payload);
    void OnTeam();

    int id = 0;
    online::RowPress press;
    std::weak_ptr<app::SequenceAnimation> slide;
};

/// The presentation of a reward of one item: it flies out of the board's reward view under a dimmed screen, waits for
/// a tap and then flies to its counter.
class RegimentalWarfareRewardUIForm : public app::BaseUIForm {
public:
    void Init(const app::GiftData& giftData, engine::Ref<engine::Node> obj, std::function<void()> action);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Reward", _Reward);
        field("_TapToContinue", _TapToContinue);
        field("_TapToContinueBtn", _TapToContinueBtn);
        field("_Mask", _Mask);
        field("_Title", _Title);
        field("_MaskFadeIn", _MaskFadeIn);
        field("_Path", _Path);
    }

    engine::Ref<engine::Node> _Reward;
    engine::Ref<engine::Node> _TapToContinue;
    engine::Ref<engine::Node> _TapToContinueBtn;
    engine::Ref<engine::Image> _Mask;
    engine::Ref<engine::Animator> _Title;
    float _MaskFadeIn = 0.5f;
    engine::Ref<engine::Node> _Path;

    /// Whether the prompt waits for the tap.
    bool WaitsForTap() const { return tapWanted; }

private:
    void ShowReward(engine::Ref<engine::Node> obj);
    void ShowTapToContinue();
    void Tapped();

    std::vector<app::RewardAnimationData> flights;
    engine::Ref<engine::Node> copy;
    std::function<void()> done;
    bool tapWanted = false;
};

}  // namespace meta::teams

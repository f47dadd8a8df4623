#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/recycling_scroll_view.h"
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "app/ui/widgets_fwd.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/animation/tween.h"
#include "engine/assets/sprite.h"
#include "engine/scene/routine.h"
#include "meta/competitions/gift_fly_out.h"
#include "meta/competitions/racing/racing_activity_services.h"
#include "meta/events/event_looks.h"
#include "meta/events/icon_fly.h"

namespace engine {
class Image;
class Text;
class Slider;
}  // namespace engine

namespace meta::competitions {

/// The race's texts, sounds, pools and pictures.
namespace racing_looks {
inline constexpr int kNotReadyText = 722;
inline constexpr int kPlayText = 3003;
inline constexpr int kJoinClubText = 3004;
inline constexpr int kNoChestsText = 3013;
inline constexpr int kNoMedalsText = 3015;
using event_looks::kPopUpSound;
using event_looks::kButtonSound;
inline constexpr const char* kChestSound = "UI_BuyProps";
inline constexpr const char* kRowPool = "RacingItem";
inline constexpr const char* kSeparatorPool = "NotGettingItem";
using event_looks::kRewardPool;
inline constexpr const char* kItemShowPool = "RewardItemShow";
inline constexpr const char* kEntranceMessage = "Message_Racing_Entrance_Animation";
inline constexpr const char* kBattleEntranceMessage = "Message_Regimental_Warfare_Entrance_Animation";
inline constexpr const char* kCollectMessage = "Message_Racing_Competition_Collect";
inline constexpr const char* kIconDoneMessage = "Message_Main_Icon_Services";
inline constexpr float kGreyStrength = 0.46f;
}  // namespace racing_looks

/// The race service; null, and nothing logged, in a game without it.
RacingActivityServices* RacingService();

/// Where the club's total puts the bar: a third for each chest, evenly between the targets.
float RacingBarValue(float total, int t1, int t2, int t3);

/// The club race's entrance on the home page: the time left, a badge of the chests to claim, the medals of a win
/// flying in, and a tap that opens the start or the race form.
class RacingEntrance : public app::BaseItem {
public:
    static constexpr float kIdleSeconds = 5;

    void Init() override;
    /// The chests that the badge counts now.
    int BadgeCount() const;

    void Fields(auto& field) {
        field("_Spine", _Spine);
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_Finished", _Finished);
        field("_numberbg", _numberbg);
        field("_numberbgText", _numberbgText);
        field("_IconAni", _IconAni);
        field("_IconBG", _IconBG);
    }

    engine::Ref<engine::Skeleton> _Spine;
    engine::Ref<engine::Node> _Entrance, _Finished, _numberbg;
    engine::Ref<engine::Text> _Timing, _numberbgText;
    engine::Ref<events::PassCheckIconAni> _IconAni;
    engine::Ref<app::IconBGImage> _IconBG;

protected:
    void OnFirstFrame() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Tap();
    void Collect();
    void IdleAnimation();
    void ClearTimers();

    int countdown = 0;
    int idle = 0;
};

/// The race's announcement: the time left, and play (to the race form) or join a club (to the club page).
class RacingStartUIForm : public app::BaseUIForm {
public:
    static engine::Ref<RacingStartUIForm> Open(std::function<void()> action);
    /// The rules opened from the race form: closed, they go back to it; their Play opens it as it was, with the race
    /// form's own action, so that its close button then leaves the race at once.
    static engine::Ref<RacingStartUIForm> OpenFromRace(std::function<void()> raceAction);

    void Init(std::function<void()> action);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_play", _play);
        field("_playText", _playText);
        field("_Close", _Close);
        field("_Time", _Time);
        field("_Finished", _Finished);
    }

    engine::Ref<engine::Node> _play, _Close, _Finished;
    engine::Ref<engine::Text> _playText, _Time;

private:
    void Close();
    void Play();

    int _tagCount = 0;
    std::function<void()> _Action;
    /// What Play hands the race form, when the race form opened these rules.
    std::optional<std::function<void()>> _RaceAction;
};

/// The race itself: the club's bar with its three chests, the members ranked by medals, and in the end the claim.
class RacingUIForm : public app::BaseUIForm {
public:
    static constexpr float kProgressSeconds = 0.5f;

    static engine::Ref<RacingUIForm> Open(std::function<void()> action);

    void Init(std::function<void()> action);
    void Hiding() override;
    void OnClose() override { BaseUIForm::OnClose(); }

    /// The total that the bar shows now.
    float ShownTotal() const { return shownTotal; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_detailed", _detailed);
        field("_Play", _Play);
        field("_PlayBG", _PlayBG);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_ScrollView", _ScrollView);
        field("_Slider", _Slider);
        field("_RacingBox", _RacingBox);
        field("_SumItemCount", _SumItemCount);
        field("_Complete", _Complete);
        field("_TeamImage", _TeamImage);
        field("_TeamName", _TeamName);
        field("_Prompt", _Prompt);
        field("_Loading", _Loading);
        field("_EntranceTime", _EntranceTime);
        field("_SpringbackDistance", _SpringbackDistance);
        field("_EntranceWaitTime", _EntranceWaitTime);
    }

    engine::Ref<engine::Node> _Close, _detailed, _Play, _PlayBG, _Finished, _Complete, _Loading;
    engine::Ref<engine::Text> _Time, _SumItemCount, _TeamName, _Prompt;
    engine::Ref<app::RecyclingScrollView> _ScrollView;
    engine::Ref<engine::Slider> _Slider;
    engine::List<engine::Ref<class RacingBox>> _RacingBox;
    engine::Ref<engine::Image> _TeamImage;
    float _EntranceTime = 0.35f;
    float _SpringbackDistance = -30;
    float _EntranceWaitTime = 0.06f;

protected:
    void OnFirstFrame() override;

private:
    void CloseButton();
    void Claim();
    void DrawChestsAndBar();
    void DrawChest(int chest, bool canNotDisplay, bool incomplete);
    void ShowTotal(float value, int t3);
    void ProgressAnimation();
    void BuildList();
    void Grey(bool grey);
    void CloseRace();

    int _tagCount = 0;
    float shownTotal = 0;
    std::function<void()> _action;
    std::shared_ptr<app::AnimationBase> progress;
};

/// One chest of the race form: closed with its target, ready to claim, or open.
class RacingBox : public app::BaseItem {
public:
    static constexpr float kPreviewScale = 0.85f;

    void Init(int id, int num, RacingBoxEnum racingBoxEnum, int gift, bool canNotDisplay, std::function<void()> close,
              std::function<void()> open);

    void Fields(auto& field) {
        field("_Box", _Box);
        field("_CloseBox", _CloseBox);
        field("_OpenBox", _OpenBox);
        field("_Number", _Number);
        field("_NumberText", _NumberText);
        field("_Cancel", _Cancel);
        field("_View", _View);
        field("_RewardRacingChestEnum", _RewardRacingChestEnum);
    }

    engine::Ref<engine::Image> _Box;
    engine::Sprite _CloseBox, _OpenBox;
    engine::Ref<engine::Node> _Number, _Cancel, _View;
    engine::Ref<engine::Text> _NumberText;
    int _RewardRacingChestEnum = 0;

private:
    void Claim();
    void Preview();

    int id = 0, num = 0, gift = 0;
    bool hidden = false;
    std::function<void()> close, open;
};

/// A row's payload: its slot in the list and the member it shows.
struct RacingScrollView {
    int num = 0;
    int index = 0;
};

/// Slides a row in from the right, past its place and back, after its turn's wait.
void RacingRowEntrance(engine::Ref<engine::Node> moving, const app::Payload& settings, int id);

/// A member of the club in the race form's list.
class RacingItem : public app::ScrollViewItem {
public:
    static constexpr engine::Color kOwnCount{24 / 255.f, 53 / 255.f, 118 / 255.f, 1};
    static constexpr engine::Color kOtherCount{131 / 255.f, 76 / 255.f, 41 / 255.f, 1};
    static constexpr int kMedalledPlaces = 3;

    void RefreshData() override;
    void EntranceAnimation(const app::Payload& settings);

    void Fields(auto& field) {
        field("_BG", _BG);
        field("_RankImg", _RankImg);
        field("_Ranks", _Ranks);
        field("_RankTxt", _RankTxt);
        field("_headPortrait", _headPortrait);
        field("_Name", _Name);
        field("_Text", _Text);
        field("_GiftBox", _GiftBox);
        field("_GiftBoxImage", _GiftBoxImage);
        field("_GiftBoxText", _GiftBoxText);
        field("_EntranceAnimation", _EntranceAnimation);
    }

    engine::Ref<app::ReplaceImageAndText> _BG;
    engine::Ref<engine::Image> _RankImg, _GiftBoxImage;
    engine::List<engine::Sprite> _Ranks;
    engine::Ref<engine::Text> _RankTxt, _Text, _GiftBoxText;
    engine::Ref<app::HeadItem> _headPortrait;
    engine::Ref<app::NameItem> _Name;
    engine::Ref<engine::Node> _GiftBox, _EntranceAnimation;
    int _id = 0;
};

/// The line before the members who earned nothing; the team battle's list uses it too.
class NotGettingItem : public app::ScrollViewItem {
public:
    /// The battle list's row index of a payload of its own, which the battle's screens teach this row.
    static inline std::function<std::optional<int>(const app::Payload&)> battleRowIndex;

    void RefreshData() override;
    void EntranceAnimation(const app::Payload& settings);

    void Fields(auto& field) { field("_EntranceAnimation", _EntranceAnimation); }

    engine::Ref<engine::Node> _EntranceAnimation;
    int _id = 0;
};

/// The look of a chest in the chest screen.
enum class RewardRacingChestEnum { Gold = 0, Silver = 1, Copper = 2 };

/// Opens a race chest: it waits for a tap, springs open and its items fly into their slots; a tap then hands them to
/// the flights to the counters. It shows only: the caller has granted the gift.
class RewardRacingChestUIForm : public app::BaseUIForm {
public:
    static constexpr float kAboveChest = 100;
    static constexpr float kFadeSeconds = 0.1f;
    static constexpr float kHintDelay = 0.5f;

    void Giftbox(RewardRacingChestEnum look, const app::GiftData& giftData, const std::string& ad, std::function<void()> action);
    void Giftbox(RewardRacingChestEnum look, int id, const std::string& ad, std::function<void()> action);
    void Display() override;
    void Hiding() override;

    /// Waits `dely` seconds and runs `action`.
    engine::Routine WaitTimeShowReward(float dely, std::function<void()> action);
    /// Calls `action` when the chest's clip ends, until `UnRegisterAll`.
    void AddChestCompleteListener(std::function<void()> action);
    void UnRegisterAll();

    const std::vector<app::RewardAnimationData>& Shown() const { return _RewardAnimationDataLise; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_bg", _bg);
        field("_CloseText", _CloseText);
        field("_ADBtn", _ADBtn);
        field("_Item", _Item);
        field("_Chest", _Chest);
        field("_RewardList", _RewardList);
        flyOut.Fields(field);
        field("_WaitingAppears", _WaitingAppears);
    }

    engine::Ref<engine::Node> _BG, _bg, _CloseText, _ADBtn, _Item;
    /// The chest: its clips "idle_1" and "open", and its skins "Gold", "silver" and "copper".
    engine::Ref<engine::Skeleton> _Chest;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    GiftFlyOut flyOut;
    float _WaitingAppears = 0.12f;

private:
    void Prepare(RewardRacingChestEnum look);
    void Opened(std::optional<app::GiftData> giftData, int id, std::string ad, std::function<void()> action);
    void ShowItems(const app::GiftData& giftData, const std::string& ad, std::function<void()> action);
    void ArmClose(std::function<void()> action);

    std::vector<app::GiftItemType> _GiftItemTypeList;
    std::vector<app::RewardAnimationData> _RewardAnimationDataLise;
    std::vector<std::function<void()>> mUnRegisterEventActions;
};

}  // namespace meta::competitions

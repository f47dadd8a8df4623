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
#include "app/ui/rewards/reward_animation_ui_form2.h"
#include "app/ui/widgets_fwd.h"
#include "engine/animation/animator.h"
#include "engine/animation/curve.h"
#include "engine/animation/skeleton.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "engine/scene/routine.h"
#include "meta/competitions/gift_fly_out.h"
#include "meta/events/event_looks.h"
#include "meta/events/icon_fly.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace meta::competitions {

class IndividualCompetitionServices;

/// What the crown screens share: their names, texts and pictures.
namespace crown_looks {
using event_looks::kPopUpSound;
using event_looks::kButtonSound;
inline constexpr const char* kRowPool = "IndividualCompetitionItem";
inline constexpr const char* kRowPath = "UIPrefabs/UIPopUps/IndividualCompetition/IndividualCompetitionItem";
inline constexpr const char* kBoxFolder = "Texture/IndividualCompetition/";
/// The toast while the player waits for a group or for the final standings.
inline constexpr int kWaitText = 722;
/// The number of medals: ranks 1 to 3 show one.
inline constexpr int kMedals = 3;
/// The gift box skins that the board hands to the reward screen, by the rank row's picture.
std::string BoxSkin(std::string_view skin);
/// The service; null in a game without it.
IndividualCompetitionServices* Service();
}  // namespace crown_looks

/// The competition's icon on the home page: the time left or "finished", the player's place, a claimable look once
/// the window is over, and the crowns of the last win flying in.
class IndividualCompetitionEntrance : public app::BaseItem {
public:
    void Init() override;
    void OnEntrance();
    void Collect();

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_Finished", _Finished);
        field("_PassCheckIconAni", _PassCheckIconAni);
        field("_RankingTxt", _RankingTxt);
        field("_IconBGImage", _IconBGImage);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing;
    engine::Ref<engine::Node> _Finished;
    engine::Ref<events::PassCheckIconAni> _PassCheckIconAni;
    engine::Ref<engine::Text> _RankingTxt;
    engine::Ref<app::IconBGImage> _IconBGImage;
    int countdownId = 0;

protected:
    void OnFirstFrame() override;
    void Update() override;

private:
    void Toast();

    /// The rank that `rankText` shows.
    int shownRank = 0;
    std::string rankText;
};

/// The start popup: its first page after the competition opens, its detail page from the icon and the board.
class IndividualCompetitionStartUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;

    void Init(bool first, Action action);
    void OnClose() override;

    bool First() const { return first; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_play", _play);
        field("_Close", _Close);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_FirstPage", _FirstPage);
        field("_DetailPage", _DetailPage);
    }

    engine::Ref<engine::Node> _play;
    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Finished;
    /// What each page shows besides the buttons: the welcome, and the rules.
    engine::Ref<engine::Node> _FirstPage, _DetailPage;
    int _tagCount = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Whether a level is left to play.
    static bool LevelLeft();
    static void OpenLevelFront(bool withCallback);

    bool first = true;
};

/// The board: the group ranked by crowns with the player's row pinned while it lies further down, and after the
/// window the reward stage with the gift box of the final rank.
class IndividualCompetitionUIForm : public app::BaseUIForm {
public:
    void Init();
    void OnClose() override { BaseUIForm::OnClose(); }
    void ShowScrollView();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG1", _BG1);
        field("_BG2", _BG2);
        field("_Close", _Close);
        field("_detailed", _detailed);
        field("_Play", _Play);
        field("_PlayBtn", _PlayBtn);
        field("_Time", _Time);
        field("_TimeObj", _TimeObj);
        field("_Finished", _Finished);
        field("_CrownText", _CrownText);
        field("_GiftBoxImage", _GiftBoxImage);
        field("_GiftBox", _GiftBox);
        field("_SlideList", _SlideList);
        field("_ScrollView", _ScrollView);
        field("_IndividualCompetitionItem", _IndividualCompetitionItem);
    }

    engine::Ref<engine::Node> _BG1, _BG2, _Close, _detailed, _Play, _PlayBtn;
    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _TimeObj, _Finished;
    engine::Ref<engine::Text> _CrownText;
    engine::Ref<engine::Image> _GiftBoxImage;
    engine::Ref<engine::Node> _GiftBox;
    engine::Ref<engine::Node> _SlideList;
    engine::Ref<app::RecyclingScrollView> _ScrollView;
    engine::Ref<class IndividualCompetitionItem> _IndividualCompetitionItem;
    int _tagCount = 0;

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ActiveView();
    void RewardStage();
    void Redraw(const app::Payload&);
    void PinOwnRow();
    void CloseBoard();
    void Claim(int giftId, std::string skin);
    void CloseAfterEnd();
};

/// A row of the board, and the pinned own row: place, avatar, name, crowns and the rank's gift box.
class IndividualCompetitionItem : public app::ScrollViewItem {
public:
    void RefreshData() override;

    void Fields(auto& field) {
        field("_BG", _BG);
        field("_RankImg", _RankImg);
        field("_RankTxt", _RankTxt);
        field("_headPortrait", _headPortrait);
        field("_Name", _Name);
        field("_GiftBox", _GiftBox);
        field("_Text", _Text);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
        field("_Ranks", _Ranks);
    }

    engine::Ref<engine::Image> _BG;
    engine::Ref<engine::Image> _RankImg;
    engine::Ref<engine::Text> _RankTxt;
    engine::Ref<app::HeadItem> _headPortrait;
    engine::Ref<app::NameItem> _Name;
    engine::Ref<engine::Image> _GiftBox;
    engine::Ref<engine::Text> _Text;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
    engine::List<engine::Sprite> _Ranks;

private:
    void Preview(int giftId);
};

/// The gift of the final rank: a box of the rank's colour opens, the items fly out into their slots, and a tap sends
/// them to the home screen's counters, after which the caller goes on. The board has granted the gift already.
class RewardIndividualCompetitionUIForm : public app::BaseUIForm {
public:
    using Action = std::function<void()>;
    static constexpr float kOpenSeconds = 0.8f;
    static constexpr float kFadeSeconds = 0.1f;
    static constexpr float kCloseTextDelay = 0.5f;
    static constexpr float kRaised = 100;
    static constexpr const char* kItemPool = "RewardItemShow";
    static constexpr const char* kOpenClip = "open";

    void Giftbox(int id, const std::string& skin, Action action);
    void ShowReward(const app::GiftData& giftData, Action action);
    void Display() override;
    void Hiding() override;

    /// Plays `stateName` from its start and, given a callback, runs it once the state has played through.
    void PlayEffect(engine::Ref<engine::Animator> animator, const std::string& stateName, Action callback);
    /// Calls `action` whenever a clip of `anim` ends, until `UnRegisterAll`.
    void PlaySpineAddEvent(engine::Ref<engine::Skeleton> anim, std::function<void(int)> action);
    void UnRegisterAll();

    const std::vector<app::RewardAnimationData>& Shown() const { return _RewardAnimationDataLise; }
    bool TapArmed() const { return tapArmed; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_RewardList", _RewardList);
        field("_SkeletonGraphicGiftbox", _SkeletonGraphicGiftbox);
        field("_bg", _bg);
        field("_CloseText", _CloseText);
        field("_Item", _Item);
        field("_Particle", _Particle);
        field("_Particle2", _Particle2);
        flyOut.Fields(field);
        field("_WaitingAppears", _WaitingAppears);
    }

    engine::Ref<engine::Node> _BG;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    engine::Ref<engine::Animator> _SkeletonGraphicGiftbox;
    engine::Ref<engine::Node> _bg, _CloseText, _Item, _Particle, _Particle2;
    GiftFlyOut flyOut;
    float _WaitingAppears = 0.2f;

private:
    void ItemAnimation(const app::GiftData& giftData, Action action);
    void ArmClosingTap(int count, Action action);
    void Continue(Action action);
    void Paint(const std::string& skin);

    std::vector<app::GiftItemType> _GiftItemTypeList;
    std::vector<app::RewardAnimationData> _RewardAnimationDataLise;
    std::vector<std::function<void()>> mUnRegisterEventActions;
    std::vector<std::weak_ptr<app::SequenceAnimation>> sequences;
    bool tapArmed = false;
};

}  // namespace meta::competitions

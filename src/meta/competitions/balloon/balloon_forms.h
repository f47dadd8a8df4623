#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/widgets_fwd.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "meta/competitions/balloon/hot_air_balloon_scervices.h"
#include "meta/events/event_looks.h"
#include "meta/events/icon_fly.h"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace meta::competitions {

/// The race's texts, sounds and pictures.
namespace balloon_looks {
inline constexpr int kRequestFailed = 823;
inline constexpr int kClaimableMark = 1902;
inline constexpr int kEndedMark = 2752;
inline constexpr int kStartTexts[] = {3302, 3304, 3305};
inline constexpr int kTitles[] = {3311, 3313, 3315};
inline constexpr int kSubtitles[] = {3312, 3314, 3316};
inline constexpr int kWonSubtitle = 3317;
inline constexpr int kWonLastSubtitle = 3318;
inline constexpr int kLostSubtitle = 3319;
inline constexpr const char* kIconStates[] = {"An_saiche", "An_saiche2", "An_saiche3"};
inline constexpr const char* kOwnSkins[] = {"red1", "red2", "red3"};
inline constexpr const char* kOtherSkins[] = {"blue1", "blue2", "blue3"};
inline constexpr const char* kFirstBadge = "Texture/HotAirBalloon/First";
inline constexpr const char* kRankBadge = "Texture/HotAirBalloon/frame4";
inline constexpr const char* kLoopClip = "loop";
using event_looks::kRewardPool;
using event_looks::kButtonSound;
using event_looks::kPopUpSound;
inline constexpr float kPreviewScale = 0.85f;
/// The balloon rises halfway below the target and to the top at it.
inline constexpr float kBelowTargetHeight = 0.5f;
inline constexpr float kCountSeconds = 0.7f;
inline constexpr float kClaimRiseSeconds = 1.0f;
/// The claim mark rests this far under the top of its row.
inline constexpr float kClaimDrop = 100;
inline constexpr float kTutorialFill[] = {0, 0.33f, 0.66f};
/// The flame, the glow and the rays of each round's balloon.
inline constexpr int kEffectsPerStage = 3;
}  // namespace balloon_looks

/// What the race's screens share.
namespace balloon_screens {
/// The race's service; null in a game without it.
HotAirBalloonScervices* Service();
/// The stage clamped to the three the screens know.
int StageIndex(int stage);
/// The toast of a failed group request.
void RequestFailed();
/// After a settled race: the next race of the window when one may be offered, its start form moving the popup queue
/// on when it closes; else the popup queue goes on.
void OfferNextOrGoOn();
/// Grants the stage's prize, settles the race and shows the prize; `afterwards` runs once it is closed.
void ClaimAndShow(std::function<void()> afterwards);
/// A reward preview of `giftId` under `anchor`.
void PreviewReward(int giftId, const engine::Ref<engine::Node>& anchor);
/// A racer's avatar, name and row look: the player's own, or another's from the group, the name shown as written.
void ShowRacer(bool own, const PersonHotAirBalloonData& member, const engine::Ref<app::HeadItem>& head,
               const engine::Ref<app::NameItem>& name, const engine::Ref<app::ReplaceImageAndText>& look);
}  // namespace balloon_screens

/// The race's icon on the home page's left column: the countdown or the finished mark, the player's rank, a red dot
/// while a race is offered, and the progress icons that fly in after a win.
class HotAirBalloonEntrance : public app::BaseItem {
public:
    void Init() override;
    void Init(const app::Payload& obj);
    void MessageUpdate(const app::Payload& obj);
    bool ShowIcon(const HotAirBalloonData& data);
    void OnTime(const HotAirBalloonData& data);
    void OnButton(const HotAirBalloonData& data);
    void Collect();

    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
        field("_Finished", _Finished);
        field("_PassCheckIconAni", _PassCheckIconAni);
        field("_RedDot", _RedDot);
        field("_Ranking", _Ranking);
        field("_An_rushtop_icon", _An_rushtop_icon);
        field("_BG", _BG);
        field("_BGSprite", _BGSprite);
        field("_IconBGImage", _IconBGImage);
    }

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing, _Finished;
    engine::Ref<events::PassCheckIconAni> _PassCheckIconAni;
    engine::Ref<engine::Node> _RedDot;
    engine::Ref<engine::Text> _Ranking;
    engine::Ref<engine::Animator> _An_rushtop_icon;
    engine::Ref<engine::Image> _BG;
    engine::List<engine::Sprite> _BGSprite;
    engine::Ref<app::IconBGImage> _IconBGImage;
    int countdownId = 0;

protected:
    void OnFirstFrame() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowStageLook(int stage);
    void Pressed();
    /// The finished mark in the current language, while it shows one.
    void WriteFinishedMark();
    bool subscribed = false;
    /// The text of the finished mark that shows; 0 while the countdown runs.
    int finishedMark = 0;
};

/// The offer of a race: its stage, the time left and the button that joins.
class HotAirBalloonStartUIForm : public app::BaseUIForm {
public:
    static engine::Ref<HotAirBalloonStartUIForm> Open(std::function<void()> action);

    void Init(std::function<void()> action);
    void First();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_play", _play);
        field("_Close", _Close);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_Text", _Text);
        field("_GlobalLoading", _GlobalLoading);
    }

    engine::Ref<engine::Node> _play, _Close;
    engine::Ref<engine::Text> _Time, _Finished, _Text;
    engine::Ref<engine::Node> _GlobalLoading;
    int _tagCount = 0;
    std::function<void()> _action;

private:
    void Play();
    void ClearCountdown();
};

/// One racer's balloon on the race screen.
class HotAirBalloonItem : public app::BaseItem {
public:
    using BaseItem::Init;
    void Init(const std::string& ID, int stage, int maxLevel, const std::optional<PersonHotAirBalloonData>& member,
              std::function<void()> action);
    void Animation(const std::string& ID, int stage, int maxLevel, const PersonHotAirBalloonData& member);

    const std::string& UserId() const { return _userid; }

    void Fields(auto& field) {
        field("_Head", _Head);
        field("_BG", _BG);
        field("_Name", _Name);
        field("_Ranking", _Ranking);
        field("_LevelObj", _LevelObj);
        field("_Level", _Level);
        field("_Slider", _Slider);
        field("_Box", _Box);
        field("_Box2", _Box2);
        field("_Claim", _Claim);
        field("_Claim2", _Claim2);
        field("_HotAirBalloon1", _HotAirBalloon1);
        field("_HotAirBalloon2", _HotAirBalloon2);
        field("_HotAirBalloon3", _HotAirBalloon3);
        field("_HotAirBalloonEffect1_1", _HotAirBalloonEffect1_1);
        field("_HotAirBalloonEffect1_2", _HotAirBalloonEffect1_2);
        field("_HotAirBalloonEffect1_3", _HotAirBalloonEffect1_3);
        field("_HotAirBalloonEffect2_1", _HotAirBalloonEffect2_1);
        field("_HotAirBalloonEffect2_2", _HotAirBalloonEffect2_2);
        field("_HotAirBalloonEffect2_3", _HotAirBalloonEffect2_3);
        field("_HotAirBalloonEffect3_1", _HotAirBalloonEffect3_1);
        field("_HotAirBalloonEffect3_2", _HotAirBalloonEffect3_2);
        field("_HotAirBalloonEffect3_3", _HotAirBalloonEffect3_3);
        field("_ColoredRibbon", _ColoredRibbon);
        field("_BGSpr", _BGSpr);
        field("_BoxSpr", _BoxSpr);
        field("_vehicle", _vehicle);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
    }

    engine::Ref<app::HeadItem> _Head;
    engine::Ref<engine::Node> _BG;
    engine::Ref<app::NameItem> _Name;
    engine::Ref<engine::Node> _Ranking, _LevelObj;
    engine::Ref<engine::Text> _Level;
    /// The height of the balloon, 0 on the ground and 1 at the target.
    engine::Ref<engine::Slider> _Slider;
    engine::Ref<engine::Image> _Box, _Box2;
    engine::Ref<engine::Node> _Claim, _Claim2;
    /// One balloon of each stage, in the skins "red1" to "red3" for the player and "blue1" to "blue3" for the others.
    engine::Ref<engine::Skeleton> _HotAirBalloon1, _HotAirBalloon2, _HotAirBalloon3;
    engine::Ref<engine::Node> _HotAirBalloonEffect1_1, _HotAirBalloonEffect1_2, _HotAirBalloonEffect1_3;
    engine::Ref<engine::Node> _HotAirBalloonEffect2_1, _HotAirBalloonEffect2_2, _HotAirBalloonEffect2_3;
    engine::Ref<engine::Node> _HotAirBalloonEffect3_1, _HotAirBalloonEffect3_2, _HotAirBalloonEffect3_3;
    engine::Ref<engine::Node> _ColoredRibbon;
    engine::List<engine::Sprite> _BGSpr, _BoxSpr;
    engine::Ref<engine::Node> _vehicle;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
    std::function<void()> _action;
    std::string _userid;
    int _stage = 0;

protected:
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    bool Own() const;
    engine::Ref<engine::Skeleton> Balloon(int stage) const;
    engine::Ref<engine::Node> Effect(int stage, int index) const;
    void ShowEffects(int stage, bool shown);
    void ShowRacer(const PersonHotAirBalloonData& member);
    void SetHeight(float height);
    float Height(int count, int target) const;
    void PlaceClaims(bool arrived);
    void Arrived();
    void Claim();
    void RankingPressed();
    void KillSequence();

    std::shared_ptr<app::SequenceAnimation> sequence;
};

/// The race screen: a balloon for each racer rising toward the stage's target, the time left, the stage prizes.
class HotAirBalloonUIForm : public app::BaseUIForm {
public:
    static engine::Ref<HotAirBalloonUIForm> Open(std::function<void()> action);

    void Init(std::function<void()> action);
    void Animation();
    void Button();
    void ItemShow(const HotAirBalloonData& data);
    void Stage(const HotAirBalloonData& data, engine::List<engine::Ref<HotAirBalloonItem>>& rows);
    void End();
    void Close(bool pd);
    void OnClose() override;
    /// A rival's balloon reached the target first: the race is lost, once per showing.
    void RivalArrived();
    /// Shown again as it was left, its clock running again.
    void Resume();

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Box1", _Box1);
        field("_Box2", _Box2);
        field("_Box3", _Box3);
        field("_Close", _Close);
        field("_Introduce", _Introduce);
        field("_Time", _Time);
        field("_Finished", _Finished);
        field("_Title", _Title);
        field("_Subtitle", _Subtitle);
        field("_Circle", _Circle);
        field("_BG", _BG);
        field("_BG2", _BG2);
        field("_HotAirBalloonItem1", _HotAirBalloonItem1);
        field("_HotAirBalloonItem2", _HotAirBalloonItem2);
        field("_HotAirBalloonItem3", _HotAirBalloonItem3);
        field("_Layouts", _Layouts);
    }

    engine::Ref<engine::Node> _Box1, _Box2, _Box3, _Close, _Introduce;
    engine::Ref<engine::Text> _Time, _Finished, _Title, _Subtitle;
    engine::Ref<engine::Node> _Circle;
    engine::List<engine::Ref<engine::Node>> _BG, _BG2;
    engine::List<engine::Ref<HotAirBalloonItem>> _HotAirBalloonItem1, _HotAirBalloonItem2, _HotAirBalloonItem3;
    /// The row layouts of stages 0 to 2.
    engine::List<engine::Ref<engine::Node>> _Layouts;
    int _tagCount = 0;
    std::function<void()> _action;

private:
    engine::List<engine::Ref<HotAirBalloonItem>>& Rows(int stage);
    void ShowButtons(const HotAirBalloonData& data);
    void ShowTexts(const HotAirBalloonData& data);
    void ShowTime(const HotAirBalloonData& data);
    void Refresh();
    void ClearTimer();
    void Introduce();

    /// Whether this showing played a lost race, and whether its end was acted on.
    bool lostShown = false;
    bool lostActed = false;
};

/// One racer of the pre-level panel.
class HotAirBalloonLevelFrontHeadItem : public app::BaseItem {
public:
    using BaseItem::Init;
    void Init(const std::string& ID, int maxLevel, const std::optional<PersonHotAirBalloonData>& member);

    void Fields(auto& field) {
        field("_Head", _Head);
        field("_Name", _Name);
        field("_Ranking", _Ranking);
        field("_RankingTxt", _RankingTxt);
        field("_Level", _Level);
        field("_BG", _BG);
        field("_BGFrame", _BGFrame);
        field("_ReplaceImageAndText", _ReplaceImageAndText);
    }

    engine::Ref<app::HeadItem> _Head;
    engine::Ref<app::NameItem> _Name;
    engine::Ref<engine::Image> _Ranking;
    engine::Ref<engine::Text> _RankingTxt, _Level;
    engine::Ref<engine::Node> _BG, _BGFrame;
    engine::Ref<app::ReplaceImageAndText> _ReplaceImageAndText;
};

/// The race's panel under the pre-level popup: join, the racers' progress, or the prize to claim.
class HotAirBalloonLevelFrontItem : public app::BaseItem {
public:
    using BaseItem::Init;
    /// Fills the panel; answers whether it shows. `action` closes the pre-level popup.
    bool Init(std::function<void()> action);
    void Join();
    void Open();
    void Receive();

    void Fields(auto& field) {
        field("_Bg1", _Bg1);
        field("_Bg2", _Bg2);
        field("_Bg3", _Bg3);
        field("_Join", _Join);
        field("_Receive", _Receive);
        field("_Box", _Box);
        field("_Head", _Head);
        field("_BoxSprite", _BoxSprite);
        field("_HotAirSkeleton", _HotAirSkeleton);
        field("_Title", _Title);
    }

    engine::Ref<engine::Node> _Bg1, _Bg2, _Bg3, _Join, _Receive;
    engine::Ref<engine::Image> _Box;
    engine::List<engine::Ref<HotAirBalloonLevelFrontHeadItem>> _Head;
    engine::List<engine::Sprite> _BoxSprite;
    engine::List<engine::Ref<engine::Skeleton>> _HotAirSkeleton;
    engine::Ref<engine::Text> _Title;

private:
    std::function<void()> action;
};

/// How the race goes, with the stage reached on its bar.
class HotAirBalloonTutorialUIForm : public app::BaseUIForm {
public:
    static engine::Ref<HotAirBalloonTutorialUIForm> Open();

    void Init(std::function<void()> action);

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Slider", _Slider);
        field("_Btn", _Btn);
    }

    engine::Ref<engine::Image> _Slider;
    engine::Ref<engine::Node> _Btn;

private:
    void Back();
};

}  // namespace meta::competitions

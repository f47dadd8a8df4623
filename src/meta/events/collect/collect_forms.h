#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/temporary_data.h"
#include "app/ui/animation.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/animation/animator.h"
#include "engine/scene/routine.h"
#include "meta/events/event_looks.h"

namespace engine {
class Image;
class Text;
class Slider;
}  // namespace engine

namespace meta::events {

/// The collection's sprites and texts.
namespace collect_looks {
inline constexpr const char* kTargetSprite = "Texture/CollectActivity/Match";
inline constexpr const char* kCircleOpen = "Texture/CollectActivity/circle1";
inline constexpr const char* kCircleDone = "Texture/CollectActivity/circle2";
using event_looks::kRewardPool;
inline constexpr const char* kRewardPoolPath = "UIPrefabs/UIPopUps/CollectActivity/CollectRewardItem";
inline constexpr int kColourTitle = 2621;
inline constexpr int kSpecialTitle = 2624;
inline constexpr int kMultiplierText = 2611;
inline constexpr int kMultiplierExplained = 2612;
using event_looks::kPopUpSound;
using event_looks::kButtonSound;
}  // namespace collect_looks

class CollectActivityServices;

/// What the collection's screens share.
namespace collect_screens {
/// The event's service; null, and nothing logged, in a game without it.
CollectActivityServices* Service();
const app::GiftData* Gift(int id);
/// A stage's reward: a chest for a gift of several items, else its one item; gives the number of items.
int ShowStageReward(int giftId, const engine::Ref<engine::Node>& prop, const engine::Ref<engine::Node>& chest);
}  // namespace collect_screens

/// Plays an animator state and, with a callback, calls it once the state has played its length: the wait that the
/// panel and the reward form share.
class CollectEffects {
public:
    static void PlayEffect(engine::Component& owner, engine::Ref<engine::Animator> animator, const std::string& stateName,
                           std::function<void()> callback);
    static engine::Routine DelayRunEffectCallback(engine::Ref<engine::Animator> animator, std::string stateName,
                                                  std::function<void()> callback);
};

/// A picture at its own size.
void ShowCollectSprite(const engine::Ref<engine::Image>& image, const std::string& path);

/// Shows one gift's single item on an item view (icon at its native size, amount and period badge).
void ShowCollectItem(engine::Ref<engine::Node> view, const app::GiftItemType& item, bool rewardPicture = false);

/// The collection's panel on the home page: the target, the bar of the current stage, its reward and the time left.
/// After a win it plays what the service left: the pieces fly in, the bar fills stage by stage, filled stages go to
/// the reward form, the next reward drops in, and the return home goes on.
class MainCollect : public app::BaseItem {
public:
    static constexpr float kPopUpSeconds = 0.5f;
    static constexpr float kFlightSeconds = 0.45f;
    static constexpr float kBarSeconds = 1;

    /// The panel on the home page, when there is one.
    static engine::Ref<MainCollect> Current();

    void Init() override;
    void ShowReward(int giftID, bool animation);
    int GetIndex() const { return _index; }
    const std::vector<int>& Rewards() const { return Reward; }

    void Fields(auto& field) {
        field("_progress", _progress);
        field("_progressText", _progressText);
        field("_element", _element);
        field("_EndTime", _EndTime);
        field("_rewardParent", _rewardParent);
        field("_Prop", _Prop);
        field("_Chest", _Chest);
        field("_effect_reward_feichu", _effect_reward_feichu);
        field("_effect_item_beiji", _effect_item_beiji);
        field("_CollegeMask", _CollegeMask);
        field("_RewardItem", _RewardItem);
        field("_CollectItem", _CollectItem);
        field("_effect_item_collect", _effect_item_collect);
        field("_effect_item_beiji2", _effect_item_beiji2);
        field("_CollectItemNum", _CollectItemNum);
        field("_target", _target);
        field("_targetReward", _targetReward);
        field("_pos", _pos);
        field("_rewardPos", _rewardPos);
        field("_pos2", _pos2);
    }

    engine::Ref<engine::Slider> _progress;
    engine::Ref<engine::Text> _progressText;
    engine::Ref<engine::Image> _element;
    engine::Ref<engine::Text> _EndTime;
    engine::Ref<engine::Animator> _rewardParent;
    engine::Ref<engine::Node> _Prop, _Chest;
    engine::Ref<engine::Node> _effect_reward_feichu, _effect_item_beiji;
    engine::Ref<engine::Node> _CollegeMask;
    engine::Ref<engine::Node> _RewardItem;
    engine::Ref<engine::Node> _CollectItem;
    engine::Ref<engine::Node> _effect_item_collect, _effect_item_beiji2;
    engine::Ref<engine::Text> _CollectItemNum;
    engine::Ref<engine::Node> _target, _targetReward;
    engine::List<engine::Ref<engine::Node>> _pos, _rewardPos, _pos2;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void Refresh();
    void CollectAnimation(const app::Payload& obj);
    void Arrival(const app::Payload& obj);
    void CollectSingleAnimation();
    void CollectAnimation();
    void CollectReturn(const app::Payload& obj);
    /// The bar to the first entry's amount in a second, then `then`.
    void MoveBar(int amount, int target, std::function<void()> then);
    void BarReset(int amount, int target);
    std::vector<engine::Vec3> RewardPath(engine::Node& form) const;
    void TapPanel();
    static void ReturnHome();

    std::shared_ptr<app::SequenceAnimation> sequenceAnimation;
    std::vector<int> Reward;
    int _index = 0;
    int _CollectNum = 0;
    int countdown = 0;
};

/// The reward of the stages that a win filled: one gift flies in from the panel, several show merged; a tap sends the
/// items to the home screen's counters, and once all have landed the form calls back and closes.
class CollectRewardUIForm : public app::BaseUIForm {
public:
    using Completion = std::function<void()>;

    void Display() override;
    void OnClose() override;
    /// One gift: a copy of the panel's reward flies along `path` into the form.
    void Init(engine::Ref<engine::Node> obj, std::vector<engine::Vec3> path, int giftId, Completion action);
    /// Several gifts, shown merged at once.
    void Init(engine::Ref<engine::Node> obj, std::vector<engine::Vec3> path, const std::vector<int>& giftIds,
              Completion action);
    void ShowReward(const app::GiftData& giftData);
    void rewardFly(Completion action);
    /// The merged contents of several gifts, the gift table untouched.
    static app::GiftContent Merge(const std::vector<int>& giftIds);

    int Record() const { return record; }
    const std::vector<app::GameDataEnum>& Kinds() const { return _gameDataEnums; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_BG", _BG);
        field("_RewardList", _RewardList);
        field("_BackgroundEffects", _BackgroundEffects);
        field("_reward", _reward);
        field("_TapToContinue", _TapToContinue);
    }

    engine::Ref<engine::Node> _BG;
    engine::List<engine::Ref<engine::Node>> _RewardList;
    engine::Ref<engine::Node> _BackgroundEffects, _reward, _TapToContinue;

protected:
    void OnCreate() override;

private:
    void FlyPropAndLife(engine::Ref<engine::Node> pos, const app::GiftItemType& giftItemType, engine::Ref<engine::Node> obj,
                        Completion action);
    void FlyCoin(engine::Ref<engine::Node> pos, const app::GiftItemType& giftItemType, engine::Ref<engine::Node> obj,
                 Completion action);
    void Landed(Completion action);
    void Tapped();

    std::vector<app::GameDataEnum> _gameDataEnums;
    std::vector<std::pair<app::GiftItemType, engine::Ref<engine::Node>>> _GiftItemTypeList;
    std::vector<engine::Ref<engine::Node>> ObjectPoolList;
    int record = 0;
    std::shared_ptr<app::SequenceAnimation> _SequenceAnimation;
    Completion completion;
    engine::Ref<engine::Node> copy;
    bool tapWanted = false;
};

/// The list of a collection's stages with the current one's progress, reward and time left.
class CollectUIForm : public app::BaseUIForm {
public:
    void Init();
    void SpecifiedLevelLocation();
    void OnClose() override { CloseUIForm(nullptr); }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_failTitle", _failTitle);
        field("_Close", _Close);
        field("_progress", _progress);
        field("_progressText", _progressText);
        field("_element", _element);
        field("_detailed", _detailed);
        field("_SlideList", _SlideList);
        field("_ClockText", _ClockText);
        field("_Prop", _Prop);
        field("_Chest", _Chest);
    }

    engine::Ref<engine::Text> _failTitle;
    engine::Ref<engine::Node> _Close;
    engine::Ref<engine::Slider> _progress;
    engine::Ref<engine::Text> _progressText;
    engine::Ref<engine::Image> _element;
    engine::Ref<engine::Node> _detailed;
    engine::Ref<engine::Node> _SlideList;
    int timeid = 0;
    engine::Ref<engine::Text> _ClockText;
    engine::Ref<engine::Node> _Prop, _Chest;
};

/// One stage of the list.
class CollectItem : public app::BaseSliderItem {
public:
    static constexpr engine::Color kDoneOutline{54 / 255.f, 166 / 255.f, 14 / 255.f, 1};
    static constexpr engine::Color kOpenOutline{0, 76 / 255.f, 196 / 255.f, 1};

    using BaseSliderItem::Init;
    void Init(int id, int mMaxIndex, int mMaxShowCount) override;

    void Fields(auto& field) {
        field("_rewardColumn1", _rewardColumn1);
        field("_rewardColumn2", _rewardColumn2);
        field("_circle", _circle);
        field("_text", _text);
        field("_lock", _lock);
        field("_tick", _tick);
        field("_progress1", _progress1);
        field("_progress2", _progress2);
        field("_progress3", _progress3);
        field("_Prop", _Prop);
        field("_Chest", _Chest);
    }

    engine::Ref<engine::Node> _rewardColumn1, _rewardColumn2;
    engine::Ref<engine::Image> _circle;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Node> _lock, _tick, _progress1, _progress2, _progress3, _Prop, _Chest;
};

/// The introduction of a collection: its title and words from the server, the current target and the time left.
class CollectIntroduceUIForm : public app::BaseUIForm {
public:
    /// Opens the form; with `playLevelFrontUIForm` its play button leads to the next level.
    static engine::Ref<CollectIntroduceUIForm> Open(bool playLevelFrontUIForm);

    void Init(bool playLevelFrontUIForm);
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Close", _Close);
        field("_Play", _Play);
        field("_ClockText", _ClockText);
        field("_introduceTitle", _introduceTitle);
        field("_introduceDescribe", _introduceDescribe);
        field("_element", _element);
    }

    engine::Ref<engine::Node> _Close, _Play;
    engine::Ref<engine::Text> _ClockText, _introduceTitle, _introduceDescribe;
    engine::Ref<engine::Image> _element;
    int timeid = 0;
    bool m_PlayLevelFrontUIForm = false;

protected:
    void OnFirstFrame() override;

private:
    void Play();
    /// The event closed: an introduction on screen closes with it; one closed earlier, which still hears the news,
    /// stays as it is and leaves the popup queue alone.
    void OnEventClosed();
};

/// The multiplier badge of the pre-level and retry popups.
class CollegeDoubleLabel : public app::BaseItem {
public:
    /// The multiplier that the badge would show for a level of that kind, 0 when it stays hidden.
    static int ShownMultiplier(int lv, app::LevelBtnEnum levelBtnEnum);

    void Init(int lv, int levelBtnEnum);

    void Fields(auto& field) {
        field("_clock", _clock);
        field("_clockText", _clockText);
        field("_Double", _Double);
    }

    engine::Ref<engine::Node> _clock;
    engine::Ref<engine::Text> _clockText;
    engine::Ref<engine::Text> _Double;

private:
    int countdown = 0;
    int multiplier = 0;
};

}  // namespace meta::events

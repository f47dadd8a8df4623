#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/controller/host.h"
#include "core/controller/planning/prop_record.h"
#include "core/controller/types.h"
#include "engine/assets/font.h"
#include "engine/assets/sprite.h"

namespace core {

/// The one door to the match-3 core. Call `InitialEliminate` before anything else. Settings and callbacks last from
/// level to level, and any callback may close the level or show another.
class Eliminate {
public:
    static Eliminate& Instance() { return World::Shared<Eliminate>(); }

    // The life of the core and of a level

    /// Starts loading the core's resources. Later calls do nothing.
    void InitialEliminate(LoadingProgress OnResourceLoading);
    Ref<EliminateManager> GetManager() const { return manager; }
    /// Starts loading the resources that were held back; false when none are left.
    bool LoadLastHalfResource(LoadingProgress OnResourceLoading);
    /// The goals of a level before it is played. Nothing when the level or one of its icons is missing.
    std::optional<TargetsInfo> GetPreShowInfo(int level, int times);
    /// `times` counts the plays of this level from 1. `NotSet` takes the difficulty from the core's table.
    LoadingState Show(int level, int times, LevelDifficulty levelDifficulty);
    LoadingState Retry(int level, int times, LevelDifficulty levelDifficulty);
    void Close();
    /// A silent addition shows the new number without counting up to it.
    bool AddSteps(int count, bool silent);
    void ContinueAfterFailled(int stepCount) { AddSteps(stepCount, false); }
    void SetInteraction(bool enable);

    // Callbacks. Each replaces the one before it.

    void AddBackButtonClickEvent(Callback callback);
    void AddSetButtonClickedEvent(Callback callback);
    /// The goals are reached, and the bonus phase begins.
    void AddBonusTimeEvent(Callback callback);
    /// The bonus phase is over; hears the coins collected.
    void AddGameWinnedEvent(Action<int> callback);
    /// No move is left; hears the goals' icons and remaining counts.
    void AddGameLosedEvent(Action<const List<Ref<Node>>&, const List<int>&> callback);
    /// Hears the number of each tutorial step as it is reached.
    void AddOnTutoralFinishEvent(Action<int> callback);
    /// The board cannot be reshuffled, or keeps needing it; hears the reshuffles since the last move.
    void AddRefreshTooManyEvent(Action<int> callback);
    /// Hears (soundOn, musicOn) when the player switches either.
    void AddMusicAndSoundChangedEvent(Action<bool, bool> callback);
    void AddUsedPropEvent(Action<PropType> callback);
    /// The player wants a booster and has none.
    void AddBuyPropEvent(Action<PropType> callback);
    /// A special piece was born late in the level, at this screen point.
    void AddOpenVideoPropChestEvent(Action<Vec2> callback);
    /// Two special pieces were combined.
    void AddPropGroupTriggerListener(Action<ItemType, ItemType> callback);
    /// A swap made matches; hears the special pieces that they leave, or `None`.
    void AddOnPropGenerateBySwitch(Action<ItemType, ItemType> callback);
    void AddOneStepDynamicStrategyPropInforListener(Action<const EliminateStrategyGeneratePropInforItem&> callback);
    void AddGetLocalizationTextEvent(LocalizationSource source);
    void AddReleaseAssetBundleAssetFunction(Action<const List<std::string>&> callback);
    /// Unlike the others this adds to a list, which `Show` empties.
    void AddOnOneInteractionDoneListener(Callback listener);

    // The level on show

    std::optional<TargetCurrentInfo> GetCurrentTargetInfo() const;
    int GetCurrentTargetCount() const;
    int GetTargetTotalCount() const;
    /// The moves on the counter.
    int GetCurrentStepCount() const;
    int GetInteractionUsedCount() const;
    /// The moves left after the last move or addition; the bonus phase does not lower it.
    int GetInteractionLeftCount() const;
    SyntheticInfo GetSyntheticInfo() const;
    /// For a special piece, how many were made.
    int GetItemDestroyCount(ItemType itemType) const;
    int GetPropGroupTriggerCount(ItemType propType1, ItemType propType2) const;
    int GetExchangeChargeCount() const;
    ScoreInfo Score() const;
    /// Whether, within the last two moves, one special piece could have reached every goal.
    bool ExistSomeReactionClearAllTarget() const;
    LevelBasicInfor GetLevelBasicInfor() const;
    bool IsSubLevel() const;
    /// Festival pieces are no goals of their own, so there never are any.
    std::optional<TargetsInfo> GetBabyTargetInfor() const { return std::nullopt; }

    // Settings

    void SetMusicAndSound(bool shouldPlaySound, bool shouldPlayMusic);
    /// The types whose collection shows a pop.
    void SetPopShow(List<ItemType> types);
    void SetExchangeChargeCountPop(bool enable);
    /// The types to draw with their festival pictures.
    void SetBabyTargets(List<ItemType> types);
    void SetFont(engine::Font digitFont, engine::Font wordFont);
    void SetLanguage(int language);
    /// For the next level. A sprite wins over a name.
    void SetBackground(std::string name);
    void SetBackground(engine::Sprite sprite);
    /// Whether a tap ends the bonus phase, and whether the screen says so.
    void SetTapToContinue(bool enable, bool show);
    void SetLoadLevelABData(LevelTextSource source);
    void EnableLog(bool enable);
    void SetSuperExchangeMode(bool enable);
    void SetSettingButtonShowLevel(int level);
    void SetEnableTargetFly(bool enable);
    void DownSizeGrid(bool enable);

    // Boosters and rewards

    /// Special pieces for the board's first rest. `watched` adds the reward for an advert.
    void SetPreProps(const List<PrePropType>& preProps, bool watched, ActivityPropSendShowStyle style,
                     const List<PrePropType>& activityProps);
    void PresentVideoProp(const List<PrePropType>& types, Vec2 startScreenPosition);
    void SetUIPropUsable(bool hammer, bool horizon, bool vertical, bool shuffle);
    void ChangePropCount(PropType propType, int count, int freeSeconds);
    void SetBonusCount(int count);

    // Difficulty

    void SetPlayerType(int playerType);
    int GetPlayerType() const;
    void SetPlayerSubType(int playerSubType);
    int GetPlayerSubType() const;
    void SetTotalLevelNumber(int number);
    LevelDifficulty GetLevelDifficulty(int level, int playerType) const;
    /// Without `data` the core's own record is used.
    bool SetDynamicStrategy(DynamicStrategy type, int strategyLevel,
                            std::shared_ptr<EliminateDynamicStrategy> data = nullptr);
    DynamicStrategyInfo GetDynamicStratrgyInfo() const;
    void SetDynamicStrategyPropNumber(int number) { SetDynamicStrategyPropNumber(List<int>{number}); }
    void SetDynamicStrategyPropNumber(List<int> numbers);
    void ResetDynamicStrategyPropNumber() { SetDynamicStrategyPropNumber(0); }
    void SetDynamicStrategyPropEnable(bool enable);
    List<EliminateStrategyGeneratePropInforItem> GetDynamicStrategyPropExcuteState() const;

private:
    Ref<EliminateManager> manager;
};

}  // namespace core

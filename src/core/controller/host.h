#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/controller/types.h"

namespace core {

struct EliminateDynamicStrategy;
struct EliminateStrategyGeneratePropInforItem;

/// Answers the text of a text id, or nothing.
using LocalizationSource = std::function<std::string(int id)>;
/// Answers the text of a downloaded level, or nothing.
using LevelTextSource = std::function<std::string(const std::string& path)>;

/// Everything that the core tells its host. All of it outlives a level, except the move listeners.
struct HostCallbacks {
    Callback OnBackButtonClicked;
    Callback OnSetButtonClicked;
    Callback OnBonusTime;
    Action<int> OnGameWinned;
    Action<const List<Ref<Node>>&, const List<int>&> OnGameLosed;
    Action<int> OnTutoralFinishStep;
    Action<int> RefreshToMany;
    Action<bool, bool> OnMusicAndSoundChanged;
    Action<PropType> OnPropUsed;
    Action<PropType> OnBuyProp;
    Action<Vec2> OpenVideoPropChest;
    Action<ItemType, ItemType> OnPropGroupTriggered;
    Action<ItemType, ItemType> OnPropGenerateBySwitch;
    Action<const EliminateStrategyGeneratePropInforItem&> OneStepDynamicStrategyPropInfor;
    Action<const List<std::string>&> ReleaseAssetBundleAssetFunction;
    LocalizationSource GetLocalizationTextEvent;
    Signal<> OnOneInteractionDoneListener;
};

/// What the host has said about the player and about how hard the game should be.
struct DifficultySettings {
    int playerType = 0;  ///< A `PlayerType`, though the host may send any number.
    int playerSubType = 0;
    int totalLevelNumber = 100;
    DynamicStrategy dynamicStrategyType = DynamicStrategy::None;
    int dynamicStrategyLevel = 0;
    std::shared_ptr<EliminateDynamicStrategy> dynamicStrategyData;
    /// Only planning segments with one of these numbers may run.
    List<int> dynamicStrategyPropNumbers{0};
    bool dynamicStrategyPropEnable = true;
};

}  // namespace core

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/board/react_info.h"
#include "core/board/table.h"
#include "core/controller/host.h"
#include "core/controller/move_config.h"
#include "core/controller/score.h"
#include "core/controller/synthetic_counter.h"
#include "core/controller/types.h"
#include "core/presentation/sound_type.h"
#include "core/rules/missle_target.h"

namespace engine {
class Sprite;
}

namespace core {

class BoardView;
class DynamicStrategyGeneratePropInfor;
class EliminateFish;
class EliminateInteraction;
class EliminateMiniGame;
class EliminatePool;
class EliminatePop;
class EliminateResource;
class EliminateSound;
class EliminateSpawn;
class EliminateTutoral;
class LevelTable;
struct EliminateLevelData;
struct FallMaps;
struct LoadedLevel;
struct MatchInfor;

/// The level controller. It builds one level at a time, runs it frame by frame and reports the outcome to the host.
/// It is also the hub through which pieces, rules, mechanisms and the screen reach one another. Each group of
/// operations below is defined in the file of manager/ that it names.
class EliminateManager : public Component {
public:
    EliminateManager();
    ~EliminateManager() override;

    // The life of a level (level.cpp)

    void InitialManager(LoadingProgress OnResourceLoading);
    bool LoadLastHalfResource(LoadingProgress OnResourceLoading);
    void SetLoadLevelABData(LevelTextSource source);
    LoadingState LoadLevelData(int level, int times);
    /// The goals of a level that is yet to be played. A level on show is not disturbed.
    std::optional<TargetsInfo> GetPreShowInfo(int level, int times);
    LoadingState Show(int level, int times, LevelDifficulty requestedDifficulty);
    void Close();
    /// Tears down all of the level but its screen.
    void CloseAdvance();
    /// Changes the moves left. False for a count of zero, or without a level.
    bool AddInteractionCount(int count, bool silent);

    bool IsShowing() const { return isShowing; }
    int GetCurrentLevel() const { return currentLevel; }
    LevelDifficulty GetLevelDifficulty() const { return levelDifficulty; }
    LevelBasicInfor GetLevelBasicInfor() const;
    bool IsSubLevel() const { return subLevelIndex > 0; }

    // Pages and the view (pages.cpp)

    Ref<EliminatePage> GetCurrentPage() const { return currentPage; }
    /// Null without a page, as are the collectors.
    const GridTable* GetCurrentGrids() const;
    const Board<Ref<EliminateItem>>* GetCollectors() const;
    Vec3 GetGridPosition(int h, int w) const;
    bool IsLastPage() const;
    bool IsPageMove() const { return isPageMove; }
    void ViewPageMoveToNext();
    ScreenOffset ScreenTopOffset() const;
    /// The size of what the board camera sees, in world units.
    Vec2 ScreenScale() const;
    void SetBackground(std::string name);
    void SetBackground(engine::Sprite sprite);
    void ShakeScreen(ScreenShakeArea area, bool isScreenShake, bool isVibrate);
    void ShakeScreenComplete();
    /// 1 is short, 2 normal and 3 long.
    void Vibrate(int vibrateType);

    // The frame (frame.cpp). Asking whether the page is busy clears the marks that make it so.

    bool IsPageBusy();
    bool IsPageBusyWithNoFlyingInfo();
    bool IsGridsFallLocked() const;
    bool IsLastStateIdle() const { return lastStateIsIdle; }
    /// Whether the last frame found nothing left to happen, and listened for a move. Asking changes nothing.
    bool IsAwaitingMove() const;
    /// Whether the last frame found no piece falling, moving or still to come, whether or not it took input. Asking
    /// changes nothing.
    bool IsBoardStill() const;
    bool IsRefreshing(bool shouldReset);
    void OnRefreshComplete();
    void PlayComboSound();
    void ShowPraise();
    /// Once `Low`, the level stays there.
    void SetDevicePerformanceLevel(DevicePerformanceLevel level);
    DevicePerformanceLevel GetDevicePerformanceLevel() const { return devicePerformanceLevel; }
    engine::Subscription AddSpineUpdate(Action<float> update) { return SpineUpdate.Add(std::move(update)); }
    void RemoveSpineUpdate(engine::Subscription update) { SpineUpdate.Remove(update); }
    engine::Subscription AddSpineLateUpdate(Callback update) { return SpineLateUpdate.Add(std::move(update)); }
    void RemoveSpineLateUpdate(engine::Subscription update) { SpineLateUpdate.Remove(update); }

    // Requests for the frame to look at something again

    void CheckFall(bool isLastCheckFall);
    void OnOneFallChanged() { CheckFall(false); }
    bool ShouldCheckFall() { return std::exchange(requests.shouldCheckFall, false); }
    bool IsLastCheckFall() { return std::exchange(requests.isLastCheckFall, false); }
    void MissleLockChanged() { requests.isMissleLockChanged = true; }
    bool IsMissleLockChanged() {
        requests.isMissleLockChangedLast = std::exchange(requests.isMissleLockChanged, false);
        return requests.isMissleLockChangedLast;
    }
    /// Asks for matches, a hint and, failing one, a reshuffle.
    void CheckGridsReactions();
    void OnOneItemFallFinish() { CheckGridsReactions(); }
    void OnOneItemGenerateDone() { CheckGridsReactions(); }
    void OnOneItemDyeChanged() { CheckGridsReactions(); }
    void CheckFresh() { requests.shouldRefresh = true; }
    void OnGrassChanged() { requests.shouldRefreshGrassShow = true; }
    void OnVirusChanged() { requests.shouldRefreshVirusShow = true; }
    void OnPlasticineChanged() { requests.shouldRefreshPlasticineShow = true; }
    /// Holds off the win, the loss and the next page until `ItemGenerateTarget` counts the piece off.
    void SomeItemWaitToGenerate() { ++flow.waitToGenerateCount; }

    // Winning and losing (outcome.cpp)

    /// Enters the win state the first time that the goals are found reached.
    bool IsWin();
    /// Starts the wait for the loss report the first time that no move is found left.
    bool IsLose();
    bool IsInWinState() const { return isWin; }
    bool IsWinBonusEnd() const { return isWinBonusTimeEnd; }

    // Moves (moves.cpp)

    void InteractionBegin();
    void InteractionFailed();
    /// Whether the cells are neighbours whose pieces are free to swap.
    static bool IsSwitch(Ref<EliminateGrid> gridA, Ref<EliminateGrid> gridB);
    void TrySwitch(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isTutoralSwitch);
    void TryDoubleTap(Ref<EliminateGrid> tapG);
    /// Taps on special pieces are refused during a page's first moves.
    bool IsForbidTap() const;
    void OnInteractionReactionComplete();
    engine::Subscription AddOnOneInteractionDoneListener(Callback listener);
    void EnableInteraction(bool enable) { enableInteraction = enable; }
    /// Switches the screen's buttons as well as the board.
    void SetWholeInteraction(bool enable);
    void ClearInteraction();

    void SetInteractionIndex(int h, int w) { moves.lastCell = {h, w}; }
    Cell GetInteractionIndex() const { return moves.lastCell; }
    int GetInteractionTotalCount() const { return moves.total; }
    int GetInteractionUsedCount() const { return moves.used; }
    int GetInteractionLeftCount() const { return moves.left; }
    void AddInteractionUsedCount(int count) { moves.used += count; }
    void SetInteractionLeftCount(int count) { moves.left = count; }

    // The rules and the reactions, scored where that applies (relays.cpp)

    EliminateReactInfo Combine(Ref<EliminateItem> toItem, Ref<EliminateItem> fromItem);
    List<EliminateReactInfo> MatchSynthetic(Ref<EliminateGrid> matchGrid);
    List<List<std::shared_ptr<MatchInfor>>> RehearsalMatchSynthetic(const Board<int>& gridStates,
                                                                    bool isInteractionShape);
    MissleTarget FindMostDestroyGrid(bool ignoreUnderGrass, ItemType missleType);
    int CountOneGridPriority(Ref<EliminateGrid> grid, bool ignoreUnderGrass, ItemType missleType);
    void SetMatchTypeExchangeState(ItemType exchangeItemType, bool isExchanging);
    bool IsMiniGameItemType(ItemType itemType) const;
    void PropReactions(const List<EliminateReactInfo>& reacts, float stagger);
    void SyntheticReactions(const List<EliminateReactInfo>& reacts, bool isAutoFall, Callback OnComplete);
    void SyntheticAndPropReactions(const EliminateReactInfo& propReact, const EliminateReactInfo& syntheticReact);
    /// Whether one stroke could reach every goal, and the booster that it would take.
    std::optional<UIPropType> ExistSomeReactionClearAllTarget(bool isUIPropJudge);
    /// Whether that was found true after one of the last two moves.
    bool ExistSomeReactionClearAllTarget() const { return moves.existSomeReactionClearAllTarget; }

    // What pieces set off when they are hit or gone (relays.cpp)

    void OnOneItemDestroy(Ref<EliminateItem> destroyedItem);
    /// For the caller to start on the controller.
    Routine LoopItemDestroyOneRound(Ref<EliminateItem> destroyedItem, float delay);
    void OnItemControllerDestroy(Ref<EliminateItem> item, ItemType targetType, ItemType subType,
                                 EliminateFlyType flyType, int lifeCount);
    void ItemGenerateTarget(Ref<EliminateItem> generateItem, ItemType targetType, int count);
    void TargetFlyReaction(Ref<EliminateItem> item, ItemType targetType);
    void DestroyOneGridOneLife(Ref<EliminateGrid> grid, ItemType destroyType, int reactionIndex,
                               bool shouldSpreadGrass);
    void TryExitMove(Ref<EliminateGrid> grid);
    void GridDye(Ref<EliminateItem> item);
    void OnBubbleChangeItem(Ref<EliminateItem> item);
    void GenerateBubbleTargetFly(Ref<EliminateItem> bubbleItem);
    void GrassPackReaction(List<Ref<EliminateGrid>> grassGrids, bool isHorizon);
    void GenerateUnderGrass(Ref<EliminateGrid> generatorGrid);
    void GenerateIce(Ref<EliminateGrid> generatorGrid, float delay);
    void GenerateJam(Ref<EliminateGrid> generatorGrid, float delay);
    void GenerateCoverGrass(Ref<EliminateGrid> generatorGrid, float delay);
    void RefreshCoverGrassHoneyShow();
    void GenerateBears(Ref<EliminateItem> item, const List<ItemType>& generateTypes);
    void CookieBoxGenerateCookies(Ref<EliminateGrid> generatorGrid);
    void MagicBottleGenerateDrops(Ref<EliminateItem> item);
    void SlotsGenerateItems(const List<ItemType>& types, const List<Vec3>& positions);
    void UFOReaction(Ref<EliminateItem> item);
    void WaterBalloonReaction(Ref<EliminateItem> item);
    void RocketFlyReaction(Ref<EliminateGrid> grid);
    void CollectRocketLaunch(Ref<EliminateItem> rocketItem);
    void FishAlarm(Ref<EliminateItem> fishBowl, Ref<EliminateFish> fish, bool isCollect);
    void LetterFly(Ref<EliminateItem> letter);
    void FragstoneFly(Ref<EliminateItem> fragstoneItem);
    void CollectOneJigsawPiece(Ref<EliminateItem> jigsawItem);
    void BatteryChargeLightning(Ref<EliminateItem> batteryItem);
    /// Attaches a baby-care layer to the level on show, which destroys it when it closes.
    void SetMiniGame(Ref<EliminateMiniGame> layer) { miniGame = layer; }
    void MiniGameGenerateAndFly(ItemType itemType, Vec3 position, const List<Ref<EliminateGrid>>& itemGrids,
                                float delay);

    // Flights, which end with the level (flights.cpp; see `EliminateMove`)

    Ref<EliminateMove> GetMover() const { return mover; }
    void BesierMove(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay, bool shouldRotate,
                    float cornerScale, float cornerAngle, FlyProgress OnComplete, bool shouldPlayTargetFlySound,
                    float speedScale, float speedAccelerate, bool needCurve);
    void SegmentMove(Ref<Node> go, List<Vec3> path, SegmentMoveType moveType, List<float> angles, List<float> scales,
                     List<Vec3> shadowOffsets, float delay, FlyProgress OnComplete, bool shouldResetSortingOrder,
                     bool shouldPlayTargetCollectSound);
    void ShakeFly(Ref<Node> go, float delay, float shakeTimeCost, Vec3 originAngle, Vec3 originScale,
                  float moveTimeCost, Vec3 start, Vec3 corner, Vec3 end, Action<bool> OnComplete);
    void PopFly(Ref<Node> go, float delay, float popTimeCost, Vec3 originAngle, Vec3 originScale, float moveTimeCost,
                Vec3 start, Vec3 corner, Vec3 end, Action<bool> OnComplete);
    RoutineHandle RotateFly(Ref<Node> go, float startRadiunAngle, Vec3 end, float speed, float delay,
                            FlyProgress OnComplete);
    void StepAddFly(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                    Action<bool> OnComplete);
    RoutineHandle MissleFly(Ref<EliminateGrid> missleGrid, Vec3 targetPosition, Ref<Node> go, float delay,
                            ItemType combineType, FlyProgress OnComplete);
    void PropToBonusFly(Vec2 startP, Ref<Node> flyGO, float delay, FlyProgress OnComplete);
    void InteractionToPropFly(Vec2 startP, Vec2 cornerP, Vec2 endP, Ref<Node> flyGO, float delay,
                              FlyProgress OnComplete);

    // Instances and effects (instances.cpp). A missing template gives null.

    /// An active copy of a template, from the pool when `shouldCache`.
    Ref<Node> GetInstance(std::string_view name, bool shouldCache);
    void ReleaseInstance(Ref<Node> go, bool hangOnPollRoot);
    /// A pooled piece, counted on the current page.
    Ref<Node> GetItemInstance(std::string_view itemName, ItemType itemType);
    void ReleaseItemInstance(Ref<Node> itemGO, Ref<EliminateItem> item, ItemType itemType);
    void AddItemCount(ItemType itemType);
    void MinusItemCount(ItemType itemType);
    int GetItemCount(ItemType itemType) const;
    Ref<Node> GetEffect(std::string_view effectName, bool shouldActive);
    void ReleaseEffect(Ref<Node> effect);
    Ref<Node> GetEffectRoot() const { return effectRoot; }
    Ref<EliminateParticle> ShowBaseParticle(std::string_view effectResName, Vec3 pos, Ref<Node> hook = nullptr,
                                            float distance = -1, float oppositeDistance = -1, int syntheticCount = -1,
                                            ItemType syntheticType = ItemType::None, bool rightNowPlay = false,
                                            bool showAdditional = false, int lifeIndex = -1);
    /// Whether collecting this type shows a pop.
    bool EnableSyntheticPop(ItemType propType) const { return syntheticPopPropTypes.Contains(propType); }
    void ReleaseAssetBundleAsset(const List<std::string>& names);

    // Sound, and the screen's own buttons (sound.cpp)

    /// With `timeControl` a sound that has only just played stays silent.
    void PlaySound(EliminateSoundType soundType, Vec3 position = {}, bool timeControl = true, int index = 0);
    /// The sound of a piece breaking.
    void PlaySound(ItemType itemType, Vec3 position, bool timeControl, int lifeCount);
    void StopSound(EliminateSoundType soundType);
    void SetMusicAndSound(bool shouldPlaySound, bool shouldPlayMusic);
    void PlayBackgroundMuslc();
    void MuteBackgroundMusic();
    bool IsMusicMuted() const { return muteMusic; }
    bool IsSoundMuted() const { return muteSound; }
    void NotifyMusicAndSoundChanged();
    void BackButtonClicked();
    void SetButtonClicked();
    /// The host's text for an id, or else the id's digits.
    std::string GetLocalizationTextByID(int id) const;
    void SetLanguage(int language);

    // Goals and counters (goals.cpp). Positions are in the board's world.

    /// Whether the level still wants this type. A special piece also serves the goal `Prop`.
    bool IsTarget(ItemType itemType) const;
    bool IsCurrentPageTarget(ItemType itemType) const;
    bool ExistCoinTarget() const;
    /// Changes a goal; a negative count collects. With `isPreFrush` it counts pieces that are on their way.
    void FreshTarget(ItemType targetType, int count, bool isPreFrush);
    int TargetCount(ItemType itemType, bool includePreCount) const;
    int TargetCurrentCount() const;
    int TargetTotalCount() const;
    /// Nothing when the type is no goal.
    std::optional<TargetPose> GetTargetInfo(ItemType targetType) const;
    std::optional<TargetCurrentInfo> GetTargetCurrentInfo() const;
    /// The template of a goal's icon, or null.
    Ref<Node> GetTargetInstance(ItemType targetType) const;
    engine::Sprite GetItemIcon(ItemType itemType) const;
    engine::Subscription AddTargetCollectDoneListener(Action<ItemType> listener);
    void RemoveTargetCollectDoneListener(engine::Subscription listener);
    void OnTargetCollectDone(ItemType itemType);

    int GetInteractionCountDown() const;
    void MinusOneInteractionShow();
    Vec3 GetInteractionShowPosition() const;
    void AddBonusCount(int count);
    void SetBonusCount(int count);
    Vec3 GetBonusUIPosition() const;
    Vec3 GetScreenCornerPosition(EliminateSceneCorner corner) const;

    /// A special piece was born.
    void AddSyntheticCount(ItemType itemType);
    void AddExchangeChargeCount(int count) { syntheticCounter.AddExchangeChargeCount(count); }

    // During a festival some types are drawn with other pictures. Collecting them counts for nothing of its own.

    bool IsBabyItemType(ItemType itemType) const { return babyTargetTypes.Contains(itemType); }
    bool IsBabyTarget(ItemType) const { return false; }
    Vec3 GetBabyTargetShowPosition(ItemType) const { return {}; }
    void AddBabyTarget(ItemType) {}

    // Boosters (boosters.cpp)

    bool IsUIPropSelected() const;
    /// Whether the tutorial allows this booster now.
    bool IsInteractUIProp(PropType propType) const;
    void OnOneFunctionButtonClicked(PropType propType);
    /// Applies the selected booster to a cell, which may be null.
    void OnlyClickOneGrid(Ref<EliminateGrid> clickedGrid);
    bool CanHammerHit(Ref<EliminateGrid> hammerGrid) const;
    void HammerButtonEvent(Ref<EliminateGrid> hammerGrid);
    void HorizonButtonEvent(Ref<EliminateGrid> horizonGrid, Ref<Node> crossEffect, Callback OnComplete);
    void VerticalButtonEvent(Ref<EliminateGrid> verticalGrid, Callback OnComplete);
    /// False when no reshuffle is possible, and so the booster must not be spent.
    bool ShuffleButtonEvent();
    void UsedOneButtonProp(PropType propType);
    void BuyProp(PropType propType);
    void SetUIPropUsable(bool enableHammer, bool enableHorizon, bool enableVertical, bool enableShuffle);
    void ChangePropCount(PropType propType, int count, int freeSeconds);
    void CheckUIPropPrompt();
    Vec2 GetUIPropButtonScreenPosition(PropType propType) const;

    /// Keeps special pieces for the board's first rest. `watched` adds the reward for an advert.
    void SetPreProps(const List<PrePropType>& preProps, bool watched, ActivityPropSendShowStyle activityPropSendStyle,
                     const List<PrePropType>& activityProps);
    void BasketPropToGrid(Ref<EliminateGrid> missleGrid, Ref<EliminateGrid> bombGrid, Ref<EliminateGrid> exchangeGrid);
    /// Late in a level, lets the host offer boosters for an advert.
    void TryOpenVideoPropChest(Ref<EliminateGrid> syntheticGrid);
    void VideoPropToGrid(const List<PrePropType>& videoPropTypes, Vec2 startScreenPosition);

    // The tutorial (tutoral.cpp)

    /// Whether a step is pending.
    bool ShouldTutoral() const;
    void ShowTutoral(bool moveNext, float delay);
    /// Moves on to the next step once the board rests.
    void TutoralAfterStable() { requests.shouldGridStableTutoral = true; }
    void TutoralInteractionDone();
    void TutoralFinishStep(int step);
    bool TutoralExistUIProp(PropType propType) const;
    /// The cells that any step shows; null unless a step is pending on the first page.
    const Board<bool>* TutoralAllShowGrids() const;
    /// The cells that missiles must not aim at; null unless a step is pending.
    const Board<bool>* TutoralMissleGrids() const;

    // Difficulty (difficulty.cpp)

    void SetPlayerType(int playerType);
    void SetPlayerSubType(int playerSubType);
    void SetTotalLevelNumber(int number);
    /// Without `strategyData` the record in use stays.
    bool SetDynamicStrategy(DynamicStrategy type, int level, std::shared_ptr<EliminateDynamicStrategy> strategyData);
    void SetDynamicStrategyPropNumber(List<int> strategyNumbers);
    LevelDifficulty GetLevelDifficulty(int level, int playerType) const;
    /// The chance that a spawner repeats its last colour; -1 when it draws as usual.
    float GetDynamicStrategySpawnSameTypeRate(Ref<EliminateSpawn> spawner) const;

    DynamicStrategyGeneratePropInfor& Planner() const { return *planner; }
    bool IsDynamicStrategyEnabled() const;
    /// The plan for this move cannot come true: make a new one after this frame.
    void OnDynamicStrategyGoWrong() { requests.shouldDynamicStrategyRehearsal = true; }
    ShapeState JudgeDynamicStrategyShape(const EliminateReactInfo& shape, const GridTable& grids);
    /// Falling pieces made a plain match.
    void FallMatchReaction();
    /// The mover's maps of the board as it stands now.
    const FallMaps& CountAndGetFallInfor();

    // The level's objects; null while no level is on show.
    Ref<EliminatePage> currentPage;  ///< While pages are built, the one being built.
    Ref<EliminateRule> rules;
    Ref<EliminateReact> reactions;
    Ref<EliminateMove> mover;
    Ref<EliminateGamingUI> gamingUI;
    Ref<engine::Camera> maskCamera;
    Ref<engine::Camera> uiCamera;
    std::shared_ptr<const EliminateLevelData> currentLevelData;

    // What lasts from level to level.
    Ref<engine::Camera> baseCamera;  ///< Made for the first level.
    Ref<EliminateResource> resources;
    EliminateScore score;
    EliminateSyntheticCounter syntheticCounter;
    DevicePerformanceLevel devicePerformanceLevel = DevicePerformanceLevel::Middle;

    // The state of play.
    int currentLevel = -1;
    LevelDifficulty levelDifficulty = LevelDifficulty::Normal;
    bool enableInteraction = true;
    bool isPageMove = false;
    bool lastStateIsIdle = true;
    /// The page, the scene's shape and the count of the pieces' busy changes when no cell of the page was last found
    /// busy: asking every piece again would find the same, and mark the same cells.
    struct StillBoard {
        const EliminatePage* page = nullptr;
        std::uint64_t shape = 0;
        std::uint64_t pieces = 0;
        bool operator==(const StillBoard&) const = default;
    };
    std::optional<StillBoard> stillBoard;
    /// The page none of whose cells was fall locked when last asked, and the locks set anywhere by then.
    mutable const EliminatePage* unlockedPage = nullptr;
    mutable std::uint64_t unlockedSince = 0;
    bool isWin = false;
    bool isWinBonusTimeEnd = false;
    bool isLose = false;

    // The host's settings.
    HostCallbacks host;
    DifficultySettings difficulty;
    List<ItemType> syntheticPopPropTypes;
    List<ItemType> babyTargetTypes;
    bool isSuperExchangeMode = false;
    bool enableExchangeChargeCountPop = false;
    bool tapToContinueEnable = true;
    bool tapToContinueShow = false;
    bool muteMusic = false;
    bool muteSound = false;
    bool enableVibration = true;
    bool enableLog = true;
    // Kept for the host; the core does not act on them.
    int settingButtonShowMinLevel = -1;
    bool enableTargetFly = true;
    bool downSizeGrid = false;

private:
    /// Anything may raise these. The frame clears each as it acts on it.
    struct Requests {
        bool shouldCheckGridReaction = false;
        bool shouldCheckFall = false;
        bool isLastCheckFall = false;  ///< The pass is the extra one that follows a rest, and ignores any plan.
        bool isMissleLockChanged = false;
        bool isMissleLockChangedLast = false;  ///< What the mover heard when it last asked.
        bool shouldHint = false;
        bool shouldRefresh = false;
        bool shouldRefreshGrassShow = false;
        bool shouldRefreshVirusShow = false;
        bool shouldRefreshPlasticineShow = false;
        bool shouldGridStableTutoral = false;
        bool shouldDynamicStrategyRehearsal = false;
    };

    /// What one frame of a level leaves for the next.
    struct Flow {
        float startForbidCountDown = 0;
        bool isStartShow = false;  ///< The page has not rested yet.
        bool isAtRest = false;
        bool isListening = false;  ///< For touches.
        bool lastStateIsBusy = false;
        bool isConveyBeltMoving = false;
        int comboCount = 0;    ///< Cascades since the last move ended.
        int refreshCount = 0;  ///< Automatic reshuffles since then.
        int waitToGenerateCount = 0;
        bool isWinLoop = false;
        float winDelayBonusTime = 0;
        float winForbidInteractionCountDown = 0;
        RoutineHandle pageSlide;
        RoutineHandle lossReport;
    };

    struct PendingSwap;

    struct Moves {
        int total = 0;
        int used = 0;
        int left = 0;
        Cell lastCell;
        bool interactSucceed = false;  ///< A move is counted, and its end is still to come.
        bool existSomeReactionClearAllTarget = false;
        OrderedMap<ItemType, bool> destroyedTypes;
        List<std::weak_ptr<PendingSwap>> swapsUnderWay;
    };

    /// Special pieces that wait for the board to rest.
    struct WaitingProps {
        List<ItemType> preSendProps;
        ActivityPropSendShowStyle activityPropSendShowStyle{};
        List<ItemType> activitySendProps;
        int preSendPropCount = 0;
    };

    struct FrameRateWatch {
        int FPSframeCount = 0;
        float FPStimeCount = 0;
        int lowFPSTimes = 5;  ///< The slow spells still tolerated.
    };

    void Update() override;
    void LateUpdate() override;

    /// Runs a host's callback. The host may close the level in it, and even show another, so when it has, whatever the
    /// old level was in the middle of is abandoned: this throws `engine::Cancelled`.
    void CallHost(const auto& callback, const auto&... arguments) {
        const int closedBefore = closedLevels;
        callback(arguments...);
        if (closedLevels != closedBefore) throw engine::Cancelled();
    }

    // level.cpp
    std::optional<LoadedLevel> ReadLevel(int level, int times) const;
    void ResetLevelState();
    void CreateLevelParts();
    void InitialUI();
    void StartCounters();
    void StopLevelRoutines();
    void DestroyLevelParts();

    // pages.cpp
    void InitialPages();
    void StartCurrentPage();
    void BeginPageMove();
    Routine PreViewPageMove();
    Routine ChangeViewPageToNextMove();

    // frame.cpp
    void RedrawShows();
    void FPS();
    bool StepBoard();
    bool StepAtRest();
    bool AnyGridBusyWithNoMissleInfo();
    void PrepareNextMove();
    bool TakesInput();
    bool IsReactionsLooping(bool forbidEmptyAndFalling);
    void FindHintOrRefresh(bool shouldRefresh);

    // outcome.cpp
    void StepWon();
    bool IsWinLooping();
    bool SkipBonusOnTap();
    bool FireLeftoverProps();
    void ReportWin();
    Routine DelayCallLoseEvent(float delay);
    void PlanBonusPhase();
    void LogScore() const;

    // moves.cpp
    bool AcceptsMoveOn(Ref<EliminateGrid> grid);
    bool HasMoveToSpare();
    EliminateReactInfo CombineForSwap(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG);
    void FinishCombination(const PendingSwap& swap);
    void FinishSwap(const PendingSwap& swap);
    void SwitchBack(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG);
    void InteractionDoneBeforeReaction();
    void InteractSucceed();
    void OnOneInteractionDone();

    // boosters.cpp, tutoral.cpp, goals.cpp, difficulty.cpp
    bool PlaceWaitingProps();
    void InitialTutoral();
    TargetOriginInfo GetTargetOriginInfo(const EliminateLevelData& levelData) const;
    void InitializeLevelTables();
    int GetStepIncreaseOrDecrease() const;
    void StartDynamicStrategy();
    void DynamicLog();
    void DynamicStrategyRehearsal();
    void AddCurrentRoundDynamicStrategyPropExecuteInfor();

    // What lasts from level to level.
    Ref<Node> poolRoot;
    std::unique_ptr<EliminatePool> pool;
    std::unique_ptr<BoardView> view;
    std::unique_ptr<DynamicStrategyGeneratePropInfor> planner;
    std::unique_ptr<LevelTable> stepTable;
    std::unique_ptr<LevelTable> difficultyTable;
    Ref<EliminateSound> sounds;
    FrameRateWatch frameRate;
    int currentLevelRetryTimes = 0;
    int closedLevels = 0;

    // The level.
    int currentLevelPlayTimes = -1;
    int subLevelIndex = 0;
    bool isShowing = false;
    bool isMainClosed = false;
    List<Ref<EliminatePage>> pages;
    Ref<Node> pageRoot;
    Ref<Node> effectRoot;
    Ref<Node> uiRoot;  ///< Holds the screen, the cover and their cameras.
    Ref<EliminateCoverUI> coverUI;
    Ref<EliminateInteraction> interaction;
    Ref<EliminateTutoral> tutoral;
    Ref<EliminatePop> pop;
    Ref<EliminateMiniGame> miniGame;
    std::optional<int> heldTutoralStep;  ///< Shown while the level was being built, and not yet told to the host.

    Requests requests;
    Flow flow;
    Moves moves;
    WaitingProps waitingProps;
    Signal<float> SpineUpdate;
    Signal<> SpineLateUpdate;
    Signal<ItemType> OnOneTypeTargetCollectDoneEvents;
};

}  // namespace core

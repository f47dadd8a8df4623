#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/board/enums.h"
#include "core/board/react_info.h"
#include "core/board/table.h"
#include "core/controller/types.h"
#include "core/prelude.h"
#include "core/presentation/hud_types.h"
#include "core/rules/fly_info.h"
#include "core/rules/particle_options.h"
#include "core/rules/piece_handle.h"

namespace core {

class EliminateFish;
struct EliminateGenerateData;
struct EliminateLevelData;
struct Worth;

/// One cell of an area effect.
struct Influence {
    int dh = 0;  ///< The offset from the effect's centre.
    int dw = 0;
    float delay = 0;     ///< Seconds until it is struck.
    float wave = 0;      ///< How hard its pieces are pushed away from the centre.
    bool grass = false;  ///< Whether grass is laid there.
};

/// The cells of an area effect, in the order in which their hits are scheduled.
using InfluenceMap = List<Influence>;

/// The reaction engine of one level: everything that happens on the board because pieces were swapped, matched or hit.
///
/// Every reaction calls its `onComplete`, which may be empty, exactly once. All hits of one reaction carry one
/// reaction index, so that a piece is hit once by it. Start the routines on this component, so that they end with it.
class EliminateReact : public Component {
public:
    static constexpr int kNoReactionIndex = -1;

    Ref<EliminateReact> InitialReact(Ref<EliminateManager> owner);
    void SetDyeRates(const EliminateLevelData& levelData);

    // Busy flags. A routine raises its flag in every frame in which it advances; these polls read and clear it.

    bool IsSomethingFlying();
    bool IsSwitching();
    bool IsSomthetingSynthetic();
    bool IsWinPropReact();
    bool IsRefreshing(bool shouldReset);
    /// The last poll saw a flight and none has moved since. Clears nothing.
    bool IsLastSomethingFlyingAndCurrentNoFly() const;
    /// True once, at the first poll after the reactions of the player's move have stopped.
    bool IsReactingEnd();

    // Services

    /// A new reaction index.
    int ReactionCount();
    /// A draw order beneath that of the flights before.
    int GetFlySortingOrder();
    /// Shows a pooled effect; nothing for an empty name.
    Ref<EliminateParticle> ShowBaseParticle(std::string_view effectResName, Vec3 pos,
                                            const ParticleOptions& options = {});
    Routine DelayShowBaseParticle(std::string effectResName, Vec3 pos, ParticleOptions options, float delay);
    Routine DelayShakeScreen(float delay, ScreenShakeArea area, bool isScreenShake, bool isVibrate);

    // Swaps

    /// Slides the two cells' pieces past each other or, one-way, a special piece onto another. `onComplete` is not
    /// called when either piece dies on the way.
    void Switch(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isUniDirection, float delay, bool isSwitchBack,
                Callback onComplete);
    /// The animation of a swap, which ends one frame after it has called `onComplete`.
    Routine SwitchTween(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isUniDirection, float delay,
                        bool isSwitchBack, Callback onComplete);
    /// A swap that moved a special piece and also made a match.
    void SyntheticAndPropReactions(const EliminateReactInfo& propReact, const EliminateReactInfo& syntheticReact);

    // Matches

    void SyntheticReactions(const List<EliminateReactInfo>& reacts, bool isAutoFall, Callback onComplete = {});
    /// Destroys one match, hits its neighbours and brings forth its special piece, all in this frame.
    void DelaySyntheticReaction(const EliminateReactInfo& react, Callback onComplete = {});
    /// Hits the pieces next to the given cells.
    void DestroyInfluenceItems(const List<Ref<EliminateGrid>>& destroyGrids, EliminateReactType reactType,
                               float lockDelay, ItemType reactItemType);
    /// Counts one special piece made.
    void CountAndShowSyntheticPop(ItemType propType, Vec3 position);

    // Hits. Goal flights are added to `flyList` for the caller to send together, or leave at once without one.

    /// One hit of a special piece. Returns whether the piece took it.
    bool PropDestroyItem(Ref<EliminateItem> destroyItem, ItemType destroyType, int targetAddCount, FlyList* flyList,
                         int reactionIndex);
    /// One hit on everything that is exposed in a cell; a special piece there fires.
    void DestroyOneGridOneLife(Ref<EliminateGrid> grid, ItemType destroyType, int reactionIndex,
                               bool shouldSpreadGrass);
    /// Hits a piece until it is gone, or fires it, and says whether that worked; follow a failure with
    /// `ForceDestroyOneItem`. Without `shouldReact` nothing changes, and the answer is whether it would give way.
    bool DestroyOneItemDefinitely(Ref<EliminateItem> destroyItem, FlyList* flyList, bool shouldReact,
                                  int reactionIndex);
    /// Destroys and credits a piece whatever its lives. False when it is gone already.
    bool ForceDestroyOneItem(Ref<EliminateItem> destroyItem);
    /// Passes the hit that killed a piece on to what it sheltered in `grid`, or else in its own cell.
    void SecondDestroy(Ref<EliminateItem> destroyedItem, bool isMatchDestroy, int reactionIndex,
                       Ref<EliminateGrid> grid = nullptr);
    /// Removes a special piece as it fires.
    bool DestroyPropItem(Ref<EliminateItem> propItem, int reactionIndex, bool destroyDirectly, float destroyDelay);
    /// Removes the second piece of a pair.
    bool DestroyMixPropItem(Ref<EliminateItem> mixItem);
    /// Gives a dye bag a random colour.
    void ReactionDyeItem(Ref<EliminateItem> dyeItem, int reactionIndex);
    Routine ReactionDyeItem(Ref<EliminateItem> dyeItem, float delay, int reactionIndex);

    // Credit and flights

    /// The page's collector that still takes this type, or null.
    Ref<EliminateItem> GetTypeCollector(ItemType itemType) const;
    void CollectFlyReaction(const FlyInfo& flyItem, Ref<EliminateItem> collector);
    /// Flies each record to its goal icon, where it counts. With `gradientCorner` each dips deeper than the last.
    void TargetFlyReaction(const FlyList& flyItems, bool gradientCorner);
    void TargetFlyReaction(Ref<EliminateItem> item, ItemType targetType);
    void StepAddFlyReaction(Vec3 startPosition, ItemType itemType, int addStep);
    /// Credits one hit on a multi-cell piece.
    void OnItemControllerDestroy(Ref<EliminateItem> itemController, ItemType targetType, ItemType subType,
                                 EliminateFlyType flyType, int lifeCount);
    /// Hides a flying copy's picture at once and pools it after `delay`, which lets its trail fade.
    Routine DelayReleaseFlyGO(Ref<Node> flyGO, float delay);
    /// During the bonus phase, pays coins for a special piece that went off.
    void AddBonusCountAfterPropReact(int count, Vec3 position);
    /// Shows one collection pop for each listed type among the destroyed.
    void PropDestroyItemPop(const List<ItemType>& destroyItemList, Vec3 position);
    /// Flies a copy of the piece, or of `itemType` without one, to the festival goal that wants it.
    void CheckBabyTarget(Ref<EliminateItem> item, ItemType itemType, Vec3 startPosition, float delay);

    // Firing special pieces

    /// Fires each after a random delay of up to `stagger` seconds, or at once when that is not positive.
    void PropReactions(const List<EliminateReactInfo>& reacts, float stagger, Callback onComplete = {});
    /// Fires one. `isExchangeReact`: a colour ball made it. `isStepToProp`: a move left over after the win did.
    Routine DelayPropReaction(float delay, EliminateReactInfo react, bool isExchangeReact, bool isStepToProp,
                              int reactionIndex, Callback onComplete = {});

    // Area effects, lines and bombs

    /// Strikes the map's cells around the centre, and reports the types destroyed once the last has been struck.
    /// With `isGatherPop` the pieces show no pops of their own.
    void SpreadPropEffect(const InfluenceMap& effectMap, int centerH, int centerW, ItemType propType, int reactionIndex,
                          bool isGatherPop, Action<const List<ItemType>&> onComplete);
    /// Breaks, each at its cell's delay, the walls that have the map on both sides.
    void DestroyCoveredClapBoards(const InfluenceMap& coverMap, int centerH, int centerW);
    void OnOneClapboardDestroyed(Ref<Node> clapBoard);

    void HorizonReaction(const EliminateReactInfo& reactInfo, Callback onComplete);
    void VerticalReaction(const EliminateReactInfo& reactInfo, Callback onComplete);
    void HorizonReaction(int centerH, int centerW, bool shouldPlaySound, bool existGrass, Callback onComplete);
    void VerticalReaction(int centerH, int centerW, bool shouldPlaySound, bool existGrass, Callback onComplete);
    void BombReaction(const EliminateReactInfo& reactInfo, bool shouldShakeScreen, bool existGrass, int reactionIndex,
                      Callback onComplete);
    void BombReaction(int centerH, int centerW, Vec2 position, bool shouldShakeScreen, bool existGrass,
                      int reactionIndex, Callback onComplete);
    void BombBombReaction(const EliminateReactInfo& reactInfo, Callback onComplete);

    // Missiles

    void MissleReaction(const EliminateReactInfo& reactInfo, bool isExchangeReact, Callback onComplete);
    void MissleReaction(Ref<EliminateGrid> reactGrid, EliminateReactType reactType, bool isExchangeReact,
                        Callback onComplete);
    void TrippleMissleReaction(const EliminateReactInfo& reactInfo, Callback onComplete);
    /// Where a missile aims: at the cell or, without a payload, at the middle of a big piece that covers it.
    Vec3 MissleTargetPosition(Ref<EliminateGrid> targetGrid, ItemType combineType) const;
    Routine DelayReleaseMissleFlyGO(Ref<Node> missleFlyGO);
    /// The hit of a missile without a payload.
    void OnOneMissleFlyComplete(Ref<EliminateGrid> toG, Vec3 targetPosition, bool shouldSpreadGrass);

    // Colour balls

    /// A colour ball alone or with another kind of special piece. The caller has marked its colours as taken, and
    /// this frees them. `onShineComplete` comes when the last shot has landed.
    Routine ExchangeBallReaction(EliminateReactInfo reactInfo, Callback onShineComplete, Callback onComplete);
    /// Two colour balls, which charge for `delay` seconds and then clear the page.
    Routine RuinBallReaction(EliminateReactInfo reactInfo, float delay, Callback onComplete);

    /// A wave that sweeps the whole page outwards from one point.
    struct RuinWave {
        Board<float> ruinDelays{};
        Board<Ref<EliminateItem>> lockedItems{};  ///< Held still until the wave reaches them.
        Board<bool> alreadyDestroyedMap{};
    };
    RuinWave RuinItemsAndDelay(const GridTable& grids, Vec3 centerPosition);
    /// Strikes the cells that the wave has reached after `ruinDelay` seconds. Returns whether any still wait.
    bool RuinItemsDestroy(const GridTable& grids, RuinWave& wave, float ruinDelay, bool existGrass, int reactionIndex);
    /// Tells the page that every position was struck.
    void RuinGridDestroy();

    // Boosters used during the level

    bool CanHammerHit(Ref<EliminateGrid> hammerGrid) const;
    void HammerReaction(Ref<EliminateGrid> hammerGrid);
    /// Sweeps the cell's row and column outwards, as fast as the four hooks of the effect move.
    Routine UICrossReaction(Ref<EliminateGrid> grid, Ref<Node> effectRoot, Callback onComplete);
    /// Sweeps the cell's column upwards, or its row to the right.
    Routine UILineReaction(Ref<EliminateGrid> grid, bool isHorizon, Callback onComplete);
    bool IsWholeGridsExistGrass() const;

    /// Whether one action would finish every goal: the booster that would, or `None` for a swap. The hammer is tried
    /// only with `isUIPropJudge`.
    std::optional<UIPropType> ExistSomeReactionClearAllTarget(Ref<EliminateGamingUI> gamingUI,
                                                              bool isUIPropJudge) const;

    // Special pieces that come from outside the board

    /// The special pieces among them, in the order in which they are placed.
    static List<ItemType> SortPrePropTypes(const List<ItemType>& prePropTypes);
    /// Places them one by one. With `silence` they appear without a show and do not count as made.
    Routine SetPreProps(List<Ref<EliminateGrid>> replaceGrids, List<ItemType> prePropTypes, bool silence);
    void ReplaceOnePropToGrid(Ref<EliminateGrid> replaceGrid, ItemType propType, bool silence);
    /// Plays an event's show once `prePropCount` other boosters have landed, flies its pieces in and turns input on.
    void ActivitySendProp(ActivityPropSendShowStyle showStyle, const List<ItemType>& preProps,
                          const List<Ref<EliminateGrid>>& grids, int prePropCount);
    void VideoPropToGrid(const List<Ref<EliminateGrid>>& replaceGrids, const List<ItemType>& prePropTypes,
                         Vec2 startScreenPosition);

    // Bonus time

    /// Turns moves left into special pieces and fires them. When no cell can take one, the moves are dropped.
    void SetInteractionToProps(const Board<bool>& canGenerateMap);
    /// The coins that the special pieces on the page would hit.
    int PropCoveredCoinCount() const;

    // Reshuffles

    void RefreshGrids(List<EliminateRefreshInfo> refreshList);

    // Obstacles. These are defined beside their mechanisms, in core/mechanisms.

    /// One ordinary hit, such as a match gives its neighbours. Returns whether the piece took it.
    bool NormalDestroyItem(Ref<EliminateItem> item, ItemType destroyType, int targetAddCount, FlyList* flyList,
                           int reactionIndex, float delayTime);
    void ItemGenerateTarget(Ref<EliminateItem> item, ItemType targetType);
    /// Consumes a piece that lies on a cell of its own colour.
    void GridDye(Ref<EliminateItem> item);
    void CheckGridDyeAtFirst();
    void LetterFly(Ref<EliminateItem> letter);
    Routine FragStoneFly(Ref<EliminateItem> fragstone);

    /// Return the cell that was taken, or null.
    Ref<EliminateGrid> VirusSpread();
    Ref<EliminateGrid> PlasticineSpread();
    void GrassSpread(const List<Ref<EliminateGrid>>& spreadGrids);
    Routine UnpackGrass(List<Ref<EliminateGrid>> grassGrids, bool isHorizon);
    void GenerateUnderGrass(Ref<EliminateGrid> generatorGrid);

    Routine GenerateCloud(Ref<EliminateGrid> generatorGrid, float delay);
    Routine GenerateIce(Ref<EliminateGrid> generatorGrid, float delay);
    Routine GenerateJam(Ref<EliminateGrid> generatorGrid, float delay);
    void GenerateBears(Ref<EliminateItem> item, const List<ItemType>& generateTypes);
    Routine CookieBoxGenerateCookies(Ref<EliminateGrid> generatorGrid);
    void MagicBottleGenerateDrops(Ref<EliminateItem> item);
    void GenerateBubbleTargetFly(Ref<EliminateItem> bubbleItem, Vec3 position);

    void GenerateItemsOnDestroy(Ref<EliminateItem> destroyedItem, const List<EliminateGenerateData>& generateDatas);
    void GenerateItemController(Ref<EliminateItem> destroyItem);
    void SlotsGenerateItems(const List<ItemType>& itemTypes, const List<Vec3>& propPositions);
    void InitializeGenerateMatch6Count();

    void RocketFlyReaction(Ref<EliminateGrid> grid);
    Routine CollectRocketLaunch(Ref<EliminateItem> rocketItem);
    Routine UFOReaction(Ref<EliminateItem> item);
    void WaterBalloonReaction(Ref<EliminateItem> waterBalloon);
    void FishAlarm(Ref<EliminateItem> fishBowl, Ref<EliminateFish> fish, bool isCollect);

private:
    class ExchangeBall;
    struct AreaEffect;
    struct DoomedWalls;
    struct MatchTally;
    struct MissleFlight;
    struct SentProp;

    // react.cpp
    /// Shows a pooled effect that stays until `ReleaseEffect`. Null when there is no such template.
    Ref<Node> PlaceEffect(std::string_view name, Vec3 position);
    void ReleaseEffect(Ref<Node> effect);
    /// Shows the child for the colour ball's mode, in an effect that has a super form.
    void ShowSuperForm(Ref<Node> effect, std::string_view normalChild, std::string_view superChild) const;
    bool IsLowPerformance() const;
    /// A delay that raises one of the busy flags in each of its frames.
    Routine BusyFor(float seconds, bool EliminateReact::*flag);
    /// A callback that calls `onComplete` the `count`-th time that it is called.
    Callback AfterAll(int count, Callback onComplete);
    void OnGridDestroy(Cell cell);

    // react_swap.cpp
    /// Runs a match later, with those of its pieces that are still there.
    Callback DeferredMatch(const EliminateReactInfo& react);

    // react_matches.cpp
    /// Returns the cells whose match piece went.
    List<Ref<EliminateGrid>> DestroyMatchItems(const EliminateReactInfo& react);
    bool HitInMatch(Ref<EliminateItem> item, int order, const EliminateReactInfo& react, MatchTally& tally);
    void BearProp(const EliminateReactInfo& react, const List<Ref<EliminateGrid>>& destroyGrids, ItemType colour);
    void DelaySyntheticGridsFall(const EliminateReactInfo& react, float delay);

    // react_credit.cpp
    Worth Appraise(Ref<EliminateItem> item) const;
    /// Sends the piece to a collector, else to its goal, else to the moves counter. Failing all three it is counted
    /// where it lies, and the answer is true.
    bool Credit(const Worth& worth, FlyList* flyList, float flyDelay = -1, int targetAddCount = -1);
    bool Credit(const Worth& worth, const FlyInfo& flight, FlyList* flyList, int targetAddCount = -1);
    void CreditFiredProp(Worth worth);
    void ShowDestroyEffect(const Worth& worth, ParticleOptions options = {}, float delay = -1);
    void PlayDestroySound(const Worth& worth);
    void ShowCollectPop(ItemType type, int count, Vec3 position);

    // react_hits.cpp
    /// Sets off a special piece that was hit, whatever it is doing, without scoring it.
    void FireInPlace(Ref<EliminateItem> prop);
    /// Unlocks and removes a special piece that fires, and returns its cell.
    Ref<EliminateGrid> SpendProp(Ref<EliminateItem> prop, int reactionIndex, int coins);
    void WearDownToLastLife(Ref<EliminateItem> item, int reactionIndex);
    /// Hits `item` while that harms `victim`, which is the piece itself or its controller. Returns whether it died.
    bool HitUntilGone(Ref<EliminateItem> item, Ref<EliminateItem> victim, FlyList* flyList);
    void ForceDestroyAndCredit(Ref<EliminateItem> item, int reactionIndex, FlyList* flyList);
    /// Makes room for a new match piece, by force if need be.
    void ClearMatchItem(Ref<EliminateGrid> grid, int reactionIndex);
    void HitSheltered(const Worth& worth, bool isMatchDestroy, int reactionIndex);
    ItemType DrawDyeColour() const;

    // react_dispatch.cpp
    Routine WaitToFire(PieceHandle prop, float delay);
    /// Takes hold of the pieces of a reaction. False when it is not to fire after all.
    bool ArmProp(const EliminateReactInfo& react);
    void FireProp(const EliminateReactInfo& react, bool isExchangeReact, int reactionIndex, Callback onComplete);
    Routine LineBombReaction(EliminateReactInfo react, Callback onComplete);
    void SetExchangeTypesTaken(const EliminateReactInfo& react, bool isTaken);

    // react_flights.cpp
    Ref<Node> TakeFlyingCopy(ItemType type, ItemType subType);
    /// A listener for a flight that keeps the board busy until it arrives.
    FlyProgress BusyUntilArrival(Callback onArrival);
    void Throw(Ref<Node> flyGO, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay, bool shouldPlaySound,
               FlyProgress onProgress);
    void OnCollectFlyComplete(Ref<EliminateItem> collector);
    void OneTargetFlyReaction(const FlyInfo& flight, Vec3 corner, Vec3 end);

    // react_areas.cpp and react_lines.cpp
    Routine DelayPropOneGridEffect(std::shared_ptr<AreaEffect> effect, Influence influence,
                                   Ref<EliminateGrid> effectGrid, List<PieceHandle> pieces);
    /// Spreads an effect whose collection pops are shown together at its end.
    void StrikeArea(const InfluenceMap& effectMap, Cell centre, ItemType propType, int reactionIndex, Vec3 popPosition,
                    Callback onComplete);
    Routine DelayDestroyClapboard(List<DoomedWalls> doomed);
    void LineReaction(ItemType lineType, Cell centre, bool shouldPlaySound, bool existGrass, Callback onComplete);

    // react_missles.cpp
    void MisslesFlyReaction(Ref<EliminateGrid> fromG, EliminateReactType missleType, bool isExchangeReact,
                            bool shouldSpreadGrass, Callback onComplete);
    void OneMissleFlyReaction(Ref<EliminateGrid> fromG, std::shared_ptr<MissleFlight> flight);
    /// Without a target the flight is over, and the answer is false.
    bool LockOnTarget(MissleFlight& flight);
    void JudgeChangeLane(std::shared_ptr<MissleFlight> flight, float speed);
    void OneMissleChangeLaneFlyReaction(std::shared_ptr<MissleFlight> flight, float startSpeed);
    void LandMissle(const MissleFlight& flight);

    // react_ruin_ball.cpp
    Routine ChargeRuinBall(float seconds, int totalCharge, Ref<Node> countPop);
    Routine SweepPage(GridTable grids, Vec3 centerPosition, bool existGrass, int reactionIndex);
    void RuinOneGrid(Ref<EliminateGrid> grid, bool existGrass, int reactionIndex, FlyList& flights);

    // react_pre_props.cpp
    SentProp LaunchSentProp(ItemType type, Ref<EliminateGrid> grid, Vec2 start, Vec2 startScale);
    Routine MovePropToGrid(List<SentProp> props);
    void OneVideoPropToGrid(Ref<EliminateGrid> replaceGrid, ItemType propType, Vec2 startScreenPosition);

    // react_bonus_time.cpp
    Routine DelayChangePropAndReaction(float preDelay, float delay, ItemType propType, EliminateReactType reactType,
                                       Ref<EliminateGrid> replaceGrid);
    void LandInteractionProp(float delay, ItemType propType, EliminateReactType reactType,
                             Ref<EliminateGrid> replaceGrid);
    /// Fires a piece once those that landed `earlier` are gone, or after `delay` at the latest.
    Routine DelayInteractionPropReaction(float delay, EliminateReactInfo reactInfo, List<PieceHandle> earlier);

    // react_refresh.cpp
    Routine Refreshing(List<EliminateRefreshInfo> shuffleList);
    void Rearrange(const List<EliminateRefreshInfo>& shuffleList);

    Ref<EliminateManager> manager;

    bool somethingFlying = false;
    bool lastSomethingFlying = false;
    bool switching = false;
    bool somethingSynthetic = false;  ///< Boosters are being placed.
    bool isRefreshing = false;
    bool isWinPropReact = false;
    bool isReactionForDynamicStrategy = false;  ///< A reaction of the player's move is running.
    bool isReactionForDynamicStrategyLastState = false;

    int reactionCount = 0;
    int flySortingOrder = 2000;
    Array<int, 6> dyeRates{};  ///< The weight of each colour.
    int dyeRateTotalCount = 0;
    List<PieceHandle> interactionPropList;  ///< The bonus phase's special pieces, in the order of landing.

    // The obstacles' state and steps.

    using GridList = List<Ref<EliminateGrid>>;

    /// Throws a new piece onto cells, which are reserved meanwhile. Without `flyGO` it is placed at once.
    void GenerateOneItemFly(ItemType generatorType, ItemType generateType, ItemType listenerType, Vec3 startPosition,
                            const GridList& generateGrids, Ref<Node> flyGO);
    /// Puts a new piece in place of whatever is in its layer; with a `listenerType`, over several cells. A piece that
    /// finds no room is credited at once, and still returned. Null for `None` and for grass.
    Ref<EliminateItem> GenerateOneItem(ItemType generateType, ItemType listenerType, const GridList& generateGrids,
                                       bool playParticle);
    void PlaceSingleItem(Ref<EliminateItem> item, Ref<EliminateGrid> grid, bool playParticle, FlyList& flyList);
    bool PlaceMultiCellItem(Ref<EliminateItem> item, ItemType listenerType, const GridList& grids, FlyList& flyList);
    bool GivesWay(Ref<EliminateItem> occupant);
    void ClearAway(Ref<EliminateItem> occupant, FlyList& flyList);
    /// Counts a piece like `kind` as collected without its ever having been on the board.
    void CreditUnplaced(const EliminateItem& kind, Vec3 position, FlyList& flyList);

    Ref<EliminateGrid> SpreadInto(const GridList& candidates, ItemType type);
    Routine GenerateOneUnderIce(Ref<EliminateGrid> grid, float delay);
    Routine GenerateOneJam(Ref<EliminateGrid> grid, float delay);
    void OneMagicBottleDropFlyReaction(Vec3 startPosition, bool existGrass);
    void GenerateBubbles(Ref<EliminateItem> machine);
    void GenerateOneBubbleItemFly(ItemType colour, Vec3 startPosition, Ref<EliminateGrid> grid);
    void LandBubble(ItemType colour, Ref<EliminateGrid> grid);

    void ApplyGenerateRule(Ref<EliminateItem> destroyedItem, const EliminateGenerateData& rule);
    Routine GeneratorGenerateThreeMatch6(Ref<EliminateGrid> generatorGrid);
    Routine PopsicleGenerate(Ref<EliminateGrid> bucketGrid);
    /// Returns how many of the three found a cell.
    int ThrowThree(Ref<EliminateGrid> from, ItemType generatorType, ItemType generateType,
                   const Array<Vec3, 3>& offsets);
    /// Counts the colour still needed beyond what is on the board and in the air, and says whether that is none.
    bool RecountGenerateMatch6Complete();
    void DropLooseBiscuits(GridList room, Vec3 boxPosition);

    void OneRocketFlyReaction(Ref<EliminateGrid> grid, Vec3 cornerPosition, float delay);
    void OnOneRocketFlyComplete(Ref<EliminateGrid> toG, Vec3 targetPosition, bool shouldSpreadGrass);
    void RunOverTopItem(Ref<EliminateGrid> grid);
    void CollectOneFish(Ref<EliminateFish> fish);

    int generatorGenerateMatch6LeftCount = -1;       ///< Negative until counted.
    int popsicleGenerateLeftCount = -1;              ///< Negative until counted.
    OrderedMap<ItemType, int> generateItemFlyCount;  ///< Thrown pieces still in the air.
};

}  // namespace core

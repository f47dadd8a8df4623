#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/board/animator.h"
#include "core/board/piece_rules.h"
#include "core/board/table.h"
#include "core/presentation/sound_type.h"
#include "engine/animation/curve.h"
#include "engine/assets/sprite.h"

namespace engine {
class SortingGroup;
class TextMesh;
}  // namespace engine

namespace core {

class ControllerMove;
class EliminateChargeLightning;
class EliminateFish;
class EliminateGrassGenerator;
class EliminateMagnet;
class EliminateMilkConveyer;
class EliminatePanda;
class EliminatePhonograph;
class EliminateSlots;
class EliminateSortingOrder;
class EliminateSpine;
class EliminateWhackAMole;
struct EliminateItemData;

/// Counts the changes to the flags of every piece that say whether it is busy, and to which piece holds each slot of a
/// cell. With the scene's shape (which counts pieces switched on or off and destroyed), a board found still stays still
/// while both counts stay the same.
std::uint64_t PieceBusyChanges();
void NotePieceBusyChange();

/// A flag of a piece that its busy checks read; a write that changes it is counted.
class BusyFlag {
public:
    BusyFlag() = default;
    BusyFlag(const BusyFlag&) = default;
    BusyFlag& operator=(bool next) {
        if (std::exchange(value, next) != next) NotePieceBusyChange();
        return *this;
    }
    BusyFlag& operator=(const BusyFlag& other) { return *this = other.value; }
    operator bool() const { return value; }

private:
    bool value = false;
};

/// Where and how the flying copy of a piece sets off, in the world.
struct FlyStart {
    Vec3 position{};
    Vec3 scale{1, 1, 1};
    Vec3 angle{};
    float delay = -1;
};

/// Every piece on the board: colours, special pieces, obstacles and covers. What it does follows from its type and its
/// `PieceRules`. What is drawn hangs under the child "wave/show".
///
/// A piece of several cells is a controller, which has the display, the lives and the goal, and one listener in each
/// cell, which takes the hits and passes them on.
class EliminateItem : public Component, public PieceRules {
public:
    using ItemList = List<Ref<EliminateItem>>;
    using GridList = List<Ref<EliminateGrid>>;

    /// The usual time from a hit to the removal, in seconds.
    static constexpr float kDelayDestroyTime = 0.1f;
    /// The lives of a chicken target that are left when its chicks are gone.
    static constexpr int kHenLives = 5;

    // Set-up and release (piece/setup.cpp)

    /// Takes a piece from the level's pool and counts it on the page. Logs and returns null for a type without one.
    static Ref<EliminateItem> Take(Ref<EliminateManager> manager, ItemType type);
    /// Undoes what the last life on the board rewrote. Only the first call after a release does anything.
    void RestoreTemplateValues();
    /// Makes the piece as good as new and puts it exactly on a cell, though not into the cell's slot.
    void InitialItem(Ref<EliminateGrid> parent);
    /// The piece goes back to the pool. It can still be read until it is handed out again.
    void OnRelease();
    /// Counts the times that it came from the pool, by which code that waits can tell it from a later piece.
    int UseCount() const { return useCount; }

    // Type and lives (piece/lives.cpp)

    /// The type that the rules see: a dyed piece is its colour.
    ItemType GetItemType() const { return dyeType != ItemType::None ? dyeType : itemType; }
    ItemType GetOriginItemType() const { return itemType; }
    ItemType DyeType() const { return dyeType; }
    EliminateLayer GetItemLayer() const { return layer; }

    int LifeIndex() const { return lifeIndex; }
    /// Also shows that life's sprite and number.
    void SetLifeIndex(int value);
    /// What is left of the piece, for types that shrink as well as those that lose lives.
    int BroadLifeCount() const;
    /// Gives the piece `count` lives, all like its last.
    void ResetTotalLifeCount(int count);
    /// The lives of a listener that can be hit.
    int GetListenerLifeCount() const;

    bool EnableDestroy(ItemType destroyItemType) const;
    bool MatchInfluence(ItemType type) const;
    bool PropInfluence(ItemType type) const;
    bool ItemDestroyInfluence(ItemType type) const { return itemDestroyInfluence.Contains(type); }
    bool FreezeGrassSpread() const { return Entry(freezeGrassSpread, TableIndex()); }
    bool StopLineInfluence() const { return Entry(stopLineInfluence, TableIndex()); }
    int StepAdd() const { return Entry(stepAdd, TableIndex()); }
    ItemType TargetType() const { return Entry(targetType, TableIndex()); }
    ItemType TargetTypeOnDestroy() const { return Entry(targetType, 0); }
    EliminateFlyType FlyType() const { return Entry(flyType, TableIndex()); }
    EliminateFlyType FlyTypeOnDestroy() const { return Entry(flyType, 0); }
    int LifeHitWeight() const { return Entry(lifeHitWeights, lifeIndex); }
    bool EnableParticleFollow() const { return enableParticleFollow; }
    engine::Sprite GetLifeSprite(int index) const { return Entry(lifeSprites, index); }
    engine::Sprite GetMaxSprite() const { return GetLifeSprite(lifeSprites.Count() - 1); }

    // State

    /// False in the pool, and while hidden behind a bubble.
    bool IsActive() const { return OwnNode().ActiveSelf(); }
    bool IsAlive() const { return !dying && IsActive(); }
    Vec3 Position() const { return OwnNode().Position(); }
    Ref<EliminateGrid> GetContainGrid() const { return parentGrid; }
    void JustSetParentGrid(Ref<EliminateGrid> grid);

    bool CanInterrupt() const { return IsAlive() && !switching && !animating && !itemLock; }
    bool IsItemBusy() const { return !CanInterrupt() || exchangeShine || falling || conveying; }
    bool CanFall() const {
        return IsAlive() && !switching && !bornFallLock && !itemLock && !exchangeShine && !falling && !conveying;
    }
    /// Whether its mechanism is at work. Asking clears the flag of a magnet or a milk conveyer.
    bool IsItemMoving();

    bool IsDying() const { return dying; }
    void Dying() { dying = true; }
    bool IsFalling() const { return falling; }
    bool IsSwitching() const { return switching; }
    void SetSwitching(bool isSwitch) { switching = isSwitch; }
    bool IsConveying() const { return conveying; }
    void StartConvey() { conveying = true; }
    void FinishConvey() { conveying = false; }
    bool IsItemLocked() const { return itemLock; }
    void LockItem() { itemLock = true; }
    void UnLockItem();
    void SetAnimating(bool value) { animating = value; }
    bool IsPoped() const { return isPoped; }
    void SetPop(bool value) { isPoped = value; }
    int DynamicStrategyID() const { return dynamicStrategyID; }
    void SetDynamicStrategyID(int id) { dynamicStrategyID = id; }

    // Hits (piece/hits.cpp). Each says whether it was taken. With `isTarget` the caller credits a goal and flies the
    // piece, so it plays no animation of its own; `destroyDirectly` removes it within the call if it dies.

    bool CanDestroy(ItemType destroyItemType) const;
    bool CanPropDestroyWithNoLock(ItemType destroyItemType) const;
    /// Whether that reaction has hit the piece during this move.
    bool ContainReactionIndex(int reactionIndex) const { return move.reactions.Contains(reactionIndex); }

    bool NormalDestroy(bool isTarget, int reactionIndex, bool destroyDirectly, ItemType destroyer, float delayTime);
    /// Once for each reaction index, except -1.
    bool PropDestroy(bool isTarget, int reactionIndex, ItemType propType);
    bool ExchangeDestroy(bool isTarget, int reactionIndex);
    bool RuinDestroy(bool isTarget, int reactionIndex) { return ExchangeDestroy(isTarget, reactionIndex); }
    bool SyntheticAfterExchangeDestroy(bool isTarget, int reactionIndex) {
        return ExchangeDestroy(isTarget, reactionIndex);
    }
    /// The piece merges into the special piece that is born in `syntheticGrid`.
    bool SyntheticDestroy(bool isTarget, Ref<EliminateGrid> syntheticGrid, int reactionIndex);
    /// Strips every life. A negative delay removes the piece within the call.
    bool ForceDestroy(int reactionIndex, float delay);
    void ExitDestroy();
    void FromControllerDestroy();

    /// Takes one life, without asking.
    void StartItemDestroy(bool isTarget, bool destroyDirectly, float delayTime);
    /// Removes a dying piece from the board; with `shouldDelay` its skeleton may finish before the release.
    void DestroyItem(bool shouldDelay);

    /// Marks the piece as picked by a colour ball, if it can be.
    bool ExchangeShine();
    void PlayExchangeShineHitAnimation() { animator.ShineShake(); }
    void ExchangeShineOver() { exchangeShine = false; }

    // Controllers and listeners (piece/controller.cpp)

    /// Also moves the controller over its listeners, and counts its lives from theirs if its rules say so.
    void SetItemListeners(ItemList listeners, ItemType controlType);
    void JustSetItemListeners(ItemList listeners);
    /// A listener that has left is a null entry.
    const ItemList& GetListeners() const;
    const GridList& GetListenerGrids();
    Ref<EliminateItem> GetItemController() const { return itemController; }
    void SetItemController(Ref<EliminateItem> controller) { itemController = controller; }
    const std::shared_ptr<ControllerMove>& GetControllerMove() const { return controllerMoveInfor; }
    void SetControllerMove(std::shared_ptr<ControllerMove> info) { controllerMoveInfor = std::move(info); }
    /// A listener is about to lose a life.
    void FromListenerDestroy(ItemType destroyer, Ref<EliminateItem> listener, int reactionIndex);

    // Set-ups by type, after `InitialItem` (piece/kinds.cpp, bulb.cpp, fragstone.cpp, candy_stripe.cpp)

    void SetBulbTypes(std::int64_t state, const GridTable& grids);
    void SetIcereamTypes(std::int64_t typeState);
    /// The rectangle runs down and to the right from its first cell.
    void SetFragstone(int heightStart, int heightLength, int widthStart, int widthLength, const GridTable& grids);
    void SetCandyStripe(const EliminateItemData& candyStripeData, const GridTable& grids, ItemType listenerType);
    /// From the head outwards.
    const ItemList& GetCandyStripeListeners() const { return stripe.listeners; }
    void SetBearGenerator(const EliminateItemData& itemData);
    void SetSlots(const List<int>& propTypes);
    void SetMagnet();
    Ref<EliminateMilkConveyer> SetMilkConveyer(bool isEndToEnd);
    Ref<EliminateChargeLightning> SetChargeLightning(int batteryCount, int weight);
    void SetGrassGenerator(const EliminateItemData& itemData, const GridTable& grids);
    void SetPhonographGrids(const EliminateItemData& itemData);
    void SetFish(Ref<EliminateFish> carried);
    bool ExistFish() const { return static_cast<bool>(fish); }
    void InitialTileShow(bool isTop);
    void SetTileShow(bool isTop);

    // Collectors and collect rockets (piece/collector.cpp)

    void SetCollector(const EliminateItemData& itemData, const GridTable& grids);
    /// `None` once all that it needs is on its way.
    ItemType CollectType() const { return dying || collectCount < 0 ? ItemType::None : collectType; }
    void SetCollectType(ItemType type) { collectType = type; }
    int GetCollectCount() const { return collectCount; }
    void PreMinusCollectCount() { --collectCount; }
    /// A collected piece arrives. Says whether it was the last.
    bool CollectDestroy(bool isTarget);

    // Motion and feedback (piece/motion.cpp, train.cpp)

    void Born(bool isPropBorn, bool shouldLock, bool isBonusTime);
    void StartFall(bool isSpawnFall);
    void FallTo(Ref<EliminateGrid> toG);
    /// Lands the controller too.
    void FinishFall();
    void SomeItemFallToSameGrid();
    void OnBelongedGridRemoveItem();
    void Wave(Vec3 influenceForce, float delay);
    Ref<Node> GetWaveTransform() const { return waveTransform; }
    void ResetWaveTransform();
    void SetSortingOrder(int gridH, int gridW);
    /// Draws the piece over the one that it slides onto.
    void Upper();
    void ResetSwitchShowSortingOrder();
    /// `delay` stands unless the type has one of its own; `subType` is the colour of an ice-cream scoop.
    FlyStart GetTargetFlyInfo(float delay = -1, ItemType subType = ItemType::None) const;
    void SwitchFailed(Vec3 startPosition, Vec3 endPosition);
    void Clicked();
    void LightningStart();
    void LightningEnd();
    void ShowPromptGlow();
    void HidePromptGlow();
    Ref<engine::SpriteRenderer> GetPromptGlowRenderer() const { return promptGlowRenderer; }
    /// Asks for one step along `pathGrids`. False for a piece without a path.
    bool MoveOnPath();
    /// Turns the train's head. The arguments are the current cell minus the next.
    EliminateDirection ChangeTrainDirection(int fromMinusToH, int fromMinusToW);

    // The ends of clips, relayed by `EliminateMessager`

    void OnDestroyAnimaDone() { DestroyItem(true); }
    void OnFallFinishAnimaDone() { animator.OnFallFinishAnimaDone(falling); }
    void OnBornLockDone();
    void OnBornAnimaDone() { AnimationDone(); }
    void OnSpineAnimateDone(int /*trackIndex*/) { AnimationDone(); }
    void AnimationDone() { animating = false; }
    void DisableAnimator();
    void OnLifeChangeDestroyAnimationDone() { DisableLifeAnimator(); }
    void OnLifeChangeIdleAnimationDone() { DisableLifeAnimator(); }
    void OnGingerBreadShow() { SetExposedTo(ItemType::All); }
    void OnGingerBreadHide() { SetExposedTo(ItemType::None); }
    void OnBubbleChangeShowAnimateDone();

    // Between moves (piece/events.cpp). The first four come in this order, and listeners pass them on.

    void OnOneInteractionDoneBeforeReaction();
    void OnOneInteractionDoneAfterReaction();
    void OnOneInteractionReactionDone();
    void OnOneInteractionDone();
    void OnTargetCollectDone(ItemType collectItemType);
    /// Closes a generator of this type.
    void OnItemGenerateEnough(ItemType generateType);
    /// Opens a scallop to `changeType`, or closes it with `None`.
    Routine DelayChangeDiamondRingState(ItemType changeType, bool shouldDelay);
    /// After each move the piece changes places with `bubbleChangeItem`; `isSetRound` spares it the move in hand.
    void SetBubbleItem(Ref<Node> bubbleGO, Ref<EliminateItem> bubbleChangeItem, bool isSetRound);
    bool ExistBubbleItem() const { return static_cast<bool>(bubble.item); }
    /// The piece that a bubble swaps with this one, hidden while this one shows.
    Ref<EliminateItem> BubbleItem() const { return bubble.item; }

    void Fields(auto& field) {
        PieceRules::Fields(field);
        field("spriteRenderer", spriteRenderer);
        field("lifeSprites", lifeSprites);
        field("lifeShowGOs", lifeShowGOs);
        field("lifeText", lifeText);
        field("dyeSprites", dyeSprites);
        field("dyeFills", dyeFills);
        field("icereamTypes", icereamTypes);
        field("enableDelayRelease", enableDelayRelease);
        field("enableParticleFollow", enableParticleFollow);
        field("sortingGroup", sortingGroup);
        field("sortingOrders", sortingOrders);
        field("isSortingOrderHAscending", isSortingOrderHAscending);
        field("isSortingOrderWAscending", isSortingOrderWAscending);
        field("trainHead", train.head);
        field("trainMoveCurve", train.moveCurve);
        field("trainIdleAnimateName", train.idleState);
        field("trainDestroyAnimateName", train.destroyState);
        field("trainMoveHorizonAnimateName", train.moveHorizonState);
        field("trainMoveVerticalAnimateName", train.moveVerticalState);
    }

    int lifeIndex = 0;              ///< The lives left, less one. Write it with `SetLifeIndex`.
    Ref<EliminateGrid> parentGrid;  ///< Still names the last cell after a release.
    Ref<EliminateManager> manager;
    Ref<Node> waveTransform;  ///< The child that sways.
    Ref<Node> showGO;
    bool enableParticleFollow = false;

    BusyFlag dying;
    BusyFlag falling;
    BusyFlag switching;
    BusyFlag conveying;
    BusyFlag animating;          ///< In an animation that must not be interrupted.
    BusyFlag itemLock;           ///< Held by a running reaction.
    BusyFlag exchangeShine;      ///< Picked by a colour ball.
    bool isPoped = true;         ///< Its collection pop has been shown, or is not due.
    int dynamicStrategyID = -1;  ///< Its number in the planner's plan.

    Ref<EliminateItem> itemController;
    ItemList itemListeners;
    GridList listenerGrids;
    std::shared_ptr<ControllerMove> controllerMoveInfor;

    GridList pathGrids;    ///< A train's track, from its end backwards.
    int collectCount = 0;  ///< What a collector needs beyond the pieces on their way, less one.
    List<ItemType> icereamTypes{ItemType::Match1, ItemType::Match3, ItemType::Match4,
                                ItemType::Match1, ItemType::Match3, ItemType::Match4};
    Array<ItemType, 3> bearGeneratorTypes{};

    Ref<EliminateChargeLightning> chargeLightning;
    Ref<EliminateFish> fish;
    Ref<EliminateGrassGenerator> grassGenerator;
    Ref<EliminateMagnet> magnet;
    Ref<EliminateMilkConveyer> milkConveyer;
    Ref<EliminatePhonograph> phonograph;
    Ref<EliminateSlots> slots;
    Ref<EliminateWhackAMole> whackAMole;

private:
    /// The template's values, put aside before the first of them is rewritten.
    struct Original {
        PieceRules rules;
        List<engine::Sprite> lifeSprites;
        List<ItemType> icereamTypes;
    };

    /// What has happened to the piece during the move in hand.
    struct MoveState {
        List<int> reactions;  ///< The reaction indexes that hit it.
        bool isNew = true;    ///< The after-reaction step has yet to run.
        bool wasHit = false;
        bool lostLife = false;  ///< As `wasHit`, but forgotten already when the board settles.
        bool moleRose = false;
    };

    struct Train {
        Ref<Node> head;
        engine::Curve moveCurve;
        std::string idleState = "idle";
        std::string destroyState = "destroy";
        std::string moveHorizonState = "move_horizon";
        std::string moveVerticalState = "move_vertical";

        Ref<engine::Animator> animator;
        int pathIndex = 0;  ///< The cells of the track that lie ahead.
        int stepsOwed = 0;
        bool walking = false;
    };

    struct Bulb {
        List<Ref<Node>> lamps;
        List<ItemType> colours;
        Array<List<Ref<engine::SpriteRenderer>>, 6> glows{};  ///< For each of the six colours, one in every lamp.
        int lit = 0;                                          ///< An index into `colours`, as is `next`.
        int next = 0;
        RoutineHandle fading;
    };

    struct CandyStripe {
        ItemList listeners;
        Ref<engine::Animator> animator;
        List<Ref<engine::Skeleton>> rabbit;
        int length = 1;  ///< The cells left besides the head.
        int bitesOwed = 0;
        RoutineHandle eating;
    };

    struct Collector {
        ItemList placeHolders;
        Ref<Node> rocket;
        List<Ref<engine::ParticleSystem>> rocketSparks;
    };

    struct Bubble {
        Ref<EliminateItem> item;  ///< The hidden piece that this one turns into.
        Ref<Node> node;
        bool setThisMove = false;
    };

    struct Scallop {
        Ref<engine::Animator> ring;
        RoutineHandle changing;
    };

    template <class T>
    static T Entry(const List<T>& table, int index) {
        return index >= 0 && index < table.Count() ? table[index] : T{};
    }
    int TableIndex() const { return oneType ? 0 : lifeIndex; }

    void OnDestroy() override;
    void Validate(const engine::Value& definition) override;

    // piece/lives.cpp
    void KeepTemplateValues();
    void SetExposedTo(ItemType destroyer);
    void ChangeLifeShowGO(int life, bool isLoopDestroy);
    bool ChangeSpineAnimator(int life, bool shouldActive, bool isDying);
    void ChangeSpineSkin(int index, bool shouldActive);
    void ShowLifeSprite(Ref<engine::SpriteRenderer> renderer) const;
    void SetLifeDestroySprite();
    void LifeChangeShowAnimation(std::string_view stateName);
    void DisableLifeAnimator();
    bool IsLoopingGenerator() const;
    Ref<Node> GeneratorThrowShow() const;
    Ref<Node> ShowChild(std::string_view path) const;
    void SetShowChildActive(std::string_view path, bool active);
    /// A component that the template must have on a child of the show object.
    template <class T>
    Ref<T> ShowPart(std::string_view path) const {
        return showGO->Find(path)->template GetComponent<T>();
    }
    void ShowEffect(std::string_view name, int variant = 0) { ShowEffectAt(name, Position(), variant); }
    void ShowEffectAt(std::string_view name, Vec3 position, int variant = 0);
    void PlaySound(EliminateSoundType sound, int index = 0);

    // piece/setup.cpp
    void ClearState();
    bool KeepsLifeWhenPlacedAgain() const;
    void InitialAnimator();
    void InitialSpine(std::string_view path);
    void InitialPromptGlowRenderer();
    void InitialByType();
    void InitialCompanions();
    void RelayEventsFrom(Ref<Node> node);
    void ListenForGoal();
    void StopListeningForGoal();

    // piece/hits.cpp
    void TellController(ItemType destroyer, int reactionIndex);
    void LoseLife(bool isTarget);
    void ReactToHit();
    void ReactToDeath();
    void ShowHit(bool isTarget, float delayTime);
    void RemoveAfter(float delay, bool shouldDelay);
    Routine DelayDestroyItem(float delay, bool shouldDelay);
    Routine DelayReleaseItem(float delay);
    void Release(int pendingGenerations);
    void DyeItem(ItemType colour);
    void OnTileDestroy();

    // piece/controller.cpp and piece/controller_hits.cpp
    void DestroyListeners();
    void RemoveFromController();
    Ref<EliminateItem> PlaceListener(ItemType type, Ref<EliminateGrid> grid);
    bool PassHitToMechanism(ItemType destroyer, Ref<EliminateItem> listener, int reactionIndex);
    bool RefusesHit(ItemType destroyer) const;
    void ShowHitBeforeLifeLost();
    void ShowHitAfterLifeLost(Ref<EliminateItem> listener);
    void AfterLinkerHit();
    void AfterIceGeneratorHit();
    void AfterBearGeneratorHit();
    void AfterWaferHit(Ref<EliminateItem> listener);
    void AfterCokeHit();
    void AfterFishBiscuitBoxHit();
    void AfterHalfFishBiscuitBoxHit();
    void AfterMoleHit();
    void AfterPenguinHit();
    void AfterChickenTargetHit();

    // By type
    void SeparateScoops();
    ItemType TakeScoop(ItemType destroyer);
    void AfterBulbHit();
    void AdvanceBulbColour();
    Routine FadeBulb();
    void AfterCandyStripeHit();
    void UpdateCandyStripeListenerGrids();
    void RemoveCandyStripeCell(int index);
    Routine EatCandyStripe();
    void FinishCandyStripe();
    void SetNormalCollector(const EliminateItemData& itemData, const GridTable& grids);
    void SetCollectRocket(const EliminateItemData& itemData, const GridTable& grids);
    void SetCollectGoal(ItemType type, int count);
    Ref<EliminateItem> ClaimCell(ItemType listenerType, Ref<EliminateGrid> grid);
    void DestroyCollector(bool isTarget);
    void FinishCollector(bool isTarget);
    void DestroyCollectRocket(bool isTarget);
    Routine WalkPath();
    Routine StepTo(Ref<EliminateGrid> next);
    Routine ArriveAtPathEnd();
    void PlayTrainMoveAnimation(EliminateDirection direction);

    // piece/motion.cpp
    Routine SlideIntoBirth(Vec3 target, bool shouldMove);
    Routine Sway(Array<Vec3, 7> points, float delay);
    void RustleLeaves();
    Ref<engine::Animator> LightningAnimator() const;

    // piece/events.cpp
    void ToggleScallop();
    void RaiseMole();
    void BubbleChangeItem();
    void GenerateBubbleItem();
    void ReleaseBubble();

    // The display, from the template
    Ref<engine::SpriteRenderer> spriteRenderer;  ///< By default the one on the show object.
    List<engine::Sprite> lifeSprites;            ///< By life index; a null entry leaves the sprite as it is.
    List<Ref<Node>> lifeShowGOs;                 ///< By life index; only the current one is active.
    Ref<engine::TextMesh> lifeText;
    List<engine::Sprite> dyeSprites;  ///< By colour, as are the fills.
    List<Ref<Node>> dyeFills;
    bool enableDelayRelease = true;  ///< The destroy clip waits for the hit's delay, and the release for the skeleton.
    Ref<engine::SortingGroup> sortingGroup;
    List<Ref<EliminateSortingOrder>> sortingOrders;
    bool isSortingOrderHAscending = false;
    bool isSortingOrderWAscending = true;

    // The display, as found at set-up
    EliminateAnimator animator;
    Ref<EliminateSpine> spineAnimator;
    Ref<engine::Animator> lifeAnimator;  ///< On the child "lifeChangeShow", as is the renderer.
    Ref<engine::SpriteRenderer> lifeAnimatorShow;
    Ref<engine::SpriteRenderer> promptGlowRenderer;
    Ref<engine::Animator> tileAnimator;
    Ref<EliminatePanda> panda;
    List<Ref<Node>> icecreamShowGOs;
    std::optional<int> originShowSortingOrder;
    std::optional<int> switchOriginShowSortingOrder;
    RoutineHandle swaying;

    std::unique_ptr<Original> original;
    int useCount = 0;
    bool removed = false;   ///< It has left the board, though its last animation may still be playing.
    bool released = false;  ///< It lies in the pool.
    bool initialized = false;  ///< It has been set up since it came from the pool.
    bool bornFallLock = false;
    bool isWaterBalloonSyntheticDestroy = false;
    ItemType dyeType = ItemType::None;
    ItemType collectType = ItemType::None;
    engine::Subscription goalSubscription = engine::Subscription::None;

    MoveState move;
    Train train;
    Bulb bulb;
    CandyStripe stripe;
    Collector collector;
    Bubble bubble;
    Scallop scallop;
};

}  // namespace core

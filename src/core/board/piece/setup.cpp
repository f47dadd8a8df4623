/*
 * Checks a piece's definition, takes pieces from the pool and makes them ready for a cell. Take
 * puts back the template values, the caller may then adjust the piece, and InitialItem finds its
 * nodes, clears its state and shows its lives. OnRelease ends its routines and its goal
 * subscription and sets released, which allows the next restore. The same object thus serves many
 * times, so a field changed during play must be reset in RestoreTemplateValues or ClearState, or
 * it leaks into the next use.
 */
#include <atomic>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/spine.h"
#include "core/controller/manager.h"
#include "core/mechanisms/companions/panda.h"
#include "core/mechanisms/fish/fish_bowl.h"
#include "core/mechanisms/mole/whack_a_mole.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "core/presentation/messager.h"
#include "core/presentation/sorting_order.h"
#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"

namespace core {

ENGINE_COMPONENT(EliminateItem);

namespace {

// Only the count itself is atomic. Relaxed order publishes no other data, so a reader learns that
// something changed but cannot rely on seeing the change.
std::atomic<std::uint64_t> busyChanges{0};

template <class T>
Ref<T> ComponentOf(Ref<Node> node) {
    return node ? node->GetComponent<T>() : nullptr;
}

}  // namespace

std::uint64_t PieceBusyChanges() {
    return busyChanges.load(std::memory_order_relaxed);
}

void NotePieceBusyChange() {
    busyChanges.fetch_add(1, std::memory_order_relaxed);
}

// Rejects tables too short for the lives that will index them. An empty table passes and a longer
// one does too: with three lives, two entries fail and four are fine.
void EliminateItem::Validate(const engine::Value& definition) {
    if (totalLifeCount < 1) definition.Fail("a piece needs at least one life");
    const auto check = [&](std::string_view name, const auto& table, int needed) {
        if (!table.empty() && table.Count() < needed)
            definition.Fail(fmt::format("{} has {} entries for {} lives", name, table.Count(), needed));
    };
    const int entries = oneType ? 1 : totalLifeCount;
    check("destroyRestrictType", destroyRestrictType, entries);
    check("matchInfluence", matchInfluence, entries);
    check("propInfluence", propInfluence, entries);
    check("stopLineInfluence", stopLineInfluence, entries);
    check("freezeGrassSpread", freezeGrassSpread, entries);
    check("targetType", targetType, entries);
    check("flyType", flyType, entries);
    check("stepAdd", stepAdd, entries);
    // Needs an entry per life even for a oneType piece, because EnableDestroy reads it by
    // lifeIndex.
    check("enableDye", enableDye, totalLifeCount);
}

// Returns null, after logging, if the manager has no instance to give or it lacks this component,
// so callers must test the result.
Ref<EliminateItem> EliminateItem::Take(Ref<EliminateManager> manager, ItemType type) {
    const std::string_view asset = EliminateConstant::GetItemAssetName(type, manager->IsBabyItemType(type));
    const Ref<EliminateItem> item = ComponentOf<EliminateItem>(manager->GetItemInstance(asset, type));
    if (item) {
        item->RestoreTemplateValues();
    } else {
        Log::Error("type=<color=orange>{}</color> assetName={}", NameOf(type), asset);
    }
    return item;
}

void EliminateItem::KeepTemplateValues() {
    // Only the first call of a use copies. A later one would save values that have already been
    // changed. Call it before every write to the rules, lifeSprites or icereamTypes.
    if (!original) original.reset(new Original{*this, lifeSprites, icereamTypes});
}

void EliminateItem::RestoreTemplateValues() {
    // Runs once per release. InitialItem calls this again after Take, and the cleared flag makes
    // that second call do nothing, so changes made in between, such as ResetTotalLifeCount,
    // survive.
    if (!std::exchange(released, false)) return;
    ++useCount;
    if (original) {
        static_cast<PieceRules&>(*this) = std::move(original->rules);
        lifeSprites = std::move(original->lifeSprites);
        icereamTypes = std::move(original->icereamTypes);
        // Dropped so that the next KeepTemplateValues takes a fresh copy.
        original.reset();
    }
    if (IsLoopingGenerator()) SetShowChildActive("close", false);

    lifeIndex = totalLifeCount - 1;
    dynamicStrategyID = -1;
    itemListeners.clear();
    listenerGrids.clear();
    controllerMoveInfor.reset();
    pathGrids.clear();
    collectType = ItemType::None;
    collectCount = 0;
    fish = nullptr;
}

void EliminateItem::OnRelease() {
    released = true;
    // Makes ClearState treat the next placement as a new piece with all its lives.
    initialized = false;
    RemoveFromController();
    if (spineAnimator) spineAnimator->OnRelease();
    StopListeningForGoal();
    // A routine stopped here cannot tidy up after itself: a train cut off in a step leaves walking
    // set until ClearState.
    StopAllRoutines();
}

void EliminateItem::OnDestroy() {
    animator.ReleaseAnimator();
    // The listener holds a bare pointer to this piece, so it must not outlive it.
    StopListeningForGoal();
}

// The order matters. State is cleared before the new grid is linked, the wave node is found before
// InitialAnimator looks for "show" under it, and the type's own parts are ready before the lives
// are shown. It may run again on a piece already on the board.
void EliminateItem::InitialItem(Ref<EliminateGrid> parent) {
    RestoreTemplateValues();
    ClearState();
    if (!sortingGroup) sortingGroup = OwnNode().GetComponent<engine::SortingGroup>();
    // waveTransform is still null only before the first setup, so the search through the children
    // is not repeated at each placement.
    if (!waveTransform && sortingOrders.empty())
        sortingOrders = OwnNode().GetComponentsInChildren<EliminateSortingOrder>(true);

    JustSetParentGrid(parent);
    if (parent) {
        manager = parent->manager;
        OwnNode().SetParent(parent->GetLayerRoot(layer), false);
        OwnNode().ResetLocalTransform();
    }
    waveTransform = OwnNode().Find("wave");
    ResetWaveTransform();

    InitialAnimator();
    InitialSpine("skeleton");
    InitialPromptGlowRenderer();
    RelayEventsFrom(showGO);
    if (!spriteRenderer) spriteRenderer = ComponentOf<engine::SpriteRenderer>(showGO);
    // Recorded once, so an order changed later in play is not mistaken for the original.
    if (spriteRenderer && !originShowSortingOrder) originShowSortingOrder = spriteRenderer->sortingOrder;
    InitialByType();

    // The index stays the same; the call is made to refresh the sprite and the text.
    SetLifeIndex(lifeIndex);
    ChangeSpineAnimator(lifeIndex, false, false);
    ChangeLifeShowGO(lifeIndex, false);
    SetLifeDestroySprite();
    InitialCompanions();
    for (const Ref<Node>& look : lifeShowGOs) RelayEventsFrom(look);
    // Set last, as ClearState reads it at the next placement to tell a moved piece from a new one.
    initialized = true;
}

void EliminateItem::ClearState() {
    dying = falling = switching = conveying = animating = itemLock = exchangeShine = false;
    isPoped = removed = bornFallLock = isWaterBalloonSyntheticDestroy = false;
    // These keep what is left of them when they are put down again; the pool has given a new one all its lives.
    if (!initialized || !KeepsLifeWhenPlacedAgain()) lifeIndex = totalLifeCount - 1;
    dyeType = ItemType::None;
    move = {};
    bubble = {};
    // The number of path cells still ahead. Five cells give 5, and the first step then goes to
    // pathGrids[4].
    train.pathIndex = pathGrids.Count();
    train.stepsOwed = 0;
    train.walking = false;
}

bool EliminateItem::KeepsLifeWhenPlacedAgain() const {
    return itemType == ItemType::Popcorn || itemType == ItemType::IronBoxCandy || itemType == ItemType::WhackAMole;
}

void EliminateItem::InitialAnimator() {
    showGO = waveTransform ? waveTransform->Find("show") : nullptr;
    animator.InitialAnimator(ComponentOf<engine::Animator>(showGO));
    animator.SetLife(lifeIndex);
    animator.PlayDefaultIdle();

    const Ref<Node> lifeChangeShow = ShowChild("lifeChangeShow");
    if (!lifeChangeShow) return;
    lifeAnimator = lifeChangeShow->GetComponent<engine::Animator>();
    lifeAnimatorShow = lifeChangeShow->GetComponent<engine::SpriteRenderer>();
    EliminateAnimator::Play(lifeAnimator, "idle");
    RelayEventsFrom(lifeChangeShow);
    if (const auto bowl = lifeChangeShow->GetComponent<EliminateFishBowl>(); bowl && parentGrid)
        bowl->Initialize(parentGrid->hIndex, parentGrid->wIndex);
    // InitialItem looks for "skeleton" afterwards, so if both nodes exist that one replaces this.
    InitialSpine("lifeChangeShow/skeleton");
}

void EliminateItem::InitialSpine(std::string_view path) {
    const Ref<Node> node = ShowChild(path);
    // A missing node leaves spineAnimator as it is, which lets two paths be tried in turn.
    if (!node) return;
    spineAnimator = node->GetComponent<EliminateSpine>();
    if (!spineAnimator) return;
    spineAnimator->InitialSpine(manager);
    spineAnimator->InitializeFall();
}

void EliminateItem::InitialPromptGlowRenderer() {
    promptGlowRenderer = ComponentOf<engine::SpriteRenderer>(ShowChild("glow"));
    HidePromptGlow();
}

void EliminateItem::InitialByType() {
    switch (itemType) {
        case ItemType::Exchange:
            // Both looks must exist, otherwise neither is touched.
            if (!ShowChild("exchange") || !ShowChild("exchange_super")) break;
            SetShowChildActive("exchange", !manager->isSuperExchangeMode);
            SetShowChildActive("exchange_super", manager->isSuperExchangeMode);
            break;
        case ItemType::Scallop:
        case ItemType::ScallopFold:
            scallop.ring = ComponentOf<engine::Animator>(ShowChild("diamond_ring"));
            EliminateAnimator::Play(scallop.ring, itemType == ItemType::Scallop ? "unfold" : "fold", 0, 1);
            break;
        case ItemType::Train: train.animator = ComponentOf<engine::Animator>(train.head); break;
        case ItemType::Icecream: SeparateScoops(); break;
        case ItemType::PiggyBank:
            ListenForGoal();
            SetShowChildActive("closed", false);
            SetShowChildActive("lifeChangeShow", true);
            break;
        case ItemType::Popcorn:
        case ItemType::IronBoxCandy: ListenForGoal(); break;
        case ItemType::WhackAMole:
            whackAMole = showGO->GetComponent<EliminateWhackAMole>();
            whackAMole->ChangeLife(lifeIndex, nullptr);
            break;
        default: break;
    }
}

void EliminateItem::InitialCompanions() {
    phonograph = ComponentOf<EliminatePhonograph>(ShowChild("phonograph"));
    if (phonograph) phonograph->Initialize(manager, parentGrid);
    panda = ComponentOf<EliminatePanda>(showGO);
    if (panda) panda->Initialize(this);
}

// Names this piece as the receiver of the node's messager. Nodes without one are passed over, so
// it can be called for every look.
void EliminateItem::RelayEventsFrom(Ref<Node> node) {
    if (const auto messager = ComponentOf<EliminateMessager>(node)) messager->SetItem(this);
}

void EliminateItem::ListenForGoal() {
    // InitialItem can run twice without a release, and without this the piece would hear each goal
    // twice.
    StopListeningForGoal();
    goalSubscription =
        manager->AddTargetCollectDoneListener(Bind([this](ItemType goal) { OnTargetCollectDone(goal); }));
}

void EliminateItem::StopListeningForGoal() {
    // The handle is emptied as it is read, so a second call, as when OnDestroy follows OnRelease,
    // removes nothing.
    const engine::Subscription subscription = std::exchange(goalSubscription, engine::Subscription::None);
    if (manager && subscription != engine::Subscription::None) manager->RemoveTargetCollectDoneListener(subscription);
}

}  // namespace core

// Setting the controller up, and building and tearing down a level.

#include <algorithm>

#include "core/board/page.h"
#include "core/board/pool.h"
#include "core/board/resource.h"
#include "core/controller/board_view.h"
#include "core/controller/interaction.h"
#include "core/controller/level_table.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/planning/prop_planner.h"
#include "core/controller/tutoral.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/mini_game.h"
#include "core/presentation/pop.h"
#include "core/presentation/sound.h"
#include "core/presentation/uv_move.h"
#include "core/rules/react.h"
#include "core/rules/rule.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace core {

// Builds a level in Show and takes it down again in two stages. LoadLevelData fetches the data,
// then Show resets the state, creates the parts, the screen and the pages, and starts the
// counters, in that order, because each step uses what the ones before it made. CloseAdvance ends
// play and destroys the board while the screen may stay up; Close does the same if it is still to
// be done, and then removes the screen. The pool, planner, tables and resources outlast the
// levels.
ENGINE_COMPONENT(EliminateManager);

namespace {

/// How long a new level holds still, while its screen slides in.
constexpr float kStartDelay = 1.3f;

// Returns the node so that calls can be chained. The node must not be null.
Ref<Node> Attach(Ref<Node> node, Ref<Node> parent) {
    node->SetParent(parent, false);
    node->ResetLocalTransform();
    return node;
}

// Destruction waits for the end of the frame, but the next level may be built before that. So each of these also
// silences what it destroys, and forgets it at once.

void Discard(Ref<Node>& node) {
    if (node) {
        node->SetActive(false);
        node->Destroy();
    }
    node = nullptr;
}

// For a component with a node of its own, which goes with it.
template <class T>
void DiscardWithNode(Ref<T>& component) {
    if (Ref<Node> node = component ? component->GetNode() : nullptr) Discard(node);
    component = nullptr;
}

// For components added to the manager's own node. That node must live on, so just the component is
// removed, after its routines are stopped.
template <class T>
void DiscardComponent(Ref<T>& component) {
    if (component) {
        component->StopAllRoutines();
        component->SetEnabled(false);
        component->DestroyComponent();
    }
    component = nullptr;
}

}  // namespace

EliminateManager::EliminateManager()
    : pool(std::make_unique<EliminatePool>()),
      view(std::make_unique<BoardView>(this)),
      planner(std::make_unique<DynamicStrategyGeneratePropInfor>()),
      stepTable(std::make_unique<LevelTable>()),
      difficultyTable(std::make_unique<LevelTable>()) {}

EliminateManager::~EliminateManager() = default;

void EliminateManager::InitialManager(LoadingProgress OnResourceLoading) {
    // The manager stays disabled until CreateLevelParts has made the parts it works with;
    // CloseAdvance disables it again.
    SetEnabled(false);
    poolRoot = Node::Create("pool", GetNode());
    pool->InitialManager(poolRoot, this);
    planner->Initialize(this);
    engine::Device::LowMemory().Add(Bind([this] { SetDevicePerformanceLevel(DevicePerformanceLevel::Low); }));

    resources = OwnNode().AddComponent<EliminateResource>();
    resources->InitialManager(Bind([this, OnResourceLoading](float progress, bool isComplete) {
        // First, because the host may show a level as soon as it hears.
        if (isComplete) InitializeLevelTables();
        OnResourceLoading(progress, isComplete);
    }));
}

bool EliminateManager::LoadLastHalfResource(LoadingProgress OnResourceLoading) {
    return resources && resources->LoadLastHalfResource(std::move(OnResourceLoading));
}

void EliminateManager::SetLoadLevelABData(LevelTextSource source) {
    if (resources) resources->SetLoadLevelABData(std::move(source));
}

// Leaves the current level's state alone, which is why GetPreShowInfo can use it during play.
std::optional<LoadedLevel> EliminateManager::ReadLevel(int level, int times) const {
    return resources->LoadLevelData(level, times, static_cast<PlayerType>(difficulty.playerType));
}

LoadingState EliminateManager::LoadLevelData(int level, int times) {
    // A failed read becomes a default LoadedLevel. The level and times below are recorded even so,
    // and the result tells whether there is data.
    const LoadedLevel loaded = ReadLevel(level, times).value_or(LoadedLevel());
    currentLevel = level;
    currentLevelPlayTimes = times;
    currentLevelData = loaded.data;
    subLevelIndex = loaded.subLevelIndex;
    return currentLevelData ? LoadingState::OK : LoadingState::LEVEL_DATA_ERROR;
}

std::optional<TargetsInfo> EliminateManager::GetPreShowInfo(int level, int times) {
    const auto complete = [this](const EliminateLevelData& data) -> std::optional<TargetsInfo> {
        TargetOriginInfo origin = GetTargetOriginInfo(data);
        if (!origin.complete) return std::nullopt;
        // A member of a local object is not moved implicitly on return; without std::move the
        // lists would be copied.
        return std::move(origin.targets);
    };
    // During play the current data must not be replaced, so the other level is read on the side.
    // Otherwise the data is kept, and a Show with the same level and times need not read it again.
    if (isShowing) {
        const std::optional<LoadedLevel> other = ReadLevel(level, times);
        return other ? complete(*other->data) : std::nullopt;
    }
    return LoadLevelData(level, times) == LoadingState::OK ? complete(*currentLevelData) : std::nullopt;
}

LoadingState EliminateManager::Show(int level, int times, LevelDifficulty requestedDifficulty) {
    if (isShowing) return LoadingState::AREADY_SHOWING;
    if (level != currentLevel || times != currentLevelPlayTimes) {
        // A strategy takes the place of the variants that a level has for later attempts.
        LoadLevelData(level, difficulty.dynamicStrategyType == DynamicStrategy::None ? times : 1);
    }
    // Stands outside the block above because an earlier LoadLevelData for the same level and times
    // may have left no data either.
    if (!currentLevelData) return LoadingState::LEVEL_DATA_ERROR;

    levelDifficulty = requestedDifficulty == LevelDifficulty::NotSet ? GetLevelDifficulty(level, difficulty.playerType)
                                                                     : requestedDifficulty;
    ResetLevelState();
    try {
        StartDynamicStrategy();
        CreateLevelParts();
        InitialUI();
        InitialPages();
        isShowing = true;
        StartCounters();
    } catch (const std::exception& error) {
        Log::Error("Level {} cannot be built: {}", level, error.what());
        // Close returns at once unless isShowing is set, and the build may have failed before it
        // was. Setting it here lets the half-built level be torn down.
        isShowing = true;
        Close();
        return LoadingState::LEVEL_DATA_ERROR;
    }

    // ResetLevelState emptied this, so a step found here was held back while the level was being
    // built. The host hears of it once the level stands, and the exchange empties the field before
    // the host is called.
    if (heldTutoralStep) host.OnTutoralFinishStep(*std::exchange(heldTutoralStep, std::nullopt));
    return LoadingState::OK;
}

/// Whatever the last level was in the middle of, this one starts as it would in a new process.
void EliminateManager::ResetLevelState() {
    // Replaces the whole struct: requests not named here return to their defaults.
    requests = {.shouldRefreshVirusShow = true, .shouldRefreshPlasticineShow = true};
    flow = {};
    // Must follow the reset of flow, which would wipe it out.
    flow.startForbidCountDown = kStartDelay;
    moves = {};
    lastStateIsIdle = true;
    isMainClosed = false;
    heldTutoralStep.reset();

    // Subscriptions from the last level end here, so the new level's parts have to subscribe after
    // this point.
    SpineUpdate.Clear();
    SpineLateUpdate.Clear();
    OnOneTypeTargetCollectDoneEvents.Clear();
    host.OnOneInteractionDoneListener.Clear();
    syntheticCounter.ResetCounts();
    // A static flag, so it belongs to no level and would otherwise carry over.
    EliminatePhonograph::SetSomePhonographDestroyed(false);
}

// Needs currentLevelData. The interaction, rules and reactions sit on the manager's own node,
// while the mover and pop bring nodes of their own; DestroyLevelParts has to treat the two kinds
// differently.
void EliminateManager::CreateLevelParts() {
    const EliminateLevelData& data = *currentLevelData;
    const Ref<Node> self = GetNode();
    pageRoot = Node::Create("pages", self);
    effectRoot = Node::Create("effects", self);
    Attach(GetInstance(EliminateConstant::FUNCTION_GRAB_PASS, false), effectRoot);

    interaction = self->AddComponent<EliminateInteraction>();
    interaction->InitialInteraction(this);
    rules = self->AddComponent<EliminateRule>();
    rules->InitialRule(this);
    rules->SetLevelMissleDestroyWeights(data.missleHitTypes, data.missleHitWeights, data.missleHitTargetWeights,
                                        data.rocketHitTypes, data.rocketHitWeights, data.rocketHitTargetWeights);
    reactions = self->AddComponent<EliminateReact>();
    reactions->InitialReact(this);
    reactions->SetDyeRates(data);
    mover = Attach(GetInstance(EliminateConstant::FUNCTION_MOVER, true), self)->GetComponent<EliminateMove>();
    mover->InitialMove(this);

    // InitialUI takes its camera size from this one, so it has to be set first.
    baseCamera = view->ShowCamera();
    // Sounds survive from level to level: CloseAdvance clears them but does not destroy the node,
    // so it is made just once and initialised each time.
    if (!sounds)
        sounds = Attach(GetInstance(EliminateConstant::FUNCTION_SOUND, false), self)->GetComponent<EliminateSound>();
    sounds->InitialSound();
    pop = Attach(GetInstance(EliminateConstant::UI_EFFECT_POP, false), self)->GetComponent<EliminatePop>();
    pop->InitialPop(this);
    SetEnabled(true);
}

void EliminateManager::InitialUI() {
    uiRoot = Attach(GetInstance(EliminateConstant::UI_WHOLE, false), GetNode());
    coverUI = uiRoot->Find("cover")->GetComponent<EliminateCoverUI>();

    const Ref<Node> gaming = uiRoot->Find("gaming");
    const Ref<engine::Canvas> canvas = gaming->GetComponent<engine::Canvas>();
    uiCamera = canvas->camera;
    maskCamera = uiRoot->Find("maskCamera")->GetComponent<engine::Camera>();
    // All three cameras share one size, so that the screen and the mask keep the same scale as the
    // board.
    uiCamera->orthographicSize = maskCamera->orthographicSize = baseCamera->orthographicSize;
    for (const Ref<engine::Canvas>& each : uiRoot->GetComponentsInChildren<engine::Canvas>()) each->Fit();

    gamingUI = gaming->Find("gaming")->GetComponent<EliminateGamingUI>();
    // The level's own number of moves is adjusted before play: 25 with an adjustment of -2 starts
    // the screen at 23.
    gamingUI->Initialize(currentLevelData->targets, currentLevelData->countDown + GetStepIncreaseOrDecrease(), this,
                         uiCamera, coverUI);
}

void EliminateManager::StartCounters() {
    // Read back from the screen, so InitialUI must have run and the adjustment is already
    // included.
    moves.left = moves.total = gamingUI->InteractionCountDown();

    score.InitializeScore(currentLevelData->scores, levelDifficulty, &enableLog);
    if (gamingUI->ShouldListenScoreChangeEvent()) {
        score.AddOnScoreChanged(gamingUI->Bind([screen = gamingUI](const List<int>& scores, int points, int stars) {
            screen->OnScoreChanged(scores, points, stars);
        }));
    }
    score.ResetScore();
    score.ResetCounter();

    // The flag is true for this first record at the start of the level;
    // InteractionDoneBeforeReaction passes false for each move after it.
    planner->RecordTargetCounts(gamingUI, true);
    reactions->InitializeGenerateMatch6Count();
}

void EliminateManager::Close() {
    if (!isShowing) return;
    MuteBackgroundMusic();
    // Does nothing if the board was already closed in advance; then only the screen is left to
    // remove.
    CloseAdvance();
    isShowing = isWin = isWinBonusTimeEnd = isLose = isPageMove = false;

    coverUI->OnRelease();
    Discard(uiRoot);
    // The goal methods test gamingUI to learn whether there is a screen, so it must be null as
    // soon as its node is discarded.
    gamingUI = nullptr;
    coverUI = nullptr;
    uiCamera = maskCamera = nullptr;
    if (miniGame) miniGame->Release();
    DiscardWithNode(miniGame);
    view->HideCover();

    subLevelIndex = 0;
    frameRate.FPSframeCount = 0;
    frameRate.FPStimeCount = 0;
}

void EliminateManager::CloseAdvance() {
    // Runs once for each level; ResetLevelState clears the flag for the next one.
    if (isMainClosed) return;
    isMainClosed = true;
    ++closedLevels;

    // Routines stop first, because they work on the parts that are destroyed below.
    StopLevelRoutines();
    if (gamingUI) gamingUI->OnRelease();
    if (tutoral) tutoral->CloseTutoral();
    if (sounds) {
        sounds->ClearBackground();
        sounds->Clear();
    }
    view->CloseAdvance();
    DestroyLevelParts();

    currentLevelData.reset();
    // Makes the next Show read its data afresh, even for the same level: replaying level 12
    // compares 12 with 0 and loads.
    currentLevel = 0;
    waitingProps = {};
    SetEnabled(false);
}

// The checks for null matter because a build that failed midway also ends here, with some parts
// not yet made.
void EliminateManager::StopLevelRoutines() {
    StopAllRoutines();
    if (mover) mover->StopAllRoutines();
    if (reactions) reactions->StopAllRoutines();
    if (currentPage) currentPage->StopCoroutines();
    if (gamingUI) gamingUI->StopAllRoutines();
}

void EliminateManager::DestroyLevelParts() {
    Discard(effectRoot);
    if (pop) pop->OnRelease();
    DiscardWithNode(pop);
    Discard(pageRoot);
    pages.clear();
    // Methods such as GetItemCount and AcceptsMoveOn take a null page to mean that there is no
    // board.
    currentPage = nullptr;

    DiscardComponent(interaction);
    DiscardComponent(rules);
    DiscardComponent(reactions);
    DiscardWithNode(mover);
    DiscardWithNode(tutoral);

    // Pieces that were between places are still in use here. They must not live on into the next level.
    for (int i = 0; i < poolRoot->ChildCount(); ++i) poolRoot->Child(i)->SetActive(false);
    // Comes after the level's nodes have been discarded and the strays under poolRoot switched
    // off.
    pool->Clear();
    UVMove::ClearInstance();
}

// Returns false when nothing changes: a count of 0, or no screen. Adding moves when none are left
// counts as a retry, so 5 more at 0 raises currentLevelRetryTimes by one, while 5 more at 2 does
// not.
bool EliminateManager::AddInteractionCount(int count, bool silent) {
    if (count == 0 || !gamingUI) return false;
    if (count > 0 && gamingUI->InteractionCountDown() == 0) ++currentLevelRetryTimes;

    // Set before the count changes, so that the screen knows of it when the new number arrives.
    gamingUI->SetSilentAddInteraction(silent);
    gamingUI->SetInteractionCountDown(gamingUI->InteractionCountDown() + count);
    moves.left = gamingUI->InteractionCountDown();
    // The count may be negative, but the total is held at 1 or more: 25 and 5 give 30, while 3 and
    // -5 give 1 and not -2.
    moves.total = std::max(1, moves.total + count);
    return true;
}

// CloseAdvance sets the level to 0, so a caller who wants to know which level was played has to
// ask before that.
LevelBasicInfor EliminateManager::GetLevelBasicInfor() const {
    return {currentLevel, currentLevelPlayTimes, currentLevelRetryTimes, levelDifficulty};
}

}  // namespace core

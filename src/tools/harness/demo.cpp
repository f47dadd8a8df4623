/*
 * Drives the core through a small set of windows: choice of level, goals before a level, the level
 * itself and its end. ShowPreWindow previews the typed level, Show loads what it needs, and
 * ShowLevel configures the core, starts the level and equips it. Close leads back to the choice of
 * level. The field runningLevel decides which parts are visible, so it is changed before HideAll.
 * With the automatic player active, the windows move on by themselves after short pauses.
 */
#include "tools/harness/demo.h"

#include <utility>

#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/rect_transform.h"
#include "tools/host_texts.h"
#include "tools/parse_integer.h"
#include "tools/player/ai_matching.h"

namespace tools {

using namespace core;

ENGINE_COMPONENT(EliminateDemo);

namespace {

constexpr int kBoosterStock = 99;
constexpr int kEnglish = 1;

void ResouceLoading(float progress, bool isComplete) {
    if (isComplete) {
        Log::Info("<color=green>资源加载成功！</color>");
    } else {
        Log::Info("<color=orange>资源加载百分比(0-1)：{}</color>", progress);
    }
}

void OnRefreshToManyOrNoMatch(int refreshTimes) {
    Log::Info("<color=red>刷新场上元素排布{0}次之后还是僵局，没有任何可操作的元素！！！</color>", refreshTimes);
}

/// Logs the line of each booster, in the order of `PropType`.
auto LogForBooster(Array<const char*, kPropTypeCount> lines) {
    // The lines are copied into the lambda, so it can be called long after this function has
    // returned.
    return [lines](PropType booster) { Log::Write(Log::Level::Info, lines[static_cast<int>(booster)]); };
}

void SetUsable(engine::CanvasGroup& control, bool usable) {
    control.interactable = usable;
    control.alpha = usable ? 1 : 0.35f;
}

/// Enlarges a picture until it fills its parent, whatever the shape of the screen.
void Cover(Node& picture) {
    const auto sizeOf = [](const Node& node) { return node.GetComponent<engine::RectTransform>()->Size(); };
    // The larger ratio wins: a 1000x1000 picture in a 720x1280 parent has ratios 0.72 and 1.28,
    // and scaled by 1.28 it covers both sides. The picture must have a parent, and both need a
    // RectTransform.
    const Vec2 ratio = sizeOf(*picture.Parent()) / sizeOf(picture);
    picture.SetLocalScale(Vec3(std::max(ratio.x, ratio.y)));
}

const char* Complaint(LoadingState state) {
    switch (state) {
        case LoadingState::RESOURCE_NOT_READY: return "关卡资源还在加载，稍后再试";
        case LoadingState::AREADY_SHOWING: return "当前已有一关在运行了";
        default: return "此关无数据？或数据加载出错";
    }
}

}  // namespace

Ref<EliminateDemo> EliminateDemo::Open() {
    const Ref<Node> scene = Instantiate(engine::Templates::Require("harness"));
    // Gives the new scene one frame before its component is handed out.
    World::Step();
    return scene->GetComponentInChildren<EliminateDemo>();
}

void EliminateDemo::OnFirstFrame() {
    Cover(*levelSelect.backdrop);
    ListenToCore();
    ListenToTesterPanel();
    levelSelect.levelNumberText->editEnded.Add(Bind([this](const std::string&) { ShowArrows(); }));
    HideAll();
    ShowLevelSelectWindow();
}

void EliminateDemo::ListenToCore() {
    Eliminate& game = Eliminate::Instance();
    // Read before the core is initialised below. If a manager was there already, a later
    // completion neither changes the flag nor shows a level.
    isCoreReady = game.GetManager() != nullptr;
    game.InitialEliminate(Bind([this](float progress, bool isComplete) {
        ResouceLoading(progress, isComplete);
        if (!isComplete || isCoreReady) return;
        isCoreReady = true;
        // Carries out a Show that came before the core was ready. The exchange clears the request,
        // so it runs once.
        if (std::exchange(isShowWaiting, false)) Show();
    }));
    game.SetTotalLevelNumber(settings.totalLevelNumber);
    game.AddBackButtonClickEvent(Bind([this] { Close(); }));
    game.AddGameWinnedEvent(Bind([this](int bonusCount) { OnGameWinned(bonusCount); }));
    game.AddGameLosedEvent(
        Bind([this](const List<Ref<Node>>& icons, const List<int>& counts) { OnLosed(icons, counts); }));
    game.AddRefreshTooManyEvent(Bind(OnRefreshToManyOrNoMatch));
    game.AddBuyPropEvent(Bind(LogForBooster({"该买锤子道具了", "该买横消道具了", "该买竖消道具了", "该买骰子道具了"})));
    game.AddUsedPropEvent(Bind(LogForBooster({"用了一个锤子", "用了一个横消", "用了一个竖消", "用了一次骰子"})));
    game.AddBonusTimeEvent(Bind([this] { HideChest(); }));
    game.AddGetLocalizationTextEvent(HostText);
    // Remembers the sound choices, which EquipLevel hands back to the core for the next level.
    game.AddMusicAndSoundChangedEvent(Bind([this](bool sound, bool music) {
        enableSound = sound;
        enableMusic = music;
    }));
}

void EliminateDemo::Update() {
    UpdateReadouts();
    UpdateTesterPanel();
    HoldBoard();
}

// The board reads the fingers itself, beneath every window, and would take a press on a window for a move. So it is
// held while a window lies over it, and until the finger that closed the window has been lifted: the board would
// otherwise see a release whose press it never saw, and act on the cell that it last chose.
void EliminateDemo::HoldBoard() {
    const bool covered = std::ranges::any_of(Array<Ref<Node>, 4>{pre.root, win.root, lose.root, tester.root},
                                             [](const Ref<Node>& window) { return window->ActiveSelf(); });
    const bool fingerDown = !engine::Input::Touches().empty();
    // If a window closes under a finger, covered turns false, but the board was held and the
    // finger is still down, so it stays held until a frame without touches. A finger on an
    // uncovered, free board does not start a hold.
    const bool holds = runningLevel && (covered || (holdsBoard && fingerDown));
    // The core is told only when the state changes, and only while a level runs; the stored state
    // is updated either way.
    if (std::exchange(holdsBoard, holds) != holds && runningLevel) Eliminate::Instance().SetInteraction(!holds);
}

Routine EliminateDemo::AfterPause(void (EliminateDemo::*step)()) {
    co_await Seconds(0.5f);
    (this->*step)();
}

// The choice of level

void EliminateDemo::HideAll() {
    for (const Ref<Node>& part : {levelSelect.root, pre.root, win.root, lose.root, tester.root, tester.beforeLevel})
        part->SetActive(false);
    // The backdrop and the tester's two parts follow runningLevel, so callers must set or reset it
    // before they call this.
    levelSelect.backdrop->SetActive(!runningLevel);
    tester.duringLevel->SetActive(runningLevel.has_value());
    SetStatus("");
    HideChest();
}

void EliminateDemo::ShowLevelSelectWindow() {
    levelSelect.root->SetActive(true);
    tester.beforeLevel->SetActive(true);
    ShowArrows();
    if (!AutoPlayer::Active()) return;

    AIMatching::Plan& plan = AIMatching::GetInstance()->plan;
    // The toggle is used up when read, so one finished level moves on by one. With automatic
    // advance off, it is left untouched.
    const bool movesOn = plan.isAutoToNextLevel && std::exchange(plan.isToggleNext, false);
    if (movesOn) MoveLevel(1);
    // The chain goes on in ShowPreWindow, which starts its own pause before Show while tests
    // remain.
    if (movesOn || plan.autoTestTimce > 0) Start(AfterPause(&EliminateDemo::ShowPreWindow));
    tester.autoTimce->SetText(std::to_string(plan.autoTestTimce));
}

void EliminateDemo::SetLevel(int level) {
    levelSelect.levelNumberText->SetText(std::to_string(level));
    SetStatus("");
    ShowArrows();
}

void EliminateDemo::MoveLevel(int offset) {
    // Text that is not an integer leaves the field as it is.
    if (const std::optional<int> level = ParseInteger(levelSelect.levelNumberText->GetText()))
        SetLevel(*level + offset);
}

void EliminateDemo::ShowArrows() {
    // Unreadable text counts as level 0, which turns the previous arrow off and lets the next one
    // depend on level 1.
    const int level = ParseInteger(levelSelect.levelNumberText->GetText()).value_or(0);
    SetUsable(*levelSelect.previous, level > 1);
    SetUsable(*levelSelect.next, LevelExists(level + 1));
}

bool EliminateDemo::LevelExists(int level) {
    return engine::Content::LoadText(fmt::format("eliminate/level/main/{}", level)).has_value();
}

void EliminateDemo::SetStatus(std::string text) {
    // Status text stays hidden while a level runs, even if it is not empty.
    levelSelect.status->SetActive(!text.empty() && !runningLevel);
    levelSelect.loadingInfo->text = std::move(text);
}

std::optional<EliminateDemo::Choice> EliminateDemo::ReadChoice() const {
    const std::optional<int> level = ParseInteger(levelSelect.levelNumberText->GetText());
    const std::optional<int> times = ParseInteger(tester.playTimesText->GetText());
    // Both the level and the play count must be readable, otherwise there is no choice at all.
    return level && times ? std::optional(Choice{*level, *times}) : std::nullopt;
}

// The window before a level

void EliminateDemo::ShowPreWindow() {
    for (const Ref<Node>& tick : pre.ticks) tick->SetActive(false);
    const std::optional<Choice> choice = ReadChoice();
    if (!choice) return;

    const Ref<AIMatching> player = AIMatching::GetInstance();
    if (player) player->plan.nowLevel = choice->level;

    if (const std::optional<TargetsInfo> goals = Eliminate::Instance().GetPreShowInfo(choice->level, choice->times)) {
        // Hides this window too, so it has to come before the window's parts are turned on.
        HideAll();
        pre.root->SetActive(true);
        pre.choices->SetActive(true);
        pre.title->text = fmt::format("Level {}", choice->level);
        pre.goals->Show(goals->icons, goals->counts);
    } else {
        SetStatus("加载失败：可能无数据（检查关卡数据）；可能未加载完（稍后再试）；可能有bug（看console）");
    }
    if (AutoPlayer::Active() && player->plan.autoTestTimce > 0) Start(AfterPause(&EliminateDemo::Show));
}

void EliminateDemo::PrePropButtonClicked(int index) {
    // Buttons count from 1 and ticks from 0: button 3 toggles ticks[2].
    const Ref<Node> tick = pre.ticks[index - 1];
    tick->SetActive(!tick->ActiveSelf());
}

List<PrePropType> EliminateDemo::GetPreProps() const {
    // One list for each tick, in order; the third tick gives two missiles. The props from the
    // settings are added whatever is ticked.
    const Array<List<PrePropType>, 3> gifts{
        {{PrePropType::Bomb}, {PrePropType::Exchange}, {PrePropType::Missle, PrePropType::Missle}}};
    List<PrePropType> props;
    for (int i = 0; i < gifts.Count(); ++i)
        if (pre.ticks[i]->ActiveSelf()) props.Append(gifts[i]);
    props.Append(settings.preProps);
    return props;
}

void EliminateDemo::OnPreCancelButtonClicked() {
    HideAll();
    // Cancelling while a level runs just uncovers it again.
    if (!runningLevel) ShowLevelSelectWindow();
}

// The level

void EliminateDemo::Show() {
    const std::optional<Choice> choice = ReadChoice();
    if (!choice) return SetStatus("关卡输入不正确");
    // A second request during loading is dropped, so the level is not started twice.
    if (isLoading) return;
    if (!isCoreReady) {
        // The completion callback in ListenToCore calls Show again, which then reads the fields
        // afresh.
        isShowWaiting = true;
        return;
    }

    tester.runtimeLevelShow->text = levelSelect.levelNumberText->GetText() + "关";
    // Holds a copy of the choice, so editing the fields during loading does not change which level
    // appears.
    const auto onLoading = Bind([this, choice = *choice](float progress, bool isComplete) {
        ResouceLoading(progress, isComplete);
        if (isComplete) ShowLevel(choice);
    });
    isLoading = true;
    // A false result is taken to mean that there is nothing to wait for, and the level is shown at
    // once.
    if (!Eliminate::Instance().LoadLastHalfResource(onLoading)) ShowLevel(*choice);
}

void EliminateDemo::ShowLevel(Choice choice) {
    Eliminate& game = Eliminate::Instance();
    isLoading = false;
    // These settings go to the core before the level is created, while EquipLevel acts on a level
    // that is already on show.
    ConfigureCore();
    const LoadingState state = game.Show(choice.level, choice.times, settings.difficulty);
    game.SetPopShow(settings.popTypes);
    game.SetExchangeChargeCountPop(settings.enableExchageChargeCountPop);
    if (state != LoadingState::OK) return SetStatus(Complaint(state));

    // Set before HideAll, which then hides the backdrop and shows the tester's controls for a
    // running level.
    runningLevel = choice.level;
    EquipLevel();
    HideAll();
}

void EliminateDemo::ConfigureCore() const {
    Eliminate& game = Eliminate::Instance();
    // An unreadable strategy level leaves the core's current strategy in force.
    if (const std::optional<int> strategyLevel = ParseInteger(tester.dynamicStrategyLevelText->GetText()))
        game.SetDynamicStrategy(DynamicStrategy{tester.dynamicStrategyTypeDropdown->Selected()}, *strategyLevel);
    game.DownSizeGrid(settings.downSizeGrid);
    game.EnableLog(settings.enableLog);
    game.SetBabyTargets(settings.babyTargetTypes);
    game.SetPlayerSubType(settings.playerTag);
    game.SetDynamicStrategyPropNumber(settings.propStrategyNumber);
    game.SetDynamicStrategyPropEnable(settings.enablePropStrategy);
    game.SetSuperExchangeMode(settings.isSuperExchangeMode);
}

void EliminateDemo::EquipLevel() const {
    Eliminate& game = Eliminate::Instance();
    game.SetMusicAndSound(enableSound, enableMusic);
    game.SetLanguage(kEnglish);
    game.SetUIPropUsable(true, true, true, true);
    for (const PropType booster : kPropTypes)
        game.ChangePropCount(booster, kBoosterStock, settings.uiPropFreeCounts[static_cast<int>(booster)]);
    game.SetEnableTargetFly(settings.enableTargetFly);

    const List<PrePropType> props = GetPreProps();
    // The call is skipped only when there are no props and no activity style; a style alone is
    // enough to send an empty list.
    if (!props.empty() || settings.activityStyle != ActivityPropSendShowStyle::None)
        game.SetPreProps(props, false, settings.activityStyle, settings.activityProps);
}

void EliminateDemo::Close() {
    Eliminate::Instance().Close();
    // Reset before HideAll, so that the backdrop returns and status text can be seen again.
    runningLevel.reset();
    HideAll();
    ShowLevelSelectWindow();
}

void EliminateDemo::PlayAgain(int offset) {
    // Close brings back the choice of level, whose number is then moved by the offset and
    // previewed. An offset of 0 repeats the level, 1 goes on to the next.
    Close();
    MoveLevel(offset);
    ShowPreWindow();
}

}  // namespace tools

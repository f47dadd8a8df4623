/*
 * Plays levels by itself, as a test player. BeginRun resets the state of a run and starts Poll,
 * which keeps taking a fresh snapshot of the board and, once the pieces have come to rest, plays
 * the best move that has not been tried. The game reports back through OnLevelProgress: a changed
 * move count empties `attempts`, while an unchanged one leaves the tried moves barred. Poll,
 * IsTrueAllStopping and AutoNormalMatching work together through the shared `board` and
 * `allItemStoppingTrue`.
 */
#include "tools/player/ai_matching.h"

#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "tools/parse_integer.h"
#include "tools/player/move_generation.h"

namespace tools {

using namespace core;

ENGINE_COMPONENT(AIMatching);

namespace {

constexpr float kPollSeconds = 0.15f;
// Three samples 0.07 seconds apart span 0.14 seconds, a little less than one poll.
constexpr float kSampleSeconds = 0.07f;
constexpr int kSamples = 3;
constexpr int kTestFrameRate = 300;

}  // namespace

Ref<AIMatching> AIMatching::GetInstance() {
    return World::Shared<Ref<AIMatching>>();
}

void AIMatching::OnFirstFrame() {
    const Ref<Node> node = Node::FindInScene("AI");
    const Ref<AIMatching> player = node ? node->GetComponent<AIMatching>() : nullptr;
    // Without the node or its component this stores null, and GetInstance then returns null.
    World::Shared<Ref<AIMatching>>() = player;
    PlugIn(player.Get());
}

void AIMatching::Update() {
    if (engine::Input::KeyPressed(engine::Key{'b'})) {
        isTestStopping = !isTestStopping;
        Log::Info("游戏步数= {}", progress.levelStep);
    }
    if (engine::Input::KeyPressed(engine::Key{'c'})) LogCombinations();
}

void AIMatching::UIToggleChange() {
    // Poll reads this flag only at the top of its loop, so a pass under way still finishes after
    // it is cleared. Setting it does not start Poll; BeginRun does that.
    isAutoMatching = !isAutoMatching;
    if (const Ref<EliminateManager> manager = Eliminate::Instance().GetManager()) manager->enableLog = !isAutoMatching;
}

void AIMatching::AutoTestTimce(const std::string& text) {
    // Empty text is passed over without an error, and text that is not a number leaves the planned
    // runs as they were.
    if (text.empty()) return;
    if (const std::optional<int> runs = ParseInteger(text)) {
        plan.autoTestTimce = *runs;
    } else {
        Log::Error("the number of runs is not an integer: {}", text);
    }
}

void AIMatching::SetAutoNextLevel() {
    plan.isAutoToNextLevel = !plan.isAutoToNextLevel;
    Log::Write(Log::Level::Info, plan.isAutoToNextLevel ? "开启自动下一关模式，当关跑到设定测试次数后再结算数据！"
                                                        : "自动下一关模式关闭！");
}

void AIMatching::OnLevelProgress(int moves, const List<ItemType>& targetTypes, const List<int>& targetCounts) {
    // A new count means that a move went through, so the tried moves belong to an older board.
    // With the same count they stay, which keeps a refused move from being chosen again.
    if (moves != progress.levelStep) attempts.clear();
    progress.levelStep = moves;
    progress.nowTargetCount = 0;
    // Bounded by the shorter list and by the slots, so neither list nor slot is read past its end.
    // Goals of 10 and 5 make a total of 15.
    const int goals = std::min({targetTypes.Count(), targetCounts.Count(), LevelProgress::kGoalSlots});
    for (int slot = 0; slot < goals; ++slot) {
        progress.targetItemType[slot] = targetTypes[slot];
        progress.targetCount[slot] = targetCounts[slot];
        progress.nowTargetCount += targetCounts[slot];
    }
}

void AIMatching::StarAutoMatching() {
    Start(BeginRun());
    if (plan.autoTestTimce > 0) --plan.autoTestTimce;
}

Routine AIMatching::BeginRun() {
    co_await Seconds(kPollSeconds);
    // Ends the earlier Poll before another is started below, so that two do not play on one board.
    switchCorotinue.Stop();
    isAutoMatching = true;
    engine::Device::Info().targetFrameRate = kTestFrameRate;
    // Both take the move count at the start of the run; ShowLevelLog works out the failure rate
    // from the first.
    levelStepMaxNoChange = levelStepMax = progress.levelStep;
    attempts.clear();
    board.GetPageObject();
    switchCorotinue = Start(Poll());
}

Routine AIMatching::Poll() {
    while (isAutoMatching) {
        co_await Seconds(kPollSeconds);
        Log::Write(Log::Level::Info, "读取层级元素信息");
        board.Rebuild();
        // The handle guards against a second check while one is still sampling, as both would
        // write the same flag.
        if (!settlingTest) settlingTest = Start(IsTrueAllStopping());
        if (allItemStoppingTrue) AutoNormalMatching();
    }
}

/// One look could catch a cascade between two of its falls.
Routine AIMatching::IsTrueAllStopping() {
    bool always = true;
    for (int sample = 0; sample < kSamples; ++sample) {
        if (sample > 0) co_await Seconds(kSampleSeconds);
        // One moving sample clears the shared flag at once, while setting it takes all the
        // samples. Play thus stops quickly and resumes slowly.
        if (!board.AllItemStopping()) always = allItemStoppingTrue = false;
    }
    allItemStoppingTrue = always;
}

void AIMatching::AutoNormalMatching() {
    // Looks again although Poll has checked the flag, which may rest on samples taken before the
    // latest snapshot.
    if (IsSwitching() || !board.AllItemStopping()) return;

    // The snapshot shows neither walls nor a ban on taps, so the best move may be one that the game refuses. Then the
    // next best has its turn. A touch that the game never heard says nothing about its move.
    if (!std::exchange(finger.wasPressSeen, true) && !attempts.empty()) attempts.pop_back();

    // Listing the moves is the dear part of a look at the board, so it waits until one can be played.
    const List<Combination> combinations = GetAllCombinations(board);
    const Combination* best = nullptr;
    for (const Combination& move : combinations) {
        if (attempts.Contains({move.moveItem->cell, move.targetItem->cell})) continue;
        // Only a higher score replaces the best, so of equal moves the first listed wins: scores
        // 3, 5, 5 give the second. The pointer leads into `combinations`, which must stay
        // unchanged until the move is played.
        if (!best || move.clearLevel > best->clearLevel) best = &move;
    }

    if (best) {
        // Noted before it is played, so the next call can skip the move, or take the note back if
        // the press was not seen.
        attempts.push_back({best->moveItem->cell, best->targetItem->cell});
        Reaction(*best);
    } else {
        // Every listed move has been tried, or there was none. Forgetting them lets the next poll
        // begin again with the best and not stall.
        attempts.clear();
    }
}

void AIMatching::Reaction(const Combination& move) {
    // A click needs only the piece itself; any other trigger is a drag from it to its target.
    if (move.triggerType == TriggerType::CLICK) {
        WaitToClick(move.moveItem->worldPos);
    } else {
        WaitToMove(move.moveItem->worldPos, move.targetItem->worldPos);
    }
}

void AIMatching::LogCombinations() const {
    const auto describe = [](const MiddleItem* piece) {
        return fmt::format("{}({},{})", NameOf(piece->itemType), piece->cell.h, piece->cell.w);
    };
    // Uses the snapshot as it stands and does not rebuild it, so the list can be out of date when
    // Poll is not running.
    for (const Combination& move : GetAllCombinations(board)) {
        Log::Info("操作={}和{}交换！分数={}合成类型={}", describe(move.moveItem), describe(move.targetItem),
                  move.clearLevel, NameOf(move.combinationType));
    }
}

void AIMatching::ShowLevelLog() const {
    // The rate is multiplied by 100 for the percent sign: 0.25 is shown as 25.
    Log::Info(
        "第{}关，第{}次测试，通关步数={}，平均通关步数={}，<color=#FF0000>前50%平均步数={}</color>"
        "<color=#FF0000>，预测失败率={:g}%</color>",
        plan.nowLevel, statistics.Runs(), NowLevelUsedStep(), statistics.AverageStep(), statistics.GetTowOfOneStep(),
        statistics.GetFaildRate(levelStepMaxNoChange) * 100);
}

}  // namespace tools

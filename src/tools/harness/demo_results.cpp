// The harness at the end of a level.

#include "tools/harness/demo.h"
#include "tools/player/ai_matching.h"

namespace tools {

using namespace core;

namespace {

/// As in 48,360.
std::string Grouped(int number) {
    // Commas go in from the right, so an insertion never shifts a position that is still to come.
    // 1234567 has seven digits: at 4 it becomes 1234,567, at 1 it becomes 1,234,567, and the next
    // position, -2, ends the loop.
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

void LogFestivalGoals() {
    const std::optional<TargetsInfo> goals = Eliminate::Instance().GetBabyTargetInfor();
    if (!goals) return;
    std::string text = "Baby节日目标物：\n";
    for (int i = 0; i < goals->types.Count(); ++i)
        text += fmt::format("{} : {}\n", NameOf(goals->types[i]), goals->counts[i]);
    Log::Write(Log::Level::Info, text);
}

/// Asking is enough: the core writes the report itself while its log is on.
void LogPlannedPieces() {
    Eliminate::Instance().GetDynamicStrategyPropExcuteState();
}

}  // namespace

void EliminateDemo::OnGameWinned(int bonusCount) {
    HideAll();
    ShowWinWindow(bonusCount);
    LogFestivalGoals();
    if (AutoPlayer::Active()) CountAutomaticWin();
    LogPlannedPieces();
}

void EliminateDemo::ShowWinWindow(int bonusCount) {
    const Eliminate& game = Eliminate::Instance();
    const int level = runningLevel.value_or(0);
    const ScoreInfo result = game.Score();

    win.root->SetActive(true);
    win.title->text = fmt::format("Level {}", level);
    // With a result of 2, the nodes at 0 and 1 are shown and the rest are hidden, which also
    // clears what an earlier win left on show.
    for (int i = 0; i < win.stars.Count(); ++i) win.stars[i]->SetActive(i < result.star);
    win.score->text = Grouped(result.score);
    win.winnedBonusCount->text = std::to_string(bonusCount);
    win.bonus->SetActive(bonusCount > 0);
    win.specials->Refresh();
    for (int i = 0; i < win.matchCounts.Count(); ++i)
        win.matchCounts[i]->text = std::to_string(game.GetItemDestroyCount(Offset(ItemType::Match1, i)));

    const bool hasNext = LevelExists(level + 1);
    win.next->SetActive(hasNext);
    win.home->SetActive(!hasNext);
}

// One plan covers several runs of a level and perhaps several levels. A last run without going on
// to the next level leaves the win window open; in the other cases Close follows after a pause.
void EliminateDemo::CountAutomaticWin() {
    const Ref<AIMatching> player = AIMatching::GetInstance();
    AIMatching::Plan& plan = player->plan;
    // Taken before the count is refilled below, which would make the last run look like an earlier
    // one.
    const bool isLastRun = plan.autoTestTimce == 0;

    player->RecordWin();
    if (isLastRun || !plan.isAutoToNextLevel) player->ShowLevelLog();
    if (!isLastRun || plan.isAutoToNextLevel) Start(AfterPause(&EliminateDemo::Close));
    if (!isLastRun) return;

    if (plan.isAutoToNextLevel) {
        // The next level gets as many runs as this one had, so this must read the statistics
        // before they are cleared at the end.
        plan.autoTestTimce = player->statistics.Runs();
        plan.isToggleNext = true;
        // The level just finished counts too: from 1 this reaches 0, which switches the automatic
        // player off and stops time.
        if (--plan.autoTestLevels <= 0) {
            player->isAutoMatching = false;
            Time::SetScale(0);
        }
    }
    // Reached only after the last run of a level, so the runs of one level add up until then.
    player->statistics = {};
}

void EliminateDemo::OnLosed(const List<Ref<Node>>& targetIcons, const List<int>& targetCounts) {
    HideAll();
    lose.root->SetActive(true);
    lose.goals->Show(targetIcons, targetCounts);
    lose.specials->Refresh();
    if (AutoPlayer::Active()) {
        // The automatic player buys steps after a loss just as a person would, and the same number
        // is entered in its own account at once, before the pause is over.
        Start(AfterPause(&EliminateDemo::OnBuyStepButtonClicked));
        AIMatching::GetInstance()->AddGrantedSteps(kBoughtSteps);
    }
    LogPlannedPieces();
}

void EliminateDemo::OnBuyStepButtonClicked() {
    Eliminate::Instance().ContinueAfterFailled(kBoughtSteps);
    HideAll();
}

}  // namespace tools

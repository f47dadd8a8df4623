// The win with its bonus phase, and the loss.

#include "core/board/grid.h"
#include "core/controller/interaction.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/planning/prop_planner.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/react.h"
#include "core/rules/rule.h"

namespace core {
namespace {

/// The banner's time, before leftover moves turn into special pieces.
constexpr float kBonusDelay = 3.2f;
constexpr float kLossDelay = 0.8f;
/// More automatic reshuffles than this without a move worry the host.
constexpr int kMaxReshuffles = 4;

}  // namespace

bool EliminateManager::IsWin() {
    if (isWin) return true;
    if (!gamingUI || !gamingUI->IsWinned(false)) return false;

    isWin = flow.isWinLoop = true;
    isLose = false;
    flow.lossReport.Stop();
    flow.winDelayBonusTime = kBonusDelay;
    flow.winForbidInteractionCountDown = EliminateMoveConfig::Instance().bonusTimeInteractionDelay;
    flow.comboCount = 0;

    mover->HideHint();
    coverUI->PlayLevelCompleteAnimation(levelDifficulty);
    coverUI->PlayTapToContinue();
    PlaySound(EliminateSoundType::BonusTime);
    score.ResetCounter();
    score.CountBonusTimeStepScore(gamingUI->InteractionCountDown());
    MuteBackgroundMusic();
    CallHost(host.OnBonusTime);

    PlanBonusPhase();
    gamingUI->CheckUIPropPromptState();
    return true;
}

/// Has the planner keep new matches from forming, so that the celebration comes to an end.
void EliminateManager::PlanBonusPhase() {
    planner->ResetInfor(nullptr, false);
    requests.shouldDynamicStrategyRehearsal = true;
}

void EliminateManager::StepWon() {
    flow.winForbidInteractionCountDown -= Time::Delta();
    if (!flow.isWinLoop) return;
    flow.isWinLoop = IsWinLooping();
    if (flow.isWinLoop) return;

    gamingUI->HideUIOnBonusEnd();
    ReportWin();
    isWinBonusTimeEnd = true;
    coverUI->OnLevelCompleteAnimaDone();
    coverUI->HideTapToContinue();
    AddCurrentRoundDynamicStrategyPropExecuteInfor();
}

/// One frame of the bonus phase; false when it is over.
bool EliminateManager::IsWinLooping() {
    flow.winDelayBonusTime -= Time::Delta();
    if (AutoPlayer::Active()) return false;
    if (IsRefreshing(true)) return true;
    if (SkipBonusOnTap()) return false;
    if (reactions->IsWinPropReact() || flow.winDelayBonusTime > 0 || IsPageBusyWithNoFlyingInfo()) return true;

    if (const List<EliminateReactInfo> matches = rules->MatchSynthetic(false); !matches.empty()) {
        SyntheticReactions(matches, true, nullptr);
        PlayComboSound();
        ++flow.comboCount;
        return true;
    }

    if (gamingUI->InteractionCountDown() > 0) {
        // Moves for which no cell is found are dropped, so this cannot go on for ever.
        score.ResetCounter();
        reactions->SetInteractionToProps(rules->GetCanGenerateGrids());
        return true;
    }
    return FireLeftoverProps() || IsPageBusy() || mover->IsSomethingFalling(true) || IsGridsFallLocked();
}

/// A tap pays out roughly what the rest of the phase would have.
bool EliminateManager::SkipBonusOnTap() {
    if (!tapToContinueEnable || flow.winForbidInteractionCountDown > 0 || !interaction->WinInteraction()) return false;

    // The counter takes each share as it is reckoned: the pieces left, the moves left, then a little luck.
    gamingUI->SetBonusCount(gamingUI->BonusCount() + rules->CountGridsPropBonus());
    gamingUI->SetBonusCount(gamingUI->BonusCount() + gamingUI->InteractionCountDown());
    gamingUI->SetBonusCount(gamingUI->BonusCount() + Random::Range(0, 5));
    isWinBonusTimeEnd = true;
    return true;
}

bool EliminateManager::FireLeftoverProps() {
    constexpr float kSecondsForEach = 0.5f;
    List<EliminateReactInfo> props;
    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(*GetCurrentGrids(), cell);
        if (!grid) continue;
        EliminateReactInfo react = Combine(grid->GetMatchItem(), nullptr);
        if (react.reactType != EliminateReactType::none) props.push_back(std::move(react));
    }
    if (props.empty()) return false;

    reactions->PropReactions(props, static_cast<float>(props.Count()) * kSecondsForEach,
                             Bind([this] { PlanBonusPhase(); }));
    return true;
}

void EliminateManager::ReportWin() {
    LogScore();
    SetMusicAndSound(false, false);
    const int coins =
        ExistCoinTarget() ? gamingUI->TargetCount(ItemType::Coin, true) + reactions->PropCoveredCoinCount() : 0;
    CallHost(host.OnGameWinned, coins);
}

bool EliminateManager::IsLose() {
    if (flow.refreshCount > kMaxReshuffles) CallHost(host.RefreshToMany, flow.refreshCount);
    if (!gamingUI || !gamingUI->IsLosed()) return isLose = false;

    if (!isLose) {
        flow.lossReport.Stop();
        flow.lossReport = Start(DelayCallLoseEvent(kLossDelay));
        gamingUI->CheckUIPropPromptState();
    }
    return isLose = true;
}

Routine EliminateManager::DelayCallLoseEvent(float delay) {
    co_await Delay(delay);
    // A belt that moved after the last move may still win the level, or a piece may bring more moves.
    while (!flow.isAtRest) co_await NextFrame();
    if (!gamingUI->IsLosed() || gamingUI->IsWinned(true)) {
        isLose = false;
        co_return;
    }

    LogScore();
    const TargetCurrentInfo goals = gamingUI->GetTargetCurrentInfo();
    CallHost(host.OnGameLosed, goals.targetIcons, goals.targetCounts);
}

void EliminateManager::LogScore() const {
    if (!enableLog) return;
    const ScoreInfo result = score.Score();
    Log::Info("<color=orange>星星分数</color> [{0} 星] [分数 {1}]", result.star, result.score);
}

}  // namespace core

// One frame of a level. Many of the questions asked here clear the mark that they read, so the order in which they are
// asked, and which are skipped, is part of how the game plays.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/page.h"
#include "core/board/pool.h"
#include "core/controller/interaction.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/tutoral.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/mini_game.h"
#include "core/presentation/pop.h"
#include "core/rules/react.h"
#include "core/rules/rule.h"
#include "engine/scene/shape.h"

namespace core {
namespace {

/// Asks row by row from the bottom, and stops at the first cell for which it holds.
bool AnyGrid(const EliminatePage& page, auto holds) {
    // The order and the early stop matter when `holds` clears a mark: cells after the first hit
    // are not asked and keep theirs. Empty places are skipped.
    for (const auto& row : page.GetGrids()) {
        for (const Ref<EliminateGrid>& ref : row) {
            if (EliminateGrid* grid = ref.Get(); grid && holds(*grid)) return true;
        }
    }
    return false;
}

}  // namespace

void EliminateManager::Update() {
    // Cleared at the start of every frame and set again only when input is really taken, so
    // IsAwaitingMove can't answer from an earlier frame.
    flow.isListening = false;
    if (isPageMove) return;
    if (!SpineUpdate.empty()) SpineUpdate.Emit(Time::Delta());
    // Redraws come before the early return below, so requested ones still appear while play is
    // held back.
    RedrawShows();
    if (!isShowing || flow.startForbidCountDown > 0) {
        // The countdown also runs while the level is not showing. Nothing on the board moves on
        // until the level is showing and the time is used up.
        flow.startForbidCountDown -= Time::Delta();
        return;
    }

    FPS();
    // The fall check is requested ahead of the call to the mover, so it can be dealt with in this
    // same frame.
    if (currentPage->WindWave()) CheckFall(false);
    if (!IsRefreshing(false)) mover->CheckFalling();

    if (isWin) {
        StepWon();
    } else if (StepBoard() && TakesInput()) {
        // Reached only if the board's step didn't end the level. The order also matters because
        // TakesInput asks questions that clear marks, and those must stay unasked when StepBoard
        // returns false.
        flow.isListening = true;
        interaction->Interaction();
    }
}

void EliminateManager::LateUpdate() {
    if (!SpineLateUpdate.empty()) SpineLateUpdate.Emit();
    if (requests.shouldDynamicStrategyRehearsal) {
        DynamicStrategyRehearsal();
        requests.shouldDynamicStrategyRehearsal = false;
    }
}

void EliminateManager::RedrawShows() {
    if (!currentPage) return;
    // Each mark is taken down before its redraw, so a request raised during the redraw survives
    // for the next frame. Without a page the marks simply stay up.
    if (std::exchange(requests.shouldRefreshGrassShow, false)) currentPage->RefreshGrassShow();
    if (std::exchange(requests.shouldRefreshVirusShow, false)) currentPage->RefreshVirusShow();
    if (std::exchange(requests.shouldRefreshPlasticineShow, false)) currentPage->RefreshPlasticineShow();
}

/// False when the level is decided, and the frame ends here.
bool EliminateManager::StepBoard() {
    flow.isAtRest = false;
    // Matches among pieces that have settled need not wait for the rest of the board.
    if (IsReactionsLooping(true)) return true;

    if (IsPageBusyWithNoFlyingInfo()) {
        // Remembered so that, once the board is free again, IsReactionsLooping(false) forces a
        // check for matches even if nobody asked for one.
        flow.lastStateIsBusy = true;
        lastStateIsIdle = false;
        return true;
    }

    // The pass with true has already used up the request for a check, so this one finds work
    // mainly after a busy spell or a flight that has just ended, both of which raise the request
    // again.
    if (!IsReactionsLooping(false)) {
        if (IsPageBusy()) {
            lastStateIsIdle = false;
        } else if (!StepAtRest()) {
            return false;
        }
    }
    // Cleared only after IsReactionsLooping has read it; clearing it earlier would lose the check
    // that follows a busy spell.
    flow.lastStateIsBusy = false;
    return true;
}

bool EliminateManager::StepAtRest() {
    flow.isAtRest = true;
    // The first rest after the opening show skips the whole block, so no move is closed, no win or
    // loss judged and no hint sought until the next pass.
    if (!std::exchange(flow.isStartShow, false)) {
        // A finished move goes before a waiting tutorial. When both are due, the tutorial's
        // request is not touched and comes up at a later rest.
        if (std::exchange(moves.interactSucceed, false)) {
            OnOneInteractionDone();
        } else if (std::exchange(requests.shouldGridStableTutoral, false)) {
            ShowTutoral(true, -1);
        }

        // Winning or losing is judged only when nothing can still change the board: no falling, no
        // reshuffle, no pieces waiting to be generated and no locked cells. Judging earlier could
        // call a loss while a cascade is still to come.
        const bool nothingToCome = !mover->IsSomethingFalling(false) && !IsRefreshing(false) &&
                                   flow.waitToGenerateCount == 0 && !IsGridsFallLocked();
        if (nothingToCome) {
            if (IsWin() || IsLose()) return false;
            if (currentPage->IsPageTargetFinished()) ViewPageMoveToNext();
        }
        PrepareNextMove();
    }

    // One more pass when the board has just come to rest frees any piece that a plan was holding back.
    if (!std::exchange(lastStateIsIdle, true)) CheckFall(true);
    return true;
}

void EliminateManager::PrepareNextMove() {
    // PlaceWaitingProps stands last because it acts as well as answers: it is tried only when no
    // reshuffle, result or booster stands in the way. If it places pieces, the hint search below
    // is skipped, since the board is about to change.
    const bool isSetPreProps =
        !IsRefreshing(false) && !isWin && !isLose && !gamingUI->IsPropReacting() && PlaceWaitingProps();
    if (IsRefreshing(false)) gamingUI->ClearFunctionButtonState();

    // When one of these conditions fails, `shouldHint` stays set and the search is tried again at
    // the next rest.
    if (requests.shouldHint && enableInteraction && !isSetPreProps && !IsRefreshing(false) &&
        !flow.isConveyBeltMoving && !mover->IsSomethingFalling(true) && !requests.shouldCheckFall) {
        FindHintOrRefresh(requests.shouldRefresh);
    }
    mover->ResetSortingOrderCount();
    // Cleared after the hint test, so a belt that has moved holds the search back for this pass.
    flow.isConveyBeltMoving = false;
}

bool EliminateManager::TakesInput() {
    // The reshuffle question comes last because it resets its mark as it answers; it is asked only
    // when everything else already allows input.
    return gamingUI->InteractionCountDown() > 0 && !gamingUI->IsWinned(true) && !isLose && enableInteraction &&
           tutoral && !tutoral->ShouldForbidInteraction() && !IsRefreshing(true);
}

// Needs the listening mark from this frame as well as a still board, so it is false during the
// forbidden start and whenever TakesInput refused.
bool EliminateManager::IsAwaitingMove() const {
    return IsBoardStill() && flow.isListening && !moves.interactSucceed && !gamingUI->IsPropReacting();
}

bool EliminateManager::IsBoardStill() const {
    return mover && flow.isAtRest && !requests.shouldCheckFall && !requests.shouldCheckGridReaction &&
           flow.waitToGenerateCount == 0 && !mover->IsSomethingFalling(false);
}

bool EliminateManager::IsPageBusyWithNoFlyingInfo() {
    return !currentPage || reactions->IsSwitching() || (miniGame && miniGame->IsBusy()) ||
           AnyGridBusyWithNoMissleInfo();
}

bool EliminateManager::AnyGridBusyWithNoMissleInfo() {
    // Asked in every frame; at rest every piece of the page would be asked, to find again that none is busy.
    const StillBoard now{currentPage.Get(), engine::SceneShapeChanges(), PieceBusyChanges()};
    if (stillBoard == now) return false;
    const bool busy = AnyGrid(*currentPage, [](EliminateGrid& grid) { return grid.IsGridBusyWithNoMissleInfo(); });
    // Only the answer "not busy" is kept. A busy board clears the key, so it is asked afresh in
    // each frame until it settles.
    stillBoard = busy ? std::nullopt : std::optional(now);
    return busy;
}

bool EliminateManager::IsPageBusy() {
    if (!currentPage) return true;
    // The three answers are fetched into variables so that all three are asked even when the first
    // is true. Joined directly with ||, a true answer would skip the later questions and leave
    // their marks standing.
    const bool flying = reactions->IsSomethingFlying();
    const bool switching = reactions->IsSwitching();
    const bool mechanismMoving = currentPage->IsSomethingFlying();
    return flying || switching || mechanismMoving ||
           AnyGrid(*currentPage, [](const EliminateGrid& grid) { return grid.IsGridBusy(); });
}

bool EliminateManager::IsGridsFallLocked() const {
    if (!currentPage) return false;
    // Asked in every frame: a page none of whose cells was locked has none still until a lock is set somewhere.
    const std::uint64_t locksSet = EliminateGrid::LocksSet();
    // If a walk found no lock when the counter stood at 12, the answer is false until it moves on
    // or the page changes. A locked result is not kept, so releasing a lock is noticed without any
    // counter.
    if (unlockedPage == currentPage.Get() && unlockedSince == locksSet) return false;
    const bool locked = AnyGrid(*currentPage, [](const EliminateGrid& grid) { return grid.IsFallLocked(); });
    unlockedPage = locked ? nullptr : currentPage.Get();
    unlockedSince = locksSet;
    return locked;
}

bool EliminateManager::IsRefreshing(bool shouldReset) {
    return reactions && reactions->IsRefreshing(shouldReset);
}

/// Starts the cascade's matches, if a check is due and finds any.
bool EliminateManager::IsReactionsLooping(bool forbidEmptyAndFalling) {
    // Reshuffled pieces belong to their new cells long before they have slid there.
    if (IsRefreshing(false)) return false;
    // With true, this is skipped and the flight question is not asked, which leaves its mark for
    // the later call with false.
    if (!forbidEmptyAndFalling && (flow.lastStateIsBusy || reactions->IsLastSomethingFlyingAndCurrentNoFly())) {
        requests.shouldCheckGridReaction = true;
    }
    // The request is consumed whether or not a match turns up, so the board is not searched in
    // each frame.
    if (!std::exchange(requests.shouldCheckGridReaction, false)) return false;

    const List<EliminateReactInfo> matches = rules->MatchSynthetic(forbidEmptyAndFalling);
    if (matches.empty()) return false;
    ++flow.comboCount;
    PlayComboSound();
    SyntheticReactions(matches, true, nullptr);
    return true;
}

void EliminateManager::PlayComboSound() {
    using Sound = EliminateSoundType;
    constexpr Array<Sound, 7> kRising{Sound::Eliminate, Sound::Combo,  Sound::Combo1, Sound::Combo2,
                                      Sound::Combo3,    Sound::Combo4, Sound::Combo5};
    // The first cascade match has a count of 1 and plays Combo. From the sixth on, the index stays
    // at 6, so a count of 9 still plays Combo5 instead of running past the array.
    PlaySound(kRising[std::min(flow.comboCount, kRising.Count() - 1)]);
}

void EliminateManager::ShowPraise() {
    constexpr int kLongCascade = 5;
    constexpr int kVeryLongCascade = 8;
    // Cascades of 5 to 7 earn WOW; from 8 on, an even chance picks between SUPER and GOOD. Sound
    // and picture are chosen together in each branch and must stay paired.
    if (flow.comboCount < kLongCascade) return;

    if (flow.comboCount < kVeryLongCascade) {
        PlaySound(EliminateSoundType::PraiseWOW);
        pop->WOW();
    } else if (Random::Range(0, 10) % 2 == 1) {
        PlaySound(EliminateSoundType::PraiseSuper);
        pop->SUPER();
    } else {
        PlaySound(EliminateSoundType::PraiseGood);
        pop->GOOD();
    }
}

void EliminateManager::FindHintOrRefresh(bool shouldRefresh) {
    // Leaving here keeps both requests set, so the search is repeated at a later rest.
    if (IsGridsFallLocked() || ShouldTutoral()) return;

    // The hint is handed on even when it is empty, provided no reshuffle was asked for. A
    // reshuffle is considered only when no move was found and `shouldRefresh` allows it.
    if (std::optional<EliminateHintInfo> hint = rules->FindMostHint(); hint || !shouldRefresh) {
        mover->ShowHint(std::move(hint), EliminateMove::kHintDelay);
    } else if (isWin) {
        return;
    } else if (std::optional<List<EliminateRefreshInfo>> layout = rules->RefreshGrids()) {
        reactions->RefreshGrids(std::move(*layout));
        PlaySound(EliminateSoundType::Refresh);
        ++flow.refreshCount;
    } else {
        // No playable layout could be made, so the host is told, along with the number of
        // automatic reshuffles so far. Those from the player's booster are not counted.
        CallHost(host.RefreshToMany, flow.refreshCount);
    }
    requests.shouldHint = requests.shouldRefresh = false;
}

void EliminateManager::OnRefreshComplete() {
    CheckGridsReactions();
    requests.shouldCheckFall = true;
    // Passing the board off as having been busy forces a full check for matches once it is free,
    // on top of the one requested above.
    flow.lastStateIsBusy = true;
}

void EliminateManager::CheckFall(bool isLastCheckFall) {
    requests.shouldCheckFall = true;
    // The latest call decides: a later CheckFall(false) replaces a pending last check.
    requests.isLastCheckFall = isLastCheckFall;
}

void EliminateManager::CheckGridsReactions() {
    // Besides the match check, this permits the next hint search to reshuffle if no move is left.
    requests.shouldCheckGridReaction = requests.shouldHint = requests.shouldRefresh = true;
}

/// Five slow half seconds, however far apart, mark the device as slow.
void EliminateManager::FPS() {
    constexpr float kWindow = 0.5f;
    constexpr int kSlowFrameCount = 10;
    if (devicePerformanceLevel == DevicePerformanceLevel::Low) return;

    ++frameRate.FPSframeCount;
    frameRate.FPStimeCount += Time::Delta();
    if (frameRate.FPStimeCount <= kWindow) return;

    // Ten frames or fewer in just over half a second is below 20 frames a second. The count is
    // lowered only for such windows, because the second test runs only if the first holds; a
    // window with 11 frames leaves it alone.
    if (frameRate.FPSframeCount <= kSlowFrameCount && --frameRate.lowFPSTimes <= 0) {
        SetDevicePerformanceLevel(DevicePerformanceLevel::Low);
    }
    frameRate.FPSframeCount = 0;
    frameRate.FPStimeCount = 0;
}

void EliminateManager::SetDevicePerformanceLevel(DevicePerformanceLevel level) {
    // Low is final: once set, no later call can raise the level again, and the pool is told of low
    // memory just once.
    if (devicePerformanceLevel == DevicePerformanceLevel::Low) return;
    devicePerformanceLevel = level;
    if (level == DevicePerformanceLevel::Low) pool->OnLowMemory();
}

}  // namespace core

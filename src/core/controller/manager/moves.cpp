// The road of a move: from a swap or a tap, through its reactions, to the end-of-move step. Moves may overlap: a new
// one can start while the last is still cascading, as long as its own pieces are free.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/board/utility.h"
#include "core/controller/interaction.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/controller/planning/prop_planner.h"
#include "core/controller/tutoral.h"
#include "core/mechanisms/phonograph/phonograph.h"
#include "core/presentation/gaming_ui.h"
#include "core/rules/react.h"

namespace core {

/// Lives for as long as its animation does.
struct EliminateManager::PendingSwap {
    Ref<EliminateGrid> fromG;
    Ref<EliminateGrid> toG;
    EliminateReactInfo combineRes;
    bool isDone = false;
};

namespace {

using React = EliminateReactType;

/// With this many moves left or fewer, the host wants to know whether the player came within one stroke of winning.
constexpr int kLastMoves = 2;

/// The goal that a combination of two special pieces counts for; `None` for any other reaction.
ItemType CombinationGoal(React type) {
    switch (type) {
        case React::trippleMissle: return ItemType::CombineMissleMissle;
        case React::cross: return ItemType::CombineLineLine;
        case React::horizonMissle:
        case React::verticalMissle: return ItemType::CombineLineMissle;
        case React::bigBomb: return ItemType::CombineBombBomb;
        case React::bombMissle: return ItemType::CombineBombMissle;
        case React::lineBomb: return ItemType::CombineBombLine;
        case React::ruinBall: return ItemType::CombineExchangeExchange;
        case React::missleBall: return ItemType::CombineExchangeMissle;
        case React::lineBall: return ItemType::CombineExchangeLine;
        case React::bombBall: return ItemType::CombineExchangeBomb;
        default: return ItemType::None;
    }
}

/// Exchanges the two cells' pieces on the board. Each flag also puts the piece that arrives in that cell onto it.
void ExchangePieces(EliminateGrid& fromG, bool snapFrom, EliminateGrid& toG, bool snapTo) {
    const Ref<EliminateItem> dragged = fromG.GetMatchItem();
    const Ref<EliminateItem> other = toG.GetMatchItem();
    toG.ReplaceItem(dragged, false, snapTo, true);
    fromG.ReplaceItem(other, false, snapFrom, true);
}

/// Whether the matches are the swap's own doing: one or two, of which one uses a swapped cell.
bool IsSwitchEffect(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, const List<EliminateReactInfo>& matches) {
    const auto wasSwapped = [&](const Ref<EliminateItem>& item) {
        return item && (item->parentGrid == fromG || item->parentGrid == toG);
    };
    return matches.Count() <= 2 && std::ranges::any_of(matches, [&](const EliminateReactInfo& match) {
               return std::ranges::any_of(match.matchItems, wasSwapped);
           });
}

}  // namespace

void EliminateManager::InteractionBegin() {
    mover->HideHint();
    if (tutoral->IsNoInteractTutoral()) {
        tutoral->HideTutoral();
        ShowTutoral(true, -1);
    }
}

void EliminateManager::InteractionFailed() {
    mover->ReShowHint();
}

bool EliminateManager::IsSwitch(Ref<EliminateGrid> gridA, Ref<EliminateGrid> gridB) {
    const Cell a = CellOf(*gridA);
    const Cell b = CellOf(*gridB);
    return std::abs(a.h - b.h) + std::abs(a.w - b.w) == 1 &&
           !gridA->ExistClapBoard(EliminateUtility::GridToGridDirection(a.h, a.w, b.h, b.w)) && gridA->CanSwitch() &&
           gridB->CanSwitch();
}

bool EliminateManager::IsForbidTap() const {
    return currentPage && moves.used < currentPage->GetForbidTapStep();
}

bool EliminateManager::AcceptsMoveOn(Ref<EliminateGrid> grid) {
    return currentPage && !isPageMove && grid->GetParentPage() == currentPage && !IsRefreshing(false) &&
           HasMoveToSpare();
}

/// A swap is counted only when its animation ends, so those under way have a claim on the moves that are left.
bool EliminateManager::HasMoveToSpare() {
    std::erase_if(moves.swapsUnderWay, [](const std::weak_ptr<PendingSwap>& entry) {
        const std::shared_ptr<PendingSwap> swap = entry.lock();
        return !swap || swap->isDone;
    });
    return moves.swapsUnderWay.Count() < gamingUI->InteractionCountDown();
}

void EliminateManager::TrySwitch(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG, bool isTutoralSwitch) {
    if (!AcceptsMoveOn(fromG) || !AcceptsMoveOn(toG) || reactions->IsSomthetingSynthetic()) return;
    if (!isTutoralSwitch) {
        if (!tutoral->IsInteractGrid(fromG, 0, false) || !tutoral->IsInteractGrid(toG, 1, false)) return;
        if (ShouldTutoral() && IsPageBusyWithNoFlyingInfo()) return;
    }

    const auto swap = std::make_shared<PendingSwap>(PendingSwap{fromG, toG, CombineForSwap(fromG, toG)});
    moves.swapsUnderWay.push_back(swap);
    const bool isCombination = CombinationGoal(swap->combineRes.reactType) != ItemType::None;

    PlaySound(EliminateSoundType::SwitchFail, fromG->Position());  // Despite its name, the sound of every swap.
    reactions->Switch(fromG, toG, isCombination, -1, false, Bind([this, swap, isCombination] {
                          swap->isDone = true;
                          isCombination ? FinishCombination(*swap) : FinishSwap(*swap);
                      }));
}

EliminateReactInfo EliminateManager::CombineForSwap(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG) {
    const Ref<EliminateItem> dragged = fromG->GetMatchItem();
    const Ref<EliminateItem> other = toG->GetMatchItem();
    const auto isColourBall = [](const Ref<EliminateItem>& item) {
        return item && item->GetItemType() == ItemType::Exchange;
    };
    if (!isColourBall(dragged) && !isColourBall(other)) return Combine(other, dragged);

    // A colour ball chooses its colours from the board as the swap will leave it.
    ExchangePieces(*fromG, false, *toG, false);
    EliminateReactInfo react = Combine(dragged, other);
    ExchangePieces(*toG, false, *fromG, false);
    return react;
}

/// One special piece has slid onto another.
void EliminateManager::FinishCombination(const PendingSwap& swap) {
    const EliminateReactInfo& react = swap.combineRes;
    if (swap.toG->GetMatchItem() != react.propItem) ExchangePieces(*swap.fromG, false, *swap.toG, true);
    const bool hasBoth = react.propItem && react.mixItem;
    const ItemType propType = hasBoth ? react.propItem->GetItemType() : ItemType::None;
    const ItemType mixType = hasBoth ? react.mixItem->GetItemType() : ItemType::None;

    InteractionDoneBeforeReaction();
    reactions->GrassSpread({swap.toG, swap.fromG});
    PropReactions({react}, -1);
    InteractSucceed();
    currentPage->SpreadOneInteractionDoneAfterReactionEvent();
    moves.lastCell = CellOf(*swap.toG);

    if (hasBoth) {
        CallHost(host.OnPropGroupTriggered, propType, mixType);
        syntheticCounter.AddPropGroupTriggerCount(propType, mixType);
    }
    FreshTarget(CombinationGoal(react.reactType), -1, false);
}

/// Two pieces have changed places. That makes matches, sets off a special piece, does both, or is undone.
void EliminateManager::FinishSwap(const PendingSwap& swap) {
    const List<Ref<EliminateGrid>> grids{swap.toG, swap.fromG};
    ExchangePieces(*swap.fromG, true, *swap.toG, true);

    List<EliminateReactInfo> matches = MatchSynthetic(swap.fromG);
    matches.Append(MatchSynthetic(swap.toG));
    const bool hasMatch = IsSwitchEffect(swap.fromG, swap.toG, matches);
    const bool hasProp = swap.combineRes.reactType != React::none;
    if (!hasMatch && !hasProp) return SwitchBack(swap.fromG, swap.toG);

    if (hasMatch) {
        const ItemType second = !hasProp && matches.Count() > 1 ? matches[1].syntheticType : ItemType::None;
        CallHost(host.OnPropGenerateBySwitch, matches[0].syntheticType, second);
    }
    InteractionDoneBeforeReaction();
    reactions->GrassSpread(grids);
    if (!hasMatch) {
        PropReactions({swap.combineRes}, -1);
    } else if (!hasProp) {
        SyntheticReactions(matches, false, Bind([this] { OnInteractionReactionComplete(); }));
    } else {
        SyntheticAndPropReactions(swap.combineRes, matches[0]);
    }
    InteractSucceed();
    currentPage->SpreadOneInteractionDoneAfterReactionEvent();

    if (hasMatch != hasProp) {
        for (const Ref<EliminateGrid>& grid : grids) mover->TryExitMove(grid);
    }
    // A match that also sets off a special piece sounds its combo before the cells take their dye.
    if (hasMatch && hasProp) PlayComboSound();
    for (const Ref<EliminateGrid>& grid : grids) {
        if (const Ref<EliminateItem> dyed = grid->DyeItem()) GridDye(dyed);
    }
    if (hasMatch && !hasProp) PlayComboSound();
    moves.lastCell = CellOf(*swap.toG);
}

void EliminateManager::SwitchBack(Ref<EliminateGrid> fromG, Ref<EliminateGrid> toG) {
    reactions->Switch(toG, fromG, false, -1, true, Bind([this, fromG, toG] {
                          ExchangePieces(*toG, true, *fromG, true);
                          requests.shouldHint = requests.shouldRefresh = true;
                          CheckFall(false);
                          InteractionFailed();
                      }));
    PlaySound(EliminateSoundType::SwitchFail, fromG->Position());
}

void EliminateManager::TryDoubleTap(Ref<EliminateGrid> tapG) {
    if (!mover) return;
    const bool isAllowed = AcceptsMoveOn(tapG) && !IsUIPropSelected() && tutoral->IsInteractGrid(tapG, 0, true) &&
                           !(ShouldTutoral() && IsPageBusyWithNoFlyingInfo());
    const EliminateReactInfo react = isAllowed ? Combine(tapG->GetMatchItem(), nullptr) : EliminateReactInfo();
    if (react.reactType == React::none) return InteractionFailed();

    InteractionDoneBeforeReaction();
    PropReactions({react}, -1);
    InteractSucceed();
    currentPage->SpreadOneInteractionDoneAfterReactionEvent();
    moves.lastCell = CellOf(*tapG);
}

void EliminateManager::InteractionDoneBeforeReaction() {
    currentPage->SpreadOneInteractionDoneBeforeReactionEvent();
    planner->RecordTargetCounts(gamingUI, false);
}

/// The move counts.
void EliminateManager::InteractSucceed() {
    // The board has not rested since the move before, which gets its end now.
    if (moves.interactSucceed) OnOneInteractionDone();

    gamingUI->SetInteractionCountDown(gamingUI->InteractionCountDown() - 1);
    ++moves.used;
    moves.left = gamingUI->InteractionCountDown();
    moves.interactSucceed = true;
    CheckGridsReactions();
    tutoral->HideTutoral();
    planner->ResetInfor(planner->GetOneDynamicStrategyPropSegment(false), false);
}

void EliminateManager::OnInteractionReactionComplete() {
    if (!currentPage) return;
    currentPage->SpreadOneInteractionReactionDoneEvent();
    requests.shouldDynamicStrategyRehearsal = true;
    CheckUIPropPrompt();
}

/// The end of a move, cascades and all: now it is the obstacles' turn.
void EliminateManager::OnOneInteractionDone() {
    if (!moves.destroyedTypes.Contains(ItemType::Virus))
        currentPage->PlayVirusSpreadAnimation(reactions->VirusSpread());
    if (!moves.destroyedTypes.Contains(ItemType::Plasticine)) {
        currentPage->PlayPlasticineSpreadAnimation(reactions->PlasticineSpread());
    }
    currentPage->SpreadOneInteractionDoneEvent(moves.destroyedTypes);
    moves.destroyedTypes.clear();
    requests.shouldHint = requests.shouldRefresh = true;

    ShowTutoral(true, -1);
    ShowPraise();
    flow.comboCount = flow.refreshCount = 0;
    CallHost([this] { host.OnOneInteractionDoneListener.Emit(); });

    EliminatePhonograph::SetSomePhonographDestroyed(false);
    flow.isConveyBeltMoving = currentPage->Convey();
    AddCurrentRoundDynamicStrategyPropExecuteInfor();
    if (!moves.existSomeReactionClearAllTarget && gamingUI->InteractionCountDown() <= kLastMoves) {
        moves.existSomeReactionClearAllTarget = ExistSomeReactionClearAllTarget(false).has_value();
    }
}

engine::Subscription EliminateManager::AddOnOneInteractionDoneListener(Callback listener) {
    return host.OnOneInteractionDoneListener.Add(std::move(listener));
}

void EliminateManager::SetWholeInteraction(bool enable) {
    if (gamingUI) gamingUI->EnableInteraction(enable);
    enableInteraction = enable;
}

void EliminateManager::ClearInteraction() {
    if (interaction) interaction->ClearInteractInfo();
}

}  // namespace core

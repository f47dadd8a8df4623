/*
 * Plays one trial cascade on the model board. Each step lets pieces fall, surveys the cells,
 * chooses shapes and applies them, which colours open pieces and uses up the wanted counts. When
 * the first order is used up, the second takes its place, and special shapes are then left one
 * swap away instead of being matched. The outcome stays in the board and in the flags that the
 * class reports.
 */
#include "core/controller/planning/rehearsal.h"

#include "core/controller/manager.h"
#include "core/rules/piece_kinds.h"

namespace core {
namespace {

constexpr int kAnyNumberOfMatches = 9999;

// One bit per colour, so that sets of colours can be joined with |: indices 0 and 2 give 1 | 4 =
// 5.
int ItemTypeToState(ItemType type) {
    return EliminateConstant::IsMatchItemType(type) ? 1 << ColourIndexOf(type) : 0;
}

bool LeavesProp(const MatchInfor& shape) {
    return shape.syntheticType != ItemType::None;
}

}  // namespace

CascadeRehearsal::CascadeRehearsal(Ref<EliminateManager> manager, RehearsalBoard& board, const PropOrder& firstPhase,
                                   const PropOrder& secondPhase)
    : manager(manager), board(board), wanted(firstPhase), secondPhase(secondPhase) {
    // An empty first order must give way at once; otherwise the first step would find nothing
    // wanted, make no progress and end the play before the second phase.
    AdvancePhase();
}

void CascadeRehearsal::Play(int depth) {
    for (int step = 0; step < depth; ++step) {
        // Only an early stop colours the pieces that are still open; using up the whole depth does
        // not.
        if (!PlayStep()) return board.MutualSetGrids();
    }
}

/// False when there is no point in another step.
bool CascadeRehearsal::PlayStep() {
    board.Fall();
    // IsComplete can hold here only on the first step, since a step that completes the order
    // returns false itself.
    if (IsComplete() || manager->isWin) return false;

    const StepSurvey survey = Survey();
    const Shapes shapes = ChooseShapes(survey);
    // A plain match of new pieces alone only brings the board back to where it was.
    const bool isProgress = std::ranges::any_of(
        shapes, [&](const auto& shape) { return LeavesProp(*shape) || !survey.open.Covers(CellSet(*shape)); });
    // Wanted plain matches are applied even without progress, but the play still ends after this
    // step.
    if (isProgress || wanted.matchCount > 0) Apply(shapes);
    AdvancePhase();
    return isProgress && !IsComplete();
}

void CascadeRehearsal::AdvancePhase() {
    if (isSecondPhase || SumOf(wanted.counts) > 0 || wanted.matchCount > 0) return;
    wanted = secondPhase;
    isSecondPhase = true;
}

StepSurvey CascadeRehearsal::Survey() {
    StepSurvey survey;
    int openRows = 0;
    for (const RGrid* at : board.Cells()) {
        const auto [h, w] = at->cell;
        survey.certainAndPathWeights[h][w] = at->weight;
        if (at->rItem && !at->rItem->IsOpen()) {
            survey.certainAndPathWeights[h][w] += StepSurvey::kCertainWeight;
            survey.occupations[StepSurvey::ItemTypeToIndex(at->rItem->itemType)].Add(at->cell);
        } else {
            survey.open.Add(at->cell);
            // Rows count from the bottom, so a lowest open cell in the third row from the top
            // gives 3.
            openRows = std::max(openRows, kRows - h);
        }
    }
    sawOpenCell |= !survey.open.IsEmpty();
    // Once cleared, this stays false for the rest of the play, even if the second phase wants more
    // pieces.
    isShortOfRoom &= openRows < SumOf(wanted.counts);
    return survey;
}

/// For each cell, a bit for every colour with which it could match.
Board<int> CascadeRehearsal::PossibleColours() const {
    Board<int> gridsState{};
    for (const RGrid* at : board.Cells()) {
        const RItem* item = at->rItem;
        if (!item || at->freezeMatch || !item->enableMatch) continue;
        // A piece that is already part of the plan offers no colour, so no later shape can use it
        // up.
        if (item->syntheticType != ItemType::None || item->interSyntheticType != ItemType::None) continue;

        int& state = gridsState[at->cell.h][at->cell.w];
        state = ItemTypeToState(item->itemType);
        if (!item->IsOpen()) continue;
        for (const ItemType choice : item->spawnItemTypes) state |= ItemTypeToState(choice);
    }
    return gridsState;
}

CascadeRehearsal::Shapes CascadeRehearsal::ChooseShapes(const StepSurvey& survey) const {
    ShapeChoice choice(manager->RehearsalMatchSynthetic(PossibleColours(), isSecondPhase), survey);
    const bool wantsProps = SumOf(wanted.counts) > 0;

    if (wantsProps) {
        if (!isShortOfRoom)
            choice.FilterPropMatchResult(wanted, isSecondPhase, ShapeChoice::kPropDistanceWeightThreshold);
        // Clear away known pieces, so that the next step has more colours to choose.
        if (choice.Chosen().empty()) choice.FilterMatchResult(kAnyNumberOfMatches, true);
    }
    // Reached when the stricter passes chose nothing, or when no special piece is wanted. The
    // distance threshold now drops to 0.
    if (choice.Chosen().empty()) {
        if (wantsProps) choice.FilterPropMatchResult(wanted, isSecondPhase, 0);
        if (wanted.matchCount > 0) choice.FilterMatchResult(wanted.matchCount, false);
    }
    return choice.Chosen();
}

void CascadeRehearsal::Apply(const Shapes& shapes) {
    Shapes matches;
    for (const std::shared_ptr<MatchInfor>& shape : shapes) {
        if (isSecondPhase && LeavesProp(*shape)) {
            ApplySwap(*shape);
        } else {
            ApplyMatch(shape);
            matches.push_back(shape);
        }

        const std::optional<int> kind = PropKindOf(shape->syntheticType);
        int& count = kind ? wanted.counts[*kind] : wanted.matchCount;
        // Matches made only to clear room are counted too, so the floor keeps matchCount from
        // going below zero.
        count = std::max(0, count - 1);
        (kind ? plannedProp : plannedMatch) = true;
    }

    // No new piece may make a match larger than it was planned.
    for (const std::shared_ptr<MatchInfor>& match : matches) {
        for (int i = 0; i < match->CellCount(); ++i) board.DeleteNeighbor(match->CellAt(i), match->matchType);
    }
    // Comes after the colouring and the removals above, because it looks for pieces that are now
    // known and picks from the choices that remain.
    board.FixForerunners();
}

void CascadeRehearsal::ApplyMatch(const std::shared_ptr<MatchInfor>& shape) {
    for (int i = 0; i < shape->CellCount(); ++i) {
        RGrid& at = *board.GridAt(shape->CellAt(i));
        at.matchInfors.push_back(shape);
        if (!at.rItem) continue;
        // The colour matters even for a piece that leaves the board below: WritePlan still hands
        // it to the spawner.
        at.rItem->Fix(shape->matchType);
        if (LeavesProp(*shape) && at.cell == shape->SyntheticCell()) {
            at.rItem->syntheticType = shape->syntheticType;
        } else {
            at.rItem = nullptr;
        }
    }
}

/// The pieces stay for the player, and so does the one in the gap.
void CascadeRehearsal::ApplySwap(const MatchInfor& shape) {
    for (int i = 0; i < shape.CellCount(); ++i) {
        RItem* item = board.ItemAt(shape.CellAt(i));
        if (!item) continue;
        item->Fix(shape.matchType);
        item->interSyntheticType = shape.syntheticType;
    }
    // The piece in the gap is only reserved. It keeps its own colour or stays open, as the swap
    // has yet to replace it.
    if (RItem* inGap = board.ItemAt(shape.SyntheticCell())) inGap->interSyntheticType = shape.syntheticType;
}

}  // namespace core

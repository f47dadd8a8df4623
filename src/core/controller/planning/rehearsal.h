#pragma once

#include "core/controller/planning/rehearsal_board.h"
#include "core/controller/planning/shape_choice.h"

namespace core {

/// One trial of the coming cascades. In its first phase it colours the pieces that will fall so that they form the
/// wanted shapes of their own accord. In its second it leaves shapes that the player can complete with one swap.
class CascadeRehearsal {
public:
    CascadeRehearsal(Ref<EliminateManager> manager, RehearsalBoard& board, const PropOrder& firstPhase,
                     const PropOrder& secondPhase);

    /// Plays up to `depth` steps on the model.
    void Play(int depth);

    /// Whether nothing of either phase is left to plan.
    bool IsComplete() const { return isSecondPhase && SumOf(wanted.counts) == 0; }
    bool PlannedProp() const { return plannedProp; }
    bool PlannedMatch() const { return plannedMatch; }
    /// Whether there was neither a special piece to plan nor a colour to choose.
    bool WasIdle() const { return !plannedProp && !sawOpenCell; }

private:
    using Shapes = ShapeChoice::Shapes;

    bool PlayStep();
    StepSurvey Survey();
    Board<int> PossibleColours() const;
    Shapes ChooseShapes(const StepSurvey& survey) const;
    void Apply(const Shapes& shapes);
    void ApplyMatch(const std::shared_ptr<MatchInfor>& shape);
    void ApplySwap(const MatchInfor& shape);
    void AdvancePhase();

    Ref<EliminateManager> manager;
    RehearsalBoard& board;
    PropOrder wanted;  ///< What is left of the phase in hand.
    PropOrder secondPhase;
    bool isSecondPhase = false;
    /// The open cells have never reached down as many rows as special pieces are wanted. Until they do, plain matches
    /// make room.
    bool isShortOfRoom = true;

    bool plannedProp = false;
    bool plannedMatch = false;
    bool sawOpenCell = false;
};

}  // namespace core

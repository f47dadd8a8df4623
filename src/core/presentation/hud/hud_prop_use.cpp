// Using the selected booster on a cell: its show, the call that changes the board, and paying for it.

#include "core/board/constant.h"
#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "core/presentation/cover_ui.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/object_mover.h"
#include "core/presentation/particle.h"

namespace core {
namespace {

constexpr float kCrossHitDelay = 0.6f;
constexpr float kCrossSweepSeconds = 0.8f;
constexpr float kShuffleDelay = 0.9f;
constexpr float kMakeWaySeconds = 1;

}  // namespace

void EliminateGamingUI::OnOneGridClicked(Ref<EliminateGrid> clickedGrid) {
    if (isPropReacting || !clickedGrid) return;
    switch (props.selected) {
        case PropType::Hammer: return UseHammer(clickedGrid);
        case PropType::Horizon: return UseHorizon(clickedGrid);
        case PropType::Vertical: return UseVertical(clickedGrid);
        case PropType::Shuffle: return UseShuffle(clickedGrid);
        case PropType::None: return;
    }
}

// The two hammers stay selected until their show is over, and are paid for then.

void EliminateGamingUI::UseHammer(Ref<EliminateGrid> grid) {
    if (!manager->CanHammerHit(grid)) return;
    BeginStrike(OnHammerAnimationDone(grid));
    PlaySoundAt(SoundType::UIProp1, grid->GetNode());
    manager->SetInteractionIndex(grid->hIndex, grid->wIndex);
    manager->ClearInteraction();
}

void EliminateGamingUI::UseHorizon(Ref<EliminateGrid> grid) {
    BeginStrike(OnCrossAnimationDone(grid));
    PlaySoundAt(SoundType::UIProp2, grid->GetNode());
    manager->ShakeScreen(ScreenShakeArea::UI_Prop2, true, true);
    manager->SetInteractionIndex(grid->hIndex, grid->wIndex);
}

void EliminateGamingUI::BeginStrike(Routine strike) {
    isPropReacting = true;
    coverUI->HideTutoral();
    Start(std::move(strike));
    manager->TutoralInteractionDone();
    coverUI->HidePropMask();
}

Routine EliminateGamingUI::OnHammerAnimationDone(Ref<EliminateGrid> grid) {
    const Vec3 cell = grid->Position();
    const Vec2 button = ToBoard(props[PropType::Hammer].root);
    if (const auto hammer = manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_HAMMER, cell)) {
        hammer->GetNode()->GetComponentInChildren<EliminateObjectMover>()->SetPath({button, Vec2(cell), button});
    }

    co_await Delay(props.hammerAnimateHitDelay);
    manager->HammerButtonEvent(grid);
    manager->ShakeScreen(ScreenShakeArea::UI_Prop1, true, true);
    manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_HAMMER_HIT_LIGHT, cell);

    co_await Delay(props.hammerAnimateTotalTime - props.hammerAnimateHitDelay);
    FinishStrike(PropType::Hammer);
}

Routine EliminateGamingUI::OnCrossAnimationDone(Ref<EliminateGrid> grid) {
    const auto effect = manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_SLEDGEHAMMER, grid->Position());
    co_await Delay(kCrossHitDelay);
    manager->HorizonButtonEvent(grid, effect ? effect->GetNode() : nullptr, nullptr);
    co_await Delay(kCrossSweepSeconds);
    FinishStrike(PropType::Horizon);
}

void EliminateGamingUI::FinishStrike(PropType type) {
    ClearFunctionButtonState();
    isPropReacting = false;
    if (manager->ShouldTutoral()) {
        manager->ShowTutoral(true, -1);
    } else {
        SpendProp(type);
    }
    ChangePropCountShow(type);
}

// The cannon is paid for as its cell is tapped; the sweep down the column only frees the buttons again.
void EliminateGamingUI::UseVertical(Ref<EliminateGrid> grid) {
    PlaySoundAt(SoundType::UIProp3, grid->GetNode());
    isPropReacting = true;
    manager->VerticalButtonEvent(grid, Bind([this] { isPropReacting = false; }));
    manager->ShakeScreen(ScreenShakeArea::UI_Prop3, true, true);
    Start(UIPropVerticalHideAndShow());
    ClearFunctionButtonState();
    if (manager->ShouldTutoral()) {
        ContinueTutoralAtRest();
    } else {
        SpendProp(PropType::Vertical);
    }
    HandOverToBoard(PropType::Vertical, grid);
}

Routine EliminateGamingUI::UIPropVerticalHideAndShow() {
    const hud::SlideGroup& group = props.verticalHideShow;
    for (float rate = 0; rate < 1; rate += Time::Delta() * startShow.speed) {
        group.Place(startShow.curve.Evaluate(rate));
        co_await NextFrame();
    }
    group.Place(1);
    co_await Delay(kMakeWaySeconds);
    for (float rate = 1; rate > 0; rate -= Time::Delta() * startShow.speed) {
        group.Place(startShow.curve.Evaluate(rate));
        co_await NextFrame();
    }
    group.Place(0);
}

void EliminateGamingUI::UseShuffle(Ref<EliminateGrid> grid) {
    const bool isTaught = manager->ShouldTutoral();
    PlaySoundAt(SoundType::UIProp4, grid->GetNode());
    isPropReacting = true;
    Start(DelayShuffle(!isTaught));
    manager->ShowBaseParticle(EliminateConstant::PARTICLE_UI_DICE_MOVE, Vec3(0));
    if (isTaught) ContinueTutoralAtRest();
    HandOverToBoard(PropType::Shuffle, grid);
}

Routine EliminateGamingUI::DelayShuffle(bool shouldSpend) {
    co_await Delay(kShuffleDelay);
    // The wind or a cascade may have set pieces going since the tap. A piece that falls on while the reshuffle takes
    // it from the cell where it was would be left behind in the cell that it reached.
    while (!manager->IsBoardStill() && !manager->isWin) co_await NextFrame();
    manager->ShakeScreen(ScreenShakeArea::UI_Prop4, true, true);
    // A board that cannot be reshuffled, or a level won in the meantime, costs the player nothing.
    if (!manager->isWin && manager->ShuffleButtonEvent() && shouldSpend) {
        SpendProp(PropType::Shuffle);
        ChangePropCountShow(PropType::Shuffle);
    }
    ClearFunctionButtonState();
    isPropReacting = false;
}

void EliminateGamingUI::HandOverToBoard(PropType type, Ref<EliminateGrid> grid) {
    ChangePropCountShow(type);
    coverUI->HidePropMask();
    manager->ClearInteraction();
    manager->SetInteractionIndex(grid->hIndex, grid->wIndex);
}

void EliminateGamingUI::ContinueTutoralAtRest() {
    coverUI->HideTutoral();
    coverUI->HideHandAndArrow();
    manager->TutoralAfterStable();
}

void EliminateGamingUI::SpendProp(PropType type) {
    if (!props[type].HasFreeTime()) --props[type].count;
    manager->UsedOneButtonProp(type);
}

}  // namespace core

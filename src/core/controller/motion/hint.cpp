// The suggested move: one piece nudges towards its new cell, and those that it would match pulse.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"

namespace core {
namespace {

// One pass through the hint curves takes 1 / 0.3, or about 3.3 seconds.
constexpr float kCyclesPerSecond = 0.3f;

/// Null when the cell's piece is missing or busy.
Ref<EliminateItem> RestingPiece(Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
    return item && !item->IsItemBusy() ? item : nullptr;
}

bool IsColour(const EliminateItem& item) {
    return EliminateConstant::IsMatchItemType(item.GetItemType());
}

// Only the direction counts: a step of w = -2, h = 0 gives (-1, 0, 0) times the cell size. Without
// a target cell the piece pulses on the spot.
Vec3 NudgeOf(const EliminateHintInfo& info) {
    if (!info.switchToGrid) return {};
    const Cell step = CellOf(*info.switchToGrid) - CellOf(*info.switchFromGrid);
    return glm::sign(Vec3(step.w, step.h, 0)) * EliminateConstant::GRID_SIDE_SIZE;
}

}  // namespace

void EliminateMove::ShowHint(std::optional<EliminateHintInfo> hintInfo, float delay) {
    if (manager->isWin) return;
    // Has to come before the new info is stored, because the reset finds the cells to restore
    // through the old one.
    ResetHintInfo();
    hint.info = std::move(hintInfo);
    hint.routine = Start(ShowHintCoroutine(delay));
    hint.hasRoutine = true;
}

// Restarts from the kept info and leaves `posed` as it is, so a later reset still reaches the
// pieces moved before.
void EliminateMove::ReShowHint() {
    hint.routine.Stop();
    hint.routine = Start(ShowHintCoroutine(kHintDelay));
    hint.hasRoutine = true;
}

void EliminateMove::HideHint() {
    if (hint.hasRoutine) ResetHintInfo();
}

void EliminateMove::ResetHintInfo() {
    hint.routine.Stop();
    hint.hasRoutine = false;
    // Pieces that have left their cells are found through this list, the others through the cells
    // below.
    List<Ref<EliminateItem>> pieces = std::exchange(hint.posed, {});
    if (hint.info) {
        for (const Ref<EliminateGrid>& grid : hint.info->otherGrids)
            pieces.push_back(grid ? grid->GetMatchItem() : nullptr);
        pieces.push_back(hint.info->switchFromGrid ? hint.info->switchFromGrid->GetMatchItem() : nullptr);
    }
    for (const Ref<EliminateItem>& item : pieces) {
        if (!item) continue;
        item->ResetWaveTransform();
        item->HidePromptGlow();
    }
}

Routine EliminateMove::ShowHintCoroutine(float delay) {
    co_await Delay(delay);
    // Looked up after the wait, so the board as it stands now decides whether the hint shows.
    const Ref<EliminateItem> moving = hint.info ? RestingPiece(hint.info->switchFromGrid) : nullptr;
    if (!moving) co_return;

    List<Ref<EliminateItem>> pulsing;
    for (const Ref<EliminateGrid>& grid : hint.info->otherGrids) {
        const Ref<EliminateItem> item = RestingPiece(grid);
        // One missing or busy partner cancels the whole hint, before any piece has been posed.
        if (!item) co_return;
        if (IsColour(*item)) pulsing.push_back(item);
    }

    // A special piece draws the eye as it is: the hint ends in its first frame, its partners at their first pulse.
    const bool isMoving = IsColour(*moving);
    if (isMoving) hint.posed.push_back(moving);
    hint.posed.Append(pulsing);
    const Vec3 nudge = NudgeOf(*hint.info);
    float pulse = 1;
    for (float progress = 0;;) {
        bool isOver = !isMoving || !moving;
        if (isMoving && moving) {
            // Uses the pulse of the frame before, 1 at first, so this piece trails its partners by
            // a frame.
            moving->waveTransform->SetLocalPosition(nudge * curves.hintMove.Evaluate(progress));
            moving->waveTransform->SetLocalScale({pulse, pulse, 1});
        } else {
            HideHint();
        }

        pulse = curves.hintScale.Evaluate(progress);
        for (const Ref<EliminateItem>& item : pulsing) {
            if (item) {
                item->waveTransform->SetLocalScale({pulse, pulse, 1});
            } else {
                isOver = true;
                HideHint();
            }
        }
        if (isOver) co_return;

        progress += Time::Delta() * kCyclesPerSecond;
        // Drops the overshoot, so 1.005 becomes 0 and each cycle begins at the start of the
        // curves.
        if (progress > 1) progress = 0;
        co_await NextFrame();
    }
}

}  // namespace core

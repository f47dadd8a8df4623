// The suggested move: one piece nudges towards its new cell, and those that it would match pulse.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"

namespace core {
namespace {

constexpr float kCyclesPerSecond = 0.3f;

/// Null when the cell's piece is missing or busy.
Ref<EliminateItem> RestingPiece(Ref<EliminateGrid> grid) {
    const Ref<EliminateItem> item = grid ? grid->GetMatchItem() : nullptr;
    return item && !item->IsItemBusy() ? item : nullptr;
}

bool IsColour(const EliminateItem& item) {
    return EliminateConstant::IsMatchItemType(item.GetItemType());
}

Vec3 NudgeOf(const EliminateHintInfo& info) {
    if (!info.switchToGrid) return {};
    const Cell step = CellOf(*info.switchToGrid) - CellOf(*info.switchFromGrid);
    return glm::sign(Vec3(step.w, step.h, 0)) * EliminateConstant::GRID_SIDE_SIZE;
}

}  // namespace

void EliminateMove::ShowHint(std::optional<EliminateHintInfo> hintInfo, float delay) {
    if (manager->isWin) return;
    HideHint();
    hint.info = std::move(hintInfo);
    hint.routine = Start(ShowHintCoroutine(delay));
}

void EliminateMove::ReShowHint() {
    hint.routine.Stop();
    hint.routine = Start(ShowHintCoroutine(kHintDelay));
}

void EliminateMove::HideHint() {
    hint.routine.Stop();
    for (const Ref<EliminateItem>& item : std::exchange(hint.posed, {})) {
        if (!item) continue;
        item->ResetWaveTransform();
        item->HidePromptGlow();
    }
}

Routine EliminateMove::ShowHintCoroutine(float delay) {
    co_await Delay(delay);
    const Ref<EliminateItem> moving = hint.info ? RestingPiece(hint.info->switchFromGrid) : nullptr;
    if (!moving) co_return;

    List<Ref<EliminateItem>> pulsing;
    for (const Ref<EliminateGrid>& grid : hint.info->otherGrids) {
        const Ref<EliminateItem> item = RestingPiece(grid);
        if (!item) co_return;
        if (IsColour(*item)) pulsing.push_back(item);
    }
    if (!IsColour(*moving)) co_return HideHint();  // Special pieces draw the eye as it is.

    hint.posed.push_back(moving);
    hint.posed.Append(pulsing);
    const Vec3 nudge = NudgeOf(*hint.info);
    float pulse = 1;
    for (float progress = 0; moving;) {
        moving->waveTransform->SetLocalPosition(nudge * curves.hintMove.Evaluate(progress));
        moving->waveTransform->SetLocalScale({pulse, pulse, 1});

        pulse = curves.hintScale.Evaluate(progress);
        for (const Ref<EliminateItem>& item : pulsing) {
            if (!item) co_return HideHint();
            item->waveTransform->SetLocalScale({pulse, pulse, 1});
        }

        progress += Time::Delta() * kCyclesPerSecond;
        if (progress > 1) progress = 0;
        co_await NextFrame();
    }
    HideHint();
}

}  // namespace core

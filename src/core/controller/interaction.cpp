/*
 * Turns each frame's touches into calls on the manager. A press on a cell selects it, leaving that
 * cell attempts a swap, and lifting on it makes a tap. The selected cell carries over between
 * frames: while it is null, nothing but a new press has any effect. The manager must be set first,
 * since cells, camera and moves all come through it.
 */
#include "core/controller/interaction.h"

#include "core/board/grid.h"
#include "core/controller/manager.h"
#include "engine/host/input.h"
#include "engine/render/camera.h"

namespace core {

ENGINE_COMPONENT(EliminateInteraction);

void EliminateInteraction::Interaction() {
    InteractInfo touch = GetInteractInfo();
    if (AutoPlayer* player = AutoPlayer::Active()) player->MyInteractInfo(touch);

    if (touch.interType == TouchStep::Start) return Begin(touch.position);
    if (touch.interType == TouchStep::None || !currentSelectedGrid) return;

    // Tested before the end of the touch, so a finger that lifts over another cell still swipes.
    if (GetDistanceJudgeGrid(ToWorld(touch.position)) != currentSelectedGrid) {
        Swipe(touch.position);
    } else if (touch.interType == TouchStep::End) {
        Tap();
    }
}

InteractInfo EliminateInteraction::GetInteractInfo() const {
    InteractInfo info;
    for (const engine::Touch& touch : engine::Input::Touches()) {
        info.position = touch.position;
        if (touch.phase == engine::TouchPhase::Began) info.interType = TouchStep::Start;
        if (touch.phase == engine::TouchPhase::Moved) info.interType = TouchStep::Move;
        if (touch.phase == engine::TouchPhase::Ended) info.interType = TouchStep::End;
        if (GetDistanceJudgeGrid(ToWorld(touch.position))) break;
    }
    return info;
}

Ref<EliminateGrid> EliminateInteraction::GetDistanceJudgeGrid(Vec3 point) const {
    constexpr float kReach = EliminateConstant::GRID_COLLIDER_SIZE / 2;
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) return nullptr;

    for (const Cell cell : kAllCells) {
        const Ref<EliminateGrid> grid = At(*grids, cell);
        if (!grid) continue;
        const Vec3 offset = glm::abs(point - grid->Position());
        // Depth is ignored. Where two cells are within reach, the earlier in `kAllCells` wins.
        if (offset.x <= kReach && offset.y <= kReach) return grid;
    }
    return nullptr;
}

// For example, (-50, 20) is Left because 50 > 20, and (30, -40) is Down.
EliminateDirection EliminateInteraction::SwipeDirection(Vec2 swipe) {
    if (std::abs(swipe.x) > std::abs(swipe.y))
        return swipe.x > 0 ? EliminateDirection::Right : EliminateDirection::Left;
    return swipe.y > 0 ? EliminateDirection::Up : EliminateDirection::Down;
}

Vec3 EliminateInteraction::ToWorld(Vec2 screenPosition) const {
    return manager->baseCamera->ScreenToWorldPoint(screenPosition);
}

void EliminateInteraction::Begin(Vec2 position) {
    manager->InteractionBegin();
    const Ref<EliminateGrid> grid = GetDistanceJudgeGrid(ToWorld(position));
    if (grid && !manager->IsUIPropSelected()) {
        currentSelectedGrid = grid;
        startPosition = position;
    } else {
        // Nothing stays selected here, so the rest of this touch is ignored.
        manager->OnlyClickOneGrid(grid);
        ClearInteractInfo();
    }
}

void EliminateInteraction::Tap() {
    if (!manager->IsForbidTap() && currentSelectedGrid->CanDoubleTap()) {
        manager->TryDoubleTap(currentSelectedGrid);
        return;
    }
    currentSelectedGrid->Clicked();
    manager->InteractionFailed();
    ClearInteractInfo();
}

void EliminateInteraction::Swipe(Vec2 position) {
    // Emptying the selection first lets one press swipe only once, however far the finger goes on.
    const Ref<EliminateGrid> from = std::exchange(currentSelectedGrid, nullptr);
    // Measured from where the finger came down, so a finger that skips two cells still swaps with
    // the adjacent one.
    const Cell step = StepOf(SwipeDirection(position - startPosition));
    const Ref<EliminateGrid> to = At(*manager->GetCurrentGrids(), CellOf(*from) + step);

    if (to && EliminateManager::IsSwitch(from, to)) {
        manager->TrySwitch(from, to, false);
    } else {
        from->SwitchFail(to ? to->Position() : ToWorld(position), to);
        manager->InteractionFailed();
    }
}

}  // namespace core

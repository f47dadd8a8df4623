// The rocket box and the collect rockets.

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/board/page.h"
#include "core/controller/manager.h"
#include "core/controller/move.h"
#include "core/mechanisms/obstacles/placement.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"

namespace core {
namespace {

/// One of the box's rockets: how many cells to the side its loop may lie, and when it sets off.
struct Launch {
    float leftmost, rightmost, delay;
};

// The side ranges meet at -0.5 and 0.5, so the three loops lie left, middle and right of the box,
// and the rockets set off 0.08 seconds apart.
constexpr Launch kLaunches[] = {{-1, -0.5f, 0}, {-0.5f, 0.5f, 0.08f}, {0.5f, 1, 0.16f}};
constexpr float kLowestLoop = 4, kHighestLoop = 5;
constexpr Vec2 kHalfLoopWidth{1.52f, 0};
constexpr float kRocketSeconds = 0.8f;

// A collect rocket
constexpr float kIgnitionPause = 0.1f;
// How far the rocket strikes ahead of the body's position, in the units of cell positions.
constexpr float kNoseLength = 1.9f;
constexpr float kWakeLock = 0.1f;
// The distance the body must have covered before the effect may be taken away, even if its last
// cell was struck long before.
constexpr float kOutOfSight = 18;

/// The types of each colour run through the directions in their order.
EliminateDirection HeadingOf(ItemType rocket) {
    if (!IsBetween(rocket, ItemType::CollectRocketRedUp, ItemType::CollectRocketPuppleRight)) {
        return EliminateDirection::None;
    }
    // Relies on kSides having the same order as the directions within a colour. If there are four
    // sides, the type 5 places after the first gives 5 % 4 = 1, the second direction of the second
    // colour.
    return kSides[(static_cast<int>(rocket) - static_cast<int>(ItemType::CollectRocketRedUp)) % kSides.size()];
}

/// The rocket's own cell is the upper or the left of its two.
Cell RearOf(const EliminateGrid& ownGrid, EliminateDirection heading) {
    const Cell own{ownGrid.hIndex, ownGrid.wIndex};
    // For a rocket heading up from cell (5, 3) the rear is (4, 3), one step back. Heading down or
    // right, its own cell is the rear already.
    return heading == EliminateDirection::Up || heading == EliminateDirection::Left ? own - StepOf(heading) : own;
}

GridList GridsAhead(const GridTable& grids, Cell start, EliminateDirection heading) {
    GridList line;
    for (Cell cell = start; IsOnBoard(cell); cell = cell + StepOf(heading)) {
        // A hole in the board is left out but does not end the line, which runs on to the edge and
        // includes the start cell.
        if (const Ref<EliminateGrid> grid = At(grids, cell)) line.push_back(grid);
    }
    return line;
}

}  // namespace

void EliminateReact::RocketFlyReaction(Ref<EliminateGrid> grid) {
    for (const Launch& launch : kLaunches) {
        const float up = Random::Range(kLowestLoop, kHighestLoop);
        const float across = Random::Range(launch.leftmost, launch.rightmost);
        OneRocketFlyReaction(grid, grid->Position() + Vec3(across, up, 0) * EliminateConstant::GRID_SIDE_SIZE,
                             launch.delay);
    }
}

// Picks a target, locks it for the length of the flight and hits it on arrival. Without a target
// the rocket does not fly at all.
void EliminateReact::OneRocketFlyReaction(Ref<EliminateGrid> grid, Vec3 cornerPosition, float delay) {
    const Ref<EliminateGrid> target = manager->FindMostDestroyGrid(!grid->ExistGrass(), ItemType::Rocket).grid;
    if (!target) return;
    // Locked before the flight begins, so that IsOpenToThrow turns the cell down while the rocket
    // is on its way.
    target->MissleLock(true, true);

    const Vec3 landing = MissleTargetPosition(target, ItemType::Missle);
    const Ref<Node> flyGO = TakeThrownCopy(*manager, ItemType::Rocket, FlyType::Target, false);
    const Callback hit = Bind([this, grid, target, landing, flyGO] {
        flyGO->SetPosition(landing);
        Start(DelayReleaseMissleFlyGO(flyGO));
        // The launch cell is asked for grass at the landing, not at the start, so grass that came
        // or went during the flight counts.
        OnOneRocketFlyComplete(target, landing, grid->ExistGrass());
        // Released only after the hit has been dealt with.
        target->MissleLock(false, true);
    });

    const Vec2 corner = cornerPosition;
    // The two middle points lie at the same height, 1.52 to the left and to the right of the
    // corner, and they bend the path into the loop.
    const CurveFlight flight{.points = {grid->Position(), corner - kHalfLoopWidth, corner + kHalfLoopWidth, landing},
                             .timeCost = kRocketSeconds,
                             .delay = delay,
                             .shouldRotate = true};
    manager->Start(manager->mover->BezierMoveN(flyGO, flight, BusyUntilArrival(hit)));
}

// On a page that is no longer active the landing does nothing. An uncovered piece that can react
// by itself is set off instead of being hit; in all other cases the cell loses one life.
void EliminateReact::OnOneRocketFlyComplete(Ref<EliminateGrid> toG, Vec3 targetPosition, bool shouldSpreadGrass) {
    if (!toG->parentPage->GetNode()->ActiveSelf()) return;
    manager->PlaySound(EliminateSoundType::RocketHit, targetPosition);

    if (const Ref<EliminateItem> piece = toG->GetMatchItem(); piece && !toG->GetTopCoverItem()) {
        const EliminateReactInfo react = manager->Combine(piece, nullptr);
        if (react.reactType != EliminateReactType::none) {
            if (shouldSpreadGrass) toG->SpreadGrass();
            Start(DelayPropReaction(-1, react, false, false, kNoReactionIndex));
            return;
        }
    }

    if (manager->GetDevicePerformanceLevel() != DevicePerformanceLevel::Low) {
        ShowBaseParticle(EliminateConstant::PARTICLE_ROCKET_HIT, targetPosition);
    }
    // Asked before the hit below, which may change what the cell holds.
    if (shouldSpreadGrass && toG->CanSpreadGrass()) toG->SpreadGrass();
    DestroyOneGridOneLife(toG, ItemType::Missle, ReactionCount(), false);
}

Routine EliminateReact::CollectRocketLaunch(Ref<EliminateItem> rocketItem) {
    // The piece goes back to the pool during the pause.
    const ItemType type = rocketItem->GetItemType();
    const Vec3 pad = rocketItem->Position();
    const EliminateDirection heading = HeadingOf(type);
    if (heading == EliminateDirection::None) co_return;
    const Cell rear = RearOf(*rocketItem->parentGrid, heading);
    co_await Seconds(kIgnitionPause);

    // Fetched after the pause, because the current page may have changed or gone by then.
    const GridTable* grids = manager->GetCurrentGrids();
    if (!grids) co_return;
    const Vec2 start = manager->GetGridPosition(rear.h, rear.w);
    GridList ahead = GridsAhead(*grids, rear, heading);
    // Holds the pieces in the whole line still until the rocket has passed. Each lock is ended by
    // RunOverTopItem, so every cell in the list has to get there.
    for (const Ref<EliminateGrid>& grid : ahead) grid->FallLockCountDown(kLockUntilReleased);

    manager->ShakeScreen(ScreenShakeArea::RocketReaction, true, true);
    const Ref<Node> effect = manager->GetEffect(EliminateConstant::PARTICLE_COLLECT_ROCKET, false);
    const Ref<Node> rocket = effect->Find(NameOf(type));
    const Ref<Node> body = rocket->Find("rotate/anima");
    effect->SetPosition(pad);
    rocket->SetActive(true);
    effect->SetActive(true);
    EliminateAnimator::Play(rocket->GetComponent<engine::Animator>(), "shoot");
    co_await Seconds(kIgnitionPause);

    // The clip sets the pace.
    while (true) {
        const float flown = glm::distance(start, Vec2(body->Position()));
        // Backwards, since RemoveAt shifts the cells behind the removed one.
        for (int i = ahead.Count() - 1; i >= 0; --i) {
            // A cell 3.0 from the start is struck once the body has flown 1.1. Cells within 1.9 of
            // the start, the rear one among them, are struck in the first pass.
            if (glm::distance(start, Vec2(ahead[i]->Position())) - kNoseLength > flown) continue;
            RunOverTopItem(ahead[i]);
            ahead.RemoveAt(i);
        }
        if (ahead.empty() && flown >= kOutOfSight) break;
        co_await NextFrame();
    }
    // The effect has one child for each rocket type. This one is hidden before the release, or it
    // would show up beside the next rocket that uses the effect.
    rocket->SetActive(false);
    manager->ReleaseEffect(effect);
}

void EliminateReact::RunOverTopItem(Ref<EliminateGrid> grid) {
    Ref<EliminateItem> topmost;
    for (const Ref<EliminateItem>& item : grid->GetAllItems()) {
        // The items come from the lowest layer to the highest, so the last one present is the top.
        if (item) topmost = item;
    }
    FlyList flyList;
    if (topmost) DestroyOneItemDefinitely(topmost, &flyList, true, ReactionCount());
    // Replaces the endless lock with a short one. This must also happen in an empty cell, or
    // nothing would fall into it again.
    grid->FallLockCountDown(kWakeLock);
    TargetFlyReaction(flyList, false);
}

}  // namespace core

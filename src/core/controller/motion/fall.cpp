// The fall of one piece, from its first step to its landing.

#include <algorithm>

#include "core/board/grid.h"
#include "core/board/item.h"
#include "core/controller/manager.h"
#include "core/controller/motion/controller_route.h"
#include "core/controller/move.h"

namespace core {
namespace {

/// Lets a slanted step take as long as a straight one.
constexpr float kSlantSpeedScale = 1.41421f;
constexpr float kPortalSpeedScale = 2;

/// A piece for as long as it stays on the board. Once released it may come out of the pool as another.
class Traveller {
public:
    explicit Traveller(Ref<EliminateItem> item) : item(item), useCount(item->UseCount()) {}

    bool IsPresent() const { return item && item->IsActive() && item->UseCount() == useCount; }
    EliminateItem* operator->() const { return item.operator->(); }

    Ref<EliminateItem> item;

private:
    int useCount;
};

/// A falling piece and all that moves with it.
class Convoy {
public:
    explicit Convoy(const FallOrder& order) : leader(order.item), controller(order.controller) {
        for (const Ref<EliminateItem>& follower : order.followers) {
            if (follower) followers.emplace_back(follower);
        }
    }

    void StartFall(bool isSpawned) {
        leader->StartFall(isSpawned);
        if (controller) controller->StartFall();
        ForEachFollower([](Traveller& follower) { follower->StartFall(false); });
    }

    /// The board gives it the cell at once, before it has moved.
    void TakeGrid(Ref<EliminateGrid> grid, const GridTable& grids, float speed) {
        if (leader->parentGrid != grid) leader->parentGrid->LeaveFrom(leader.item, speed);
        if (controller) {
            controller->LeaveFrom(speed);
            ControllerRoute(*controller, grids).ControllerFallTo(grid);
        } else {
            grid->FallTo(leader.item);
        }
        ForEachFollower([&](Traveller& follower) {
            follower->GetNode()->SetPosition(leader->Position());
            follower->parentGrid->RemoveItem(follower.item, true);
            grid->FallTo(follower.item);
        });
    }

    void MoveTo(Vec3 position) {
        leader->GetNode()->SetPosition(position);
        if (controller) controller->UpdatePosition();
        ForEachFollower([position](Traveller& follower) { follower->GetNode()->SetPosition(position); });
    }

    void FinishFall() {
        leader->FinishFall();
        if (controller) controller->FinishFall();
        ForEachFollower([](Traveller& follower) { follower->FinishFall(); });
    }

    /// A belt has taken the leader, which it now carries on. What it does not carry stops where the board has it.
    void HandOverToBelt() {
        FinishFall();
        if (controller) controller->SettleUncarried();
        ForEachFollower([](Traveller& follower) {
            if (!follower->IsConveying()) follower->GetNode()->SetPosition(follower->parentGrid->Position());
        });
    }

    /// The leader is lost. Followers that outlive it would otherwise count as falling for ever.
    void Disband() {
        ForEachFollower([](Traveller& follower) {
            if (follower->dying) return;
            follower->GetNode()->SetPosition(follower->parentGrid->Position());
            follower->FinishFall();
        });
    }

    Traveller leader;

private:
    void ForEachFollower(auto visit) {
        for (Traveller& follower : followers) {
            if (follower.IsPresent()) visit(follower);
        }
    }

    std::shared_ptr<ControllerMove> controller;
    List<Traveller> followers;
};

/// The straight line that a piece is gliding along. It is never shown beyond the end: the frame that would take it
/// there ends the leg, and the next leg starts from where it stands.
class Leg {
public:
    /// `headStart` is covered at once.
    void Begin(Vec3 from, Vec3 to, float scale, float headStart = 0) {
        start = from;
        direction = engine::Normalized(to - from);
        distance = glm::distance(from, to);
        speedScale = scale;
        Aim(from + direction * headStart);
    }

    /// Speeds up, and works out the position for the frame after this.
    void Advance(Vec3 from) {
        const EliminateMoveConfig& config = EliminateMoveConfig::Instance();
        speed = std::min(speed + config.fallSpeedAcceleration, config.fallMaxSpeed);
        Aim(from);
    }

    bool HasArrived() const { return covered >= distance; }
    void KeepOnlyOvershoot() { covered -= distance; }

    float speed = 0;
    Vec3 nextPosition{};
    float covered = 0;  ///< From the start to `nextPosition`.

private:
    void Aim(Vec3 from) {
        nextPosition = from + direction * Time::Delta() * speed * speedScale;
        covered = glm::distance(start, nextPosition);
    }

    Vec3 start{};
    Vec3 direction{};
    float distance = 0;
    float speedScale = 1;
};

/// A step has one leg or, through a portal, two: into the portal, and out of the other end.
void BeginLeg(Leg& leg, Vec3 position, const FallStep& step, int legIndex) {
    const Vec3 target = step.grid->Position();
    if (!step.portal) {
        const Vec3 span = glm::abs(target - position);
        leg.Begin(position, target, span.x > 0.5f && span.y > 0.5f ? kSlantSpeedScale : 1);
    } else if (legIndex == 0) {
        leg.Begin(position, step.portal->portalPosition, kPortalSpeedScale, leg.covered);
    } else {
        leg.speed = EliminateMoveConfig::Instance().fallStartSpeed;
        leg.Begin(step.portal->freightPosition, target, kPortalSpeedScale);
    }
}

float StartSpeed(const FallOrder& order) {
    const EliminateMoveConfig& config = EliminateMoveConfig::Instance();
    return std::max(order.isSpawned ? config.spawnStartSpeed : config.fallStartSpeed,
                    order.step.grid->Speed() - config.fallStartFollowSpeedMinus);
}

}  // namespace

void EliminateMove::StartFall(FallOrder order) {
    Start(OneItemFall(std::move(order)));
}

Routine EliminateMove::OneItemFall(FallOrder order) {
    Convoy convoy(order);
    const Traveller& item = convoy.leader;
    Leg leg;
    leg.speed = StartSpeed(order);

    isSomethingFalling = true;
    manager->PlaySound(EliminateSoundType::FallFinish, item->Position());
    convoy.StartFall(order.isSpawned);
    if (!order.isSpawned) item->parentGrid->FallLockCountDown(EliminateMoveConfig::Instance().fallLockCountDown);

    for (FallStep step = order.step; step; step = NextStep(item.item, order.controller, order.ignoreDynamicStrategy)) {
        convoy.TakeGrid(step.grid, *manager->GetCurrentGrids(), leg.speed);
        manager->OnOneFallChanged();

        for (int legIndex = 0; legIndex < (step.portal ? 2 : 1) && item.IsPresent(); ++legIndex) {
            BeginLeg(leg, item->Position(), step, legIndex);
            while (!leg.HasArrived() && item.IsPresent()) {
                if (item->IsConveying()) co_return convoy.HandOverToBelt();
                convoy.MoveTo(leg.nextPosition);
                leg.Advance(item->Position());
                isSomethingFalling = true;
                co_await NextFrame();
            }
            if (step.portal) leg.KeepOnlyOvershoot();
        }
        if (!item.IsPresent() || item->dying) co_return convoy.Disband();
    }

    convoy.MoveTo(item->parentGrid->Position());
    convoy.FinishFall();
    OnLanded(item->parentGrid);
}

void EliminateMove::OnLanded(Ref<EliminateGrid> grid) {
    manager->OnOneItemFallFinish();
    manager->PlaySound(EliminateSoundType::FallFinish, grid->Position());
    TryExitMove(grid);
    if (const Ref<EliminateItem> dyed = grid->DyeItem()) manager->GridDye(dyed);
}

}  // namespace core

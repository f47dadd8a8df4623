/*
 * Strikes the cells around a launching piece, then sends out missiles that each look for a target
 * of their own. The two entry reactions clear the launch area and hand over to a common launcher,
 * which gives each missile a shared flight record. The record passes through locking a target,
 * flying, perhaps turning to a newly found target, and landing. The lock set on a target cell has
 * to be given back on landing or when the missile turns away. The caller's callback runs after the
 * last missile of the salvo has reported its end.
 */
#include "core/rules/reactions/common.h"

namespace core {

using namespace reactions;

namespace {

// From the launch to the strike around it.
constexpr float kStrikeDelay = 0.15f;
constexpr float kTrippleStrikeDelay = 0.01f;
constexpr float kExchangeStrikeDelay = 0.5f;

/// How far along its way a missile looks at its target again, and the share of its value that the target must keep.
constexpr float kChangeLaneRate = 0.6f;
constexpr float kKeptValueShare = 0.5f;
constexpr float kChangeLaneSpeedUp = 1.3f;
constexpr float kChangeLaneMinSpeed = 5;
constexpr float kChangeLaneCornerShare = 0.6f;

// One row ties a reaction to its flying effect, to what the missile carries and to how many are
// launched. ItemType::Missle as payload means a plain missile, which the flight code treats
// differently from the rest.
struct Salvo {
    EliminateReactType reactType;
    std::string_view flyingObject;
    ItemType payload;
    int count;
};

constexpr Salvo kSalvos[] = {
    {EliminateReactType::missle, NORMAL_FLY_MISSLE, ItemType::Missle, 1},
    {EliminateReactType::trippleMissle, NORMAL_FLY_MISSLE, ItemType::Missle, 3},
    {EliminateReactType::horizonMissle, HORIZON_FLY_MISSLE, ItemType::Horizon, 1},
    {EliminateReactType::verticalMissle, VERTICAL_FLY_MISSLE, ItemType::Vertical, 1},
    {EliminateReactType::bombMissle, BOMB_FLY_MISSLE, ItemType::Bomb, 1},
};

/// Big pieces that a missile hits in the middle, whichever of their cells it is after.
constexpr ItemType kAimedAtMiddle[] = {
    ItemType::UFO,
    ItemType::Icecream,
    ItemType::Slots,
    ItemType::Bottles,
    ItemType::HardBottles,
    ItemType::IceGenerator,
    ItemType::Bulb,
    ItemType::BearGenerator,
    ItemType::Coke,
    ItemType::WhackAMole,
    ItemType::FishBiscuitBox,
    ItemType::FishBiscuitBoxHorizon,
    ItemType::Penguin,
    ItemType::ChickenTarget,
    ItemType::FishBiscuitBoxVertical,
    ItemType::ChargeLightning,
};

// Gives each offset in kMissleCross the same delay and grass flag. The zero offset, the launching
// cell itself, gets 0 in the fourth field and the others get 1.
InfluenceMap CrossMap(float delay, bool grass) {
    InfluenceMap cross;
    for (const Cell offset : kMissleCross) {
        cross.push_back({offset.h, offset.w, delay, offset == Cell{} ? 0.0f : 1.0f, grass});
    }
    return cross;
}

// The Vec2 parameters drop z from the positions passed in, so depth adds nothing to a path's
// length.
float FlatDistance(Vec2 a, Vec2 b) {
    return glm::distance(a, b);
}

}  // namespace

// State of one missile from lock to landing. It is held by shared_ptr because the flight callbacks
// run after the launching call has returned and must see the current target, even after a turn.
struct EliminateReact::MissleFlight {
    Ref<Node> flyGO;
    ItemType combineType;
    bool ignoreUnderGrass;
    bool shouldSpreadGrass;
    Callback onComplete;

    // Replaced when the missile turns. Its priority is the value found when the target was picked,
    // which a later count is compared with.
    MissleTarget target{};
    Vec3 targetPosition{};
    RoutineHandle motion{};
    // Position at the previous progress call, from which a turn takes its heading.
    Vec3 lastPosition{};
    bool changeLaneJudged = false;
};

void EliminateReact::MissleReaction(const EliminateReactInfo& reactInfo, bool isExchangeReact, Callback onComplete) {
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, ReactionCount(), kLesserPropCoins);
    MissleReaction(grid, reactInfo.reactType, isExchangeReact, std::move(onComplete));
}

void EliminateReact::MissleReaction(Ref<EliminateGrid> reactGrid, EliminateReactType reactType, bool isExchangeReact,
                                    Callback onComplete) {
    const bool grass = reactGrid->ExistGrass();
    const InfluenceMap cross = CrossMap(kStrikeDelay, grass);
    // An exchange strikes just the launching cell, after 0.5 seconds instead of 0.15. The clap
    // boards below still go by the whole cross.
    const InfluenceMap ownCell{{0, 0, kExchangeStrikeDelay, 0, grass}};
    StrikeArea(isExchangeReact ? ownCell : cross, CellOf(reactGrid), ItemType::Missle, ReactionCount(),
               reactGrid->Position(), {});
    DestroyCoveredClapBoards(cross, reactGrid->hIndex, reactGrid->wIndex);
    MisslesFlyReaction(reactGrid, reactType, isExchangeReact, grass, std::move(onComplete));
}

void EliminateReact::TrippleMissleReaction(const EliminateReactInfo& reactInfo, Callback onComplete) {
    const int reactionIndex = ReactionCount();
    const Ref<EliminateGrid> mixGrid = reactInfo.mixItem ? reactInfo.mixItem->parentGrid : nullptr;
    const Ref<EliminateGrid> grid = SpendProp(reactInfo.propItem, reactionIndex, 0);
    // Grass under either of the two pieces is enough for every missile of the salvo to spread it.
    const bool grass = grid->ExistGrass() || (mixGrid && mixGrid->ExistGrass());
    const InfluenceMap cross = CrossMap(kTrippleStrikeDelay, grass);
    StrikeArea(cross, CellOf(grid), ItemType::Missle, reactionIndex, grid->Position(), {});
    DestroyCoveredClapBoards(cross, grid->hIndex, grid->wIndex);
    MisslesFlyReaction(grid, EliminateReactType::trippleMissle, false, grass, std::move(onComplete));
}

void EliminateReact::MisslesFlyReaction(Ref<EliminateGrid> fromG, EliminateReactType missleType, bool isExchangeReact,
                                        bool shouldSpreadGrass, Callback onComplete) {
    if (!isExchangeReact) {
        ShowBaseParticle(IsLowPerformance() ? PARTICLE_MISSLE_ABRIDGED : PARTICLE_MISSLE, fromG->Position());
    }
    manager->PlaySound(EliminateSoundType::Missle, fromG->Position());
    somethingFlying = true;

    // A reaction without a row here launches nothing and completes at once, so that the caller is
    // not left waiting.
    const Salvo* salvo = std::ranges::find(kSalvos, missleType, &Salvo::reactType);
    if (salvo == std::end(kSalvos)) return onComplete();
    // Counts the endings: for trippleMissle, onComplete runs on the third call. Each flight must
    // therefore report exactly once, also when it finds no target.
    const Callback onOneComplete = AfterAll(salvo->count, std::move(onComplete));
    for (int i = 0; i < salvo->count; ++i) {
        const Ref<Node> flyGO = manager->GetEffect(salvo->flyingObject, false);
        // The two grass flags can differ: ignoreUnderGrass goes by the launching cell alone, while
        // shouldSpreadGrass may come from the piece mixed in.
        const MissleFlight flight{flyGO, salvo->payload, !fromG->ExistGrass(), shouldSpreadGrass, onOneComplete};
        OneMissleFlyReaction(fromG, std::make_shared<MissleFlight>(flight));
    }
}

// On false the flight is already over, with its effect released and its end reported, so callers
// must return without touching it further.
bool EliminateReact::LockOnTarget(MissleFlight& flight) {
    flight.target = manager->FindMostDestroyGrid(flight.ignoreUnderGrass, flight.combineType);
    if (!flight.target.grid) {
        ReleaseEffect(flight.flyGO);
        flight.onComplete();
        return false;
    }
    // Locked before the next missile of the salvo is launched, so that its search already finds
    // this cell marked.
    flight.target.grid->MissleLock(true, true);
    flight.targetPosition = MissleTargetPosition(flight.target.grid, flight.combineType);
    return true;
}

void EliminateReact::OneMissleFlyReaction(Ref<EliminateGrid> fromG, std::shared_ptr<MissleFlight> flight) {
    if (!LockOnTarget(*flight)) return;
    ShowBaseParticle(PARTICLE_MISSLE_TARGET, flight->targetPosition);
    manager->ShakeScreen(ScreenShakeArea::MissileReaction, true, true);
    // With no effect to move, the missile hits at once, and the reaction still completes.
    if (!flight->flyGO) return LandMissle(*flight);

    flight->changeLaneJudged = flight->combineType != ItemType::Missle;  // One with a payload keeps its course.
    flight->lastPosition = fromG->Position();
    const FlyProgress onProgress = Bind([this, flight](bool isFinished, float rate, float speed) {
        if (isFinished) return LandMissle(*flight);
        somethingFlying = true;
        // The exchange lets just the first call past 0.6 of the way through. lastPosition is
        // updated after the judgement, because otherwise it would equal the current position and
        // the turn would have no heading.
        if (rate > kChangeLaneRate && !std::exchange(flight->changeLaneJudged, true)) JudgeChangeLane(flight, speed);
        flight->lastPosition = flight->flyGO->Position();
    });
    flight->motion =
        manager->MissleFly(fromG, flight->targetPosition, flight->flyGO, kNoDelay, flight->combineType, onProgress);
}

void EliminateReact::JudgeChangeLane(std::shared_ptr<MissleFlight> flight, float speed) {
    const Ref<EliminateGrid> grid = flight->target.grid;
    grid->MissleLock(false, true);  // Or the cell would count as seen to by this very missile.
    const int value = manager->CountOneGridPriority(grid, flight->ignoreUnderGrass, ItemType::Missle);
    // With a priority of 10 at the lock, a value of 4 now makes the missile turn (5 > 4), while a
    // value of 5 keeps it on course.
    if (static_cast<float>(flight->target.priority) * kKeptValueShare > static_cast<float>(value)) {
        // The first motion must stop, or it would go on moving the same node and land the missile
        // a second time.
        flight->motion.Stop();
        OneMissleChangeLaneFlyReaction(flight, speed * kChangeLaneSpeedUp);
    } else {
        grid->MissleLock(true, true);
    }
}

// Flies the rest of the way to a new target. The old cell's lock is already released when this is
// called, and no progress callback is passed on, so a missile turns at most once.
void EliminateReact::OneMissleChangeLaneFlyReaction(std::shared_ptr<MissleFlight> flight, float startSpeed) {
    if (!LockOnTarget(*flight)) return;

    const Vec3 start = flight->flyGO->Position();
    const Vec3 end = flight->targetPosition;
    const Vec3 heading = engine::Normalized(start - flight->lastPosition);
    const Vec3 corner = heading * FlatDistance(start, end) * kChangeLaneCornerShare;
    const float length = FlatDistance(start, corner) + FlatDistance(corner, end);
    // A missile that came in at 10 leaves at 13, and one at 3 would get 3.9 but is raised to 5.
    // The path length divided by that gives the flight time.
    const float seconds = length / std::max(startSpeed, kChangeLaneMinSpeed);
    manager->BesierMove(flight->flyGO, start, corner, end, seconds, kNoDelay, false, 1, 0,
                        BusyUntilArrival(Bind([this, flight] { LandMissle(*flight); })), false, 1, 1, false);
}

// Ends every flight that had a target. A plain missile hits and reports its end here, while a
// payload takes the callback along into its bomb or line reaction.
void EliminateReact::LandMissle(const MissleFlight& flight) {
    if (flight.flyGO) flight.flyGO->SetPosition(flight.targetPosition);
    Start(DelayReleaseMissleFlyGO(flight.flyGO));

    const Ref<EliminateGrid> grid = flight.target.grid;
    const bool grass = flight.shouldSpreadGrass;
    if (flight.combineType == ItemType::Missle) {
        OnOneMissleFlyComplete(grid, flight.targetPosition, grass);
        flight.onComplete();
    } else if (flight.combineType == ItemType::Bomb) {
        SpreadGrassIf(grass, grid);
        BombReaction(grid->hIndex, grid->wIndex, grid->Position(), true, grass, kNoReactionIndex, flight.onComplete);
    } else {
        SpreadGrassIf(grass, grid);
        LineReaction(flight.combineType, CellOf(grid), true, grass, flight.onComplete);
    }
    // Released last, so that the cell stays marked while the strike is being dealt.
    grid->MissleLock(false, true);
}

void EliminateReact::OnOneMissleFlyComplete(Ref<EliminateGrid> toG, Vec3 targetPosition, bool shouldSpreadGrass) {
    // The page may have been switched off during the flight. Nothing is hit then, but LandMissle
    // still reports the end.
    if (!toG->parentPage->GetNode()->ActiveSelf()) return;
    manager->PlaySound(EliminateSoundType::MissleHit, targetPosition);

    // An uncovered special piece is set off instead of losing a life. Under a top cover it gets
    // the ordinary hit below.
    const EliminateReactInfo react = manager->Combine(toG->GetMatchItem(), nullptr);
    if (react.reactType != EliminateReactType::none && !toG->GetTopCoverItem()) {
        if (shouldSpreadGrass) toG->SpreadGrass();
        Start(DelayPropReaction(kNoDelay, react, false, false, ReactionCount()));
        return;
    }

    if (!IsLowPerformance()) ShowBaseParticle(PARTICLE_MISSLE_HIT, targetPosition);
    SpreadGrassIf(shouldSpreadGrass, toG);
    DestroyOneGridOneLife(toG, ItemType::Missle, ReactionCount(), false);
    isReactionForDynamicStrategy = true;
}

// Takes the first item that a plain missile would reach in the cell and looks at its controller.
// If that is a Penguin, for example, the aim is the controller's position, whichever cell was
// picked. Payloads go off from the cell itself, so they keep its position.
Vec3 EliminateReact::MissleTargetPosition(Ref<EliminateGrid> targetGrid, ItemType combineType) const {
    if (combineType != ItemType::Missle) return targetGrid->Position();
    const EliminateGrid::ItemList reached = targetGrid->TryPropDestroy(ItemType::Missle);
    const Ref<EliminateItem> controller = reached.empty() ? nullptr : reached.front()->itemController;
    const bool aimsAtMiddle = controller && std::ranges::count(kAimedAtMiddle, controller->itemType) > 0;
    return aimsAtMiddle ? controller->Position() : targetGrid->Position();
}

}  // namespace core

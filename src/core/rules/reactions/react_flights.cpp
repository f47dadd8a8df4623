// Flights to goal icons, collectors and the moves counter. A flight whose copy cannot be had arrives at once.

#include "core/rules/reactions/common.h"
#include "engine/render/sprite_renderer.h"

namespace core {

using namespace reactions;

namespace {

// Sends copies of earned pieces to where they count and does the booking when they land. The
// flights share one pattern: take a copy, work out a corner for the path, let the manager move it,
// and release the copy and book the gain in a callback. That callback has to work without a copy
// too, so that a missing picture does not cost the player anything. Collectors and goals are also
// told at take-off, while extra moves and festival goals hear of the piece on arrival.
constexpr std::string_view kPictureParts[] = {"show", "shadow"};
constexpr float kMissleFlyLinger = 3;

// Curves that start fast and slow down, as thrown things do.
constexpr float kThrowSpeedScale = 4;
constexpr float kThrowAcceleration = -1.2f;

constexpr float kCollectFlySeconds = 2.5f;
constexpr Vec2 kCollectCornerOffset{1.14f, 2.28f};

constexpr float kScallopDip = 0.152f;
/// How much deeper each flight of a group dips than the one before.
constexpr float kDipGradient = 0.1f;
/// For goals that have to open before their content can leave.
constexpr float kOpeningDelay = 0.3f;
constexpr Vec3 kCornerShadowOffset{0.152f, -1.14f, 0};

constexpr std::string_view kBabyCopies[] = {BABY_TARGET_FLY_MATCH1, BABY_TARGET_FLY_MATCH2, BABY_TARGET_FLY_MATCH3,
                                            BABY_TARGET_FLY_MATCH4, BABY_TARGET_FLY_MATCH5, BABY_TARGET_FLY_MATCH6};
constexpr float kBabyCornerShare = 0.55f;
constexpr float kBabyCornerRise = 3.5f;

Ref<engine::SpriteRenderer> RendererOf(Ref<Node> flyGO, std::string_view child) {
    const Ref<Node> part = flyGO->Find(child);
    return part ? part->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void ShowPicture(Ref<Node> flyGO, bool isShown) {
    for (const std::string_view part : kPictureParts) SetChildActive(flyGO, part, isShown);
}

void ReplacePicture(Ref<Node> flyGO, engine::Sprite sprite) {
    for (const std::string_view part : kPictureParts) {
        // A copy need not have both parts; one that is missing or has no renderer is passed over.
        if (const auto renderer = RendererOf(flyGO, part)) renderer->sprite = sprite;
    }
}

/// The point below and to the left of the start through which a goal flight swings.
Vec3 TargetCorner(const FlyInfo& flight, float leftmostX, float dipScale) {
    const bool isScallop = flight.targetType == ItemType::Scallop || flight.targetType == ItemType::ScallopFold;
    const float dip = (isScallop ? kScallopDip : GRID_SIDE_SIZE) * dipScale;
    const float x = flight.position.x - GRID_HALF_SIDE_SIZE;
    // A start in the leftmost column gets no sideways swing. With cells 1 wide and leftmostX at 0,
    // a start at x 0 gives -0.5, which is below 0.5, so the corner stays at 0; a start at 2 gives
    // 1.5, which is used.
    return {x < leftmostX + GRID_HALF_SIDE_SIZE ? flight.position.x : x, flight.position.y - dip, 0};
}

}  // namespace

Ref<Node> EliminateReact::TakeFlyingCopy(ItemType type, ItemType subType) {
    const std::string_view name = GetFlyItemName(type, subType, FlyType::Target);
    // An empty name means that there is no picture for this type. Null is a regular result, which
    // callers have to expect.
    return name.empty() ? nullptr : manager->GetEffect(name, false);
}

FlyProgress EliminateReact::BusyUntilArrival(Callback onArrival) {
    // Called for each step of the flight, so the flag is raised again as long as the copy moves,
    // while onArrival waits for the finished step.
    return Bind([this, onArrival](bool isFinished, float, float) {
        somethingFlying = true;
        if (isFinished) onArrival();
    });
}

void EliminateReact::Throw(Ref<Node> flyGO, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                           bool shouldPlaySound, FlyProgress onProgress) {
    // The finished call is made before Throw returns, so whatever onProgress uses has to be ready
    // when Throw is called.
    if (!flyGO) return onProgress(true, 1, 0);
    manager->BesierMove(flyGO, start, corner, end, timeCost, delay, false, 1, 0, onProgress, shouldPlaySound,
                        kThrowSpeedScale, kThrowAcceleration, true);
}

Routine EliminateReact::DelayReleaseFlyGO(Ref<Node> flyGO, float delay) {
    // Just the picture goes at once; anything else on the copy can stay until the delay is over.
    // The parts are switched on again after the release, so that the copy does not stay hidden.
    if (flyGO) ShowPicture(flyGO, false);
    co_await Delay(delay);
    if (!flyGO) co_return;
    manager->ReleaseEffect(flyGO);
    ShowPicture(flyGO, true);
}

Routine EliminateReact::DelayReleaseMissleFlyGO(Ref<Node> missleFlyGO) {
    return DelayReleaseFlyGO(missleFlyGO, kMissleFlyLinger);
}

// Collectors

Ref<EliminateItem> EliminateReact::GetTypeCollector(ItemType itemType) const {
    const Board<Ref<EliminateItem>>* collectors = manager->GetCollectors();
    if (itemType == ItemType::None || !collectors) return nullptr;
    // Searches from the highest row index down and along each row from its first column. If two
    // collectors take the same type, the first one found gets the piece.
    for (int h = kRows - 1; h >= 0; --h) {
        for (const Ref<EliminateItem>& collector : (*collectors)[h]) {
            if (collector && collector->CollectType() == itemType) return collector;
        }
    }
    return nullptr;
}

void EliminateReact::CollectFlyReaction(const FlyInfo& flyItem, Ref<EliminateItem> collector) {
    collector->PreMinusCollectCount();
    somethingFlying = true;

    const Ref<Node> copy = TakeFlyingCopy(flyItem.targetType, flyItem.subType);
    const Vec3 start = flyItem.position;
    const Vec3 end = collector->Position();
    // The corner lies 1.14 to the right and 2.28 up or down, towards the collector's height. From
    // (0, 3) to a collector at y 1 it is (1.14, 0.72); from (0, 0) it is (1.14, 2.28).
    const Vec3 corner = start + Vec3(kCollectCornerOffset.x, kCollectCornerOffset.y * (start.y > end.y ? -1 : 1), 0);
    Throw(copy, start, corner, end, kCollectFlySeconds, flyItem.delay, true,
          BusyUntilArrival(Bind([this, copy, destination = PieceHandle(collector)] {
              ReleaseEffect(copy);
              // The copy is released in any case, but the collector may have gone while it was in
              // the air.
              if (destination.Alive()) OnCollectFlyComplete(destination.Alive());
          })));
}

void EliminateReact::OnCollectFlyComplete(Ref<EliminateItem> collector) {
    if (collector->itemType == ItemType::Collector) {
        manager->ShakeScreen(ScreenShakeArea::CollectorCollect, true, true);
    } else if (IsBetween(collector->itemType, ItemType::CollectRocket, ItemType::CollectRocketPuppleRight)) {
        manager->ShakeScreen(ScreenShakeArea::CollectRocketCollect, true, true);
    }

    // Noted before CollectDestroy changes the collector. If that returns false, the arrival ends
    // there, with nothing more than the shake.
    const Worth worth = Appraise(collector);
    const bool isTarget = manager->IsTarget(worth.targetType);
    if (!collector->CollectDestroy(isTarget)) return;

    if (isTarget && worth.flyType != EliminateFlyType::None) {
        TargetFlyReaction(collector, worth.targetType);
    } else {
        ShowDestroyEffect(worth);
        manager->FreshTarget(worth.targetType, -1, false);
    }
    manager->PlaySound(worth.itemType, collector->Position(), true, -1);
    worth.grid->FallLockCountDown(Config().itemDestroyLockGridFall);
    worth.grid->ShowGridEffect();
}

// Goals

void EliminateReact::TargetFlyReaction(Ref<EliminateItem> item, ItemType targetType) {
    TargetFlyReaction({FlyInfo().SetFlyInfo(item, targetType)}, false);
}

void EliminateReact::TargetFlyReaction(const FlyList& flyItems, bool gradientCorner) {
    somethingFlying = true;
    for (int i = 0; i < flyItems.Count(); ++i) {
        FlyInfo flight = flyItems[i];
        const ItemType goal = flight.targetType;
        const std::optional<TargetPose> icon = manager->GetTargetInfo(goal);
        // A type without a goal icon has nowhere to fly to, so it is dropped before anything is
        // booked.
        if (!icon) continue;

        if (goal == ItemType::Coin) flight.scale = Vec3(1);
        if (goal == ItemType::IronBoxCandy || goal == ItemType::ScallopFold) flight.delay = kOpeningDelay;
        // In a group the dips grow by a tenth each, 1, 1.1 and 1.2 for the first three, so the
        // paths spread out.
        const float dipScale = gradientCorner ? 1 + kDipGradient * static_cast<float>(i) : 1;
        OneTargetFlyReaction(flight, TargetCorner(flight, manager->GetGridPosition(0, 0).x, dipScale), icon->position);
    }
}

void EliminateReact::OneTargetFlyReaction(const FlyInfo& flight, Vec3 corner, Vec3 end) {
    // The goal knows of the piece from now on, so that nothing else goes after it, but shows it only on arrival.
    manager->FreshTarget(flight.targetType, 1, true);
    const Ref<Node> copy = TakeFlyingCopy(flight.targetType, flight.subType);
    const FlyProgress onProgress = BusyUntilArrival(Bind([this, copy, goal = flight.targetType] {
        Start(DelayReleaseFlyGO(copy, kTargetFlyLinger));
        // The first call takes back the 1 that was booked at take-off, and the second takes the
        // piece off the goal that is shown.
        manager->FreshTarget(goal, -1, true);
        manager->FreshTarget(goal, -1, false);
    }));
    if (!copy) return onProgress(true, 1, 0);

    copy->SetLocalScale(flight.scale);
    if (flight.sprite) ReplacePicture(copy, flight.sprite);
    ShowPicture(copy, true);

    const EliminateMoveConfig& config = Config();
    // PopFly and ShakeFly report a bare bool, so it is wrapped to fit FlyProgress. The two zeros
    // do no harm, as BusyUntilArrival ignores those arguments.
    const auto onFlourish = Bind([onProgress](bool isFinished) { onProgress(isFinished, 0, 0); });
    if (flight.flyType == EliminateFlyType::TargetPop) {
        manager->PopFly(copy, flight.delay, config.targetPopTimeCost, flight.eulerAngle, flight.scale,
                        config.targetFlyTimeCost, flight.position, corner, end, onFlourish);
    } else if (flight.flyType == EliminateFlyType::TargetShake) {
        manager->ShakeFly(copy, flight.delay, config.targetShakeTimeCost, flight.eulerAngle, flight.scale,
                          config.targetFlyTimeCost, flight.position, corner, end, onFlourish);
    } else {
        const auto kind = flight.targetType == ItemType::Coin ? SegmentMoveType::Coin : SegmentMoveType::Normal;
        manager->SegmentMove(copy, {flight.position, corner, end}, kind, {0, config.targetCornerAngle, 0},
                             {flight.scale.x, flight.scale.x, 1}, {Vec3(0), kCornerShadowOffset, Vec3(0)}, flight.delay,
                             onProgress, true, false);
    }
}

// Extra moves

void EliminateReact::StepAddFlyReaction(Vec3 startPosition, ItemType itemType, int addStep) {
    somethingFlying = true;
    const Ref<Node> copy = TakeFlyingCopy(itemType, ItemType::None);
    const FlyProgress onProgress = BusyUntilArrival(Bind([this, copy, addStep] {
        ReleaseEffect(copy);
        manager->AddInteractionCount(addStep, false);
    }));
    if (!copy) return onProgress(true, 1, 0);

    int order = GetFlySortingOrder();
    for (const std::string_view part : {"show", "shine", "number"}) {
        const Ref<Node> child = copy->Find(part);
        if (const auto renderer = child ? child->GetComponent<engine::Renderer>() : nullptr) {
            renderer->sortingOrder = order;
        }
        // Goes up for a missing part too, so the others keep their places: starting from 10, the
        // number gets 12 even if there is no shine.
        ++order;
    }

    const EliminateMoveConfig& config = Config();
    const Vec3 end = manager->GetInteractionShowPosition();
    // Halfway across and below the start, so that the copy dips before it heads for the counter.
    const Vec3 corner{(startPosition.x + end.x) / 2, startPosition.y - config.stepAddCornerHeightScale * GRID_SIDE_SIZE,
                      0};
    manager->StepAddFly(copy, startPosition, corner, end, config.stepAddFlyTimeCost, config.stepAddFlyDelayTime,
                        Bind([onProgress](bool isFinished) { onProgress(isFinished, 0, 0); }));
}

// Festival goals

void EliminateReact::CheckBabyTarget(Ref<EliminateItem> item, ItemType itemType, Vec3 startPosition, float delay) {
    // The item's own type wins; itemType serves calls that have no item to pass.
    const ItemType type = item ? item->itemType : itemType;
    if (!manager->IsBabyTarget(type)) return;

    // Just the colours have a copy to fly. Other types get null and are added to the goal at once.
    const Ref<Node> copy =
        IsMatchItemType(type) ? manager->GetEffect(kBabyCopies[ColourIndexOf(type)], false) : nullptr;
    if (!copy) return manager->AddBabyTarget(type);

    const Ref<Node> trail = PlaceEffect(BABY_TARGET_FLY_TAIL, startPosition);
    const Vec3 end = manager->GetBabyTargetShowPosition(type);
    // The path rises above both ends: from (2, 1) to (4, 5) the corner is (3.3, 8.5).
    const Vec3 corner{(startPosition.x + end.x) * kBabyCornerShare, std::max(startPosition.y, end.y) + kBabyCornerRise,
                      0};
    manager->PlaySound(EliminateSoundType::BabyTargetFly, startPosition);
    Throw(copy, startPosition, corner, end, Config().generateFlyTimeCost, delay, false,
          Bind([this, copy, trail, type](bool isFinished, float, float) {
              somethingFlying = true;
              if (trail) trail->SetPosition(copy->Position());
              if (!isFinished) return;
              ReleaseEffect(copy);
              ReleaseEffect(trail);
              manager->AddBabyTarget(type);
          }));
}

}  // namespace core

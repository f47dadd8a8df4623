/*
 * Moves a fish in a straight line at constant speed. AddPath fixes the start, direction and
 * length, Update advances the fish until that length is covered, and RestAt ends the swim before
 * the stored action runs.
 */
#include "core/mechanisms/fish/fish.h"

#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateFish);

namespace {

constexpr float kShortestSwim = 0.1f;
constexpr float kFacingRight = 180;

}  // namespace

void EliminateFish::Initialize(Vec3 position, Ref<Node> root, int column) {
    startPosition = destinationPosition = position;
    OwnNode().SetPosition(position);
    moving = false;
    fishRoot = root;
    wIndex = column;
}

void EliminateFish::AddPath(Vec3 pathPoint, int newWIndex) {
    startPosition = OwnNode().Position();
    destinationPosition = pathPoint;
    const Vec2 way = destinationPosition - startPosition;
    startToDestinationDistance = glm::length(way);

    if (startToDestinationDistance > kShortestSwim) {
        moving = true;
        direction = engine::Normalized(way);
        animator->Play(0, "move", true);
        OwnNode().SetLocalScale(Vec3(1));
    } else {
        RestAt(pathPoint);
    }

    // Needs the old column, so wIndex changes only afterwards: 2 to 4 turns the fish right, 4 to 1
    // left, and an equal column keeps its facing.
    if (newWIndex != wIndex) animator->GetNode()->SetLocalEulerAngles({0, newWIndex > wIndex ? kFacingRight : 0, 0});
    wIndex = newWIndex;
}

void EliminateFish::SetCollectFishAfterMoveAction(Action<Ref<EliminateFish>> action) {
    collectFishAfterMoveAction = std::move(action);
}

void EliminateFish::Free() {
    OwnNode().SetParent(fishRoot);
}

void EliminateFish::Update() {
    if (!moving) return;
    const Vec2 next = Vec2(OwnNode().Position()) + direction * speed * Time::Delta();
    // Measured from the start, so a long frame cannot overshoot: on a way of 1.2, a step to 1.5
    // lands on 1.2.
    if (glm::distance(Vec2(startPosition), next) < startToDestinationDistance) return OwnNode().SetPosition({next, 0});

    RestAt(destinationPosition);
    // Emptied before the call, so that the action can set a successor without losing it.
    std::exchange(collectFishAfterMoveAction, nullptr)(this);
}

void EliminateFish::RestAt(Vec3 position) {
    OwnNode().SetPosition(position);
    OwnNode().SetLocalScale(Vec3(1));
    moving = false;
    animator->Play(0, "idle", true);
}

}  // namespace core

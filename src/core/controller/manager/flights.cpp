// Flights that the reactions and the mechanisms start. They run on the controller, so closing the level ends them.

#include "core/controller/manager.h"
#include "core/controller/move.h"

namespace core {
namespace {

// Adapts a listener that wants just the finished flag to the three-argument progress callback of
// the mover, dropping both floats. Binding through `owner` ties the wrapper to the controller
// rather than leaving it free-standing.
FlyProgress OnlyWhetherFinished(EliminateManager& owner, Action<bool> listener) {
    return owner.Bind([listener = std::move(listener)](bool isFinished, float, float) { listener(isFinished); });
}

}  // namespace

// Gathers the loose arguments into one named record and starts the mover's routine on the
// controller. The call returns at once; `OnComplete` is how the caller learns of the flight's
// progress, since no handle is given back.
void EliminateManager::BesierMove(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                                  bool shouldRotate, float cornerScale, float /*cornerAngle*/, FlyProgress OnComplete,
                                  bool shouldPlayTargetFlySound, float speedScale, float speedAccelerate,
                                  bool needCurve) {
    // The fields are named, so neighbouring arguments of the same type, such as the three points
    // or the run of floats, can't be swapped unnoticed.
    const BezierFlight flight{.start = start,
                              .corner = corner,
                              .end = end,
                              .timeCost = timeCost,
                              .delay = delay,
                              .shouldRotate = shouldRotate,
                              .cornerScale = cornerScale,
                              .shouldPlayTargetCollectSound = shouldPlayTargetFlySound,
                              .speedScale = speedScale,
                              .speedAccelerate = speedAccelerate,
                              .needCurve = needCurve};
    Start(mover->BezierMove(go, flight, std::move(OnComplete)));
}

void EliminateManager::SegmentMove(Ref<Node> go, List<Vec3> path, SegmentMoveType moveType, List<float> angles,
                                   List<float> scales, List<Vec3> shadowOffsets, float delay, FlyProgress OnComplete,
                                   bool shouldResetSortingOrder, bool shouldPlayTargetCollectSound) {
    // The lists arrive by value and are moved on into the flight, which then owns them. The
    // caller's own lists may change or go away while the routine is still running.
    PathFlight flight{.path = std::move(path),
                      .moveType = moveType,
                      .angles = std::move(angles),
                      .scales = std::move(scales),
                      .shadowOffsets = std::move(shadowOffsets),
                      .delay = delay,
                      .shouldResetSortingOrder = shouldResetSortingOrder,
                      .shouldPlayTargetCollectSound = shouldPlayTargetCollectSound};
    Start(mover->SegmentMove(go, std::move(flight), std::move(OnComplete)));
}

void EliminateManager::ShakeFly(Ref<Node> go, float delay, float shakeTimeCost, Vec3 originAngle, Vec3 originScale,
                                float moveTimeCost, Vec3 start, Vec3 corner, Vec3 end, Action<bool> OnComplete) {
    // The fields are filled by position, so this order must match the declaration of
    // FlourishFlight. Several neighbours share a type, and exchanging `start` and `corner`, for
    // instance, would still compile.
    const FlourishFlight flight{delay, shakeTimeCost, originAngle, originScale, moveTimeCost, start, corner, end};
    Start(mover->ShakeFly(go, flight, OnlyWhetherFinished(*this, std::move(OnComplete))));
}

void EliminateManager::PopFly(Ref<Node> go, float delay, float popTimeCost, Vec3 originAngle, Vec3 originScale,
                              float moveTimeCost, Vec3 start, Vec3 corner, Vec3 end, Action<bool> OnComplete) {
    // The same record serves ShakeFly, so its second field holds the time of the opening flourish,
    // here the pop and there the shake. A change to the record's layout affects both calls.
    const FlourishFlight flight{delay, popTimeCost, originAngle, originScale, moveTimeCost, start, corner, end};
    Start(mover->PopFly(go, flight, OnlyWhetherFinished(*this, std::move(OnComplete))));
}

RoutineHandle EliminateManager::RotateFly(Ref<Node> go, float startRadiunAngle, Vec3 end, float speed, float delay,
                                          FlyProgress OnComplete) {
    // Unlike the flights above, this one hands back the handle from Start, so the caller can refer
    // to the running flight.
    return Start(mover->RotateFly(go, startRadiunAngle, end, speed, delay, std::move(OnComplete)));
}

void EliminateManager::StepAddFly(Ref<Node> go, Vec3 start, Vec3 corner, Vec3 end, float timeCost, float delay,
                                  Action<bool> OnComplete) {
    // The mover's routine takes a plain finished flag here, so the listener needs no adapter.
    Start(mover->StepAddFly(go, start, corner, end, timeCost, delay, std::move(OnComplete)));
}

RoutineHandle EliminateManager::MissleFly(Ref<EliminateGrid> missleGrid, Vec3 targetPosition, Ref<Node> go, float delay,
                                          ItemType /*combineType*/, FlyProgress OnComplete) {
    // The mover returns a handle of its own rather than a routine to run, so there is no Start
    // around this call. The two flights below also leave the starting to the mover.
    return mover->MissleFly(missleGrid, targetPosition, go, delay, std::move(OnComplete));
}

void EliminateManager::PropToBonusFly(Vec2 startP, Ref<Node> flyGO, float delay, FlyProgress OnComplete) {
    mover->PropToBonusFly(startP, flyGO, delay, std::move(OnComplete));
}

void EliminateManager::InteractionToPropFly(Vec2 startP, Vec2 cornerP, Vec2 endP, Ref<Node> flyGO, float delay,
                                            FlyProgress OnComplete) {
    mover->InteractionToPropFly(startP, cornerP, endP, flyGO, delay, std::move(OnComplete));
}

}  // namespace core

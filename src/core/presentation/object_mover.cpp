/*
 * SetPath puts the node on the first point and restarts the count; Update then carries it through
 * the segments and goes idle exactly on the last point.
 */
#include "core/presentation/object_mover.h"

namespace core {

ENGINE_COMPONENT(EliminateObjectMover);

void EliminateObjectMover::SetPath(List<Vec2> points) {
    path = std::move(points);
    index = 0;
    rate = 0;
    OwnNode().SetPosition({path[0], 0});
}

void EliminateObjectMover::Update() {
    if (index == kIdle) return;
    rate += Time::Delta() * speeds[index];
    if (rate >= 1) {
        if (++index >= path.Count() - 1) {
            index = kIdle;
            OwnNode().SetPosition({path.back(), 0});
            return;
        }
        // The overshoot becomes time at the old speed, then progress at the new one: 1.2 at speed
        // 2 is 0.1 seconds over, which gives 0.4 at speed 4.
        rate = (rate - 1) / speeds[index - 1] * speeds[index];
    }
    OwnNode().SetPosition({engine::Lerp(path[index], path[index + 1], distanceRateCurves[index].Evaluate(rate)), 0});
}

}  // namespace core

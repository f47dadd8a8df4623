#include "core/controller/move.h"

namespace core {

ENGINE_COMPONENT(EliminateMove);

namespace {

/// Samples finely enough to catch any dip that a flight could get stuck in.
bool StaysAboveZero(const engine::Curve& curve) {
    constexpr int kSamples = 100;
    for (int i = 0; i <= kSamples; ++i) {
        if (curve.Evaluate(static_cast<float>(i) / kSamples) <= 0) return false;
    }
    return true;
}

}  // namespace

void EliminateMove::InitialMove(Ref<EliminateManager> owner) {
    manager = owner;
    ResetSortingOrderCount();
}

void EliminateMove::Validate(const engine::Value& definition) {
    for (const List<engine::Curve>* speeds : {&curves.targetNormal, &curves.targetCoin}) {
        if (speeds->empty() || !std::ranges::all_of(*speeds, StaysAboveZero)) {
            definition.Fail("path flights need speed curves that stay above 0, or they never land");
        }
    }
}

}  // namespace core

/*
 * Keeps the play's booster records in one object per world, keyed by the enum's integer value. A
 * booster without an entry reads as unused or as zero uses.
 */
#include "app/core/temporary_data.h"

#include "engine/scene/world.h"

namespace app {

TemporaryData& TemporaryData::Instance() {
    return engine::World::Shared<TemporaryData>();
}

bool TemporaryData::IsUsePrePro(core::PrePropType type) const {
    const auto found = PrePropUseState.find(static_cast<int>(type));
    return found != PrePropUseState.end() && found->second;
}

void TemporaryData::UpdatePreProState(std::span<const core::PrePropType> types) {
    // Old keys stay, set to false: after {1, 2}, an update with {2} leaves 1 false and 2 true.
    for (auto& [type, used] : PrePropUseState) used = false;
    for (const core::PrePropType type : types) PrePropUseState[static_cast<int>(type)] = true;
}

int TemporaryData::GetUseInProCount(core::PropType type) const {
    const auto found = InPropUseCount.find(static_cast<int>(type));
    return found == InPropUseCount.end() ? 0 : found->second;
}

void TemporaryData::AddUseInProCount(core::PropType type) {
    ++InPropUseCount[static_cast<int>(type)];
}

}  // namespace app

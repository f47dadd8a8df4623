#include "core/controller/planning/prop_planner.h"

namespace core {

using Planner = DynamicStrategyGeneratePropInfor;

void Planner::StartLevel() {}

void Planner::ResetPropsQualification() {}

const PropSegment* Planner::GetOneDynamicStrategyPropSegment(bool) {
    return nullptr;
}

void Planner::ResetInfor(const PropSegment*, bool) {}

bool Planner::IsEnabled() const {
    return false;
}

void Planner::RecordTargetCounts(Ref<EliminateGamingUI>, bool) {}

void Planner::ChangePropCount(ItemType, int) {}

void Planner::ChangeMatchCount() {}

void Planner::ClearDestroyedItemID(Ref<EliminateItem>, const GridTable&) {}

void Planner::Rehearsal() {}

ShapeState Planner::JudgeShape(const EliminateReactInfo&, const GridTable&) {
    return ShapeState::OK;
}

std::optional<Planner::Record> Planner::RecordRound() {
    return std::nullopt;
}

List<Planner::Record> Planner::GetDynamicStrategyPropExcuteState() const {
    return {};
}

}  // namespace core

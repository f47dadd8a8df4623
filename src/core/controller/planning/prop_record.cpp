/*
 * Compares what a move produced with what its segment had ordered, and puts the result into words
 * for the log. `Compare` fills the state, flags and counts that `Describe` and `Summary` then
 * print.
 */
#include "core/controller/planning/prop_record.h"

namespace core {
namespace {

/// For both enumerations, whose members are the same.
std::string_view StateName(auto state) {
    // Indexed by the enumerator's value, so both enumerations must keep this order, from zero.
    constexpr Array<std::string_view, 3> kNames{"None", "Part", "Whole"};
    return kNames[static_cast<int>(state)];
}

GenerateState StateOf(bool isComplete, bool isBegun) {
    return isComplete ? GenerateState::Whole : isBegun ? GenerateState::Part : GenerateState::None;
}

}  // namespace

// Kinds run from the greatest at index 0, so a lower index is a greater piece. The flags are only
// ever raised, so a fresh record is expected.
void EliminateStrategyGeneratePropInforItem::Compare(const PropOrder& planned, const ByKind<int>& madeProps,
                                                     int madeMatches) {
    const auto isAnyPlanned = [&](int firstKind, int endKind) {
        return std::any_of(planned.counts.begin() + firstKind, planned.counts.begin() + endKind,
                           [](int count) { return count > 0; });
    };

    bool isAllMade = true;
    for (int kind = 0; kind < kPropKinds; ++kind) {
        isAllMade &= madeProps[kind] >= planned.counts[kind];
        if (madeProps[kind] == 0) continue;
        generateExceed |= madeProps[kind] > planned.counts[kind];
        // Raised when nothing as great or greater was ordered: a bomb (1) made where only a
        // horizon (2) was planned.
        generateAdvanced |= !isAnyPlanned(0, kind + 1);
        // The reverse: a missile (4) made where only a bomb (1) was planned.
        generateLower |= kind > 0 && !isAnyPlanned(kind, kPropKinds);
    }

    if (isAnyPlanned(0, kPropKinds)) {
        // One bomb made of one bomb and one horizon ordered gives Part. Any special piece counts
        // as a beginning, even of a kind not ordered; plain matches matter only when no special
        // piece was.
        generateState = StateOf(isAllMade, SumOf(madeProps) > 0);
    } else if (planned.matchCount > 0) {
        generateState = StateOf(madeMatches >= planned.matchCount, madeMatches > 0);
    }

    // These indices follow `kIndexToPropType` and must change with it.
    generateExchangeNumber = madeProps[0];
    generateBombNumber = madeProps[1];
    generateHorizonNumber = madeProps[2];
    generateVerticalNumber = madeProps[3];
    generateMissileNumber = madeProps[4];
    matchNumber = madeMatches;
}

std::string EliminateStrategyGeneratePropInforItem::Describe() const {
    return fmt::format(
        "第 <b>{}</b> 步，策略 <b>{}</b>， 预演状态 <b>{}</b>， 实际生成状态 <b>{}</b>\n"
        "是否生成了比需求更高级别的道具？ {}\n"
        "是否生成了比需求更底级别的道具？ {}\n"
        "是否生成的指定类型道具超出期望数量？ {}\n"
        "实际生成的彩球数 = {}\n"
        "实际生成的炸弹数 = {}\n"
        "实际生成的横消数 = {}\n"
        "实际生成的竖消数 = {}\n"
        "实际生成的飞机数 = {}\n"
        "实际纯三消数 = {}",
        step, strategyName, StateName(rehearsalState), StateName(generateState), generateAdvanced, generateLower,
        generateExceed, generateExchangeNumber, generateBombNumber, generateHorizonNumber, generateVerticalNumber,
        generateMissileNumber, matchNumber);
}

std::string EliminateStrategyGeneratePropInforItem::Summary() const {
    return fmt::format("第<b>{}</b>步 执行策略 <b>{}</b> 预计算状态 <b>{}</b> 实际生成状态 <b>{}</b>", step,
                       strategyName, StateName(rehearsalState), StateName(generateState));
}

}  // namespace core

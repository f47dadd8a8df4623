#pragma once

#include <string>

#include "core/controller/planning/prop_kinds.h"

namespace core {

/// How much of what a segment asked for the rehearsals could plan.
enum class RehearsalState { None, Part, Whole };

/// How much of what a segment asked for really formed.
enum class GenerateState { None, Part, Whole };

/// What became of the special pieces planned for one move.
struct EliminateStrategyGeneratePropInforItem {
    /// Fills in the state, the flags and the numbers.
    void Compare(const PropOrder& planned, const ByKind<int>& madeProps, int madeMatches);
    /// For the log.
    std::string Describe() const;
    std::string Summary() const;

    int step = 0;  ///< The moves used by then.
    std::string strategyName;
    RehearsalState rehearsalState = RehearsalState::None;
    GenerateState generateState = GenerateState::None;
    bool generateLower = false;     ///< A lesser kind formed than any that was planned.
    bool generateExceed = false;    ///< More of a kind formed than were planned.
    bool generateAdvanced = false;  ///< A greater kind formed than any that was planned.
    int generateExchangeNumber = 0;
    int generateBombNumber = 0;
    int generateHorizonNumber = 0;
    int generateVerticalNumber = 0;
    int generateMissileNumber = 0;
    int matchNumber = 0;
};

}  // namespace core

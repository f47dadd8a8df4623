#pragma once

#include <string>

#include "core/board/enums.h"
#include "core/controller/planning/prop_kinds.h"

namespace core {

struct DifficultySettings;
class GoalWorkHistory;

/// The level on show, as qualification sees it.
struct QualifyingLevel {
    int number = 0;
    LevelDifficulty difficulty = LevelDifficulty::Normal;
    // The draws from 0 to 1 that a segment's rates must reach.
    float rate = 0;  ///< For the strategy and the player type alike.
    float subRate = 0;
    float difficultyRate = 0;
};

/// The state of play just after a move.
struct MoveSituation {
    int movesUsed = 0;
    int movesTotal = 0;
    int movesLeft = 0;
    ByKind<int> notGenerateSteps{};  ///< The moves since each kind was last made.
};

/// A rule for planning special pieces: for which players and levels, at which moments, and what to plan then.
struct PropSegment {
    /// The kinds of special piece, from the greatest. Tables by kind follow this order.
    enum class PropType { Exchange, Bomb, Horizon, Vertical, Missile };

    /// From x to y, both included.
    using Range = Vec2;

    /// Decided once for each level. The rates are chances.
    struct Qualification {
        bool Admits(const DifficultySettings& player, const QualifyingLevel& level) const;

        void Fields(auto& field) {
            field("number", number);
            field("strategyNormalRate", strategyRates[0]);
            field("strategyHardRate", strategyRates[1]);
            field("strategyEasyRate", strategyRates[2]);
            field("strategyAlmostWinRate", strategyRates[3]);
            field("branchMainRate", branchRates[0]);
            field("branchARate", branchRates[1]);
            field("branchBRate", branchRates[2]);
            field("branchCRate", branchRates[3]);
            field("branchDRate", branchRates[4]);
            field("branchERate", branchRates[5]);
            field("branchFRate", branchRates[6]);
            field("branchGRate", branchRates[7]);
            field("playerTagDefault", playerTagRates[0]);
            field("playerTagA", playerTagRates[1]);
            field("playerTagB", playerTagRates[2]);
            field("playerTagC", playerTagRates[3]);
            field("playerTagD", playerTagRates[4]);
            field("playerTagE", playerTagRates[5]);
            field("playerTagF", playerTagRates[6]);
            field("playerTagG", playerTagRates[7]);
            field("levelDifficultyNormalRate", levelDifficultyRates[0]);
            field("levelDifficultyHardRate", levelDifficultyRates[1]);
            field("levelDifficultySuperHardRate", levelDifficultyRates[2]);
            field("includeLevelRates", includeLevelRates);
            field("includeLevelNumbers", includeLevelNumbers);
            field("excludeLevelRates", excludeLevelRates);
            field("excludeLevelNumbers", excludeLevelNumbers);
        }

        int number = 0;                          ///< The host must allow this number.
        Array<float, 4> strategyRates{};         ///< By `DynamicStrategy`.
        Array<float, 8> branchRates{};           ///< By `PlayerType`.
        Array<float, 8> playerTagRates{};        ///< By the player's sub type.
        Array<float, 3> levelDifficultyRates{};  ///< By `LevelDifficulty`.
        // Levels, by their share of the game's count or by number.
        List<Range> includeLevelRates, includeLevelNumbers;
        List<Range> excludeLevelRates, excludeLevelNumbers;
    };

    /// Decided after each move. An empty list, or a step of -1, sets no condition.
    struct Condition {
        bool HoldsAt(const MoveSituation& now, const GoalWorkHistory& work) const;
        bool IsEnoughStepNotGenerateProp(const MoveSituation& now) const;

        void Fields(auto& field) {
            field("targetRates", targetRates);
            field("targetLeftNumbers", targetLeftNumbers);
            field("targetAdvanceStep", targetAdvanceStep);
            field("targetAdvanceRate", targetAdvanceRate);
            field("targetAdvanceNumber", targetAdvanceNumber);
            field("stepRates", stepRates);
            field("stepGap", stepGap);
            field("stepLeft", stepLeft);
            field("exchangeNotGenerateStep", notGenerateSteps[0]);
            field("bombNotGenerateStep", notGenerateSteps[1]);
            field("horizonNotGenerateStep", notGenerateSteps[2]);
            field("verticalNotGenerateStep", notGenerateSteps[3]);
            field("missileNotGenerateStep", notGenerateSteps[4]);
            field("clearNotGenerateStepCount", clearNotGenerateStepCount);
        }

        List<Range> targetRates;        ///< The share of the goals' work that is done.
        List<Range> targetLeftNumbers;  ///< The work that is left.
        int targetAdvanceStep = -1;     ///< The moves over which the next two measure the work done.
        List<Range> targetAdvanceRate;
        List<Range> targetAdvanceNumber;
        List<Range> stepRates;  ///< The share of the moves that is used.
        int stepGap = -1;
        List<Range> stepLeft;
        /// By kind: the moves that must have passed without one being made.
        ByKind<int> notGenerateSteps{-1, -1, -1, -1, -1};
        bool clearNotGenerateStepCount = true;
    };

    struct Generate {
        struct Kind {
            Range range{};          ///< How many to plan.
            List<PropType> gather;  ///< The kinds to bring near them.
        };

        // Each draws its counts from the ranges.
        PropOrder DrawFirstPhase() const;
        PropOrder DrawSecondPhase() const;

        void Fields(auto& field) {
            field("exchangeRange", kinds[0].range);
            field("exchangeGather", kinds[0].gather);
            field("bombRange", kinds[1].range);
            field("bombGather", kinds[1].gather);
            field("horizonRange", kinds[2].range);
            field("horizonGather", kinds[2].gather);
            field("verticalRange", kinds[3].range);
            field("verticalGather", kinds[3].gather);
            field("missileRange", kinds[4].range);
            field("missileGather", kinds[4].gather);
            field("matchRange", matchRange);
            field("interExchangeRange", interKinds[0].range);
            field("interExchangeGather", interKinds[0].gather);
            field("interBombRange", interKinds[1].range);
            field("interBombGather", interKinds[1].gather);
            field("interHorizonRange", interKinds[2].range);
            field("interHorizonGather", interKinds[2].gather);
            field("interVerticalRange", interKinds[3].range);
            field("interVerticalGather", interKinds[3].gather);
            field("interMissileRange", interKinds[4].range);
            field("interMissileGather", interKinds[4].gather);
            field("times", times);
            field("depth", depth);
        }

        ByKind<Kind> kinds{};       ///< Pieces that the cascade makes.
        Range matchRange{};         ///< Plain matches.
        ByKind<Kind> interKinds{};  ///< Pieces that are then left one swap away.
        Range times{10, 20};        ///< The rehearsals that it may take.
        Range depth{10, 20};        ///< The cascade steps of each.
    };

    void Fields(auto& field) {
        field("name", name);
        field("qualification", qualification);
        field("condition", condition);
        field("generate", generate);
    }

    std::string name;
    Qualification qualification;
    Condition condition;
    Generate generate;
    bool isQualified = false;  ///< For the level on show.
};

ENGINE_ENUM_NAMES(PropSegment::PropType, "Exchange", "Bomb", "Horizon", "Vertical", "Missile");

}  // namespace core

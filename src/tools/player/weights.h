#pragma once

namespace tools {

/// The kinds of special piece, as the automatic player names them.
enum class BoosterType { NONE, HORIZONTAL, VERTICAL, COLOR, MISSILE, BOMB };

struct BoosterWeights {
    constexpr int operator[](BoosterType kind) const {
        switch (kind) {
            case BoosterType::HORIZONTAL: return horizontal;
            case BoosterType::VERTICAL: return vertical;
            case BoosterType::COLOR: return color;
            case BoosterType::MISSILE: return missile;
            case BoosterType::BOMB: return bomb;
            default: return 0;
        }
    }

    int missile;
    int bomb;
    int color;
    int horizontal;
    int vertical;
};

/// The automatic player's taste. Every level's moves were tuned against these numbers.
struct Weights {
    // Missile, bomb, colour ball, row, column.
    BoosterWeights click{10, 18, 5, 15, 15};   ///< Tapping one.
    BoosterWeights crush{-10, 30, 50, 5, 5};   ///< Losing one to another's blast.
    BoosterWeights swap{30, 40, 80, 30, 30};   ///< Combining one with another.
    BoosterWeights comba{20, 35, 40, 20, 20};  ///< Making one.
    BoosterWeights upDown{5, 20, 30, 10, 10};  ///< Bringing one next to another.
    BoosterWeights drop{10, 30, 50, 15, 15};   ///< Expecting one to come of a move.
    int combaMatch = 0;                        ///< A plain match.

    int obstaicBase = 4;
    /// With at most `overTargetCount` goal pieces left, obstacles weigh this many times more on top.
    float overStepRate = 2;
    int overTargetCount = 4;
    /// With at most `targetCount` goal pieces left, firing a missile weighs this many times as much.
    int missileTarget = 30;
    int targetCount = 5;
    float dropBoosterObstaicRate = 0.66f;
    float overTopToDownRate = 1;
};

}  // namespace tools

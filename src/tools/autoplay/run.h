#pragma once

#include <cstdint>
#include <functional>

#include "tools/driver/game.h"

namespace tools {

enum class RunEnding {
    Won,
    GivenUp,  ///< Four times the level's moves were not enough.
    Stalled,  ///< The board did not come to rest for a minute.
    Stuck,    ///< The board rested for a minute, and neither the player nor the game's hint had a move.
    Crashed,  ///< The process that played it died.
};

/// One play of one level by the automatic player.
struct RunResult {
    friend bool operator==(const RunResult&, const RunResult&) = default;

    bool Won() const { return ending == RunEnding::Won; }
    bool WonWithinMoves() const { return Won() && bought == 0; }

    int level = 0;
    int seed = 0;
    RunEnding ending = RunEnding::Crashed;
    int moves = 0;   ///< What the level allows.
    int bought = 0;  ///< Moves added after losses.
    int used = 0;    ///< The allowed and the bought moves, less those left over.
    int hints = 0;   ///< How often the player saw no move, and the game's hint was played for it.
    int score = 0;
    int stars = 0;
    int frames = 0;
    int errors = 0;            ///< Lines in the log.
    std::uint64_t digest = 0;  ///< A hash of the board after every move.
};

/// The seed of the world in which a level is played under a run's seed.
std::uint64_t WorldSeed(int level, int seed);

/// Plays a level to its end in a world of its own, so that nothing but the arguments decides the result. `times` is
/// the play count, which picks among a level's variants.
RunResult PlayRun(const LevelChoice& level, int seed, int times = 1);
/// The same in the current world, which must be new. `draw` is called in every frame.
RunResult PlayInCurrentWorld(const LevelChoice& level, int times = 1, const std::function<void()>& draw = {});

}  // namespace tools

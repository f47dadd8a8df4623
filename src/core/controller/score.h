#pragma once

#include "core/board/react_info.h"
#include "core/controller/types.h"

namespace core {

/// A level's score, and the stars that it earns.
class EliminateScore {
public:
    static constexpr int ScoreMatch = 30;
    static constexpr int ScoreSyntheticMissle = 60;
    static constexpr int ScoreSyntheticLine = 60;
    static constexpr int ScoreSyntheticBomb = 90;
    static constexpr int ScoreSyntheticExchange = 90;
    static constexpr int ScoreReactionMissleMissle = 180;
    static constexpr int ScoreReactionMissleLine = 180;
    static constexpr int ScoreReactionMissleBomb = 180;
    static constexpr int ScoreReactionMissleExchange = 2000;
    static constexpr int ScoreReactionLineLine = 300;
    static constexpr int ScoreReactionLineBomb = 1000;
    static constexpr int ScoreReactionLineExchange = 2000;
    static constexpr int ScoreReactionBombBomb = 300;
    static constexpr int ScoreReactionBombExchange = 2000;
    static constexpr int ScoreReactionExchangeExchange = 3000;
    static constexpr int ScoreStep = 3000;

    /// Hears (thresholds, score, stars).
    using Listener = Action<const List<int>&, int, int>;

    /// Makes six rising thresholds of the level's, and forgets the listeners. A move of no known kind is logged only
    /// while `enableLog`, when given, is set.
    void InitializeScore(const List<int>& levelScores, LevelDifficulty levelDifficulty,
                         const bool* enableLog = nullptr);
    void AddOnScoreChanged(Listener listener) { OnScoreChanged.Add(std::move(listener)); }
    void ResetScore() { score = 0; }
    /// Takes the cascade and chain multipliers back to their start.
    void ResetCounter();

    /// The player's own move: its first two matches or special pieces.
    void CountInteractionScore(const List<EliminateReactInfo>& reacts);
    /// A special piece going off. The n-th counted one of a move is worth n times its value.
    void CountReactionScore(EliminateReactType reactionType, bool shouldCountReactionStep);
    /// Matches that falling pieces made, each worth once more than the one before.
    void CountAutoScore(const List<EliminateReactInfo>& reacts);
    void CountBonusTimeStepScore(int stepCount);

    ScoreInfo Score() const { return {scores, score, Stars()}; }

private:
    int Stars() const;
    void Add(int points);

    List<int> scores;
    LevelDifficulty difficulty = LevelDifficulty::Normal;
    const bool* enableLog = nullptr;
    int score = 0;
    int matchOrSyntheticCounter = 1;
    int reactionCounter = 0;
    Signal<const List<int>&, int, int> OnScoreChanged;
};

}  // namespace core

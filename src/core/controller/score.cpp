#include "core/controller/score.h"

#include <algorithm>
#include <optional>

namespace core {
namespace {

using React = EliminateReactType;
using Score = EliminateScore;

constexpr int kThresholdCount = 6;
constexpr int kMaxNormalStars = 3;

/// A match, by what it leaves: nothing, a missile or a line, or a bomb or a colour ball.
enum Grade { kPlain, kLesser, kGreater };

constexpr int kTwoMatches[3][3] = {{90, 150, 210}, {150, 180, 240}, {210, 240, 270}};
constexpr int kMatchWithProp[3] = {60, 120, 180};

std::optional<Grade> GradeOf(const EliminateReactInfo& react) {
    if (react.reactType != React::synthetic) return std::nullopt;
    switch (react.syntheticType) {
        case ItemType::None: return kPlain;
        case ItemType::Missle:
        case ItemType::Vertical:
        case ItemType::Horizon: return kLesser;
        case ItemType::Bomb:
        case ItemType::Exchange: return kGreater;
        default: return std::nullopt;
    }
}

int MatchScore(ItemType syntheticType) {
    switch (syntheticType) {
        case ItemType::None: return Score::ScoreMatch;
        case ItemType::Missle: return Score::ScoreSyntheticMissle;
        case ItemType::Vertical:
        case ItemType::Horizon: return Score::ScoreSyntheticLine;
        case ItemType::Bomb: return Score::ScoreSyntheticBomb;
        case ItemType::Exchange: return Score::ScoreSyntheticExchange;
        default: return 0;
    }
}

int ReactionScore(React type) {
    switch (type) {
        case React::missle: return Score::ScoreSyntheticMissle;
        case React::horizon:
        case React::vertical: return Score::ScoreSyntheticLine;
        case React::bomb: return Score::ScoreSyntheticBomb;
        case React::exchangeBall: return Score::ScoreSyntheticExchange;
        case React::trippleMissle: return Score::ScoreReactionMissleMissle;
        case React::horizonMissle:
        case React::verticalMissle: return Score::ScoreReactionMissleLine;
        case React::bombMissle: return Score::ScoreReactionMissleBomb;
        case React::missleBall: return Score::ScoreReactionMissleExchange;
        case React::cross: return Score::ScoreReactionLineLine;
        case React::lineBomb: return Score::ScoreReactionLineBomb;
        case React::lineBall: return Score::ScoreReactionLineExchange;
        case React::bigBomb: return Score::ScoreReactionBombBomb;
        case React::bombBall: return Score::ScoreReactionBombExchange;
        case React::ruinBall: return Score::ScoreReactionExchangeExchange;
        default: return 0;
    }
}

bool IsSingleProp(React type) {
    return type == React::missle || type == React::horizon || type == React::vertical || type == React::bomb ||
           type == React::exchangeBall;
}

/// Nothing for a move that the tables do not know. A special piece alone scores later, when it goes off.
std::optional<int> MoveScore(const List<EliminateReactInfo>& reacts) {
    const EliminateReactInfo& first = reacts[0];
    const std::optional<Grade> firstGrade = GradeOf(first);
    if (reacts.Count() == 1) {
        if (firstGrade) return MatchScore(first.syntheticType);
        return first.reactType >= React::missle ? std::optional(0) : std::nullopt;
    }

    const EliminateReactInfo& second = reacts[1];
    const std::optional<Grade> secondGrade = GradeOf(second);
    if (firstGrade && secondGrade) return kTwoMatches[*firstGrade][*secondGrade];
    if (firstGrade && IsSingleProp(second.reactType)) return kMatchWithProp[*firstGrade];
    if (secondGrade && IsSingleProp(first.reactType)) return kMatchWithProp[*secondGrade];
    return std::nullopt;
}

/// Names one half of a move in the log: 110 to 150 for a match, otherwise the reaction's number.
int KeyOf(const EliminateReactInfo& react) {
    if (react.reactType != React::synthetic) return static_cast<int>(react.reactType);
    switch (react.syntheticType) {
        case ItemType::None: return 110;
        case ItemType::Missle: return 120;
        case ItemType::Vertical:
        case ItemType::Horizon: return 130;
        case ItemType::Bomb: return 140;
        case ItemType::Exchange: return 150;
        default: return 0;
    }
}

int MoveKey(const List<EliminateReactInfo>& reacts) {
    constexpr int kSecondBase = 10000;
    return KeyOf(reacts[0]) + (reacts.Count() > 1 ? KeyOf(reacts[1]) * kSecondBase : 0);
}

}  // namespace

void EliminateScore::InitializeScore(const List<int>& levelScores, LevelDifficulty levelDifficulty) {
    difficulty = levelDifficulty;
    OnScoreChanged.Clear();
    scores.clear();
    int previous = 0;
    for (int i = 0; i < kThresholdCount; ++i) {
        previous = i < levelScores.Count() && levelScores[i] > previous ? levelScores[i] : previous + 1;
        scores.push_back(previous);
    }
}

void EliminateScore::ResetCounter() {
    matchOrSyntheticCounter = 1;
    reactionCounter = 0;
}

void EliminateScore::CountInteractionScore(const List<EliminateReactInfo>& reacts) {
    ResetCounter();
    const std::optional<int> points = MoveScore(reacts);
    if (!points) Log::Info("<color=red>当前操作被判定为未知操作，么有分数，操作映射下标为{0}</color>", MoveKey(reacts));
    Add(points.value_or(0));
}

void EliminateScore::CountReactionScore(EliminateReactType reactionType, bool shouldCountReactionStep) {
    const int multiplier = shouldCountReactionStep ? ++reactionCounter : 1;
    Add(multiplier * ReactionScore(reactionType));
}

void EliminateScore::CountAutoScore(const List<EliminateReactInfo>& reacts) {
    int points = 0;
    for (const EliminateReactInfo& react : reacts)
        points += ++matchOrSyntheticCounter * MatchScore(react.syntheticType);
    Add(points);
}

void EliminateScore::CountBonusTimeStepScore(int stepCount) {
    Add(stepCount * ScoreStep);
}

int EliminateScore::Stars() const {
    const int reached = static_cast<int>(std::ranges::upper_bound(scores, score) - scores.begin());
    return difficulty == LevelDifficulty::Normal ? std::min(reached, kMaxNormalStars) : reached;
}

void EliminateScore::Add(int points) {
    score += points;
    OnScoreChanged.Emit(scores, score, Stars());
}

}  // namespace core

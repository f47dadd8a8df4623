/*
 * Turns matches and reactions into points, and points into stars. The player's move is packed into
 * a key and looked up in small tables, while cascades and chains multiply a base value by a
 * running counter. CountInteractionScore sets both counters back, so it has to come before the
 * cascade and chain calls of the same move. All points go through Add, which tells the listeners.
 */
#include "core/controller/score.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace core {
namespace {

using React = EliminateReactType;
using Score = EliminateScore;

constexpr int kThresholdCount = 6;
constexpr int kMaxNormalStars = 3;

/// A match, by what it leaves: nothing, a missile or a line, or a bomb or a colour ball.
enum Grade { kPlain, kLesser, kGreater };

constexpr int kOneMatch[3] = {30, 60, 90};
// The row is the first match's grade and the column the second's. The table is symmetric, so their
// order does not change the score.
constexpr int kTwoMatches[3][3] = {{90, 150, 210}, {150, 180, 240}, {210, 240, 270}};
constexpr int kMatchWithProp[3] = {60, 120, 180};

/// A move is known by a key: its first half names itself, and a second half adds its own name further up.
constexpr int kSecondBase = 10000;
// Runs parallel to kMatchGrades, entry by entry, and holds the keys that MatchKey gives; the three
// must change together.
constexpr int kFirstMatchKeys[] = {110, 120, 130, 140, 150};
constexpr Grade kMatchGrades[] = {kPlain, kLesser, kLesser, kGreater, kGreater};
constexpr int kSingleProps[] = {3, 5, 6, 10, 14};  // missle, horizon, vertical, bomb, exchangeBall

/// 110 to 150 for a match by what it leaves; 0 for a match that leaves anything else.
int MatchKey(ItemType syntheticType) {
    switch (syntheticType) {
        case ItemType::None: return 110;
        case ItemType::Missle: return 120;
        case ItemType::Vertical:
        case ItemType::Horizon: return 130;
        case ItemType::Bomb: return 140;
        case ItemType::Exchange: return 150;
        default: return 0;
    }
}

// Needs at least one reaction, as the first is read unchecked. A match that leaves a missile,
// followed by reaction 10, gives 120 + 10 * 10000 = 100120. MoveScore splits this into 120 and
// 100000 and finds kMatchWithProp[kLesser] = 120 points.
int MoveKey(const List<EliminateReactInfo>& reacts) {
    const EliminateReactInfo& first = reacts[0];
    int key = first.reactType == React::synthetic ? MatchKey(first.syntheticType) : static_cast<int>(first.reactType);
    if (reacts.Count() > 1) {
        const EliminateReactInfo& second = reacts[1];
        key += second.reactType == React::synthetic ? MatchKey(second.syntheticType) * kSecondBase
                                                    : static_cast<int>(second.reactType) * kSecondBase;
    }
    return key;
}

std::optional<Grade> FirstMatchGrade(int key) {
    const auto found = std::ranges::find(kFirstMatchKeys, key);
    if (found == std::end(kFirstMatchKeys)) return std::nullopt;
    return kMatchGrades[found - std::begin(kFirstMatchKeys)];
}

std::optional<Grade> SecondMatchGrade(int key) {
    return key % kSecondBase == 0 ? FirstMatchGrade(key / kSecondBase) : std::nullopt;
}

bool IsSingleProp(int reactType) {
    return std::ranges::find(kSingleProps, reactType) != std::end(kSingleProps);
}

/// The score of a move by its key; nothing for a key that the table does not hold. A special piece alone scores
/// later, when it goes off.
std::optional<int> MoveScore(int key) {
    const int low = key % kSecondBase;
    const int high = key - low;
    if (high == 0) {
        if (const std::optional<Grade> grade = FirstMatchGrade(low)) return kOneMatch[*grade];
        // Answers 0 and not nothing, so that CountInteractionScore does not log the move as
        // unknown.
        if (low >= static_cast<int>(React::missle) && low <= static_cast<int>(React::bombBall)) return 0;
        return std::nullopt;
    }
    const std::optional<Grade> first = FirstMatchGrade(low);
    // A plain match and one that leaves a bomb have the key 110 + 1400000, and score
    // kTwoMatches[0][2] = 210.
    if (const std::optional<Grade> second = SecondMatchGrade(high)) {
        if (first) return kTwoMatches[*first][*second];
        if (IsSingleProp(low)) return kMatchWithProp[*second];
        return std::nullopt;
    }
    // The same pair as above with the match first, scored alike. Two special pieces that go off
    // separately find no entry.
    if (first && IsSingleProp(high / kSecondBase)) return kMatchWithProp[*first];
    return std::nullopt;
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

// A single special piece is worth as much as the match that makes it, and a combined pair has a
// higher value of its own.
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

}  // namespace

// Listeners have to be added after this call. The log switch is kept as a pointer and must outlive
// its use here; the score itself is left for ResetScore.
void EliminateScore::InitializeScore(const List<int>& levelScores, LevelDifficulty levelDifficulty,
                                     const bool* logSwitch) {
    difficulty = levelDifficulty;
    enableLog = logSwitch;
    OnScoreChanged.Clear();
    scores.clear();
    int previous = 0;
    for (int i = 0; i < kThresholdCount; ++i) {
        // A level score that does not rise is replaced by one more than the last: {1000, 800}
        // becomes 1000, 1001 and so on to 1005. Stars needs this order for its binary search.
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
    const int key = MoveKey(reacts);
    const std::optional<int> points = MoveScore(key);
    if (!points && (!enableLog || *enableLog))
        Log::Info("<color=red>当前操作被判定为未知操作，么有分数，操作映射下标为{0}</color>", key);
    Add(points.value_or(0));
}

void EliminateScore::CountReactionScore(EliminateReactType reactionType, bool shouldCountReactionStep) {
    // An uncounted reaction scores once and leaves the counter alone. The third counted line
    // scores 3 * 60 = 180.
    const int multiplier = shouldCountReactionStep ? ++reactionCounter : 1;
    Add(multiplier * ReactionScore(reactionType));
}

// The counter starts at 1 and rises before use, so the first two plain matches of a cascade score
// 2 * 30 + 3 * 30 = 150.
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
    // Counts the thresholds at or below the score, so reaching one exactly earns its star.
    const int reached = static_cast<int>(std::ranges::upper_bound(scores, score) - scores.begin());
    return difficulty == LevelDifficulty::Normal ? std::min(reached, kMaxNormalStars) : reached;
}

// The score is raised first because Stars reads it. Listeners hear of 0 points too.
void EliminateScore::Add(int points) {
    score += points;
    OnScoreChanged.Emit(scores, score, Stars());
}

}  // namespace core

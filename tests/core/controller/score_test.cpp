/*
 * Checks how reactions turn into points, how points turn into stars, and how pieces and pairs are
 * counted. Match and Prop build the entries of a move, which the tests hand to an EliminateScore.
 * That object keeps a running total and the state of the current cascade, so the order of its
 * calls affects what each one pays. The table of single moves therefore takes a new object for
 * every row, while the cascade test uses one throughout.
 */
#include "core/controller/score.h"

#include <gmock/gmock.h>

#include "core/controller/synthetic_counter.h"
#include "support/log_capture.h"

namespace core {
namespace {

using React = EliminateReactType;

// The argument is the special piece that the match leaves behind; None stands for a plain match.
EliminateReactInfo Match(ItemType leaves = ItemType::None) {
    EliminateReactInfo react;
    react.reactType = React::synthetic;
    react.syntheticType = leaves;
    return react;
}

EliminateReactInfo Prop(React type) {
    EliminateReactInfo react;
    react.reactType = type;
    return react;
}

// Position matters for a match of no known kind: second, it leaves the 90 of the bomb match
// standing, but first, it brings the whole move to 0.
TEST(Score, PaysForAMoveByWhatItMakes) {
    const struct {
        const char* name;
        List<EliminateReactInfo> move;
        int points;
    } kMoves[] = {
        {"three in a row", {Match()}, 30},
        {"a line is born", {Match(ItemType::Horizon)}, 60},
        {"a colour ball is born", {Match(ItemType::Exchange)}, 90},
        {"two matches", {Match(), Match()}, 90},
        {"a missile and a bomb are born", {Match(ItemType::Missle), Match(ItemType::Bomb)}, 240},
        {"a bomb moves and makes a match", {Prop(React::bomb), Match()}, 60},
        {"the same, match first", {Match(ItemType::Bomb), Prop(React::vertical)}, 180},
        {"a combination pays only when it goes off", {Prop(React::lineBomb)}, 0},
        {"a pair that cannot occur", {Prop(React::cross), Match()}, 0},
        // The second half names only what the table can tell apart: a second match that leaves something else, or a
        // second entry without a reaction, adds nothing to the key.
        {"a match and a match of no known kind", {Match(ItemType::Bomb), Match(ItemType::Letter)}, 90},
        {"a special piece and nothing", {Prop(React::bomb), Prop(React::none)}, 0},
        {"a match of no known kind first", {Match(ItemType::Letter), Match()}, 0},
    };
    for (const auto& [name, move, points] : kMoves) {
        EliminateScore score;
        score.CountInteractionScore(move);
        EXPECT_EQ(score.Score().score, points) << name;
    }
}

TEST(Score, AMoveOfNoKnownKindIsLoggedOnlyWhileTheLevelLogs) {
    bool enableLog = false;
    EliminateScore score;
    // The score gets the flag's address, so switching it on later takes effect without
    // initializing again.
    score.InitializeScore({}, LevelDifficulty::Normal, &enableLog);
    const LogCapture log;
    score.CountInteractionScore({Prop(React::cross), Match()});
    EXPECT_TRUE(log.lines.empty());

    enableLog = true;
    score.CountInteractionScore({Prop(React::cross), Match()});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], testing::HasSubstr("1100007"));
}

TEST(Score, CascadesAndChainsGrowUntilTheNextMove) {
    EliminateScore score;
    score.InitializeScore({}, LevelDifficulty::Normal);
    List<int> gains;
    int before = 0;
    // The listener is given the total, and std::exchange stores it while returning the previous
    // one, which leaves the gain of that call.
    score.AddOnScoreChanged(EliminateScore::Listener::Unowned(
        [&](const List<int>&, int total, int) { gains.push_back(total - std::exchange(before, total)); }));

    score.CountInteractionScore({Match()});
    score.CountAutoScore({Match()});
    score.CountAutoScore({Match()});
    score.CountReactionScore(React::lineBomb, true);
    score.CountReactionScore(React::bomb, false);
    score.CountReactionScore(React::bomb, true);
    score.CountInteractionScore({Match()});
    score.CountAutoScore({Match(), Match(ItemType::Bomb)});
    score.CountBonusTimeStepScore(2);

    // Cascades pay 2 * 30 and 3 * 30 until the next swap starts again at 30. Matches within one
    // call climb too: 2 * 30 and then 3 * 90 for the bomb, reported as one gain.
    EXPECT_EQ(gains, (List<int>{30, 60, 90, 1000, 90, 180, 30, 60 + 270, 6000}));
}

TEST(Score, StarsFollowRisingThresholdsAndStopAtThreeOnNormalLevels) {
    EliminateScore score;
    EXPECT_TRUE(score.Score().scores.empty());

    score.InitializeScore({0, 3000, 2000, 6000, 9000}, LevelDifficulty::Hard);
    score.CountBonusTimeStepScore(2);
    // Each threshold is at least one above the last, so 0 becomes 1 and 2000 becomes 3001, and a
    // final 9001 is added. The 6000 points reach four of them, equality included.
    EXPECT_EQ(score.Score().scores, (List<int>{1, 3000, 3001, 6000, 9000, 9001}));
    EXPECT_EQ(score.Score().star, 4);

    score.InitializeScore({0, 3000, 2000, 6000, 9000}, LevelDifficulty::Normal);
    // Nothing is scored in between, so the points outlast the second initialization and only the
    // cap changes the result.
    EXPECT_EQ(score.Score().star, 3);
}

TEST(SyntheticCounter, CountsSpecialPiecesAsMadeAndPairsInEitherOrder) {
    EliminateSyntheticCounter counter;
    counter.AddSyntheticCount(ItemType::Bomb, 1);
    counter.AddItemDestroyCount(ItemType::Bomb, 5);
    counter.AddItemDestroyCount(ItemType::Match2, 3);
    counter.AddPropGroupTriggerCount(ItemType::Bomb, ItemType::Missle);
    counter.AddPropGroupTriggerCount(ItemType::Missle, ItemType::Bomb);

    // For a special piece the 5 destroyed are ignored in favour of the 1 made, while an ordinary
    // piece counts as destroyed.
    EXPECT_EQ(counter.GetCount(ItemType::Bomb), 1);
    EXPECT_EQ(counter.GetCount(ItemType::Match2), 3);
    EXPECT_EQ(counter.GetCount(ItemType::Bomb, ItemType::Missle), 2);
}

}  // namespace
}  // namespace core

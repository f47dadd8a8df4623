// Planned special pieces: which segments may run, when they run, and what the cascades then make.

#include "core/board/constant.h"
#include "core/controller/dynamic_strategy.h"
#include "core/controller/host.h"
#include "core/controller/planning/goal_work.h"
#include "core/controller/planning/prop_record.h"
#include "support/level_test.h"

namespace {

using core::PropSegment;

// Lets engine::LoadValue fill a fresh T from the parsed YAML, so that a test writes out only the
// keys that matter to it.
template <class T>
T Load(std::string_view yaml) {
    T loaded;
    engine::LoadValue(loaded, engine::Value::Parse(yaml, "test.yaml"));
    return loaded;
}

TEST(PlanQualification, EveryTestMustPassAndTheLevelMustBeIncluded) {
    // The segment's number, 0, has to appear in the player's dynamicStrategyPropNumbers, so both
    // {1, 2} and an empty list refuse it. Level 15 lies inside the included 10 to 20, yet the
    // exclusion wins.
    const PropSegment::Qualification base = Load<PropSegment::Qualification>(R"(
{number: 0, strategyNormalRate: 1, strategyHardRate: 0.6, branchMainRate: 1, branchARate: 0.4, playerTagDefault: 1,
 levelDifficultyNormalRate: 1, includeLevelNumbers: [[10, 20]], includeLevelRates: [[0.5, 0.6]],
 excludeLevelNumbers: [[15, 15]]})");
    using enum core::DynamicStrategy;
    const struct {
        const char* name;
        core::DynamicStrategy strategy;
        int playerType, level;
        core::List<int> numbers;
        bool admits;
    } kCases[] = {
        {"in the numbers", None, 0, 12, {0}, true},
        {"in the shares of the level count", None, 0, 55, {0}, true},
        {"outside both", None, 0, 30, {0}, false},
        {"excluded", None, 0, 15, {0}, false},
        {"a number that the host does not allow", None, 0, 12, {1, 2}, false},
        {"no numbers at all", None, 0, 12, {}, false},
        {"the strategy's rate reaches the draw", Hard, 0, 12, {0}, true},
        {"the player type's does not", Hard, 1, 12, {0}, false},
        {"a strategy beyond those with rates", static_cast<core::DynamicStrategy>(9), 0, 12, {0}, true},
        {"a player type beyond those with rates", None, 12, 12, {0}, true},
    };
    for (const auto& test : kCases) {
        core::DifficultySettings player;
        player.dynamicStrategyType = test.strategy;
        player.playerType = test.playerType;
        player.dynamicStrategyPropNumbers = test.numbers;
        // With every rate of the level at 0.5, the segment's own rates decide: 1 and the Hard rate
        // of 0.6 let it through, while branchARate, 0.4, stops player type 1. Level 30 is refused
        // although .rate falls within [0.5, 0.6], so includeLevelRates is not compared with this
        // field but with the share that the level number makes up.
        const core::QualifyingLevel level{.number = test.level, .rate = 0.5f, .subRate = 0.5f, .difficultyRate = 0.5f};
        EXPECT_EQ(base.Admits(player, level), test.admits) << test.name;
    }

    PropSegment::Qualification nowhere = base;
    nowhere.includeLevelNumbers.clear();
    nowhere.includeLevelRates.clear();
    EXPECT_FALSE(nowhere.Admits({}, {.number = 12})) << "a segment with no levels to include";
}

// Each row sets one kind of condition, so a failure points at a single rule. The history holds
// totals of 20, 18 and 11, which gives 9 / 20 = 0.45 done, 18 - 11 = 7 for the last move and 20 -
// 11 = 9 for the last two.
TEST(PlanCondition, StepsAndGoalWorkDecide) {
    // An empty history has no share done, so even the range 0 to 1 fails, but its work left counts
    // as 0 and fits [0, 0].
    core::GoalWorkHistory none;
    core::GoalWorkHistory work;
    work.Add({10, 10});  // At the start: 20 to do.
    work.Add({8, 10});
    work.Add({2, 9});  // 11 left: 45% done, 7 of them in the last move.

    // Ranges include both ends, as [7, 7] shows, and one fitting range of a list is enough; 11
    // left falls between [0, 10] and [12, 20] and fails. A stepGap of 2 means two idle moves
    // between runs, so it holds after 6 moves and not after 5.
    const struct {
        const char* name;
        const char* condition;
        const core::GoalWorkHistory& work;
        int used;
        bool holds;
    } kCases[] = {
        {"no condition", "{}", work, 1, true},
        {"every third move", "{stepGap: 2}", work, 6, true},
        {"between them", "{stepGap: 2}", work, 5, false},
        {"a gap of 0 sets no condition", "{stepGap: 0}", work, 5, true},
        {"the share done", "{targetRates: [[0.4, 0.5]]}", work, 1, true},
        {"the share done, without records", "{targetRates: [[0, 1]]}", none, 1, false},
        {"the work left, without records", "{targetLeftNumbers: [[0, 0]]}", none, 1, true},
        {"the work left", "{targetLeftNumbers: [[0, 10], [12, 20]]}", work, 1, false},
        {"the advance of the last move", "{targetAdvanceStep: 1, targetAdvanceNumber: [[7, 7]]}", work, 2, true},
        {"of the last two", "{targetAdvanceStep: 2, targetAdvanceRate: [[0.45, 0.45]]}", work, 2, true},
        {"before that many moves", "{targetAdvanceStep: 3, targetAdvanceNumber: [[0, 99]]}", work, 2, false},
        {"the share of moves used", "{stepRates: [[0.5, 1]]}", work, 5, true},
        {"the moves left", "{stepLeft: [[1, 4]]}", work, 5, false},
        {"a kind made too lately", "{bombNotGenerateStep: 3}", work, 5, false},
        {"a kind not made for long enough", "{missileNotGenerateStep: 2}", work, 5, true},
    };
    for (const auto& test : kCases) {
        // The 2 among notGenerateSteps belongs to the bomb: two moves without one are fewer than
        // the three asked for, so that row fails. The missile's 4 satisfies its 2. With 5 of 10
        // moves used, the share is exactly 0.5, the lower end of stepRates.
        const core::MoveSituation now{
            .movesUsed = test.used, .movesTotal = 10, .movesLeft = 10 - test.used, .notGenerateSteps = {4, 2, 4, 4, 4}};
        EXPECT_EQ(Load<PropSegment::Condition>(test.condition).HoldsAt(now, test.work), test.holds) << test.name;
    }
}

// In these arrays the second entry is the bomb, the fourth the line and the last the missile; the
// order matters because a piece outside the plan is judged by its rank against the planned ones.
TEST(PlanRecord, SaysHowMuchFormedAndWhatElse) {
    const auto compare = [](core::ByKind<int> planned, core::ByKind<int> made) {
        core::EliminateStrategyGeneratePropInforItem record;
        record.Compare({.counts = planned}, made, 0);
        return record;
    };
    using State = core::GenerateState;
    EXPECT_EQ(compare({0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}).generateState, State::Whole);
    // Two of the three planned pieces form, which is neither all nor nothing.
    EXPECT_EQ(compare({0, 1, 2, 0, 0}, {0, 1, 1, 0, 0}).generateState, State::Part);
    EXPECT_EQ(compare({0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}).generateState, State::None);

    // The planned line did form, and the bomb beside it ranks higher, so only generateAdvanced is
    // set. Below, a missile beside a planned bomb ranks lower and sets only generateLower, while a
    // second bomb is more of the planned kind and sets generateExceed.
    const auto bombForLines = compare({0, 0, 0, 1, 0}, {0, 1, 0, 1, 0});
    EXPECT_TRUE(bombForLines.generateAdvanced);
    EXPECT_FALSE(bombForLines.generateLower);
    const auto missileForBombs = compare({0, 1, 0, 0, 0}, {0, 1, 0, 0, 1});
    EXPECT_TRUE(missileForBombs.generateLower);
    EXPECT_FALSE(missileForBombs.generateAdvanced);
    EXPECT_TRUE(compare({0, 1, 0, 0, 0}, {0, 2, 0, 0, 0}).generateExceed);

    core::EliminateStrategyGeneratePropInforItem matches;
    // Plain matches are planned by matchCount and compared with the last argument, apart from the
    // special pieces: one of two is Part.
    matches.Compare({.matchCount = 2}, {}, 1);
    EXPECT_EQ(matches.generateState, State::Part);
}

// Joins copies of a row for a YAML list, so Rows(3, "..") gives ".., .., ..". The first copy is
// written before the loop, so count must be at least 1.
std::string Rows(int count, std::string_view row) {
    std::string rows(row);
    for (int i = 1; i < count; ++i) rows += fmt::format(", {}", row);
    return rows;
}

/// A board full of spawned pieces, and a segment that runs after every move.
class PlanningTest : public LevelTest {
protected:
    void SetUp() override {
        facade.AddOneStepDynamicStrategyPropInforListener(
            game.Bind([this](const core::EliminateStrategyGeneratePropInforItem& record) { heard.push_back(record); }));
        // The flag only ever gets set here; MovePlainly clears it just before its swap, so
        // afterwards it speaks of that swap alone.
        facade.AddOnPropGenerateBySwitch(game.Bind([this](ItemType first, ItemType second) {
            swapMadeProp |= first != ItemType::None || second != ItemType::None;
        }));
    }

    // Installs a strategy with one segment and then plays the level. Rates of 1 and the wide range
    // of level numbers keep qualification from getting in the way, so generate alone decides what
    // is planned. It is pasted into the YAML after its key, so it has to be a one-line flow map.
    // Doubled braces come out of fmt::format as single ones.
    void Plan(std::string_view generate,
              const std::string& level = "moves: 30\ngoals: {red: 200}\ncolours: 4\nboard: [" + Rows(9, ".........") +
                                         "]") {
        auto strategy = std::make_shared<core::EliminateDynamicStrategy>(
            Load<core::EliminateDynamicStrategy>(fmt::format(R"(
props:
  - name: planned
    qualification: {{number: 0, strategyNormalRate: 1, branchMainRate: 1, playerTagDefault: 1,
                     levelDifficultyNormalRate: 1, includeLevelNumbers: [[1, 10000]]}}
    generate: {}
)",
                                                             generate)));
        facade.SetDynamicStrategy(core::DynamicStrategy::None, 0, std::move(strategy));
        Play(level);
    }

    /// Makes a swap whose own match is a plain line of three, so that any special piece comes of the cascade.
    void MovePlainly() {
        // A snapshot of the middle layer, on which swaps can be tried out without touching the
        // game.
        core::Board<ItemType> colours{};
        for (const tools::PieceState& piece : game.Pieces()) {
            if (piece.layer == core::EliminateLayer::Middle) colours[piece.h][piece.w] = piece.type;
        }
        const auto colourAt = [&](core::Cell cell) {
            // The bounds are tested before the array is read, because the searches below step over
            // the edge and rely on getting None there.
            const bool isOnBoard = cell.h >= 0 && cell.h < core::kRows && cell.w >= 0 && cell.w < core::kColumns;
            const ItemType type = isOnBoard ? colours[cell.h][cell.w] : ItemType::None;
            return core::EliminateConstant::IsMatchItemType(type) ? type : ItemType::None;
        };
        // The longest line through a cell, or 9 for more than one line or a square.
        const auto shapeAt = [&](core::Cell cell) {
            const ItemType colour = colourAt(cell);
            // Counts the neighbours of the same colour in one direction, without the cell itself.
            const auto run = [&](core::Cell step) {
                int length = 0;
                // Without the test for None, a cell without a colour would match the None beyond
                // the edge and the loop would never end.
                for (core::Cell at = cell + step; colour != ItemType::None && colourAt(at) == colour; at = at + step)
                    ++length;
                return length;
            };
            const int across = 1 + run({0, 1}) + run({0, -1});
            const int upright = 1 + run({1, 0}) + run({-1, 0});
            bool isSquare = false;
            // A square needs the upright neighbour, the level neighbour and the diagonal one
            // between them, tried for each of the four corners that the cell can be.
            for (const core::Cell corner : {core::Cell{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}) {
                isSquare |= run({corner.h, 0}) && run({0, corner.w}) && colourAt(cell + corner) == colour;
            }
            return isSquare || (across >= 3 && upright >= 3) ? 9
                   : std::max(across, upright) >= 3          ? std::max(across, upright)
                                                             : 0;
        };
        for (const core::Cell from : core::kAllCells) {
            // Looking only along these two steps meets each neighbouring pair once.
            for (const core::Cell step : {core::Cell{0, 1}, core::Cell{1, 0}}) {
                const core::Cell to = from + step;
                // This also drops a neighbour off the board, which the swap below would otherwise
                // use as an index.
                if (colourAt(from) == ItemType::None || colourAt(to) == ItemType::None) continue;
                std::swap(colours[from.h][from.w], colours[to.h][to.w]);
                // The shapes are measured with the two pieces exchanged, and the exchange is
                // undone before anything else, so the next pair starts from the true board.
                const int made[] = {shapeAt(from), shapeAt(to)};
                std::swap(colours[from.h][from.w], colours[to.h][to.w]);
                // Exactly one end must make a line of three: {3, 0} passes, while {4, 0}, {9, 0},
                // {3, 3} and {0, 0} are passed over.
                if (std::max(made[0], made[1]) != 3 || std::min(made[0], made[1]) != 0) continue;
                swapMadeProp = false;
                return Swap(from, to);
            }
        }
        FAIL() << "no plain swap";
    }

    // The facade is a single shared instance, so settings made through it can outlast the test
    // that made them.
    core::Eliminate& facade = core::Eliminate::Instance();
    core::List<core::EliminateStrategyGeneratePropInforItem> heard;
    bool swapMadeProp = false;
};

TEST_F(PlanningTest, APlannedBombFormsFromFallingPieces) {
    // Each move whose cascade made a bomb.
    const auto playSixMoves = [&] {
        int made = 0;
        for (int move = 0; move < 6; ++move) {
            const int bombsBefore = facade.GetSyntheticInfo().bomb;
            MovePlainly();
            EXPECT_FALSE(swapMadeProp);
            // The bomb count is a running total, so it is compared with its value before the move;
            // a move with two bombs still adds 1.
            made += facade.GetSyntheticInfo().bomb > bombsBefore;
        }
        return made;
    };

    Plan("{bombRange: [1, 1], times: [10, 20], depth: [10, 20]}");
    EXPECT_GE(playSixMoves(), 5);
    ASSERT_EQ(heard.Count(), 6) << "a record for every move";
    int whole = 0;
    for (int move = 0; move < heard.Count(); ++move) {
        const auto& record = heard[move];
        EXPECT_EQ(record.strategyName, "planned");
        EXPECT_EQ(record.step, move + 1);
        // A plan may fail to form, so the stricter checks apply only to records that came out
        // whole. The count after the loop keeps them from being skipped too often.
        if (record.generateState != core::GenerateState::Whole) continue;
        ++whole;
        EXPECT_EQ(record.rehearsalState, core::RehearsalState::Whole);
        // The cascade may add bombs of its own, so one is the least and not the exact number.
        EXPECT_GE(record.generateBombNumber, 1);
    }
    EXPECT_GE(whole, 5);
    EXPECT_EQ(facade.GetDynamicStrategyPropExcuteState().Count(), 6);

    // The same board, left to chance.
    facade.SetDynamicStrategyPropEnable(false);
    Plan("{bombRange: [1, 1], times: [10, 20], depth: [10, 20]}");
    // This is the control: the same generate rule with planning switched off must yield far fewer
    // bombs, or the five above would prove nothing. The execution states of the first play must be
    // gone too.
    EXPECT_LE(playSixMoves(), 2);
    EXPECT_TRUE(facade.GetDynamicStrategyPropExcuteState().empty());
    // Switched on again because the facade is shared with whatever runs next.
    facade.SetDynamicStrategyPropEnable(true);
}

// A column whose portal leads back to its own top: the pieces stop there, since a spawner feeds the top, but the roads
// of the rehearsal run round in a circle.
TEST_F(PlanningTest, ARoadInACircleIsRehearsedToAnEnd) {
    Plan("{bombRange: [1, 1], matchRange: [1, 2], times: [10, 20], depth: [10, 20]}",
         "moves: 30\ngoals: {red: 200}\ncolours: 4\nportals: {from: a1 e1, to: a6 e6}\nspawners: [{at: a6 e6}]\nboard: "
         "[" +
             Rows(6, ".....") + "]");
    // Getting through these moves is the real check, since a rehearsal that followed the circle
    // endlessly would never return.
    for (int move = 0; move < 4; ++move) MovePlainly();
    EXPECT_EQ(heard.Count(), 4);
}

// What a collector still needs counts as work on its goal, once for the whole collector.
TEST_F(LevelTest, GoalWorkCountsWhatCollectorsStillNeed) {
    Play(
        "moves: 30\nspawn: none\nslide: false\ngoals: {red: 9, orange: 99}\nlegend: {K: [None, {piece: Collector, "
        "collects: red, count: 3}]}\nboard: ['y_bg---', 'KKrg--|', 'KKyb--|']");
    // The collector fills four cells but adds its 3 once, giving 12; counted per cell it would be
    // 9 + 4 * 3 = 21.
    EXPECT_EQ(core::GoalWork(*game.Manager()->GetCurrentGrids(), game.Manager()->gamingUI).Of(ItemType::Match1), 9 + 3);
}

}  // namespace

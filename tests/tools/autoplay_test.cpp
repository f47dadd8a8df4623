/*
 * Checks the automatic player on small levels written as text, then its report and the
 * command-line tool built around it. Most tests go through PlaySketch, which turns a sketch into a
 * level and plays one seeded run inside this process. Others spread runs over worker processes
 * with PlayInWorkers, or start the real tool through CallTool and look at its exit status and
 * output. Whole results are compared where a seed must give the same game again.
 */
#include <sys/wait.h>

#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>

#include "engine/render/display.h"
#include "tools/autoplay/report.h"
#include "tools/autoplay/workers.h"

namespace {

using testing::HasSubstr;
using tools::LevelChoice;
using tools::RunEnding;
using tools::RunResult;

RunResult PlaySketch(const std::string& sketch, int seed = 1) {
    return tools::PlayRun(LevelChoice::FromSketch(sketch), seed);
}

constexpr char kLively[] = R"(
moves: 12
goals: {red: 10, ObstacleOne: 2}
colours: 4
board: [......, ..*..., ...+.., ......, .2..1.]
)";

TEST(Autoplay, OneSeedIsOneGameAloneAmongOthersAndInAnyProcess) {
    // Indexes 0 to 3 become seeds 0, 1, 0, 1, so each of the two games is played twice by the
    // workers.
    const auto play = [](int index) { return PlaySketch(kLively, index % 2); };
    const RunResult alone[] = {play(0), play(1)};
    EXPECT_TRUE(alone[0].Won());
    // Without this, a player that ignored its seed would pass every comparison below.
    EXPECT_NE(alone[0].digest, alone[1].digest);

    for (const int jobs : {1, 3}) {
        int next = 0;
        tools::PlayInWorkers(4, jobs, play, [&](int index, std::optional<RunResult> result) {
            // Results must arrive in index order, even when three jobs finish in another order.
            EXPECT_EQ(index, next++);
            // An empty result, from a worker that died, is unequal to any run and fails here too.
            EXPECT_EQ(result, alone[index % 2]);
        });
        EXPECT_EQ(next, 4);
    }
}

TEST(Autoplay, OneSeedIsOneGameDrawnOrNot) {
    const LevelChoice level = LevelChoice::FromSketch(kLively);
    const RunResult headless = tools::PlayRun(level, 0);

    // Seeded for the same level and seed 0 as the headless run. It is declared before the display,
    // so it is destroyed after it.
    const engine::World world({.seed = tools::WorldSeed(level.number, 0)});
    const auto display = engine::Display::OpenOffScreen();
    const auto drawNowAndThen = [&] {
        if (engine::Time::Frame() % 40 == 0) display->Draw();
    };
    EXPECT_EQ(tools::PlayInCurrentWorld(level, 1, drawNowAndThen), headless);
}

TEST(Autoplay, WinsWhereThePlayerCannotSeeEverything) {
    const struct {
        const char* what;
        const char* sketch;
        int reds;
        int used;
        // Rows that leave this out expect a run without a hint.
        int hints = 0;
    } kCases[] = {
        {"a wall across the best move", "board: [1--------, bbgb-rrgr]\nwalls: {right: c1}", 3, 1},
        {"a ban on taps", "board: ['+-rrgr']\nnoTapsFor: 5", 3, 1},
        {"only a match with a locked piece", "legend: {X: [red, Locker1]}\nboard: [Xrgr]", 2, 1, 1},
        {"a tutorial", "board: [bbgb-rrgr]\ntutorial: [{booster: Hammer}, {touch: a1}]", 3, 2},
        {"two pages", "preview: false\npages: [{board: [rrgr], goals: {red: 3}}, {board: [rrgr]}]", 6, 2},
        {"a preview of them", "pages: [{board: [rrgr], goals: {red: 3}}, {board: [rrgr]}]", 6, 2},
    };
    for (const auto& expected : kCases) {
        SCOPED_TRACE(expected.what);
        // Doubled braces come out of the format as single ones; the sketch is an argument, so its
        // own braces need no doubling. With no spawning, a goal of 3 takes all three reds of one
        // "rrgr".
        const RunResult run =
            PlaySketch(fmt::format("moves: 5\nspawn: none\ngoals: {{red: {}}}\n{}", expected.reds, expected.sketch));
        EXPECT_EQ(run.ending, RunEnding::Won);
        EXPECT_EQ(run.used, expected.used);
        EXPECT_EQ(run.hints, expected.hints);
    }
}

TEST(Autoplay, BuysMovesAndEndsEveryRun) {
    // Each row yields three reds in one move, so the six need a second move, one more than the
    // level gives.
    const RunResult late = PlaySketch("moves: 1\nspawn: none\ngoals: {red: 6}\nboard: [rrgr-rrgr]");
    EXPECT_TRUE(late.Won() && !late.WonWithinMoves());
    EXPECT_EQ(late.used, 2);

    const RunResult hopeless =
        PlaySketch("moves: 2\ncolours: 4\ngoals: {red: 999}\nboard: [......, ......, ......, ......]");
    EXPECT_EQ(hopeless.ending, RunEnding::GivenUp);
    EXPECT_EQ(hopeless.used, 8);

    // Two pieces can never make a match, so the run ends at once instead of buying moves.
    EXPECT_EQ(PlaySketch("moves: 5\nspawn: none\ngoals: {red: 3}\nboard: [rg]").ending, RunEnding::Stuck);
}

TEST(Autoplay, LosesOnlyTheRunThatKillsItsWorker) {
    const auto play = [](int index) {
        // SIGKILL cannot be caught, so the worker vanishes without a result. Run in this process,
        // it would end the whole test.
        if (index == 1 || index == 2) std::raise(SIGKILL);
        return RunResult{.seed = index};
    };
    std::vector<int> seeds;
    // A lost run is still reported in its turn, here as -1, and runs 3 and 4 go on after both
    // deaths.
    tools::PlayInWorkers(5, 2, play, [&](int, std::optional<RunResult> run) { seeds.push_back(run ? run->seed : -1); });
    EXPECT_THAT(seeds, testing::ElementsAre(0, -1, -1, 3, 4));
}

TEST(Autoplay, CountsOnlyWinsWithinTheMovesInItsTable) {
    const RunResult runs[] = {
        {.level = 7, .ending = RunEnding::Won, .moves = 20, .used = 18, .score = 900, .stars = 2},
        {.level = 7, .ending = RunEnding::Won, .moves = 20, .used = 11, .score = 1500, .stars = 3},
        {.level = 7, .ending = RunEnding::Won, .moves = 20, .bought = 5, .used = 23, .score = 99999},
        {.level = 7, .ending = RunEnding::Stalled, .moves = 20, .used = 2, .errors = 4},
    };
    // Three of four runs are won, but the third took 23 of 20 moves, so the rate is 2 / 4 = 50%.
    // Its 99999 is absent from the scores and the stars average (2 + 3) / 2 = 2.5, yet its 23
    // stays among the move counts.
    EXPECT_EQ(tools::TableRow(runs),
              "    7    20     4   50% |   11   11   18   23    - |    900    900   1500   2.5 |"
              "     0     0      1      4       0");
}

struct ToolOutcome {
    int status = 0;
    std::string output;
};

ToolOutcome CallTool(const std::string& arguments) {
    // The link leads to the running test binary; the tool is expected in the same folder.
    const auto tool = std::filesystem::read_symlink("/proc/self/exe").replace_filename("zodoz-tool");
    FILE* pipe = popen(fmt::format("'{}' {} 2>&1", tool.string(), arguments).c_str(), "r");
    ToolOutcome outcome;
    // An int holds EOF apart from every byte value. Reading to the end before pclose lets the tool
    // finish writing.
    for (int c; (c = std::fgetc(pipe)) != EOF;) outcome.output += static_cast<char>(c);
    outcome.status = WEXITSTATUS(pclose(pipe));
    return outcome;
}

TEST(Autoplay, ReplaysOneRunOfABatchByItsSeed) {
    const ToolOutcome batch = CallTool("autoplay --levels 1 --runs 2 --seed 7 --jobs 2 --json");
    // The batch counts its seeds up from 7, so its second run has seed 8, the one asked for here.
    const ToolOutcome single = CallTool("autoplay --levels 1-1 --runs 1 --seed 8 --json");
    EXPECT_EQ(batch.status, 0);
    EXPECT_THAT(single.output, testing::StartsWith(R"({"level":1,"seed":8,)"));
    // The closing brace and newline in front prove that the single run's output is the batch's
    // whole last line.
    EXPECT_THAT(batch.output, testing::EndsWith("}\n" + single.output));
}

TEST(Autoplay, RefusesBadArgumentsInOneLine) {
    const std::pair<const char*, const char*> kCases[] = {
        {"autoplay --levels 0-3 --runs 1", "--levels"},
        {"autoplay --levels 5-2 --runs 1", "--levels"},
        {"autoplay --runs 1", "--levels"},
        {"autoplay --levels 5000-5001 --runs 1", "level 5000"},
        {"autoplay --levels missing.yaml --runs 1", "missing.yaml"},
        {"autoplay --levels /dev/null --runs 1", "/dev/null"},
        {"autoplay --levels 1 --runs 0", "--runs"},
        {"autoplay --levels 1 --runs 1 --jobs 0", "--jobs"},
        {"harness --level 5000", "level 5000"},
        {"sheet /nonexistent/out.png --zoom nan pieces/bomb", "--zoom"},
        {"sheet /nonexistent/out.png --cell nan pieces/bomb", "--cell"},
    };
    for (const auto& [arguments, blamed] : kCases) {
        SCOPED_TRACE(arguments);
        const ToolOutcome outcome = CallTool(arguments);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_THAT(outcome.output, HasSubstr(blamed));
        // Error output is merged into the same text, so a usage message or a second complaint on
        // either stream would fail this.
        EXPECT_EQ(std::ranges::count(outcome.output, '\n'), 1) << outcome.output;
    }
}

}  // namespace

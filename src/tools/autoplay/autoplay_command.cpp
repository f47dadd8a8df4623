/*
 * Plays chosen levels with the automatic player and prints a table row for each level, or a JSON
 * line for each run. Run checks the options, then settles the strategy and the levels before
 * PlayAll numbers all runs from 0. That number is all that Play gets: LevelOf and SeedOf turn it
 * into a level and a seed. Results come back in number order, which lets PlayAll gather one
 * level's runs and print them together. Crashed runs are counted, and fail the command only after
 * everything is printed.
 */
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <thread>

#include "tools/autoplay/report.h"
#include "tools/autoplay/workers.h"
#include "tools/commands.h"
#include "tools/log_redirect.h"
#include "tools/parse_integer.h"

namespace tools {
namespace {

using engine::List;
namespace Log = engine::Log;

constexpr int kMostRuns = 1'000'000;
constexpr int kMostJobs = 256;

/// The last line of a terminal. It shows nothing when standard error goes elsewhere.
class ProgressBar {
public:
    ~ProgressBar() { Hide(); }

    void Show(int done, int total) const {
        constexpr long kWidth = 40;
        if (!isTerminal) return;
        // Integer division rounds the bar down: 50 of 200 gives 10 of 40 marks. The total must not
        // be 0, which Run's checks ensure.
        fmt::print(stderr, "\r[{:<{}}] {}/{}", std::string(kWidth * done / total, '#'), kWidth, done, total);
    }

    void Hide() const {
        if (isTerminal) std::fputs("\r\033[K", stderr);
    }

private:
    bool isTerminal = isatty(STDERR_FILENO);
};

void Require(bool condition, const std::string& complaint) {
    if (!condition) throw std::runtime_error(complaint);
}

class AutoplayCommand : public Command {
    void Declare(CommandLine& line) override {
        line.Add("--levels", levelsText, "A level, a range A-B, or a file (a sketch when it ends in .yaml)");
        line.Add("--runs", runs, "The plays of each level");
        line.Add("--seed", seed, "The seed of each level's first run; the later ones count up from it");
        line.Add("--times", times, "The play count, which picks among a level's variants");
        line.Add("--jobs", jobs, "The processes to play in; by default one for each core");
        line.Add("--json", json, "Print a line of JSON for each run instead of the table");
        line.Add("--strategy", strategyText,
                 "The dynamic difficulty: none, hard, easy or almostwin, and :LEVEL for one of its levels (0 first)");
    }

    void Run() override {
        Require(!levelsText.empty(), "--levels is required");
        Require(runs >= 1, "--runs must be at least 1");
        Require(times >= 1, "--times must be at least 1");
        Require(jobs >= 1 && jobs <= kMostJobs, fmt::format("--jobs must be from 1 to {}", kMostJobs));
        // Written as a subtraction that cannot overflow, because runs is at least 1 by now. With
        // 1000 runs the largest seed is 2147482647.
        Require(seed <= INT_MAX - runs, "--seed is too large");
        // Must come before ChooseLevels, as AddLevel copies the strategy into each level before it
        // tries to load it.
        ChooseStrategy();
        ChooseLevels();
        // Dividing avoids an overflowing product: three levels may have 333333 runs each.
        // PlayAll's total relies on this bound.
        Require(runs <= kMostRuns / levels.Count(), fmt::format("at most {} runs in all", kMostRuns));
        PlayAll();
    }

    void ChooseLevels() {
        if (levelsText.find_first_not_of("0123456789-") != std::string::npos)
            return AddLevel(LevelChoice::Parse(levelsText), levelsText);

        const std::size_t dash = levelsText.find('-');
        const std::optional<int> first = ParseInteger(levelsText.substr(0, dash));
        const std::optional<int> last = dash == std::string::npos ? first : ParseInteger(levelsText.substr(dash + 1));
        Require(first && last && *first >= 1 && *first <= *last, "--levels A-B needs 1 <= A <= B");
        for (int number = *first; number <= *last; ++number) AddLevel({number}, fmt::format("level {}", number));
    }

    void ChooseStrategy() {
        if (strategyText.empty()) return;
        // The position here becomes the enum's value, so the order must match
        // core::DynamicStrategy: easy:2 gives value 2 at level 2.
        static constexpr std::string_view kNames[] = {"none", "hard", "easy", "almostwin"};
        const std::size_t colon = strategyText.find(':');
        const std::string_view name = std::string_view(strategyText).substr(0, colon);
        const auto named = std::ranges::find(kNames, name);
        const std::optional<int> level = colon == std::string::npos ? 0 : ParseInteger(strategyText.substr(colon + 1));
        Require(named != std::end(kNames) && level && *level >= 0,
                "--strategy needs none, hard, easy or almostwin, and may add :LEVEL");
        strategy = core::DynamicStrategyInfo{core::DynamicStrategy(named - std::begin(kNames)), *level};
    }

    /// Refuses a level that does not load, before any is played.
    void AddLevel(LevelChoice level, const std::string& name) {
        level.strategy = strategy;
        level.RequireLoads(name, times);
        levels.push_back(level);
    }

    void PlayAll() const {
        const int total = levels.Count() * runs;
        const ProgressBar bar;
        List<RunResult> ofLevel;
        int crashes = 0;

        if (!json) Print(TableHead());
        bar.Show(0, total);
        const auto receive = [&](int index, std::optional<RunResult> result) {
            crashes += !result;
            // A run without a result takes the default ending, Crashed, and keeps its level and
            // seed, so it still counts towards its level's row.
            ofLevel.push_back(result.value_or(RunResult{.level = LevelOf(index).number, .seed = SeedOf(index)}));
            bar.Hide();
            if (json) Print(JsonLine(ofLevel.back()));
            if (ofLevel.Count() == runs) {
                if (!json) Print(TableRow(ofLevel));
                ofLevel.clear();
            }
            bar.Show(index + 1, total);
        };
        PlayInWorkers(
            total, jobs, [this](int index) { return Play(index); }, receive);
        Require(crashes == 0, fmt::format("{} of {} runs crashed", crashes, total));
    }

    /// A fault tends to recur in every frame, so only a run's first error is shown, with what it takes to see it again.
    RunResult Play(int index) const {
        const auto complain = [&](std::string_view what) {
            // The bar of PlayAll is out of reach here, but it sits on the same terminal line, so a
            // fresh bar object can clear it.
            ProgressBar().Hide();
            fmt::print(stderr, "level {} seed {}: {}\n", LevelOf(index).number, SeedOf(index), what);
        };
        bool isFirstError = true;
        const LogRedirect showFirstError([&](Log::Level severity, std::string_view line) {
            // Other severities stop at the first test and leave the flag alone, so a warning does
            // not use up the one report.
            if (severity == Log::Level::Error && std::exchange(isFirstError, false)) complain(line);
        });

        const RunResult result = PlayRun(LevelOf(index), SeedOf(index), times);
        if (result.ending == RunEnding::Stalled) complain("stalled: the board does not come to rest");
        if (result.ending == RunEnding::Stuck) complain("stuck: the board rests, but no move can be made");
        return result;
    }

    static void Print(const std::string& line) {
        fmt::print("{}\n", line);
        // Flushing each line shows it before the bar is drawn again, and finds a failed write,
        // such as a full disk, at once.
        Require(std::fflush(stdout) == 0, "cannot write the results");
    }

    // The runs of a level are neighbours: with 10 runs each, index 23 is the third level at seed +
    // 3.
    const LevelChoice& LevelOf(int index) const { return levels[index / runs]; }
    int SeedOf(int index) const { return seed + index % runs; }

    std::string levelsText;
    int runs = 1;
    int seed = 1;
    int times = 1;
    // The core count may be reported as 0 when it is unknown, hence the lower bound.
    int jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostJobs);
    bool json = false;
    std::string strategyText;
    std::optional<core::DynamicStrategyInfo> strategy;
    List<LevelChoice> levels;
};

}  // namespace

TOOL_COMMAND(AutoplayCommand, "autoplay", "Let the automatic player play levels without a display, and sum up");

}  // namespace tools

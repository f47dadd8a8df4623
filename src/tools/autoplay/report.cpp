/*
 * Formats finished runs, either as one JSON object each or as table rows that sum up a level. The
 * head and the rows share one format string, so changing a column means changing the arguments of
 * both. Wins with bought moves count for the moves needed, but not for the win rate, scores or
 * stars.
 */
#include "tools/autoplay/report.h"

namespace tools {
namespace {

using engine::List;

// The widths 25 and 21 hold five percentiles of 5 characters and three of 7, as TableRow passes
// them.
constexpr char kColumns[] = "{:>5} {:>5} {:>5} {:>5} |{:<25} |{:<21} {:>5} |{:>6} {:>5} {:>6} {:>6} {:>7}";

/// The least value that so many percent of `population` stay within. Those without a value lie beyond all others.
std::string Percentiles(List<int> values, int population, std::initializer_list<int> percents, int width) {
    std::ranges::sort(values);
    std::string text;
    for (const int percent : percents) {
        // Rounds the rank up: 25 percent of 10 gives 3, the third smallest. If only 4 of 10 runs
        // have a value, 50 percent asks for rank 5 and prints a dash. An empty population still
        // asks for rank 1 and gets a dash too.
        const int rank = std::max(1, (population * percent + 99) / 100);
        text += fmt::format("{:>{}}", rank <= values.Count() ? std::to_string(values[rank - 1]) : "-", width);
    }
    return text;
}

}  // namespace

std::string JsonLine(const RunResult& run) {
    return fmt::format(R"({{"level":{},"seed":{},"moves":{},"used":{},"won":{},"score":{},"frames":{},"stalled":{},)"
                       R"("errors":{},"digest":"{:016x}","bought":{},"hints":{},"stuck":{},"crashed":{}}})",
                       run.level, run.seed, run.moves, run.used, run.Won(), run.score, run.frames,
                       run.ending == RunEnding::Stalled, run.errors, run.digest, run.bought, run.hints,
                       run.ending == RunEnding::Stuck, run.ending == RunEnding::Crashed);
}

std::string TableHead() {
    return fmt::format("{:<24}|{:<26}|{:<28}|\n", "", " moves needed to win", " score of those within") +
           fmt::format(kColumns, "level", "moves", "runs", "won", "  10%  25%  50%  75%  90%", "    10%    50%    90%",
                       "stars", "hints", "stuck", "stalls", "errors", "crashes");
}

std::string TableRow(std::span<const RunResult> runs) {
    List<int> used, scores;
    int moves = 0, stars = 0, hints = 0, errors = 0;
    for (const RunResult& run : runs) {
        // The largest, because a crashed run carries 0 moves.
        moves = std::max(moves, run.moves);
        hints += run.hints;
        errors += run.errors;
        if (run.Won()) used.push_back(run.used);
        if (!run.WonWithinMoves()) continue;
        scores.push_back(run.score);
        stars += run.stars;
    }

    const int count = static_cast<int>(runs.size());
    const int wins = scores.Count();
    const auto ended = [&](RunEnding ending) { return std::ranges::count(runs, ending, &RunResult::ending); };
    return fmt::format(kColumns, runs.front().level, moves, count, fmt::format("{:.0f}%", 100.0 * wins / count),
                       Percentiles(used, count, {10, 25, 50, 75, 90}, 5), Percentiles(scores, wins, {10, 50, 90}, 7),
                       wins > 0 ? fmt::format("{:.1f}", 1.0 * stars / wins) : "-", hints, ended(RunEnding::Stuck),
                       ended(RunEnding::Stalled), errors, ended(RunEnding::Crashed));
}

}  // namespace tools

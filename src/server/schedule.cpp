/*
 * Turns a JSON calendar, from a file or from the text held here, into a Schedule, and works out
 * which run of a strategy is open at a given moment. BuiltIn and FromFile differ only in where the
 * text comes from and how it is parsed; both end in FromJson, which checks the values and fills
 * the two lists. RunAt relies on those checks, because it divides by the period. It keeps nothing
 * between calls, so the same strategy and moment give the same answer.
 */
#include "server/schedule.h"

#include <fstream>
#include <sstream>

#include "engine/base/bounded_json.h"

namespace server {
namespace {

// Periods and durations are in seconds, but firstStart and the moments asked about are in
// milliseconds; RunAt converts the first two with this before it compares them.
constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Runs begin on Mondays, from Monday 5 January 2026, 00:00 UTC: the pass for two weeks, the collection event for
// five days of each week, gathering each week the next of the eleven kinds of piece, the six colours and then the
// five special pieces; its stages are those of that kind in the collection table.
constexpr const char* kBuiltIn = R"json({
  "strategies": [
    {"id": "PassCheck", "firstStart": 1767571200000, "periodSeconds": 1209600, "durationSeconds": 1209600,
     "content": {"level": 8, "Time": ""}},
    {"id": "CollectActivity", "firstStart": 1767571200000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 1, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [11, 12, 13, 14, 15]}},
    {"id": "CollectActivity", "firstStart": 1768176000000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 2, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [21, 22, 23, 24, 25]}},
    {"id": "CollectActivity", "firstStart": 1768780800000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 3, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [31, 32, 33, 34, 35]}},
    {"id": "CollectActivity", "firstStart": 1769385600000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 4, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [41, 42, 43, 44, 45]}},
    {"id": "CollectActivity", "firstStart": 1769990400000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 5, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [51, 52, 53, 54, 55]}},
    {"id": "CollectActivity", "firstStart": 1770595200000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 6, "failTitle": 2630, "failDescribe": 3402, "introduceTitle": 2630,
                 "introduceDescribe": 2631, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3402,
                 "tabulation": [61, 62, 63, 64, 65]}},
    {"id": "CollectActivity", "firstStart": 1771200000000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 7, "failTitle": 2630, "failDescribe": 3403, "introduceTitle": 2630,
                 "introduceDescribe": 2632, "quitDescribeCollectAndThirdOrder": 3403, "quitDescribeCollect": 3403,
                 "tabulation": [71, 72, 73, 74, 75]}},
    {"id": "CollectActivity", "firstStart": 1771804800000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 8, "failTitle": 2630, "failDescribe": 3403, "introduceTitle": 2630,
                 "introduceDescribe": 2632, "quitDescribeCollectAndThirdOrder": 3403, "quitDescribeCollect": 3403,
                 "tabulation": [81, 82, 83, 84, 85]}},
    {"id": "CollectActivity", "firstStart": 1772409600000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 9, "failTitle": 2630, "failDescribe": 3403, "introduceTitle": 2630,
                 "introduceDescribe": 2632, "quitDescribeCollectAndThirdOrder": 3403, "quitDescribeCollect": 3403,
                 "tabulation": [91, 92, 93, 94, 95]}},
    {"id": "CollectActivity", "firstStart": 1773014400000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 10, "failTitle": 2630, "failDescribe": 3403, "introduceTitle": 2630,
                 "introduceDescribe": 2632, "quitDescribeCollectAndThirdOrder": 3403, "quitDescribeCollect": 3403,
                 "tabulation": [101, 102, 103, 104, 105]}},
    {"id": "CollectActivity", "firstStart": 1773619200000, "periodSeconds": 6652800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 11, "failTitle": 2630, "failDescribe": 3403, "introduceTitle": 2630,
                 "introduceDescribe": 2632, "quitDescribeCollectAndThirdOrder": 3403, "quitDescribeCollect": 3403,
                 "tabulation": [111, 112, 113, 114, 115]}}
  ]
})json";

}  // namespace

// The text passes the same checks as a file's, so an edit that breaks a rule of FromJson shows
// when this is called, not when it is compiled. The eleven collection entries share one id and
// start a week apart; their period of 6652800 seconds is 11 weeks of 604800, so the first comes
// round again a week after the last.
Schedule Schedule::BuiltIn() {
    return FromJson(nlohmann::ordered_json::parse(kBuiltIn));
}

Schedule Schedule::FromFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read the schedule " + path);
    std::ostringstream text;
    text << file.rdbuf();
    // Bad text comes back as a discarded value, which must be tested before FromJson sees it: the
    // errors thrown there do not name the file.
    const auto json = engine::ParseBoundedJson<nlohmann::ordered_json>(text.str());
    if (json.is_discarded()) throw std::runtime_error("the schedule " + path + " is not JSON, or nests too deep");
    return FromJson(json);
}

// One bad entry rejects the whole calendar. Accepted entries keep the order of the text, and
// several may share an id.
Schedule Schedule::FromJson(const nlohmann::ordered_json& json) {
    Schedule schedule;
    try {
        // A missing list of strategies is an error, while an empty one is accepted; the
        // configuration further down may be left out.
        for (const auto& entry : json.at("strategies")) {
            // The values are matched to the members of ScheduledStrategy by position. Three of
            // them have the same type, so a change of order in the struct would swap them here
            // without an error.
            ScheduledStrategy strategy{entry.at("id").get<std::string>(), entry.at("firstStart").get<std::int64_t>(),
                                       entry.at("periodSeconds").get<std::int64_t>(),
                                       entry.at("durationSeconds").get<std::int64_t>(), entry.at("content")};
            // A period above 0 keeps the remainder in RunAt defined. A duration equal to the
            // period is allowed, as the built-in pass has it: its runs then follow each other
            // without a gap.
            if (strategy.periodSeconds <= 0 || strategy.durationSeconds <= 0 ||
                strategy.durationSeconds > strategy.periodSeconds)
                throw std::runtime_error("a run of " + strategy.id + " must be shorter than its period, and not 0");
            schedule.strategies.push_back(std::move(strategy));
        }
        // JSON keys are text, so the category is converted to a number: an entry "3": "abc"
        // becomes the pair of 3 and "abc". The value itself must be text.
        if (const auto config = json.find("config"); config != json.end())
            for (const auto& [category, value] : config->items())
                schedule.configuration.emplace_back(std::stoi(category), value.get<std::string>());
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("a configuration category is not a number");
    } catch (const nlohmann::ordered_json::exception& error) {
        // Missing members and values of the wrong type arrive here and become the one error type
        // that callers are promised. The error thrown above for a bad duration is of neither
        // caught type and passes through unchanged.
        throw std::runtime_error(std::string("the schedule is not as expected: ") + error.what());
    }
    return schedule;
}

// Finds the run by arithmetic alone, without a list of runs. Take a period of 77 days, a duration
// of 5 and a moment 78 days after firstStart: the remainder is 1 day, so the run started at day 77
// and has 4 days left.
std::optional<OpenRun> Schedule::RunAt(const ScheduledStrategy& strategy, std::int64_t now) const {
    // Before the first start the remainder would be negative, hence below the duration, and a run
    // that has not begun would be reported as open.
    if (now < strategy.firstStart) return std::nullopt;
    const std::int64_t period = strategy.periodSeconds * kMillisecondsPerSecond;
    const std::int64_t into = (now - strategy.firstStart) % period;
    const std::int64_t duration = strategy.durationSeconds * kMillisecondsPerSecond;
    // The end is exclusive: a run of 432000 seconds is closed at exactly 432000000 milliseconds
    // after its start, so the remaining time handed out is always above 0.
    if (into >= duration) return std::nullopt;
    return OpenRun{now - into, duration - into};
}

}  // namespace server

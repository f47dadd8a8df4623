#include "server/schedule.h"

#include <fstream>

namespace server {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// Runs begin on Mondays, from Monday 5 January 2026, 00:00 UTC: the pass for two weeks, the collection event for
// five days of each week.
constexpr const char* kBuiltIn = R"json({
  "strategies": [
    {"id": "PassCheck", "firstStart": 1767571200000, "periodSeconds": 1209600, "durationSeconds": 1209600,
     "content": {"level": 8, "Time": ""}},
    {"id": "CollectActivity", "firstStart": 1767571200000, "periodSeconds": 604800, "durationSeconds": 432000,
     "content": {"level": 6, "id": 1, "failTitle": 3404, "failDescribe": 3405, "introduceTitle": 3400,
                 "introduceDescribe": 3401, "quitDescribeCollectAndThirdOrder": 3402, "quitDescribeCollect": 3403,
                 "tabulation": [40, 80, 140, 220, 320]}}
  ]
})json";

}  // namespace

Schedule Schedule::BuiltIn() {
    return FromJson(nlohmann::ordered_json::parse(kBuiltIn));
}

Schedule Schedule::FromFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read the schedule " + path);
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(file, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error("the schedule " + path + " is not JSON");
    return FromJson(json);
}

Schedule Schedule::FromJson(const nlohmann::ordered_json& json) {
    Schedule schedule;
    try {
        for (const auto& entry : json.at("strategies")) {
            ScheduledStrategy strategy{entry.at("id").get<std::string>(), entry.at("firstStart").get<std::int64_t>(),
                                       entry.at("periodSeconds").get<std::int64_t>(),
                                       entry.at("durationSeconds").get<std::int64_t>(), entry.at("content")};
            if (strategy.periodSeconds <= 0 || strategy.durationSeconds <= 0 ||
                strategy.durationSeconds > strategy.periodSeconds)
                throw std::runtime_error("a run of " + strategy.id + " must be shorter than its period, and not 0");
            schedule.strategies.push_back(std::move(strategy));
        }
        if (const auto config = json.find("config"); config != json.end())
            for (const auto& [category, value] : config->items())
                schedule.configuration.emplace_back(std::stoi(category), value.get<std::string>());
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("a configuration category is not a number");
    } catch (const nlohmann::ordered_json::exception& error) {
        throw std::runtime_error(std::string("the schedule is not as expected: ") + error.what());
    }
    return schedule;
}

std::optional<OpenRun> Schedule::RunAt(const ScheduledStrategy& strategy, std::int64_t now) const {
    if (now < strategy.firstStart) return std::nullopt;
    const std::int64_t period = strategy.periodSeconds * kMillisecondsPerSecond;
    const std::int64_t into = (now - strategy.firstStart) % period;
    const std::int64_t duration = strategy.durationSeconds * kMillisecondsPerSecond;
    if (into >= duration) return std::nullopt;
    return OpenRun{now - into, duration - into};
}

}  // namespace server

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

/// One timed event that the server opens for every player with a strategy: runs of `durationSeconds` that start
/// every `periodSeconds` from `firstStart`.
struct ScheduledStrategy {
    std::string id;  ///< The handler that reads it: "PassCheck" or "CollectActivity".
    std::int64_t firstStart = 0;  ///< Milliseconds since 1970, UTC.
    std::int64_t periodSeconds = 0;
    std::int64_t durationSeconds = 0;
    nlohmann::ordered_json content;
};

/// The run of a strategy that is open at a moment.
struct OpenRun {
    std::int64_t start = 0;
    std::int64_t remainingMilliseconds = 0;
};

/// The calendar of the strategies, and the configuration entries. Read from a JSON file (docs/server.md), or the built-in one that keeps both
/// events open in a normal session.
class Schedule {
public:
    static Schedule BuiltIn();
    /// Throws `std::runtime_error` with the reason when the file cannot be used.
    static Schedule FromFile(const std::string& path);
    static Schedule FromJson(const nlohmann::ordered_json& json);

    std::optional<OpenRun> RunAt(const ScheduledStrategy& strategy, std::int64_t now) const;

    std::vector<ScheduledStrategy> strategies;
    /// The app-wide configuration entries, by category, that the configuration query hands out.
    std::vector<std::pair<int, std::string>> configuration;
};

}  // namespace server

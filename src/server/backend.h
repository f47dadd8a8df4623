#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "server/database.h"
#include "server/schedule.h"
#include "server/server.h"
#include "server/wire.h"

namespace server {

using Json = nlohmann::ordered_json;

/// A request refused with a code. Whatever it wrote is rolled back.
struct Refusal {
    int code;
};

class Backend;

/// What an operation works with: its body, the database inside the request's transaction, and the moment.
struct Context {
    RequestReader& in;
    Backend& backend;
    Database& db;
    /// The connection that the request came on, which tells one client from another.
    const std::string& session;
    std::int64_t now;  ///< Milliseconds since 1970, UTC.
};

using Operation = Reply (*)(Context&);

/// Every operation by its path after the common prefix, such as "v2/userLogin".
const std::unordered_map<std::string_view, Operation>& Operations();

/// The server without its HTTP: one database, one request at a time, each in its own transaction.
class Backend {
public:
    explicit Backend(Settings settings);

    /// Answers one masked body for an operation with a masked reply. Never throws: what cannot be answered is
    /// refused with a code.
    std::string Handle(std::string_view operation, std::string_view maskedBody, const std::string& session);
    /// Runs `work` inside one transaction under the backend's lock, as a request does.
    void Transact(const std::function<void(Database&)>& work);

    const Settings& GetSettings() const { return settings; }
    const Schedule& GetSchedule() const { return schedule; }
    std::int64_t Now() const;

    // Which version of a user record each client has last seen, for the rule that refuses a write made over
    // another client's newer one.
    std::optional<std::int64_t> SeenVersion(const std::string& session, const std::string& userId) const;
    void MarkSeen(const std::string& session, const std::string& userId, std::int64_t version);

private:
    Reply Run(std::string_view operation, std::string_view body, const std::string& session);

    Settings settings;
    Schedule schedule;
    std::mutex mutex;  ///< One request at a time; SQLite writes serially anyway.
    Database db;
    std::unordered_map<std::string, std::int64_t> seenVersions;
};

}  // namespace server

#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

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
    std::int64_t now;  ///< Milliseconds since 1970, UTC.
};

using Operation = Reply (*)(Context&);

/// Every operation by its path after the common prefix, such as "v2/userLogin".
const std::unordered_map<std::string_view, Operation>& Operations();

/// The server without its HTTP: one database, one request at a time. Requests that arrive together are committed
/// together (each inside its own savepoint, so that a refusal undoes only its own writes), and none is answered before
/// the commit that holds it: one sync of the disk serves many requests.
class Backend {
public:
    explicit Backend(Settings settings);

    /// Answers one masked body for an operation with a masked reply. Never throws: what cannot be answered is
    /// refused with a code.
    std::string Handle(std::string_view operation, std::string_view maskedBody);
    /// Runs `work` as a request runs, in the database's order of requests, and returns once it is committed.
    void Transact(const std::function<void(Context&)>& work);

    const Settings& GetSettings() const { return settings; }
    const Schedule& GetSchedule() const { return schedule; }
    std::int64_t Now() const;

    /// A client of a user, as its requests name it. A request tells nothing of the game that sent it but the user
    /// and the platform: the requests of one game are one client's on whatever connections they come, and two games
    /// of one user on one platform are one client too.
    static std::string ClientOf(std::int32_t platform);
    // Which version of a user record each client has last seen, for the rule that refuses a write made over
    // another client's newer one.
    std::optional<std::int64_t> SeenVersion(const std::string& client, const std::string& userId) const;
    void MarkSeen(const std::string& client, const std::string& userId, std::int64_t version);

    /// Packed rankings that are reused for a short while, by what they rank.
    std::optional<std::string> CachedRanking(const std::string& key) const;
    void CacheRanking(const std::string& key, std::string packed);

private:
    /// A request waiting for its batch.
    struct Pending {
        std::function<Reply(Context&)> work;
        Reply reply{0};
        bool done = false;
        /// Woken when its batch is committed, or when it is to run the next batch.
        std::condition_variable wake;
        /// Nothing of its batch was kept: it is answered as the server's failure.
        bool failed = false;
    };

    Reply Run(std::string_view operation, std::string_view body);
    Reply Submit(std::function<Reply(Context&)> work);
    void RunBatch(const std::vector<Pending*>& batch);

    Settings settings;
    Schedule schedule;
    Database db;
    std::mutex queueMutex;
    std::vector<Pending*> queue;
    bool leading = false;  ///< Whether a thread runs a batch now; only that thread touches the database.
    // Touched only by the thread that runs a batch.
    std::unordered_map<std::string, std::int64_t> seenVersions;
    std::unordered_map<std::string, std::pair<std::chrono::steady_clock::time_point, std::string>> rankings;
};

}  // namespace server

#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/bounded_json.h"
#include "server/database.h"
#include "server/schedule.h"
#include "server/server.h"
#include "server/wire.h"

namespace server {

using Json = nlohmann::ordered_json;

/// A JSON text that a client sent, now or before it was stored: discarded when it is no JSON or nests deeper than
/// `deepest`, so that nothing of the server recurses as deep as a client likes.
inline Json ParseJson(std::string_view text, int deepest = engine::kDeepestJson) {
    return engine::ParseBoundedJson<Json>(text, deepest);
}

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
/// Whether an operation writes nothing, so that it may run beside the batches that write.
bool OnlyReads(std::string_view operation);

/// The server without its HTTP: one database, written by one thread. Requests that arrive together are committed
/// together (each inside its own savepoint, so that a refusal undoes only its own writes), and none is answered before
/// the commit that holds it is on the disk: one sync serves many requests, and the next batch runs while the last one
/// is synced. The requests that only read run beside the writes, each on a connection of its own and on what was
/// committed when it began, and are answered once that is on the disk too.
class Backend {
public:
    /// Opens the database and starts the threads that write, sync and checkpoint it.
    explicit Backend(Settings settings);
    /// Answers what was submitted, then ends the threads.
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    /// Answers one masked body for an operation with a masked reply. Never throws: what cannot be answered is
    /// refused with a code.
    std::string Handle(std::string_view operation, std::string_view maskedBody);
    /// Runs `work` as a request runs, in the database's order of requests, and returns once it is committed and on
    /// the disk.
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
        /// The number of the batch that it is in. It is answered once the batches up to this one are on the disk.
        std::int64_t batch = 0;
        Reply reply{0};
        /// Nothing of its batch was kept: it is answered as the server's failure.
        bool failed = false;
        /// The next one in the batches that wait for their sync.
        Pending* next = nullptr;
    };

    Reply Run(std::string_view operation, std::string_view body);
    Reply Submit(std::function<Reply(Context&)> work);
    void StopThreads();
    /// The writer's thread: runs each batch and commits it, and hands it on to be synced; the next batch runs while
    /// the last ones are synced.
    void Write();
    void RunBatch(std::int64_t number, const std::vector<Pending*>& batch);
    /// A syncer's thread: syncs the log for all the batches handed on and not yet taken by a syncer, and answers them.
    /// Syncs of several syncers overlap, so that a batch need not wait for the sync before it to end.
    void Sync();
    /// The checkpointer's thread: copies the log into the database file when it has grown.
    void Checkpoint();
    /// Returns once the batches up to this one are on the disk.
    void AwaitSync(std::int64_t batch);
    /// Runs an operation that only reads on a connection of the readers.
    Reply Read(Operation run, std::string_view body);
    std::unique_ptr<Database> TakeReader();
    void ReturnReader(std::unique_ptr<Database> reader);

    Settings settings;
    Schedule schedule;
    Database db;  ///< Touched only by the writer's thread once the threads run.
    std::optional<LogSync> log;  ///< Made once the schema has written the log.

    std::mutex queueMutex;
    std::condition_variable queued;
    std::vector<Pending*> queue;
    std::int64_t nextBatch = 1;  ///< The number of the batch that the queue will be.
    bool stopping = false;

    /// Guards what follows, and the pending requests from the moment that their batch is handed on to be synced.
    std::mutex syncMutex;
    std::condition_variable handedOn;  ///< The syncers wait for a batch to sync.
    /// The committed requests that wait for their sync, oldest first.
    Pending* unsyncedFirst = nullptr;
    Pending* unsyncedLast = nullptr;
    std::int64_t commitsEnded = 0;  ///< The last batch that ended, committed or failed.
    std::int64_t commitsTaken = 0;  ///< The last batch that a syncer took.
    std::int64_t syncsBegun = 0;
    bool writerEnded = false;
    /// The last batch that began to commit, from which on a reader may see it.
    std::atomic<std::int64_t> commitsBegun = 0;
    int checkpointedAt = 0;  ///< The log's length at the last checkpoint asked for; the writer's alone.
    /// Whether the last batch failed to commit, so that a disk that stays full is said once; the writer's alone.
    bool commitsFailing = false;

    /// What the waiting requests wait on, apart from the hand-over so that the syncers and writer never wait for them.
    std::mutex answerMutex;
    /// Woken as a batch is on the disk, each by its number, so that a sync wakes only the requests that it answers.
    std::array<std::condition_variable, 64> synced;
    /// The last batch on the disk. Written by the syncers under `answerMutex`.
    std::atomic<std::int64_t> commitsSynced = 0;
    std::int64_t syncsAnswered = 0;
    std::condition_variable syncAnswered;  ///< A syncer waits for the syncs that began before its own to be answered.

    std::mutex checkpointMutex;
    std::condition_variable logGrown;
    bool checkpointWanted = false;
    bool checkpointerStopping = false;

    std::mutex readersMutex;
    std::condition_variable readerReturned;
    std::vector<std::unique_ptr<Database>> idleReaders;
    std::size_t openReaders = 0;
    // Shared by the batches and the reads.
    mutable std::mutex marksMutex;
    std::unordered_map<std::string, std::int64_t> seenVersions;
    std::unordered_map<std::string, std::pair<std::chrono::steady_clock::time_point, std::string>> rankings;

    std::thread checkpointer;
    std::vector<std::thread> syncers;
    std::thread writer;
};

}  // namespace server

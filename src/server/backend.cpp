#include "server/backend.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <utility>

#include "engine/host/log.h"
#include "server/codes.h"
#include "server/schema.h"

namespace server {
namespace {

/// Beyond this many clients the marks are forgotten; a client that the server does not know is never refused.
constexpr std::size_t kMostSeenMarks = 200'000;
/// Reads that run at once, each on its own connection; further ones wait for a connection to come free.
constexpr std::size_t kMostReaders = 8;
/// Syncs that may run at once. A disk that takes a few milliseconds for each sync often takes several together in
/// hardly more.
constexpr int kSyncers = 3;
/// The log's length at which it is copied into the database file: the length at which a connection does so itself.
constexpr int kCheckpointPages = 1'000;
/// The log's length at which the writer copies it itself, so that it starts again.
constexpr int kLongestLog = 4 * kCheckpointPages;

std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

/// What an operation answers, with what it throws turned into its refusal code.
Reply Answer(const std::function<Reply()>& work) {
    try {
        return work();
    } catch (const Refusal& refusal) {
        return Reply(refusal.code);
    } catch (const BadRequest&) {
        return Reply(Code::kBadRequest);
    } catch (const std::exception& error) {
        engine::Log::Warning("the backend could not answer a request: {}", error.what());
        return Reply(Code::kServerError);
    }
}

}  // namespace

Backend::Backend(Settings given)
    : settings(std::move(given)),
      schedule(settings.scheduleFile.empty() ? Schedule::BuiltIn() : Schedule::FromFile(settings.scheduleFile)),
      db(settings.databasePath, Database::Access::kWriteSyncedByOwner) {
    // A damaged page would otherwise show only when some request reads it, and then as a refusal of that request.
    db.CheckPages();
    CreateSchema(db);
    log.emplace(settings.databasePath);
    // A connection handed back is kept without allocating, so that handing back never fails.
    idleReaders.reserve(kMostReaders);
    db.OnLogGrowth([this](int pages) {
        // The log starts again from its beginning once a checkpoint has copied all of it.
        if (pages < checkpointedAt) checkpointedAt = 0;
        if (pages >= kLongestLog) {
            // Writes that never pause keep the checkpoints beside them from reaching the log's end, and so the log
            // from starting again: the writer copies what they have left itself.
            db.Checkpoint();
            checkpointedAt = 0;
            return;
        }
        if (pages - checkpointedAt < kCheckpointPages) return;
        checkpointedAt = pages;
        {
            const std::lock_guard lock(checkpointMutex);
            checkpointWanted = true;
        }
        logGrown.notify_one();
    });
    checkpointer = std::thread([this] { Checkpoint(); });
    try {
        for (int i = 0; i < kSyncers; ++i) syncers.emplace_back([this] { Sync(); });
        writer = std::thread([this] { Write(); });
    } catch (...) {
        StopThreads();
        throw;
    }
}

Backend::~Backend() {
    StopThreads();
}

void Backend::StopThreads() {
    {
        const std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queued.notify_all();
    if (writer.joinable()) {
        writer.join();
    } else {
        const std::lock_guard lock(syncMutex);
        writerEnded = true;
    }
    handedOn.notify_all();
    for (std::thread& syncer : syncers) syncer.join();
    {
        const std::lock_guard lock(checkpointMutex);
        checkpointerStopping = true;
    }
    logGrown.notify_all();
    if (checkpointer.joinable()) checkpointer.join();
}

std::int64_t Backend::Now() const {
    return settings.clock ? settings.clock() : SystemMilliseconds();
}

std::string Backend::ClientOf(std::int32_t platform) {
    return fmt::format("platform {}", platform);
}

std::optional<std::int64_t> Backend::SeenVersion(const std::string& client, const std::string& userId) const {
    const std::lock_guard lock(marksMutex);
    const auto found = seenVersions.find(client + '\n' + userId);
    return found == seenVersions.end() ? std::nullopt : std::optional(found->second);
}

void Backend::MarkSeen(const std::string& client, const std::string& userId, std::int64_t version) {
    const std::lock_guard lock(marksMutex);
    if (seenVersions.size() >= kMostSeenMarks) seenVersions.clear();
    seenVersions[client + '\n' + userId] = version;
}

std::optional<std::string> Backend::CachedRanking(const std::string& key) const {
    const std::lock_guard lock(marksMutex);
    const auto found = rankings.find(key);
    if (found == rankings.end() ||
        std::chrono::steady_clock::now() - found->second.first >
            std::chrono::milliseconds(settings.rankingCacheMilliseconds))
        return std::nullopt;
    return found->second.second;
}

void Backend::CacheRanking(const std::string& key, std::string packed) {
    if (settings.rankingCacheMilliseconds <= 0) return;
    const std::lock_guard lock(marksMutex);
    rankings[key] = {std::chrono::steady_clock::now(), std::move(packed)};
}

void Backend::Transact(const std::function<void(Context&)>& work) {
    const Reply reply = Submit([&](Context& context) {
        work(context);
        return Reply(Code::kOk);
    });
    if (reply.Code() != Code::kOk) throw DatabaseError(fmt::format("the backend's own work failed with {}", reply.Code()));
}

Reply Backend::Submit(std::function<Reply(Context&)> work) {
    Pending me{std::move(work)};
    {
        const std::lock_guard lock(queueMutex);
        if (stopping) return Reply(Code::kServerError);
        queue.push_back(&me);
        me.batch = nextBatch;
    }
    queued.notify_one();
    AwaitSync(me.batch);
    if (me.failed) return Reply(Code::kServerError);
    return std::move(me.reply);
}

void Backend::AwaitSync(std::int64_t batch) {
    std::unique_lock lock(answerMutex);
    synced[static_cast<std::size_t>(batch) % synced.size()].wait(lock, [&] { return commitsSynced >= batch; });
}

void Backend::Write() {
    for (;;) {
        std::vector<Pending*> batch;
        std::int64_t number = 0;
        {
            std::unique_lock lock(queueMutex);
            queued.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) break;
            batch.swap(queue);
            number = nextBatch++;
        }
        try {
            RunBatch(number, batch);
        } catch (...) {
            // The batch failed while its failure was answered, for want of memory most likely. It is undone all the
            // same, and the next batch still runs: a backend that stopped here would never answer again.
            db.Rollback();
            for (Pending* pending : batch) pending->failed = true;
        }
        {
            // Handed on to be synced with whatever else was committed meanwhile, while the next batch gathers.
            const std::lock_guard lock(syncMutex);
            commitsBegun = number;
            commitsEnded = number;
            for (Pending* pending : batch) {
                (unsyncedLast ? unsyncedLast->next : unsyncedFirst) = pending;
                unsyncedLast = pending;
            }
        }
        handedOn.notify_one();
    }
    {
        const std::lock_guard lock(syncMutex);
        writerEnded = true;
    }
    handedOn.notify_all();
}

void Backend::RunBatch(std::int64_t number, const std::vector<Pending*>& batch) {
    const std::int64_t now = Now();
    const std::int64_t changesBefore = db.TotalChanges();
    try {
        db.Begin();
        for (Pending* pending : batch) {
            RequestReader none({});
            db.Run("SAVEPOINT request");
            Reply reply = Answer([&] {
                Context context{none, *this, db, now};
                return pending->work(context);
            });
            // A refusal that an operation returns, rather than throws, has changed nothing that must be kept.
            if (reply.Code() >= Code::kNoSuchOperation) db.Run("ROLLBACK TO request");
            db.Run("RELEASE request");
            pending->reply = std::move(reply);
        }
        // From here a reader may see the batch, so a reader from here on waits for the batch's sync.
        commitsBegun = number;
        db.Commit();
        // A batch that wrote nothing commits on a full disk too.
        if (db.TotalChanges() != changesBefore && std::exchange(commitsFailing, false))
            engine::Log::Info("the backend commits again");
    } catch (const std::exception& error) {
        // Nothing of the batch is kept, so nothing of it may be answered as done.
        db.Rollback();
        for (Pending* pending : batch) pending->failed = true;
        // A full disk fails every batch that writes alike, the bots' every few seconds among them: said once until one
        // commits.
        if (!std::exchange(commitsFailing, true))
            engine::Log::Warning(
                "the backend could not commit: {}; what fails so is not said again until a batch commits",
                error.what());
    }
}

void Backend::Sync() {
    for (;;) {
        Pending* first = nullptr;
        std::int64_t upTo = 0;
        std::int64_t turn = 0;
        {
            std::unique_lock lock(syncMutex);
            handedOn.wait(lock, [this] { return commitsEnded > commitsTaken || writerEnded; });
            if (commitsEnded == commitsTaken) break;
            first = std::exchange(unsyncedFirst, nullptr);
            unsyncedLast = nullptr;
            upTo = commitsTaken = commitsEnded;
            turn = ++syncsBegun;
        }
        const bool kept = log->Sync();
        if (!kept) {
            engine::Log::Warning("the backend could not sync its database: {}", std::strerror(errno));
            // What may not be on the disk is not answered as done.
            for (Pending* pending = first; pending; pending = pending->next) pending->failed = true;
        }
        // Syncs are answered in the order in which they began, so that each answers only its own batches, and none
        // is answered before the syncs of the batches before it have ended.
        std::int64_t from = 0;
        {
            std::unique_lock lock(answerMutex);
            syncAnswered.wait(lock, [&] { return syncsAnswered == turn - 1; });
            from = commitsSynced;
            commitsSynced = upTo;
            syncsAnswered = turn;
        }
        syncAnswered.notify_all();
        for (std::int64_t batch = from + 1; batch <= std::min(upTo, from + std::ssize(synced)); ++batch)
            synced[static_cast<std::size_t>(batch) % synced.size()].notify_all();
    }
}

void Backend::Checkpoint() {
    std::unique_ptr<Database> own;
    std::unique_lock lock(checkpointMutex);
    for (;;) {
        logGrown.wait(lock, [this] { return checkpointWanted || checkpointerStopping; });
        if (checkpointerStopping) return;
        checkpointWanted = false;
        lock.unlock();
        try {
            if (!own) own = std::make_unique<Database>(settings.databasePath);
            own->Checkpoint();
        } catch (const std::exception& error) {
            engine::Log::Warning("the backend could not checkpoint its database: {}", error.what());
        }
        lock.lock();
    }
}

std::unique_ptr<Database> Backend::TakeReader() {
    std::unique_lock lock(readersMutex);
    readerReturned.wait(lock, [this] { return !idleReaders.empty() || openReaders < kMostReaders; });
    if (!idleReaders.empty()) {
        std::unique_ptr<Database> reader = std::move(idleReaders.back());
        idleReaders.pop_back();
        return reader;
    }
    ++openReaders;
    lock.unlock();
    try {
        return std::make_unique<Database>(settings.databasePath, Database::Access::kReadOnly);
    } catch (...) {
        lock.lock();
        --openReaders;
        lock.unlock();
        readerReturned.notify_one();
        throw;
    }
}

void Backend::ReturnReader(std::unique_ptr<Database> reader) {
    {
        const std::lock_guard lock(readersMutex);
        idleReaders.push_back(std::move(reader));
    }
    readerReturned.notify_one();
}

Reply Backend::Read(Operation run, std::string_view body) {
    /// Ends the read and hands the connection back, however the request ends.
    struct Lease {
        Backend& backend;
        std::unique_ptr<Database> reader;
        ~Lease() {
            reader->Rollback();
            backend.ReturnReader(std::move(reader));
        }
    };
    std::unique_ptr<Database> taken;
    try {
        taken = TakeReader();
    } catch (const std::exception& error) {
        engine::Log::Warning("the backend could not open a connection to read: {}", error.what());
        return Reply(Code::kServerError);
    }
    Reply reply{0};
    {
        const Lease lease{*this, std::move(taken)};
        RequestReader in(body);
        reply = Answer([&] {
            // One transaction, so that every statement of the request reads the same commit.
            lease.reader->Execute("BEGIN");
            Context context{in, *this, *lease.reader, Now()};
            return run(context);
        });
    }
    // What it read may have been committed and not yet synced; it is not answered before it would survive a crash.
    AwaitSync(commitsBegun);
    return reply;
}

Reply Backend::Run(std::string_view operation, std::string_view body) {
    const auto found = Operations().find(operation);
    if (found == Operations().end()) return Reply(Code::kNoSuchOperation);
    const Operation run = found->second;
    if (OnlyReads(operation)) return Read(run, body);
    return Submit([run, body](Context& context) {
        RequestReader in(body);
        Context withBody{in, context.backend, context.db, context.now};
        return run(withBody);
    });
}

std::string Backend::Handle(std::string_view operation, std::string_view maskedBody) {
    return Masked(Run(operation, Masked(maskedBody, settings.bodyMask)).Bytes(), settings.bodyMask);
}

}  // namespace server

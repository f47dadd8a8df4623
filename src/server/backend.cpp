#include "server/backend.h"

#include <chrono>

#include "engine/host/log.h"
#include "server/codes.h"
#include "server/schema.h"

namespace server {
namespace {

/// Beyond this many clients the marks are forgotten; a client that the server does not know is never refused.
constexpr std::size_t kMostSeenMarks = 200'000;

std::int64_t SystemMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Backend::Backend(Settings given)
    : settings(std::move(given)),
      schedule(settings.scheduleFile.empty() ? Schedule::BuiltIn() : Schedule::FromFile(settings.scheduleFile)),
      db(settings.databasePath) {
    CreateSchema(db);
}

std::int64_t Backend::Now() const {
    return settings.clock ? settings.clock() : SystemMilliseconds();
}

std::string Backend::ClientOf(std::int32_t platform) {
    return fmt::format("platform {}", platform);
}

std::optional<std::int64_t> Backend::SeenVersion(const std::string& client, const std::string& userId) const {
    const auto found = seenVersions.find(client + '\n' + userId);
    return found == seenVersions.end() ? std::nullopt : std::optional(found->second);
}

void Backend::MarkSeen(const std::string& client, const std::string& userId, std::int64_t version) {
    if (seenVersions.size() >= kMostSeenMarks) seenVersions.clear();
    seenVersions[client + '\n' + userId] = version;
}

std::optional<std::string> Backend::CachedRanking(const std::string& key) const {
    const auto found = rankings.find(key);
    if (found == rankings.end() ||
        std::chrono::steady_clock::now() - found->second.first >
            std::chrono::milliseconds(settings.rankingCacheMilliseconds))
        return std::nullopt;
    return found->second.second;
}

void Backend::CacheRanking(const std::string& key, std::string packed) {
    if (settings.rankingCacheMilliseconds > 0) rankings[key] = {std::chrono::steady_clock::now(), std::move(packed)};
}

void Backend::Transact(const std::function<void(Context&)>& work) {
    const Reply reply = Submit([&](Context& context) {
        work(context);
        return Reply(Code::kOk);
    });
    if (reply.Code() != Code::kOk) throw DatabaseError(fmt::format("the backend's own work failed with {}", reply.Code()));
}

Reply Backend::Submit(std::function<Reply(Context&)> work) {
    Pending me{std::move(work), Reply{0}, false, {}};
    std::unique_lock lock(queueMutex);
    queue.push_back(&me);
    while (!me.done) {
        if (leading) {
            me.wake.wait(lock);
            continue;
        }
        leading = true;
        const std::vector<Pending*> batch = std::exchange(queue, {});
        lock.unlock();
        try {
            RunBatch(batch);
        } catch (...) {
            // The batch failed while its failure was answered, for want of memory most likely. It is undone all the
            // same, and the next batch still runs: a backend that stopped here would never answer again.
            db.Rollback();
            for (Pending* pending : batch) pending->failed = true;
        }
        lock.lock();
        leading = false;
        for (Pending* pending : batch) {
            pending->done = true;
            if (pending != &me) pending->wake.notify_one();
        }
        // The first of those that came meanwhile runs the next batch.
        if (!queue.empty()) queue.front()->wake.notify_one();
    }
    if (me.failed) return Reply(Code::kServerError);
    return std::move(me.reply);
}

void Backend::RunBatch(const std::vector<Pending*>& batch) {
    const std::int64_t now = Now();
    try {
        db.Begin();
        for (Pending* pending : batch) {
            RequestReader none({});
            db.Execute("SAVEPOINT request");
            try {
                Context context{none, *this, db, now};
                pending->reply = pending->work(context);
            } catch (const Refusal& refusal) {
                pending->reply = Reply(refusal.code);
            } catch (const BadRequest&) {
                pending->reply = Reply(Code::kBadRequest);
            } catch (const std::exception& error) {
                engine::Log::Warning("the backend could not answer a request: {}", error.what());
                pending->reply = Reply(Code::kServerError);
            }
            // A refusal that an operation returns, rather than throws, has changed nothing that must be kept.
            if (pending->reply.Code() >= Code::kNoSuchOperation) db.Execute("ROLLBACK TO request");
            db.Execute("RELEASE request");
        }
        db.Commit();
    } catch (const std::exception& error) {
        // Nothing of the batch is kept, so nothing of it may be answered as done.
        db.Rollback();
        for (Pending* pending : batch) pending->failed = true;
        engine::Log::Warning("the backend could not commit: {}", error.what());
    }
}

Reply Backend::Run(std::string_view operation, std::string_view body) {
    const auto found = Operations().find(operation);
    if (found == Operations().end()) return Reply(Code::kNoSuchOperation);
    const Operation run = found->second;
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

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

std::optional<std::int64_t> Backend::SeenVersion(const std::string& session, const std::string& userId) const {
    const auto found = seenVersions.find(session + '\n' + userId);
    return found == seenVersions.end() ? std::nullopt : std::optional(found->second);
}

void Backend::MarkSeen(const std::string& session, const std::string& userId, std::int64_t version) {
    if (seenVersions.size() >= kMostSeenMarks) seenVersions.clear();
    seenVersions[session + '\n' + userId] = version;
}

void Backend::Transact(const std::function<void(Database&)>& work) {
    const std::lock_guard lock(mutex);
    db.Begin();
    try {
        work(db);
        db.Commit();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

Reply Backend::Run(std::string_view operation, std::string_view body, const std::string& session) {
    const auto found = Operations().find(operation);
    if (found == Operations().end()) return Reply(Code::kNoSuchOperation);
    RequestReader in(body);
    const std::lock_guard lock(mutex);
    Context context{in, *this, db, session, Now()};
    db.Begin();
    try {
        Reply reply = found->second(context);
        // A refusal that an operation returns, rather than throws, has changed nothing that must be kept.
        db.Commit();
        return reply;
    } catch (const Refusal& refusal) {
        db.Rollback();
        return Reply(refusal.code);
    } catch (const BadRequest&) {
        db.Rollback();
        return Reply(Code::kBadRequest);
    } catch (...) {
        db.Rollback();
        throw;
    }
}

std::string Backend::Handle(std::string_view operation, std::string_view maskedBody, const std::string& session) {
    Reply reply(Code::kServerError);
    try {
        reply = Run(operation, Masked(maskedBody, settings.bodyMask), session);
    } catch (const std::exception& error) {
        engine::Log::Warning("the backend could not answer {}: {}", operation, error.what());
    }
    return Masked(reply.Bytes(), settings.bodyMask);
}

}  // namespace server

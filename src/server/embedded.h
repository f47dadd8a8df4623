#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/server.h"

namespace server {

/// The level packs that ship with the game: the folder that the build fills beside the programs (`content/packs`),
/// or the source tree's when the programs have none. Empty when neither has one, and then no pack is served.
std::string ShippedPacksFolder();

/// The backend inside the game's own process, as the game program and the driver start it: on 127.0.0.1 and a free
/// port, its database in the data folder, with rival players and the shipped level packs, and its clock the calendar
/// of the game's world.
class EmbeddedBackend {
public:
    /// Rival players, so that every ranking has somebody to beat.
    static constexpr int kBots = 60;
    static constexpr std::string_view kDatabaseName = "backend.db";

    /// Starts listening; throws `std::runtime_error` as `Server` does. Its clock stands at `unixMilliseconds` until
    /// `FollowCalendar`. A database that cannot be used is moved aside, next to it with the date in its name, and a
    /// fresh one started; where the data folder cannot be written, a fresh one in the temporary folder serves this run.
    EmbeddedBackend(const std::filesystem::path& dataFolder, std::int64_t unixMilliseconds);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    std::string Url() const { return server->Url(); }
    Server& GetServer() { return *server; }

    /// From now on the backend's clock is the current world's calendar, taken now and at the start of each of its
    /// frames, so that the calendar moved forwards or back moves the server's time with it. Call it on the main thread
    /// of each new world; the backend's own threads never touch the world.
    void FollowCalendar();
    /// Takes the calendar at once, after it was put elsewhere between frames. On the main thread.
    void TakeCalendar();
    /// The backend's clock, in milliseconds since 1970 (UTC).
    std::int64_t Now() const { return calendar->load(); }

    /// Unreachable, the backend stops listening, so that the game's requests fail as they do without a network; its
    /// database, its bots and its port stay. Throws `std::runtime_error` when the port cannot be taken again.
    void SetReachable(bool reachable) { server->SetListening(reachable); }
    bool IsReachable() const { return server->IsListening(); }

private:
    /// The calendar as the main thread last took it.
    std::shared_ptr<std::atomic<std::int64_t>> calendar;
    /// Held by the frame work that takes the calendar; a new `FollowCalendar` ends the old one.
    std::shared_ptr<int> following;
    std::unique_ptr<Server> server;
    /// Where the database lies for this run only, when the data folder cannot hold it; removed at the end.
    std::filesystem::path temporaryFolder;
};

}  // namespace server

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/net/backend_settings.h"

namespace server {

/// How a backend is set up. The defaults are the game's backend settings.
struct Settings {
    std::string host{engine::backend::kHost};
    /// 0 takes a free port; `Server::Port` tells which.
    int port = engine::backend::kPort;
    std::string databasePath = "zodoz-server.db";
    /// Rival players that the server plays itself.
    int bots = 0;
    std::uint64_t botSeed = 1;
    /// Level packs: `levelupdate/<version>/...` below this folder. Empty serves none.
    std::string packsFolder;
    /// The calendar of the pass and the collection event (docs/server.md). Empty uses the built-in one.
    std::string scheduleFile;
    std::uint8_t bodyMask = engine::backend::kBodyMask;
    std::string projectId{engine::backend::kProjectId};
    /// How long a leaderboard is reused before it is ranked again; 0 ranks each time.
    int rankingCacheMilliseconds = 2'000;
    /// Milliseconds since 1970, UTC. Tests move it; by default it is the system clock.
    std::function<std::int64_t()> clock;
};

class Backend;

/// The local backend, serving HTTP on its own threads from the moment it is made until `Stop` or destruction.
/// The game makes one inside its process; `zodoz-server` makes one for several clients.
class Server {
public:
    /// Opens the database and starts listening; throws `std::runtime_error` when either fails.
    explicit Server(Settings settings);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int Port() const { return port; }
    /// The address that a client's settings take: "http://host:port".
    std::string Url() const;
    /// Stops the bots and listening, and waits for the requests in flight. Safe to call twice.
    void Stop();
    /// Closes the port, as if the network were gone, or opens the same port again. Everything else goes on: the
    /// database, the bots. Opening throws `std::runtime_error` when the port has been taken meanwhile.
    void SetListening(bool listening);
    bool IsListening() const;

    Backend& GetBackend() { return *backend; }
    /// Lets the bots play one round now, beside the rounds that they play every few seconds.
    void PlayBots();

private:
    struct Http;
    struct Rivals;

    /// Binds `wanted` (0: a free port) and serves on a thread of its own.
    void Listen(int wanted);
    void StopListening();

    std::unique_ptr<Backend> backend;
    std::unique_ptr<Rivals> rivals;
    std::unique_ptr<Http> http;
    int port = 0;
};

}  // namespace server

#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/base/math.h"

namespace engine {
class World;
}

namespace platform {
class DataFolderClaim;
}

namespace server {
class EmbeddedBackend;
}

namespace tools {

/// How the whole game is started for the driver: as `zodoz-ivid` would be, headless.
struct GameOptions {
    std::filesystem::path dataFolder;
    /// Where the calendar starts, in milliseconds since 1970 (UTC).
    std::int64_t unixMilliseconds = 0;
    std::uint64_t seed = 1;
    engine::Vec2 screenSize{720, 1280};
    bool testMode = false;
};

/// The whole game in a world of its own, booted as the game program boots it, with the backend inside it. A restart
/// ends that world and its backend and boots new ones on the same data folder, which is what a new process of the game
/// would find. The network, which the driver may take away, is the machine's: it stays as it is across a restart. The
/// session holds its data folder from its start to its end, restarts included, and refuses to start on one that
/// another game holds.
class GameSession {
public:
    explicit GameSession(GameOptions options);
    ~GameSession();

    void Restart();
    /// The calendar now, so that a restart goes on from it.
    std::int64_t UnixMilliseconds() const;
    /// Puts the calendar of the game and of its backend at a moment.
    void SetUnixMilliseconds(std::int64_t milliseconds);

    server::EmbeddedBackend& Backend() const { return *backend; }
    /// Off: the backend cannot be reached, and the device says it has no network.
    void SetOnline(bool online);
    bool IsOnline() const { return *online; }

private:
    void Boot();
    void End();

    GameOptions options;
    std::unique_ptr<platform::DataFolderClaim> claim;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<server::EmbeddedBackend> backend;
    /// Read by the game's network check, which may outlive this session.
    std::shared_ptr<std::atomic<bool>> online = std::make_shared<std::atomic<bool>>(true);
    /// Gives the game's network check back the source that it had before.
    std::function<void()> restoreReachability;
};

}  // namespace tools

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/base/math.h"

namespace engine {
class World;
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

/// The whole game in a world of its own, booted as the game program boots it. A restart ends that world and boots a
/// new one on the same data folder, which is what a new process of the game would find.
class GameSession {
public:
    explicit GameSession(GameOptions options);
    ~GameSession();

    void Restart();
    /// The calendar now, so that a restart goes on from it.
    std::int64_t UnixMilliseconds() const;

private:
    void Boot();

    GameOptions options;
    std::unique_ptr<engine::World> world;
};

}  // namespace tools

/*
 * Boots the whole game inside a world that the session owns, and can replace that world to imitate
 * a new process. Boot prepares the settings, data folder and plugins before it starts the game;
 * Restart carries the calendar over and runs Boot again with the same options.
 */
#include "tools/driver/game_session.h"

#include "app/core/app_settings.h"
#include "app/core/boot/start_game.h"
#include "app/core/device_time_plugin.h"
#include "app/core/sdk_utils.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"

namespace tools {

GameSession::GameSession(GameOptions options) : options(std::move(options)) {
    Boot();
}

// Defined here because the header only declares World, and destroying the unique_ptr needs the
// full type.
GameSession::~GameSession() = default;

void GameSession::Boot() {
    // The world comes first, since the steps below set the game up inside it.
    world = std::make_unique<engine::World>(engine::WorldOptions{.seed = options.seed,
                                                                 .screenSize = options.screenSize,
                                                                 .draws = true,
                                                                 .unixMilliseconds = options.unixMilliseconds});
    app::AppSettings& settings = app::Settings();
    settings.dataFolder = options.dataFolder;
    settings.testMode = options.testMode;
    std::filesystem::create_directories(options.dataFolder);
    platform::InstallDesktopPlugins({.dataFolder = options.dataFolder, .appVersion = settings.version, .locale = {}});
    app::SdkUtils::Create();
    app::ConnectDeviceTimePlugin();
    app::StartGame::Boot(options.testMode);
    // The boot runs on the first frame.
    engine::World::Step();
}

std::int64_t GameSession::UnixMilliseconds() const {
    return engine::Time::UnixMilliseconds();
}

void GameSession::Restart() {
    // Read while the old world still stands, as its clock ends with it.
    options.unixMilliseconds = UnixMilliseconds();
    // Without this, Boot would construct the new world while the old one was still alive.
    world.reset();
    Boot();
}

}  // namespace tools

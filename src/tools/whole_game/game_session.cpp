#include "tools/whole_game/game_session.h"

#include "app/core/app_settings.h"
#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/device_time_plugin.h"
#include "app/core/sdk_utils.h"
#include "engine/host/log.h"
#include "engine/host/out_of_memory.h"
#include "engine/scene/world.h"
#include "meta/online/downloader.h"
#include "platform/data_folder.h"
#include "platform/desktop.h"
#include "server/embedded.h"

namespace tools {

using meta::online::NetworkMonitor;

GameSession::GameSession(GameOptions options) : options(std::move(options)) {
    // Before the game and its backend grow, as the game program does.
    engine::ReadFontConfigurationFirst();
    auto& source = NetworkMonitor::ReachabilitySource();
    restoreReachability = [previous = source] { NetworkMonitor::ReachabilitySource() = previous; };
    // A desktop is on its local network, unless the driver has taken it away.
    source = [online = online] {
        return online->load() ? NetworkMonitor::ViaLocalAreaNetwork : NetworkMonitor::NotReachable;
    };
    try {
        // A folder that cannot be made leaves the saves in memory, which the save store says.
        std::error_code unmade;
        std::filesystem::create_directories(this->options.dataFolder, unmade);
        claim = std::make_unique<platform::DataFolderClaim>(this->options.dataFolder);
        if (claim->TakenByAnother()) throw std::runtime_error(claim->TakenLine());
        Boot();
    } catch (...) {
        End();
        throw;
    }
}

GameSession::~GameSession() {
    try {
        End();
    } catch (const std::exception& failure) {
        engine::Log::Error("the game did not end cleanly: {}", failure.what());
    }
}

void GameSession::End() {
    // The game goes first, as when its process ends, and the backend inside it with it. It hears that it quits
    // while it still stands.
    if (world) app::StartGame::ApplicationQuit();
    world.reset();
    backend.reset();
    claim.reset();
    if (restoreReachability) std::exchange(restoreReachability, nullptr)();
}

void GameSession::Boot() {
    world = std::make_unique<engine::World>(engine::WorldOptions{.seed = options.seed,
                                                                 .screenSize = options.screenSize,
                                                                 .draws = true,
                                                                 .unixMilliseconds = options.unixMilliseconds});
    app::AppSettings& settings = app::Settings();
    settings.dataFolder = options.dataFolder;
    settings.testMode = options.testMode;
    backend = std::make_unique<server::EmbeddedBackend>(options.dataFolder, options.unixMilliseconds);
    backend->FollowCalendar();
    backend->SetReachable(*online);
    settings.serverUrl = backend->Url();
    platform::InstallDesktopPlugins({.dataFolder = options.dataFolder, .appVersion = settings.version, .locale = {}});
    app::SdkUtils::Create();
    // Crash reporting lives in the meta game, which places it when this program holds it.
    app::ServiceCatalogue::Run("CrashReportStartup.Create");
    app::ConnectDeviceTimePlugin();
    app::StartGame::Boot(options.testMode);
    // The boot runs on the first frame. A game that cannot start ends the driver with the line that says why.
    engine::World::Step();
    if (const std::optional<std::string>& failure = app::BootFailure()) throw std::runtime_error(*failure);
}

std::int64_t GameSession::UnixMilliseconds() const {
    return engine::Time::UnixMilliseconds();
}

void GameSession::SetUnixMilliseconds(std::int64_t milliseconds) {
    engine::Time::SetUnixMilliseconds(milliseconds);
    backend->TakeCalendar();
}

void GameSession::SetOnline(bool on) {
    backend->SetReachable(on);
    *online = on;
}

void GameSession::Restart() {
    options.unixMilliseconds = UnixMilliseconds();
    world.reset();
    backend.reset();
    Boot();
}

}  // namespace tools

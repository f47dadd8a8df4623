// The game: `zodoz-ivid [--size WxH] [--data DIR] [--server URL] [--clock ISO] [--test-mode] [--language L]
// [--renderer gl|cpu|auto]`.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <malloc.h>

#include <CLI/CLI.hpp>

#include "app/core/app_settings.h"
#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/date_time.h"
#include "app/core/device_time_plugin.h"
#include "app/core/sdk_utils.h"
#include "app/core/store/save_database.h"
#include "app/ui/peer_links.h"
#include "engine/assets/sprite.h"
#include "engine/assets/templates.h"
#include "engine/host/native.h"
#include "engine/host/out_of_memory.h"
#include "engine/host/window.h"
#include "engine/net/address.h"
#include "engine/render/display.h"
#include "engine/render/renderer_choice.h"
#include "engine/scene/world.h"
#include "platform/data_folder.h"
#include "platform/desktop.h"
#include "server/embedded.h"

namespace {

/// Address space that opening the window needs: with the software renderer, its context, code and threads take about
/// 850 MB, and the whole game about 1.9 GB once it runs. The renderer crashes, rather than fails, when it runs out
/// while it makes the context, so a game that cannot have this much more when it opens its window could never run,
/// and says so before the renderer tries.
constexpr std::size_t kWindowAddressSpace = std::size_t{768} << 20;

struct Options {
    std::string size = "720x1280";
    std::string data;
    std::string server;
    std::string clock;
    std::string language;
    std::string renderer = "auto";
    bool testMode = false;
};

/// The allocator's defaults suit short programs: after a large block is freed, it serves blocks up to that size from
/// its heap, where a freed picture or texture leaves a hole that it never hands back, and it gives each thread that
/// allocates an arena of its own. The game lets large blocks come and go as its pictures do, from several threads, so
/// those go straight to the system and back, and the threads share two arenas.
void KeepTheHeapSmall() {
    constexpr int kLargeBlock = 128 * 1024;
    constexpr int kArenas = 2;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
    mallopt(M_ARENA_MAX, kArenas);
}

engine::Vec2 ParseSize(const std::string& text) {
    int width = 0, height = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%5dx%5d%c", &width, &height, &rest) != 2 || width < 64 || height < 64 ||
        width > 4096 || height > 4096)
        throw CLI::ValidationError("--size", "expected WxH, each from 64 to 4096");
    return {width, height};
}

}  // namespace

int main(int argc, char** argv) {
    engine::EndCleanlyWhenMemoryRunsOut("zodoz-ivid");
    KeepTheHeapSmall();
    Options options;
    CLI::App cli("Zodoz Ivid, a match-3 puzzle game.", "zodoz-ivid");
    cli.add_option("--size", options.size, "The window's size in pixels")->type_name("WxH");
    cli.add_option("--data", options.data, "Where the game keeps its save and downloads");
    cli.add_option("--server", options.server, "A backend to play against, instead of the one inside the game");
    cli.add_option("--clock", options.clock, "Start the calendar at this moment (ISO 8601, UTC)");
    cli.add_flag("--test-mode", options.testMode, "Turn on the testers' panel and shortcuts");
    cli.add_option("--language", options.language, "Act as a device set to this language (fr, de, zh_TW, ...)");
    cli.add_option("--renderer", options.renderer,
                   "Draw with GL or on the CPU; by default on the CPU only where GL has no graphics card")
        ->check(CLI::IsMember({"gl", "cpu", "auto"}, CLI::ignore_case))
        ->type_name("gl|cpu|auto");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    if (!options.server.empty() && !engine::ParseServerUrl(options.server)) {
        std::fprintf(stderr,
                     "zodoz-ivid: --server %s is refused: it needs http://HOST:PORT or https://HOST:PORT, "
                     "the port from 1 to 65535\n",
                     options.server.c_str());
        return 2;
    }

    engine::ChooseRenderer(engine::RendererNamed(options.renderer).value_or(engine::RendererKind::Automatic));
    // What GL's renderer is, where that chooses, is asked while the game gets ready to open its window.
    engine::Display::ProbeGlAhead();
    engine::ReadFontConfigurationFirst();
    try {
        // Opening the window keeps the main thread waiting on the desktop and the renderer's libraries for most of the
        // time before the first frame; meanwhile a thread of its own reads the templates, which the boot needs first,
        // and what all pictures share, which the loading screen needs next. A fault there is met again, and reported,
        // where the game first uses them.
        const std::jthread content([] {
            try {
                engine::Templates::ReadDefinitions();
                engine::Sprite::ReadArt();
            } catch (const std::exception&) {
            }
        });
        std::int64_t started =
            std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
        if (!options.clock.empty()) {
            const auto moment = app::DateTime::Parse(options.clock);
            if (!moment) throw std::runtime_error("--clock: not an ISO 8601 moment: " + options.clock);
            started = moment->UnixMilliseconds();
        }
        const engine::World world({.seed = static_cast<std::uint64_t>(started),
                                   .screenSize = ParseSize(options.size),
                                   .unixMilliseconds = started});
        app::AppSettings& settings = app::Settings();
        settings.dataFolder =
            options.data.empty() ? platform::DefaultDataFolder() : std::filesystem::path(options.data);
        // A folder that cannot be made leaves the saves in memory, which the save store tells the player.
        std::error_code unmade;
        std::filesystem::create_directories(settings.dataFolder, unmade);
        const platform::DataFolderClaim claim(settings.dataFolder);
        std::unique_ptr<server::EmbeddedBackend> embedded;
        if (options.server.empty() && !claim.TakenByAnother()) {
            embedded = std::make_unique<server::EmbeddedBackend>(settings.dataFolder, started);
            // Its calendar is the game's, which the testers' panel may move.
            embedded->FollowCalendar();
            settings.serverUrl = embedded->Url();
        } else {
            settings.serverUrl = options.server;
        }
        if (!options.language.empty()) settings.language = options.language;
        settings.testMode = options.testMode;

        if (!engine::HasAddressSpaceFor(kWindowAddressSpace)) engine::EndOutOfMemory();
        // Where the display goes while the game runs (the X server ended, the session logged out), the game ends at
        // once; every save has reached the disk already, but for what a full disk left in memory, and the trackers'
        // last lines may still be queued.
        engine::Window window("Zodoz Ivid", [] {
            app::store::WriteBackHeldSaves();
            engine::Native::Call(platform::classes::Script, "flush");
        });
        // The quit dialog's "Quit" ends the game as the window's close button does.
        app::ServiceCatalogue::AddOperation(std::string(app::ui_links::kQuitOperation), [] { engine::Window::Close(); });
        if (claim.TakenByAnother()) {
            // Nothing of this game starts on the saves of the one that plays there; it says why until it is closed.
            app::FailBoot(claim.TakenLine(), platform::DataFolderClaim::kTakenRemedy);
        } else {
            // The phone's plug-ins, as the desktop has them, and the object that hears their callbacks.
            platform::InstallDesktopPlugins(
                {.dataFolder = settings.dataFolder, .appVersion = settings.version, .locale = {}});
            app::SdkUtils::Create();
            // Crash reporting lives in the meta game, which places it when this program holds it.
            app::ServiceCatalogue::Run("CrashReportStartup.Create");
            app::ConnectDeviceTimePlugin();
            app::StartGame::Boot(options.testMode);
        }
        window.Run();
        app::StartGame::ApplicationQuit();
        // A game that could not start said why on its fault screen and in its log, and ends as a failure.
        if (app::BootFailure()) return 1;
    } catch (const std::exception& error) {
        engine::EndIfOutOfMemory(error);
        std::fprintf(stderr, "zodoz-ivid: %s\n", error.what());
        return 1;
    }
    return 0;
}

// The start-up sign-in against the backend in the game's process: from asking to sign in to the launch reply handed
// on to the leaderboards, the team, the clock and the strategies.

#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/sdk_utils.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"
#include "server/server.h"

namespace {

/// The services that the sign-in and the launch reach, made as the boot makes them.
constexpr std::string_view kSignInServices[] = {"ABCDTagServices", "ServerService", "LeaderboardInterfaceService",
                                          "TeamServices", "StrategyInfoServices", "CloudArchiveService"};

template <class F>
void SignInStepUntil(F done) {
    while (!done()) engine::World::Step();
}

/// A returning player's sign-in by id, then the launch, each iteration; the player registered before the first.
void SignInToTheLaunchApplied(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-sign-in-bench-{}", getpid());
    std::filesystem::create_directories(folder);
    engine::Log::SetLevel(engine::Log::Level::Warning);
    {
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (folder / "backend.db").string();
        settings.bots = 40;
        server::Server backend(settings);
        const engine::World world;
        app::Settings().dataFolder = folder;
        app::Settings().serverUrl = backend.Url();
        app::DataMgr::Init();
        app::ServiceCatalogue::Run("TimeMgr.Create");
        app::SdkUtils::Create();
        for (const std::string_view name : kSignInServices) app::ServiceCatalogue::Create(name);
        app::ServiceCatalogue::Run("ServerService.Init");
        meta::online::Account::Init();
        meta::online::ServerService& service = *app::GetService<meta::online::ServerService>();
        int code = 0;
        meta::online::Account::MakeTheFirstLogin([&](int answer, auto) { code = answer; });
        SignInStepUntil([&] { return code != 0; });
        if (code != 200) state.SkipWithError("the first sign-in failed");
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            bool launched = false;
            code = 0;
            meta::online::Account::MakeTheFirstLogin([&](int answer, auto) {
                code = answer;
                service.FirstStartLaunch([&] { launched = true; });
            });
            SignInStepUntil([&] { return launched; });
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (code != 200) state.SkipWithError("a sign-in failed");
        }
    }
    engine::Log::SetLevel(engine::Log::Level::Info);
    std::filesystem::remove_all(folder);
}
BENCHMARK(SignInToTheLaunchApplied)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

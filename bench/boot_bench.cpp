#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/boot/start_game.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "tools/whole_game/game_session.h"

namespace {

/// 2026-12-01 12:00 UTC, so that every run starts on the same calendar day.
constexpr std::int64_t kCalendarStart = 1'796'126'400'000;

std::filesystem::path BenchFolder(std::string_view name) {
    return std::filesystem::temp_directory_path() / fmt::format("zodoz-{}-bench-{}", name, getpid());
}

tools::GameOptions Options(const std::filesystem::path& folder) {
    return {.dataFolder = folder, .unixMilliseconds = kCalendarStart, .seed = 1, .screenSize = {720, 1280}};
}

/// The whole game booted headless, as `drive --game` boots it, on a data folder that an earlier start left behind
/// and with every file of the game in the page cache: from making the world to the end of the boot's first frame,
/// which opens the loading form. Tearing the world down is not timed.
void BootWarm(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder("boot");
    engine::Log::SetLevel(engine::Log::Level::Warning);
    // The first start makes the save store and fills the page cache.
    std::make_unique<tools::GameSession>(Options(folder)).reset();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto session = std::make_unique<tools::GameSession>(Options(folder));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        session.reset();
    }
    engine::Log::SetLevel(engine::Log::Level::Info);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BootWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Every table that the game ships, the eleven language sheets among them, files warm: the boot's share of the
/// tables is the first part and one language.
void LoadEveryTableAndLanguage(benchmark::State& state) {
    const engine::World world({.draws = false});
    engine::Log::SetLevel(engine::Log::Level::Warning);
    app::ExcelMgr& excel = app::ExcelMgr::GetInstance();
    app::LanguageMgr& texts = app::LanguageMgr::GetInstance();
    for (auto _ : state) {
        excel.LoadData();
        for (int language = 0; language < app::kLanguageCount; ++language)
            texts.InitDicLauguageCache(*app::ToLanguageType(language));
    }
    engine::Log::SetLevel(engine::Log::Level::Info);
}
BENCHMARK(LoadEveryTableAndLanguage)->Unit(benchmark::kMillisecond);

/// The soft restart that a change of account or a cloud save makes, in a booted game.
void SoftRestart(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder("afresh");
    engine::Log::SetLevel(engine::Log::Level::Warning);
    {
        const tools::GameSession session(Options(folder));
        app::StartGame& boot = *app::StartGame::GetInstance();
        for (auto _ : state) boot.Afresh();
    }
    engine::Log::SetLevel(engine::Log::Level::Info);
    std::filesystem::remove_all(folder);
}
BENCHMARK(SoftRestart)->Unit(benchmark::kMillisecond);

}  // namespace

#include <benchmark/benchmark.h>

#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace {

/// The configuration tables, all of them, as the boot loads them once their files are in the page cache.
void LoadEveryTable(benchmark::State& state) {
    const engine::World world({.draws = false});
    engine::Log::SetLevel(engine::Log::Level::Warning);
    app::ExcelMgr& excel = app::ExcelMgr::GetInstance();
    for (auto _ : state) excel.LoadData();
    engine::Log::SetLevel(engine::Log::Level::Info);
}
BENCHMARK(LoadEveryTable)->Unit(benchmark::kMillisecond);

/// The texts of one language, as the boot and a switch in the settings load them.
void LoadOneLanguage(benchmark::State& state) {
    const engine::World world({.draws = false});
    engine::Log::SetLevel(engine::Log::Level::Warning);
    app::LanguageMgr& texts = app::LanguageMgr::GetInstance();
    for (auto _ : state) texts.InitDicLauguageCache(app::LanguageType::DE);
    engine::Log::SetLevel(engine::Log::Level::Info);
}
BENCHMARK(LoadOneLanguage)->Unit(benchmark::kMicrosecond);

}  // namespace

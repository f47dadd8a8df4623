// The pass screen over a run of sixty stages: opening it, and a frame while its list scrolls.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/content.h"
#include "engine/host/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "engine/ui/rect_transform.h"
#include "meta/events/pass/pass_check_forms.h"

namespace {

constexpr int kPassStages = 60;
constexpr double kOpenBudgetMs = 16;
constexpr double kFrameBudgetMs = 0.5;
constexpr float kPassScrollPerFrame = 40;

// Works on a sorted copy and needs at least one value. Of 30 openings, a share of 0.5 reads index
// 15, and a share of 1 gives index 30, which the minimum brings back to 29, the slowest.
double PassPercentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

/// The shipped tables, with a stage table of sixty rows that reuse the shipped stages' gifts.
std::optional<std::string> SixtyStages(const app::tables::TableName& name) {
    // Only the pass's stage table is replaced; each other table is read from the content as it is.
    if (name.File() != app::tables::PassCheck::Sheet1::kTable.File()) return engine::Content::Read(name.File());
    std::string sheet = "id,reward,badge,boxSkin\n";
    // Gift ids repeat after thirty stages, while the badge number grows by one every ten and each
    // fifth stage has another box. Stage 35 becomes `35,405;445,6,box3`.
    for (int id = 1; id <= kPassStages; ++id)
        sheet += fmt::format("{},{};{},{},box{}\n", id, 401 + (id - 1) % 30, 441 + (id - 1) % 30, 3 + id / 10,
                             id % 5 == 0 ? 3 : 2);
    return sheet;
}

/// A player a third of the way through a run of sixty stages, with nothing left to fill, as the icon opens the pass.
class PassBenchGame {
public:
    PassBenchGame() : world({.screenSize = {720, 1280}}) {
        engine::Log::SetLevel(engine::Log::Level::Warning);
        // Both benchmarks run in one process and so share this folder name; clearing it keeps an
        // earlier game's save out of this one.
        std::filesystem::remove_all(folder);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        // The tables must be loaded before the list of forms is read from them below, and
        // `SixtyStages` stands in as their reader.
        app::ExcelMgr::GetInstance().LoadData(SixtyStages);
        app::TimeMgr::GetInstance()->Init();
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        app::PlexiScreen::GetInstance();
        // All five services exist before the first Init step runs, so a step can look up a service
        // that is initialised after it.
        for (const char* name : {"GiftConfigureData", "StrategyInfoServices", "GuideMrg", "VipServices", "PassCheckServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "GuideMrg.Init", "PassCheckServices.Init", "VipServices.Init"})
            app::ServiceCatalogue::Run(step);
        engine::World::Step();
        auto& pass = *app::GetService<meta::events::PassCheckServices>();
        // The run ends fourteen days from the game's present time, 1,209,600 seconds ahead, so it
        // stays open throughout the benchmark.
        pass.StrategyInfoAction(R"({"level": 0})", PassNow() + app::TimeSpan::FromSeconds(14 * 86400));
        pass.OpenPopUp();
        pass.TutorialEnd();
        pass.SetItemCollect(100);
        pass.RecordBadge(100);
    }
    // The body runs before the members are destroyed, so the path is still valid here, and the
    // world is still alive while its save folder is deleted.
    ~PassBenchGame() { std::filesystem::remove_all(folder); }

    static app::DateTime PassNow() { return app::TimeMgr::GetInstance()->GetDateTime(); }

private:
    // The process id keeps two runs of the program at the same time out of each other's saves.
    // Members are built in this order, so the path is ready before the constructor's body uses it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / fmt::format("zodoz-pass-bench-{}", getpid());
    const engine::World world;
};

/// The pass screen opened over sixty stages: its list built, the rows that reach into view filled, and its first frame.
void OpenThePassScreenOfSixtyStages(benchmark::State& state) {
    // Built once, ahead of the loop, so loading tables and starting services don't count towards
    // an opening.
    const PassBenchGame game;
    std::vector<double> opens;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        meta::events::pass_screens::OpenPassScreen();
        // The step belongs to the measurement: it runs the first frame of the screen just opened.
        engine::World::Step();
        opens.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // From here to the resume, the screen is put away so that the next iteration opens it
        // afresh. Forty frames run with it open before the close, and one more after it.
        state.PauseTiming();
        for (int frame = 0; frame < 40; ++frame) engine::World::Step();
        // If no form is showing under that name, or it is of another type, the close is skipped.
        if (const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm("PassCheckUIForm"))
            if (const auto pass = engine::Ref<meta::events::PassCheckUIForm>(
                    dynamic_cast<meta::events::PassCheckUIForm*>(form.Get())))
                pass->Close();
        engine::World::Step();
        state.ResumeTiming();
    }
    state.counters["median_ms"] = PassPercentile(opens, 0.5);
    state.counters["slowest_ms"] = PassPercentile(opens, 1);
    // The median decides, so a single slow opening shows in `slowest_ms` without failing the run.
    if (PassPercentile(opens, 0.5) >= kOpenBudgetMs) state.SkipWithError("opening the pass takes 16 ms or more");
}
BENCHMARK(OpenThePassScreenOfSixtyStages)->Unit(benchmark::kMillisecond)->Iterations(30);

/// A frame of the open pass screen while its list of sixty stages scrolls from top to bottom: logic and draw list.
void ThePassScreenOfSixtyStagesWhileItScrolls(benchmark::State& state) {
    const PassBenchGame game;
    meta::events::pass_screens::OpenPassScreen();
    // Sixty untimed frames pass first, so the cost of opening stays out of the scroll's figures.
    for (int frame = 0; frame < 60; ++frame) engine::World::Step();
    const auto form = app::UIMgr::GetInstance()->GetCurrentShowUIForm("PassCheckUIForm");
    const auto pass = engine::Ref<meta::events::PassCheckUIForm>(dynamic_cast<meta::events::PassCheckUIForm*>(form.Get()));
    const engine::Ref<engine::RectTransform> content = pass->m_Content->GetComponent<engine::RectTransform>();
    const float end = pass->m_ScrollView->AppointItemH(-1) - 800;
    engine::DrawList drawList;
    std::vector<double> frames;
    float down = 0;
    for (auto _ : state) {
        // 1500 iterations of 40 units add up to 60,000. If the list's end comes sooner, the offset
        // returns to 0 and the scroll starts over.
        down = down + kPassScrollPerFrame > end ? 0 : down + kPassScrollPerFrame;
        // Only the vertical offset changes; x is kept as it is. The move itself is made before the
        // clock starts, while the work it causes in the step and the drawing is timed.
        content->SetAnchoredPosition({content->AnchoredPosition().x, down});
        const auto start = std::chrono::steady_clock::now();
        engine::World::Step();
        engine::DrawFrame(drawList);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Emptied after the time is taken, so the one list can be reused for the next frame.
        drawList.Clear({});
    }
    state.counters["p50_ms"] = PassPercentile(frames, 0.5);
    state.counters["p99_ms"] = PassPercentile(frames, 0.99);
    // Counted once, after the last frame, so it tells how many objects the content holds at that
    // point for the sixty stages.
    state.counters["row_objects"] = static_cast<double>(pass->m_Content->ChildCount());
    if (PassPercentile(frames, 0.5) >= kFrameBudgetMs) state.SkipWithError("a frame of the scrolling pass takes 0.5 ms or more");
}
BENCHMARK(ThePassScreenOfSixtyStagesWhileItScrolls)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace

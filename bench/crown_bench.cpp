// The crown contest's board: a group of 50 ranked anew and shown, with the pinned own row, as each poll of the
// standings redraws it.

#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "meta/competitions/crown/crown_forms.h"
#include "meta/competitions/crown/crown_services.h"
#include "meta/online/hashes.h"

namespace {

constexpr int kMembers = 50;
// Limit for the median frame. The error text at the end repeats both this number and the 50
// members, so change them together.
constexpr double kBudgetMs = 2;

// Takes its own copy, since sorting would reorder the caller's samples. The result is a real
// sample, not an interpolation: of 300 values, a share of 0.5 picks index 150 and 0.99 picks 297.
// The cap keeps a share of 1 on the last value. There must be at least one value, because size() -
// 1 wraps around at zero.
double CrownPercentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

/// Fifty members whose crowns change between polls: each is sorted by crowns, the board's rows refilled and a frame
/// drawn, logic and draw list together.
void ACrownBoardOf50MembersSortedAndShown(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const engine::World world({.screenSize = {720, 1280}});
    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
    const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
    app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
    app::PlexiScreen::GetInstance();
    app::ServiceCatalogue::Create("IndividualCompetitionServices");
    auto& crown = *app::GetService<meta::competitions::IndividualCompetitionServices>();
    // The last member below carries the hash of this same string as its id, so the two literals
    // must stay equal for the group to hold the player's own row.
    crown.links.userId = [] { return std::optional<std::string>("bench-player"); };
    auto& record = crown.GetIndividualCompetitionData();
    record.individualCompetitionEnum = meta::competitions::IndividualCompetitionEnum::Open;
    record.endDateTime = app::DateTime::FromParts(2099, 1, 1);
    for (int i = 0; i < kMembers; ++i)
        record.fakePlayer.push_back({.id = i == kMembers - 1 ? meta::online::Utility::GetMD5Hash("bench-player")
                                                             : fmt::format("{:032x}", i),
                                     .name = fmt::format("Rival {}", i + 1),
                                     .crown = 0,
                                     .PassCheckVip = app::DateTime::FromParts(i % 4 == 0 ? 2099 : 2000, 1, 1),
                                     .HeadName = fmt::format("head{}", i % 12 + 1)});
    const auto board = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::IndividualCompetitionUIForm>();
    board->Init();
    // Untimed frames, which keep the form's opening out of the samples.
    for (int frame = 0; frame < 30; ++frame) engine::World::Step();

    engine::DrawList drawList;
    std::vector<double> frames;
    int poll = 0;
    for (auto _ : state) {
        ++poll;
        // 37 shares no factor with 90, so the fifty crowns are all different. In the first poll
        // the first four positions get 11, 48, 85 and 32. Each poll adds 11, and those that pass
        // 89 wrap round to the bottom, which changes the order.
        for (int i = 0; i < kMembers; ++i) record.fakePlayer[static_cast<std::size_t>(i)].crown = (i * 37 + poll * 11) % 90;
        const auto start = std::chrono::steady_clock::now();
        // Ranking goes before Init, so that the refilled rows show the new order.
        crown.Ranking();
        board->Init();
        engine::World::Step();
        engine::DrawFrame(drawList);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Emptied for reuse after the sample is taken, so the percentiles leave this out, while
        // the benchmark's own time includes it.
        drawList.Clear({});
    }
    state.counters["p50_ms"] = CrownPercentile(frames, 0.5);
    state.counters["p99_ms"] = CrownPercentile(frames, 0.99);
    // Only the median decides; the 99th percentile is merely reported.
    if (CrownPercentile(frames, 0.5) >= kBudgetMs) state.SkipWithError("a crown board of 50 takes 2 ms or more");
}
BENCHMARK(ACrownBoardOf50MembersSortedAndShown)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

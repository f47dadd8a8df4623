/*
 * Times the frames of a pooled leaderboard list while it scrolls. The setup opens a form built
 * from templates, registers a row prefab with the object pool and hands the list a thousand
 * entries that carry only a rank. Each iteration moves the content node, then times one world step
 * and the drawing made from it. The rows fill themselves from the rank in `RefreshData`. The frame
 * times are gathered in a vector, and the percentiles taken from it become the counters and decide
 * whether the run fails.
 */
#include <algorithm>
#include <chrono>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "support/ranking_pieces.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/recycling_scroll_view.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"

/// A leaderboard row: the rank, the avatar in its frame and the name, gold for every third player.
class BenchRankRow : public app::ScrollViewItem {
public:
    void RefreshData() override {
        // `obj` must hold exactly an `int`, as the entries built below do; another type makes the
        // cast throw.
        const int rank = std::any_cast<int>(obj);
        // Ranks 0, 3, 6 and so on get a date in 2099 and the rest one in 2000, so both looks of a
        // row turn up during the scroll.
        const app::DateTime vipUntil = app::DateTime::FromParts(rank % 3 == 0 ? 2099 : 2000, 1, 1);
        OwnNode().Find("rank")->GetComponent<engine::Text>()->text = std::to_string(rank + 1);
        // The avatars cycle through head1 to head8: rank 7 shows head8 and rank 8 head1 again.
        OwnNode().Find("avatar")->GetComponent<app::HeadItem>()->Init("head" + std::to_string(rank % 8 + 1), vipUntil);
        OwnNode().Find("name")->GetComponent<app::NameItem>()->Init(fmt::format("Player {}", rank + 1), vipUntil);
    }
    void Fields(auto&) {}
};
ENGINE_COMPONENT(BenchRankRow);

class BenchRankForm : public app::BaseUIForm {};
ENGINE_COMPONENT(BenchRankForm);

namespace {

using namespace engine;

constexpr std::string_view kBenchRanking = R"(
BenchRankRow: {extends: _ranking_row, with: {row: BenchRankRow}}
BenchRankForm: {extends: _ranking_form, with: {form: BenchRankForm}}
)";

constexpr int kEntries = 1000;
/// A brisk scroll: a third of a row each frame.
constexpr float kScrollPerFrame = 45;
constexpr double kBudgetMs = 0.5;

double Percentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

/// A leaderboard of a thousand pooled rows that scrolls from top to bottom: each frame's logic and draw list.
void AThousandRowListWhileItScrolls(benchmark::State& state) {
    Log::SetLevel(Log::Level::Warning);
    const World world({.screenSize = {720, 1280}});
    Templates::Define(kRankingPieces, "ranking_pieces.yaml");
    Templates::Define(kBenchRanking, "bench_ranking.yaml");
    const auto manager = app::UIMgr::GetInstance();
    manager->AddFormPath("BenchRankForm", "BenchRankForm");
    app::ObjectPoolMgr::GetInstance()->Registered("BenchRankRow", "BenchRankRow");
    const Ref<BenchRankForm> form = manager->ShowUIForms<BenchRankForm>();
    for (int frame = 0; frame < 30; ++frame) World::Step();
    const Ref<app::RecyclingScrollView> list =
        form->GetNode()->Find("window/content/list")->GetComponent<app::RecyclingScrollView>();
    std::vector<app::RecyclingScrollView::Entry> entries;
    for (int rank = 0; rank < kEntries; ++rank) {
        auto entry = std::make_shared<app::ScrollItemData>();
        entry->InstantiateName = "BenchRankRow";
        entry->obj = rank;
        entries.push_back(std::move(entry));
    }
    list->AddData(entries);
    list->Init();
    list->UpdateH();
    const Ref<Node> content = list->GetNode()->Find("content");
    const Vec3 top = content->LocalPosition();
    // (1000 - 8) * 140 gives 138,880 units of travel.
    const float end = static_cast<float>(kEntries - 8) * 140;

    DrawList drawList;
    std::vector<double> frames;
    float down = 0;
    int mostRows = 0;
    for (auto _ : state) {
        // 2000 iterations of 45 units reach 90,000, short of the end, so the return to the top
        // comes only in longer runs.
        down = down + kScrollPerFrame > end ? 0 : down + kScrollPerFrame;
        content->SetLocalPosition(top + Vec3(0, down, 0));
        const auto start = std::chrono::steady_clock::now();
        World::Step();
        DrawFrame(drawList);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        drawList.Clear({});
        // The highest child count seen, which shows how many row objects the pool needed for the
        // thousand entries.
        mostRows = std::max(mostRows, content->ChildCount());
    }
    state.counters["p50_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["row_objects"] = mostRows;
    if (Percentile(frames, 0.5) >= kBudgetMs) state.SkipWithError("a frame of a scrolling list takes 0.5 ms or more");
}
BENCHMARK(AThousandRowListWhileItScrolls)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

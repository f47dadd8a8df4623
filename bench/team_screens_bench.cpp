// The team page's chat rows: a page of 200 messages filled into their pooled rows, each by its kind, as the team page
// shows a diff. The diff itself is measured beside it (DiffAChatPageOf200Messages).

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "app/core/language/language_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"
#include "meta/teams/details/chat_items.h"
#include "meta/teams/team_user.h"

namespace {

constexpr int kChatPageMessages = 200;

/// A page as the team page takes it, oldest first: chat lines, life requests with givers, and notices.
std::vector<sdk::TeamMsg> ChatRowsPage() {
    std::vector<sdk::TeamMsg> page;
    for (int id = 1; id <= kChatPageMessages; ++id) {
        const int category = id % 5 == 0 ? 4 : id % 11 == 0 ? 1 : 5;
        const std::string content =
            category == 4 ? fmt::format(R"({{"sumProgress":5,"curProgress":["{:032x}","{:032x}"]}})", id, id + 1)
            : category == 5 ? fmt::format(R"({{"chatContent":"line {} of the team's long evening chat, which goes on "
                                          "over a second line"}})", id)
                            : "{}";
        page.push_back({.id = std::to_string(id), .category = category, .md5SenderId = fmt::format("{:032x}", id % 7),
                        .senderNickname = "QmVl", .content = content, .createTime = 1'798'509'600'000 + id});
    }
    return page;
}

/// Every message of a page filled into a row of its kind, the rows taken from their pools and put back after.
void FillTheRowsOfAChatPageOf200Messages(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const engine::World world({.screenSize = {720, 1280}});
    meta::teams::SetTeamUserSource([] { return std::optional<std::string>("bench-user"); });
    app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
    auto& pools = *app::ObjectPoolMgr::GetInstance();
    for (const char* row : {"OtherAskLivesItem", "OtherChatBoxItem", "SystemMessagesItem"})
        pools.Registered(row, std::string("UIPrefabs/UIMain/TeamItem/") + row);
    const engine::Ref<engine::Node> column = engine::Node::Create("column");
    const std::vector<sdk::TeamMsg> page = ChatRowsPage();
    std::vector<std::pair<std::string, engine::Ref<engine::Node>>> rows;
    rows.reserve(page.size());
    double slowest = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const sdk::TeamMsg& message : page) {
            const char* kind = message.category == 4 ? "OtherAskLivesItem"
                               : message.category == 5 ? "OtherChatBoxItem"
                                                       : "SystemMessagesItem";
            const engine::Ref<engine::Node> row = pools.TakePrefab(kind, column, engine::Vec3(0));
            if (message.category == 4) row->GetComponent<meta::teams::AskLivesItem>()->OtherAskLivesItem(message);
            if (message.category == 5) row->GetComponent<meta::teams::ChatBoxItem>()->Init(message);
            if (message.category == 1) row->GetComponent<meta::teams::SystemMessagesItem>()->JoinInit(message);
            rows.emplace_back(kind, row);
        }
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        for (auto& [kind, row] : rows) pools.SavePrefab(kind, row);
        rows.clear();
        state.ResumeTiming();
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(FillTheRowsOfAChatPageOf200Messages)->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace

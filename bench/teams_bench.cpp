// The team chat on the main thread: a page of messages diffed for the team page, and the 5-second poll when nothing
// is new, against a backend in this process.

#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/message_center.h"
#include "app/ui/object_pool_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/log.h"
#include "meta/teams/team_ui_form.h"
#include "engine/scene/world.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"
#include "sdk/ossilune_sdk.h"
#include "server/server.h"

namespace {

constexpr int kPageMessages = 200;

/// A page as the server lists it, newest first: chat lines, life requests with givers, and notices.
std::vector<sdk::TeamMsg> TeamPage(int count, int firstId) {
    std::vector<sdk::TeamMsg> page;
    for (int at = count - 1; at >= 0; --at) {
        const int id = firstId + at;
        const int category = at % 5 == 0 ? 4 : at % 11 == 0 ? 1 : 5;
        const std::string content =
            category == 4 ? fmt::format(R"({{"sumProgress":5,"curProgress":["{:032x}","{:032x}"]}})", id, id + 1)
            : category == 5 ? fmt::format(R"({{"chatContent":"line {} of the team's long evening chat"}})", id)
                            : "{}";
        page.push_back({.id = std::to_string(id), .category = category, .md5SenderId = fmt::format("{:032x}", at % 7),
                        .senderNickname = "QmVl", .content = content, .createTime = 1'798'509'600'000 + id});
    }
    return page;
}

/// The first page of a run, diffed into new messages and handed to a listener as the team page takes it; and a
/// later page, one message newer, against the same 200 known.
void DiffAChatPageOf200Messages(benchmark::State& state) {
    const engine::World world;
    meta::teams::SetTeamUserSource([] { return std::optional<std::string>("bench-user"); });
    int added = 0;
    app::Subscriptions page;
    page.Add(meta::teams::TeamServices::kChatMessage, app::ListenAs(&added, "page", [&](const app::Payload& payload) {
                 added += std::any_cast<const meta::teams::TeamChatData&>(payload).Add.Count();
             }));
    const std::vector<sdk::TeamMsg> first = TeamPage(kPageMessages, 1);
    const std::vector<sdk::TeamMsg> next = TeamPage(kPageMessages, 2);
    const bool later = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        meta::teams::TeamServices service;
        if (later) service.InitTeamChatData(first);
        state.ResumeTiming();
        service.InitTeamChatData(later ? next : first);
    }
    benchmark::DoNotOptimize(added);
}
BENCHMARK(DiffAChatPageOf200Messages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// The same first page shown on the team page as well: the diff, and a row from the pool for each message, laid out
/// in the chat list. The rows keep their templates' looks; filling them is the rows' own work.
void ShowAChatPageOf200Messages(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::Warning);
    const std::vector<sdk::TeamMsg> first = TeamPage(kPageMessages, 1);
    for (auto _ : state) {
        state.PauseTiming();
        {
            const engine::World world({.screenSize = {720, 1280}});
            meta::teams::SetTeamUserSource([] { return std::optional<std::string>("bench-user"); });
            app::ServiceCatalogue::Create("TeamServices");
            for (const char* row : {"OtherAskLivesItem", "OtherChatBoxItem", "MyAskLivesItem", "MyChatBoxItem",
                                    "SystemMessagesItem"})
                app::ObjectPoolMgr::GetInstance()->Registered(row, std::string("UIPrefabs/UIMain/TeamItem/") + row);
            const auto page = engine::Instantiate(engine::Templates::Require("_team_page"));
            engine::World::Step();
            state.ResumeTiming();
            app::GetService<meta::teams::TeamServices>()->InitTeamChatData(first);
            state.PauseTiming();
            if (page->GetComponent<meta::teams::TeamUIForm>()->Rows().size() != first.size())
                state.SkipWithError("not every message has its row");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(ShowAChatPageOf200Messages)->Unit(benchmark::kMillisecond)->Iterations(10);

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// Steps frames until `done`; the main thread's own time, less what the same number of idle frames cost.
template <class F>
double MainThreadSecondsUntil(F done, double idleFrame) {
    const double start = ThreadSeconds();
    int frames = 0;
    while (!done()) {
        engine::World::Step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return ThreadSeconds() - start - frames * idleFrame;
}

/// A member of a team with a chat of 50 messages polls again, and nothing has changed: the request's start, the
/// reply's delivery and its handling, on the main thread.
void AQuietFiveSecondPoll(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zodoz-teams-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    server::Settings settings;
    settings.port = 0;
    settings.databasePath = (folder / "backend.db").string();
    server::Server backend(settings);

    const engine::World world;
    const auto config = std::make_shared<sdk::SdkConfig>();
    config->hostName = "127.0.0.1";
    config->port = backend.Port();
    config->projectId = std::string(engine::backend::kProjectId);
    config->platformId = 2;
    config->channelId = 1;
    sdk::OssiluneSdk::SetLogStatus(false);
    sdk::OssiluneSdk::Init(config);
    const auto await = [](auto start) {
        bool heard = false;
        start([&heard] { heard = true; });
        while (!heard) {
            engine::World::Step();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    std::string userId;
    await([&](auto heard) {
        sdk::OssiluneSdk::UserUidRegister(sdk::Completion<sdk::Res_UserRegister>::Unowned([&, heard](auto reply) {
            userId = *reply->serverUserInfo->userId;
            heard();
        }));
    });
    meta::teams::SetTeamUserSource([&userId] { return std::optional<std::string>(userId); });
    meta::teams::TeamServices service;
    await([&](auto heard) {
        sdk::OssiluneSdk::TeamCreate(userId, sdk::CreateTeamParams{"Item1", "Bench", "", 1, 0, ""},
                                     sdk::Completion<sdk::Res_TeamCreate>::Unowned([heard](auto) { heard(); }));
    });
    for (int line = 0; line < 50; ++line)
        await([&](auto heard) { service.TeamChat(fmt::format("line {}", line), [heard](bool) { heard(); }); });
    // The first poll brings the list; every later one finds it unchanged.
    await([&](auto heard) { service.TeamQueryMsg([heard](const auto&) { heard(); }); });

    const double idleStart = ThreadSeconds();
    constexpr int kIdleFrames = 600;
    for (int frame = 0; frame < kIdleFrames; ++frame) engine::World::Step();
    const double idleFrame = (ThreadSeconds() - idleStart) / kIdleFrames;

    for (auto _ : state) {
        bool answered = false;
        const double start = ThreadSeconds();
        service.TeamQueryMsg([&](const auto& reply) {
            answered = true;
            if (!reply || reply->isUpdate) state.SkipWithError("the list changed");
        });
        const double sent = ThreadSeconds() - start;
        state.SetIterationTime(sent + MainThreadSecondsUntil([&] { return answered; }, idleFrame));
    }
    backend.Stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(AQuietFiveSecondPoll)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/app_session.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/hashes.h"
#include "meta/teams/team_battle_services.h"
#include "meta/teams/team_services.h"
#include "meta/teams/team_user.h"
#include "sdk/ossilune_sdk.h"
#include "server/server.h"

/// Players' games on one local backend. Only one game runs at a time on this machine, as a process of its own on its
/// data folder; switching boots the other player's game, where it stood. The backend runs throughout, with its bots.
class TeamGames : public testing::Test {
protected:
    /// 2026-12-29 02:00 UTC, 10:00 in UTC+8.
    static constexpr std::int64_t kStart = 1'798'509'600'000;
    static constexpr int kUtcPlus8 = 8 * 3600;

    struct Game {
        std::filesystem::path folder;
        std::optional<std::string> userId;
        int highestLevel = 1;
    };

    explicit TeamGames(int bots = 0) {
        std::filesystem::create_directories(root);
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (root / "backend.db").string();
        settings.bots = bots;
        backend = std::make_unique<server::Server>(settings);
    }
    ~TeamGames() override {
        world.reset();
        backend.reset();
        std::filesystem::remove_all(root);
    }

    /// Boots the player's game: the save store, the clock, the level records, the backend client and the team
    /// services, started as the boot starts them. A new player signs up with the backend first.
    void Play(const std::string& player, bool signUp = true) {
        Game& game = games[player];
        if (game.folder.empty()) game.folder = root / player;
        const std::int64_t now = world ? engine::Time::UnixMilliseconds() : kStart;
        world.reset();
        world.emplace(engine::WorldOptions{.screenSize = screen, .unixMilliseconds = now, .localOffsetSeconds = kUtcPlus8});
        std::filesystem::create_directories(game.folder);
        app::Settings().dataFolder = game.folder;
        app::DataMgr::Init();
        app::TimeMgr::GetInstance()->Init();
        Frames(1);
        for (const char* name : {"AllLevelData", "TeamServices", "TeamBattleServices", "TeamTreasureServices"})
            app::ServiceCatalogue::Create(name);
        app::ServiceCatalogue::Run("AllLevelData.Init");
        current = &game;
        ReachLevel(game.highestLevel);
        StartClient();
        if (!game.userId && signUp) game.userId = SignUp();
        meta::teams::SetTeamUserSource([this] { return current ? current->userId : std::nullopt; });
        app::ServiceCatalogue::Run("TeamServices.Init");
    }

    void StartClient() {
        const auto config = std::make_shared<sdk::SdkConfig>();
        config->hostName = "127.0.0.1";
        config->port = backend->Port();
        config->projectId = std::string(engine::backend::kProjectId);
        config->version = "1.0";
        config->platformId = 2;
        config->channelId = 1;
        config->country = "de";
        config->language = "de";
        config->userCategory = "None";
        sdk::OssiluneSdk::SetLogStatus(false);
        sdk::OssiluneSdk::Init(config);
    }

    std::string SignUp() {
        std::optional<std::string> id;
        bool heard = false;
        sdk::OssiluneSdk::UserUidRegister(
            sdk::Completion<sdk::Res_UserRegister>::Unowned([&](std::optional<sdk::Res_UserRegister> reply) {
                heard = true;
                if (reply && reply->serverUserInfo) id = reply->serverUserInfo->userId;
            }));
        EXPECT_TRUE(StepUntil([&] { return heard; }));
        EXPECT_TRUE(id);
        return id.value_or("");
    }

    /// Levels below `level` won, `level` the highest.
    void ReachLevel(int level) {
        if (current) current->highestLevel = level;
        meta::levelflow::LevelMap records;
        for (int won = 1; won < level; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass,
                            .RemainingSteps = 0};
        records[level] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    }

    /// The soft restart as it touches the team service: every timer goes, then `Init` runs again.
    static void SoftRestart() {
        app::TimeMgr::GetInstance()->ClearTimers();
        app::ServiceCatalogue::Run("TeamServices.Init");
    }

    static void Frames(long count) {
        for (; count > 0; --count) engine::World::Step();
    }

    /// Game seconds, a little apart in real time so that the loopback replies come back between frames.
    static void Seconds(double seconds) {
        for (long frame = std::lround(seconds * 60); frame > 0; --frame) {
            engine::World::Step();
            if (frame % 10 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    template <class F>
    static bool StepUntil(F done, std::chrono::seconds deadline = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::World::Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Runs a request of the service and waits for its callback: `start` gets a callback to pass on.
    template <class Result>
    static std::optional<Result> Await(const auto& start) {
        std::optional<Result> heard;
        start([&](const Result& result) { heard = result; });
        EXPECT_TRUE(StepUntil([&] { return heard.has_value(); }));
        return heard;
    }

    static meta::teams::TeamServices& Team() { return *app::GetService<meta::teams::TeamServices>(); }
    /// Makes a team for the signed-in player through the service and waits for its reply: the reply's code, or 0 when
    /// none came. Once it is 200 the team's id is `Team().GetTeamID()`.
    static int MakeTeam(const std::string& logo, const std::string& name, const std::string& description = "",
                        int status = 1, int minJoinLevel = 0) {
        const auto created = Await<std::optional<sdk::Res_TeamCreate>>(
            [&](auto done) { Team().TeamCreate(logo, name, description, status, minJoinLevel, "", done); });
        return created && *created ? (*created)->code : 0;
    }
    static app::GameData& Inventory() { return *app::GameData::GetInstance(); }
    static std::string MemberKey(const std::string& userId) { return meta::online::Utility::GetMD5Hash(userId); }
    std::string KeyOf(const std::string& player) { return MemberKey(games.at(player).userId.value()); }

    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) /
                                       ("zodoz-teams-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<server::Server> backend;
    std::map<std::string, Game> games;
    Game* current = nullptr;
    std::optional<engine::World> world;
    /// The phone that the games run on.
    engine::Vec2 screen{720, 1280};
};

#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/core/boot/service_catalogue.h"
#include "app/ui/head_services.h"
#include "local_backend.h"
#include "meta/level_flow_session.h"
#include "meta/online/leaderboard/leaderboard_services.h"
#include "meta/online/leaderboard_interface_service.h"
#include "sdk/ossilune_sdk.h"
#include "server/server.h"

/// A player of the local backend among its rival bots, with the leaderboard services started as the boot starts them.
/// The backend keeps its database beside the data folder, so that a restart finds the same players.
class BoardSession : public LevelFlowSession {
protected:
    static constexpr int kBots = 40;

    BoardSession() {
        std::filesystem::create_directories(backendFolder);
        StartBackend();
        StartBoards();
    }
    ~BoardSession() override {
        backend.reset();
        std::filesystem::remove_all(backendFolder);
    }

    void StartBackend() {
        server::Settings settings;
        settings.port = 0;
        settings.databasePath = (backendFolder / "backend.db").string();
        settings.bots = kBots;
        settings.rankingCacheMilliseconds = 0;
        backend = std::make_unique<server::Server>(settings);
    }

    void StartBoards() {
        ConnectGameClient(*backend);
        for (const char* name : {"HeadServices", "TeamServices", "LeaderboardInterfaceService", "LeaderboardServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"HeadServices.Init", "LeaderboardInterfaceService.Init", "LeaderboardServices.Init",
                                 "TeamServices.Init"})
            app::ServiceCatalogue::Run(step);
        meta::online::LeaderboardInterfaceService::SetUserIdSource([this] { return userId; });
    }

    void RestartBoards() {
        RestartGame();
        StartBoards();
    }

    /// The same player's game on a phone of that size, from a fresh start.
    void BootOn(engine::Vec2 screen) {
        world.reset();
        world.emplace(engine::WorldOptions{
            .screenSize = screen, .unixMilliseconds = kStart, .localOffsetSeconds = kUtcPlus8});
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        StartGame();
        StartBoards();
    }

    /// A new backend user, whose user data holds these members.
    std::string Register(const nlohmann::json& userData) {
        std::optional<std::string> id;
        bool answered = false;
        sdk::OssiluneSdk::UserUidRegister(
            sdk::Completion<sdk::Res_UserRegister>::Unowned([&](std::optional<sdk::Res_UserRegister> reply) {
                if (reply && reply->serverUserInfo) id = reply->serverUserInfo->userId;
                answered = true;
            }));
        EXPECT_TRUE(StepFramesUntil([&] { return answered; }));
        EXPECT_TRUE(id.has_value());
        bool saved = false;
        sdk::OssiluneSdk::UserSaveData(
            id.value_or(""), nlohmann::json{{"userData", userData}}.dump(),
            sdk::Completion<sdk::Res_UserSaveData>::Unowned([&](std::optional<sdk::Res_UserSaveData> reply) {
                EXPECT_TRUE(reply && reply->code == 200);
                saved = true;
            }));
        EXPECT_TRUE(StepFramesUntil([&] { return saved; }));
        return id.value_or("");
    }

    /// Refreshes the cache and waits for the announcement; false when none came.
    bool Refresh() {
        bool announced = false;
        app::Subscriptions heard;
        heard.Add(meta::online::LeaderboardInterfaceService::kUpdateMessage,
                  app::ListenAs(this, "refreshed", [&](const app::Payload&) { announced = true; }));
        Cache().CacheQueryTopInfo();
        return StepFramesUntil([&] { return announced; });
    }

    static meta::online::LeaderboardInterfaceService& Cache() {
        return *app::GetService<meta::online::LeaderboardInterfaceService>();
    }
    static meta::online::LeaderboardServices& Boards() { return *app::GetService<meta::online::LeaderboardServices>(); }

    const std::filesystem::path backendFolder = folder.parent_path() / (folder.filename().string() + "-backend");
    std::unique_ptr<server::Server> backend;
    /// Who is signed in; nothing for nobody.
    std::optional<std::string> userId;
};

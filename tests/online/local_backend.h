#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/backend_settings.h"
#include "engine/scene/world.h"
#include "sdk/ossilune_sdk.h"
#include "server/server.h"

/// A local backend on a free port of 127.0.0.1, its database in `folder`.
inline std::unique_ptr<server::Server> StartLocalBackend(const std::filesystem::path& folder,
                                                         std::function<std::int64_t()> clock = {}) {
    server::Settings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    settings.databasePath = (folder / "backend.db").string();
    settings.clock = std::move(clock);
    return std::make_unique<server::Server>(settings);
}

/// Points the game's backend client of this world at the backend, configured as the game configures it.
inline void ConnectGameClient(const server::Server& backend) {
    const auto config = std::make_shared<sdk::SdkConfig>();
    config->hostName = "127.0.0.1";
    config->port = backend.Port();
    config->projectId = std::string(engine::backend::kProjectId);
    config->version = "1.0";
    config->platformId = 2;
    config->channelId = 1;
    config->country = "DE";
    config->userCategory = "None";
    sdk::OssiluneSdk::Init(config);
}

/// Frames, a little apart so that the loopback requests move between them, until `done` or 30 s of real time.
template <class F>
bool StepFramesUntil(F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::World::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Registers a new player with the backend that the game's client reaches; its user id, empty when that failed.
inline std::string RegisterLocalPlayer() {
    std::optional<std::string> made;
    bool answered = false;
    sdk::OssiluneSdk::UserUidRegister(sdk::Completion<sdk::Res_UserRegister>::Unowned([&](auto reply) {
        if (reply && reply->serverUserInfo) made = reply->serverUserInfo->userId;
        answered = true;
    }));
    StepFramesUntil([&] { return answered; });
    return made.value_or("");
}

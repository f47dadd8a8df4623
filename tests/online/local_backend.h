#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/net/backend_settings.h"
#include "engine/scene/world.h"
#include "sdk/client.h"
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

/// Frames, a little apart so that the loopback requests move between them, until `done` or 30 s of real time. The
/// frames keep within a quarter second of the real time waited, as on a phone: a time-out of the game's own clock
/// then allows the answer the real time that it says, however slowly a loaded machine gives it.
template <class F>
bool StepFramesUntil(F done) {
    using Clock = std::chrono::steady_clock;
    constexpr double kLeadSeconds = 0.25;
    const auto begun = Clock::now();
    const auto end = begun + std::chrono::seconds(30);
    for (int frames = 1; !done(); ++frames) {
        if (Clock::now() > end) return false;
        engine::World::Step();
        const auto due = begun + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(frames * engine::Time::kStep - kLeadSeconds));
        std::this_thread::sleep_until(std::max(due, Clock::now() + std::chrono::milliseconds(1)));
    }
    return true;
}

/// Frames until every request of the game's backend client has been answered, and whatever the answers sent in turn.
inline bool StepFramesUntilAnswered() {
    return StepFramesUntil([] { return sdk::Client::Current().http.Unanswered() == 0; });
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

#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include <gmock/gmock.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "engine/scene/world.h"
#include "sdk/constants.h"
#include "sdk/ossilune_sdk.h"
#include "sdk/wire.h"
#include "server/server.h"

namespace server {

/// A moment in a normal week: Wednesday 7 January 2026, 12:00 UTC.
inline constexpr std::int64_t kWednesdayNoon = 1'767'787'200'000;

/// A client of its own, on its own connection, that sends bodies as the game's client writes them and reads the
/// replies with the game's readers.
class Player {
public:
    Player(int port, std::string projectId) : http("127.0.0.1", port), projectId(std::move(projectId)) {
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
    }

    /// The unmasked reply to an unmasked body, or nothing when no reply came.
    std::optional<std::string> Post(std::string_view path, std::string_view body) {
        const auto response = http.Post("/ossiluneServer/" + std::string(path), Mask(body), "application/x-msgpack");
        if (!response || response->status != 200) return std::nullopt;
        return Mask(response->body);
    }

    template <class Record>
    std::optional<Record> Call(std::string_view path, const auto&... values) {
        sdk::Writer write;
        write(values...);
        const std::optional<std::string> reply = Post(path, write.bytes);
        if (!reply) return std::nullopt;
        try {
            return sdk::Deserialize<Record>(*reply);
        } catch (const sdk::DecodeError&) {
            return std::nullopt;
        }
    }

    // The few operations that the tests use most, with the game's body.
    std::string Register(std::string country = "DE") {
        const auto reply = Call<sdk::Res_UserRegister>("v1/userRegister", projectId, country, platform, 1, "1.0", "A", "", "");
        EXPECT_EQ(reply->code, 200);
        userId = *reply->serverUserInfo->userId;
        return userId;
    }
    std::optional<sdk::Res_UserLogin> Login() {
        return Call<sdk::Res_UserLogin>("v2/userLogin", projectId, userId, "1.0", platform);
    }
    std::optional<sdk::Res_UserSaveData> Save(const nlohmann::ordered_json& data) {
        return Call<sdk::Res_UserSaveData>("v2/userSaveData", projectId, userId, data.dump(), platform);
    }
    /// A save as the game's user-data writes wrap it: the members' object as a text under "userData".
    std::optional<sdk::Res_UserSaveData> SaveUserData(const nlohmann::ordered_json& members) {
        return Save({{"userData", members.dump()}});
    }
    /// The record as the client reads it at sign-in.
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(*Login()->serverUserInfo->data); }

    static std::string Mask(std::string_view bytes) {
        std::string masked(bytes);
        for (char& byte : masked) byte = static_cast<char>(byte ^ engine::backend::kBodyMask);
        return masked;
    }

    httplib::Client http;
    std::string projectId;
    std::string userId;
    /// The platform that the client names, as the game's client does in every request about its user.
    int platform = sdk::Constants::platform_android;
};

/// A backend on loopback with its own database, which a test's clock moves.
class BackendTest : public testing::Test {
protected:
    BackendTest() { Start(); }
    ~BackendTest() override {
        server.reset();
        std::filesystem::remove_all(folder);
    }

    void Start() {
        std::filesystem::create_directories(folder);
        Settings settings;
        settings.port = 0;
        settings.databasePath = folder + "backend.db";
        settings.packsFolder = folder + "packs";
        settings.clock = [this] { return now.load(); };
        settings.rankingCacheMilliseconds = 0;
        settings.bots = bots;
        server = std::make_unique<Server>(settings);
    }

    Player NewPlayer(std::string country = "DE") {
        Player player(server->Port(), std::string(engine::backend::kProjectId));
        player.Register(std::move(country));
        return player;
    }

    const std::string folder =
        testing::TempDir() + "zodoz-backend-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "/";
    std::atomic<std::int64_t> now = kWednesdayNoon;
    int bots = 0;
    std::unique_ptr<Server> server;

private:
    static inline int made = 0;
};

}  // namespace server

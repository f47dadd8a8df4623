#pragma once

#include <unistd.h>

#include <any>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "engine/scene/world.h"

/// A player's game on a data folder of its own, in UTC+8 unless a test moves it: boot, step through seconds, restart
/// on the same folder with the calendar where it stands.
class AppSession : public testing::Test {
protected:
    /// 2026-12-29 02:00 UTC, 10:00 in UTC+8.
    static constexpr std::int64_t kStart = 1'798'509'600'000;
    static constexpr int kUtcPlus8 = 8 * 3600;

    AppSession() { Boot(kStart, kUtcPlus8); }
    ~AppSession() override {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    void Boot(std::int64_t unixMilliseconds, int localOffsetSeconds) {
        world.reset();
        world.emplace(engine::WorldOptions{.unixMilliseconds = unixMilliseconds, .localOffsetSeconds = localOffsetSeconds});
        std::filesystem::create_directories(folder);
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
    }

    /// A first start on an empty data folder, on a phone of that size, at the session's start in UTC+8: what each
    /// picture of a look test begins from.
    void FreshPhone(engine::Vec2 screen) {
        world.reset();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        world.emplace(
            engine::WorldOptions{.screenSize = screen, .unixMilliseconds = kStart, .localOffsetSeconds = kUtcPlus8});
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
    }

    /// A new process on the same data folder; the device's calendar and zone go on as they were.
    void Restart() { Boot(engine::Time::UnixMilliseconds(), engine::Time::LocalOffsetSeconds()); }

    static void Play(double seconds) {
        for (long frame = std::lround(seconds * 60); frame > 0; --frame) engine::World::Step();
    }

    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                         ("zodoz-app-" + std::to_string(getpid()) + "-" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    std::optional<engine::World> world;
};

/// The messages that a test listens for, in the order sent.
struct Heard {
    explicit Heard(std::initializer_list<const char*> names) {
        for (const char* name : names)
            subscriptions.Add(name, app::ListenAs(this, name, [this, name](const app::Payload& payload) {
                                  messages.emplace_back(name, payload);
                              }));
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, payload] : messages) names.push_back(name);
        return names;
    }

    template <class T>
    T Payload(std::size_t index) const {
        return std::any_cast<T>(messages.at(index).second);
    }

    std::vector<std::pair<std::string, app::Payload>> messages;
    app::Subscriptions subscriptions;
};

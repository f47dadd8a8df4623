#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/analytics/analytics_links.h"
#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/sdk_utils.h"
#include "app/core/time_mgr.h"
#include "engine/host/native.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"

/// A player's device through several launches of the game: one data folder, a new world for each launch, the
/// desktop's stand-ins, and the trackers' files to read back.
class DeviceSession : public testing::Test {
protected:
    /// A Monday morning, 09:00 UTC, in milliseconds since 1970.
    static constexpr std::int64_t kMonday = 1'772'442'000'000;
    static constexpr std::int64_t kHour = 3'600'000;
    static constexpr std::int64_t kDay = 24 * kHour;

    DeviceSession() { std::filesystem::remove_all(folder); }
    ~DeviceSession() override {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    /// Starts the game on the device at a moment of the calendar.
    void Launch(std::int64_t unixMilliseconds = kMonday) {
        world.reset();
        world = std::make_unique<engine::World>(
            engine::WorldOptions{.draws = false, .unixMilliseconds = unixMilliseconds});
        app::Settings().dataFolder = folder;
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_GB.UTF-8"});
        app::DataMgr::Init();
        app::TimeMgr::GetInstance()->Init();
        app::SdkUtils::Create();
    }

    using Json = nlohmann::ordered_json;

    std::vector<Json> Lines(std::string_view file) const {
        engine::Native::Call(platform::classes::Script, "flush");
        std::vector<Json> lines;
        std::ifstream stream(folder / std::string(file));
        for (std::string line; std::getline(stream, line);) lines.push_back(Json::parse(line));
        return lines;
    }

    /// The texts of name=value pairs that the data agent received for an event, in order.
    std::vector<std::string> DataAgentEvents(std::string_view event) const {
        std::vector<std::string> texts;
        for (const Json& line : Lines(platform::files::DataAgent))
            if (line.value("event", "") == event) texts.push_back(line["params"]);
        return texts;
    }

    /// The attribution tokens sent, in order.
    std::vector<std::string> Tokens() const {
        std::vector<std::string> tokens;
        for (const Json& line : Lines(platform::files::Attribution)) tokens.push_back(line["token"]);
        return tokens;
    }

    /// The data agent's user-property calls of one kind, in order.
    std::vector<Json> UserProperties(std::string_view call) const {
        std::vector<Json> calls;
        for (const Json& line : Lines(platform::files::DataAgent))
            if (line.value("call", "") == call) calls.push_back(line["properties"]);
        return calls;
    }

    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("zodoz-app-" + std::to_string(getpid()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::unique_ptr<engine::World> world;
};

/// A row of the attribution sheet.
inline app::analytics::AdjustRow Rule(std::string token, std::string event, int kind, std::string condition,
                                      int frequency = 2) {
    app::analytics::AdjustRow row;
    row.adjustID = std::move(token);
    row.eventName = std::move(event);
    row.conditionType = kind;
    row.condition = std::move(condition);
    row.trackFrequency = frequency;
    return row;
}

/// A row that sends a token whenever the event occurs.
inline app::analytics::AdjustRow Always(std::string event, std::string token, int frequency = 2) {
    return Rule(std::move(token), std::move(event), 0, "", frequency);
}

/// A row that sends "event=detail" when the event's first detail is exactly `detail`: the tests' way of seeing
/// events that the data agent does not take.
inline app::analytics::AdjustRow WithDetail(const std::string& event, const std::string& detail) {
    return Rule(event + "=" + detail, event, 3, detail);
}

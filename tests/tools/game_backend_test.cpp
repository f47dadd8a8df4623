// The whole game under the driver, against the backend inside it: a player's first start on a new machine, then a day
// later, without a network and with it again, and the next start of the game.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/app_settings.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "sdk/ossilune_sdk.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "drive_steps.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using testing::Contains;
using testing::HasSubstr;
using Json = nlohmann::ordered_json;

constexpr std::int64_t kDay = 24 * 3600 * 1000;
/// What a frame or two, and a reply over loopback, may add to the calendar.
constexpr std::int64_t kSlack = 5'000;

/// Points the game's backend client at the game's backend, as the sign-in does once it runs.
void ReachTheGamesBackend() {
    if (sdk::OssiluneSdk::IsInit()) return;
    const std::string url = app::Settings().serverUrl.value_or("");
    const std::size_t colon = url.rfind(':');
    auto config = std::make_shared<sdk::SdkConfig>();
    config->hostName = url.substr(url.find("//") + 2, colon - url.find("//") - 2);
    config->port = std::stoi(url.substr(colon + 1));
    config->projectId = engine::backend::kProjectId;
    config->RefreshRequestUrl();
    sdk::OssiluneSdk::Init(config);
}

/// Waits for the game's client to hear a reply; nothing when none came.
template <class Record, class Send>
std::optional<Record> Ask(Driver& driver, Send send) {
    ReachTheGamesBackend();
    bool heard = false;
    std::optional<Record> reply;
    send(sdk::Completion<Record>::Unowned([&](std::optional<Record> answer) {
        reply = std::move(answer);
        heard = true;
    }));
    EXPECT_TRUE(StepUntil(driver, [&] { return heard; }));
    return reply;
}

std::optional<std::int64_t> ServerTime(Driver& driver) {
    const auto reply = Ask<sdk::Res_QueryServerTime>(driver, [](auto done) { sdk::OssiluneSdk::QueryServerTime(done); });
    return reply ? std::optional(reply->curServerTime) : std::nullopt;
}

std::int64_t Calendar() {
    return engine::Time::UnixMilliseconds();
}

/// Whether a piece of grass lies under the cell, as the board answers it.
bool GrassAt(const Json& board, int h, int w) {
    constexpr int kGrass = 12;
    for (const Json& piece : board["pieces"])
        if (piece["h"] == h && piece["w"] == w && piece["type"] == kGrass) return true;
    return false;
}

TEST(GameBackend, TheGamesOwnBackendKeepsItsClockRecordsAndLevelPacksThroughOutagesAndRestarts) {
    const ScratchFolder data(std::filesystem::temp_directory_path() / fmt::format("{}-game_backend", getpid()));
    LogCapture log;
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = kMondayMorning});

    // A new player's loading screen fetches the level pack that the backend serves from the start.
    const std::filesystem::path downloaded = data.path / "Level" / "main" / "12.txt";
    ASSERT_TRUE(StepUntil(driver, [&] { return std::filesystem::exists(downloaded); }));
    EXPECT_THAT(log.lines, Contains(HasSubstr("云更个数->1")));
    // Level 12 plays its new board: grass at the leaf's edges, none around its heart as the shipped board has.
    ASSERT_TRUE(StepUntil(driver, [&] { return driver.Execute("level 12") == R"({"state":"OK"})"; }));
    const Json board = Json::parse(driver.Execute("board"));
    EXPECT_TRUE(GrassAt(board, 1, 0));
    EXPECT_TRUE(GrassAt(board, 4, 4));
    EXPECT_FALSE(GrassAt(board, 5, 3));

    // The backend's clock is the game's calendar, and moves with it.
    std::optional<std::int64_t> time = ServerTime(driver);
    ASSERT_TRUE(time);
    EXPECT_NEAR(static_cast<double>(*time), static_cast<double>(kMondayMorning), kSlack);
    EXPECT_THAT(driver.Execute("clock +86400"), HasSubstr(R"("server":"2027-01-05T05:59)"));
    time = ServerTime(driver);
    ASSERT_TRUE(time);
    EXPECT_NEAR(static_cast<double>(*time), static_cast<double>(Calendar()), kSlack);
    EXPECT_GE(*time, kMondayMorning + kDay);
    const auto registered =
        Ask<sdk::Res_UserRegister>(driver, [](auto done) { sdk::OssiluneSdk::UserUidRegister(done); });
    ASSERT_TRUE(registered && registered->serverUserInfo && registered->serverUserInfo->userId);
    const std::string userId = *registered->serverUserInfo->userId;

    // Without a network the game's requests fail and its check says so; with it back, they are answered again.
    EXPECT_EQ(driver.Execute("online off"), R"({"online":false})");
    EXPECT_FALSE(meta::levelflow::Neighbours().NetworkReachable());
    EXPECT_FALSE(ServerTime(driver));
    EXPECT_EQ(driver.Execute("online on"), R"({"online":true})");
    EXPECT_TRUE(meta::levelflow::Neighbours().NetworkReachable());
    EXPECT_TRUE(ServerTime(driver));

    // The next start of the game finds the same backend records, its clock where the calendar went on, and nothing
    // more to download.
    const std::size_t linesBefore = log.lines.size();
    EXPECT_EQ(driver.Execute("restart"), "{}");
    const auto signedIn = Ask<sdk::Res_UserLogin>(driver, [&](auto done) { sdk::OssiluneSdk::UserLogin(userId, done); });
    ASSERT_TRUE(signedIn);
    EXPECT_EQ(signedIn->code, 200);
    time = ServerTime(driver);
    ASSERT_TRUE(time);
    EXPECT_NEAR(static_cast<double>(*time), static_cast<double>(Calendar()), kSlack);
    EXPECT_GE(*time, kMondayMorning + kDay);
    const auto checked = [&] {
        return std::any_of(log.lines.begin() + linesBefore, log.lines.end(),
                           [](const std::string& line) { return line.find("云更个数->") != std::string::npos; });
    };
    ASSERT_TRUE(StepUntil(driver, checked));
    EXPECT_THAT(std::vector(log.lines.begin() + linesBefore, log.lines.end()), Contains(HasSubstr("云更个数->")));
    EXPECT_THAT(std::vector(log.lines.begin() + linesBefore, log.lines.end()),
                testing::Not(Contains(HasSubstr("云更个数->1"))));
    EXPECT_THAT(std::vector(log.lines.begin() + linesBefore, log.lines.end()),
                testing::Not(Contains(HasSubstr("Start Download"))));
}

TEST(GameBackend, AGameStartedWithoutANetworkStaysWithoutOneUntilItComesBack) {
    const ScratchFolder data(std::filesystem::temp_directory_path() / fmt::format("{}-game_offline", getpid()));
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = kMondayMorning});
    driver.Execute("online off");
    EXPECT_EQ(driver.Execute("restart"), "{}");
    // The network is the machine's: the new process of the game finds it gone, and its backend cannot be reached.
    EXPECT_FALSE(meta::levelflow::Neighbours().NetworkReachable());
    EXPECT_FALSE(ServerTime(driver));
    EXPECT_FALSE(std::filesystem::exists(data.path / "Level" / "main" / "12.txt"));
    driver.Execute("online on");
    EXPECT_TRUE(ServerTime(driver));
    EXPECT_THAT(driver.Execute("online maybe"), HasSubstr("usage: online on|off"));
}

}  // namespace
}  // namespace tools

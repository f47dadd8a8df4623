#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/core/service_mgr.h"
#include "engine/render/renderer_choice.h"
#include "meta/levelflow/all_level_data.h"
#include "support/log_capture.h"
#include "support/renderers.h"
#include "support/scratch_folder.h"
#include "tools/level/sketch.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using testing::HasSubstr;

/// A path of this test process's own, since other test programs may run beside it.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / fmt::format("{}-{}", getpid(), name);
}

std::string WriteFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path = TempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(Driver, ReadsEveryLevelFileAfreshAndNamesItWhenItIsRefused) {
    const engine::World world({.draws = false});
    Driver driver;
    const std::string shortFile = WriteFile("driver_short.txt", "x");
    const std::string otherFile = WriteFile("driver_other.txt", "still not a level");
    const std::string goodFile = WriteFile("driver_good.yaml", "board: [rgb, gbr, brg]\ngoals: {red: 3}\nmoves: 5");
    LogCapture log;
    EXPECT_EQ(driver.Execute("level " + shortFile), R"({"state":"LEVEL_DATA_ERROR"})");
    EXPECT_EQ(driver.Execute("level " + otherFile), R"({"state":"LEVEL_DATA_ERROR"})");
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr(shortFile));
    EXPECT_THAT(log.errors[1], HasSubstr(otherFile));
    EXPECT_THAT(log.errors[1], testing::Not(HasSubstr("Level/main/")));
    EXPECT_EQ(driver.Execute("level " + goodFile), R"({"state":"OK"})");
}

TEST(Driver, RefusesAFileTooLongForALevelWithoutReadingItAll) {
    const engine::World world({.draws = false});
    Driver driver;
    EXPECT_THAT(driver.Execute("level /dev/zero"), HasSubstr("/dev/zero is longer than a level can be"));
    // `zodoz-tool level` reads its sketch the same way.
    EXPECT_THAT([] { ReadLevelFile("/dev/zero"); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr("/dev/zero is longer than a level can be")));
}

/// A picture that a shot saved.
engine::Bitmap ReadPng(const std::string& path) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
    if (!pixbuf) return {};
    if (!gdk_pixbuf_get_has_alpha(pixbuf)) {
        GdkPixbuf* opaque = pixbuf;
        pixbuf = gdk_pixbuf_add_alpha(opaque, false, 0, 0, 0);
        g_object_unref(opaque);
    }
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const std::uint8_t* pixels = gdk_pixbuf_read_pixels(pixbuf);
    engine::Bitmap bitmap{width, height, {}};
    for (int y = height - 1; y >= 0; y--) {  // A bitmap's rows go from the bottom.
        bitmap.bytes.insert(bitmap.bytes.end(), pixels + y * stride, pixels + y * stride + width * 4);
    }
    g_object_unref(pixbuf);
    return bitmap;
}

/// A seeded session of the driver: the core alone on a shipped level, or the whole game. Each "shot NAME" of it draws
/// a picture that both renderers' runs must agree on.
struct SeededSession {
    std::string name;
    std::uint64_t seed;
    /// The shipped level that the core plays, entered and settled first; none for the whole game.
    int level;
    std::vector<std::string> commands;

    std::vector<std::string> All() const {
        std::vector<std::string> all;
        if (level != 0) all = {fmt::format("level {}", level), "settle"};
        all.insert(all.end(), commands.begin(), commands.end());
        return all;
    }
};

void PrintTo(const SeededSession& session, std::ostream* out) {
    *out << session.name;
}

/// Where a run of a session with a renderer saves a shot.
std::string ShotPath(const SeededSession& session, engine::RendererKind renderer, std::string_view shot) {
    return TempPath(fmt::format("drive_{}_{}_{}.png", session.name, engine::NameOf(renderer), shot)).string();
}

/// Tuesday 29 December 2026, 10:00 UTC.
constexpr std::int64_t kMorning = 1'798'538'400'000;
/// The whole game's player has won the levels that the game enters by itself, and so starts at home.
constexpr int kLevelsWon = 3;

/// The whole game, offline: online, the backend answers on threads of its own in real time, so that its replies, and
/// the screens that follow them, would land on other frames in each run. Offline, the frames alone decide.
std::unique_ptr<Driver> StartTheWholeGame(std::uint64_t seed, const std::filesystem::path& data) {
    auto driver = std::make_unique<Driver>(GameOptions{.dataFolder = data, .unixMilliseconds = kMorning, .seed = seed});
    driver->Execute("online off");
    meta::levelflow::LevelMap records;
    for (int won = 1; won <= kLevelsWon; ++won)
        records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[kLevelsWon + 1] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    driver->Execute("restart");
    return driver;
}

/// What the driver answers to each command of the session with one renderer.
std::vector<std::string> Play(const SeededSession& session, engine::RendererKind renderer) {
    const ChosenRenderer chosen(renderer);
    const std::filesystem::path data = TempPath("driver_seeded_" + session.name);
    std::filesystem::remove_all(data);
    std::vector<std::string> answers;
    {
        // The core plays in a world of the test's; the whole game makes its own.
        std::unique_ptr<engine::World> world;
        std::unique_ptr<Driver> driver;
        if (session.level == 0) {
            driver = StartTheWholeGame(session.seed, data);
        } else {
            world = std::make_unique<engine::World>(engine::WorldOptions{.seed = session.seed});
            driver = std::make_unique<Driver>();
        }
        for (const std::string& command : session.All()) {
            const bool shot = command.starts_with("shot ");
            answers.push_back(
                driver->Execute(shot ? "shot " + ShotPath(session, renderer, command.substr(5)) : command));
        }
    }
    std::filesystem::remove_all(data);
    return answers;
}

/// A move watched as it plays out: a shot of it under way, and of the board once it has settled.
std::vector<std::string> Watched(std::string move, std::string underWay) {
    return {std::move(move), "step 12", "shot " + std::move(underWay), "settle", "board", "shot after"};
}

/// The commands, one list after the other.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

/// Between them the sessions draw what the game's own shaders draw on the board (the ice's pond, a collector's
/// curtain, the wafer cut out, the jigsaw's covered pieces, the spreading slime), specials made and fired, a booster,
/// a tutorial's mask, and the whole game's home, pre-level screen, level and quit dialog.
const std::vector<SeededSession>& SeededSessions() {
    static const std::vector<SeededSession> sessions{
        // Two specials swapped together over a pond of ice.
        {"ice", 7, 6, Joined({"board", "shot rest"}, Watched("swap 4 3 4 4", "moving"))},
        // The curtains and their tutorial; the first match makes specials, and the second swap fires a bomb.
        {"curtain", 3, 57,
         Joined({"shot tutorial", "swap 2 3 2 4", "settle", "board"}, Watched("swap 4 5 4 4", "blast"))},
        // A match that bursts a sheet of wafer into its squares.
        {"wafer", 2, 63, Watched("swap 5 7 5 8", "moving")},
        // The horizontal booster, twice on the row of jigsaw boxes, which sends their pieces to the jigsaw.
        {"jigsaw",
         5,
         67,
         {"click boosters/horizon", "tap 3 3", "step 20", "shot booster", "settle", "click boosters/horizon", "tap 3 3",
          "settle", "board", "shot after"}},
        // A move that the slime answers by spreading.
        {"slime", 11, 70, Joined({"shot rest"}, Watched("swap 2 5 2 6", "moving"))},
        // Home with the guide to the next level, its pre-level screen, a square that makes a missile, the missile fired
        // by a tap, and the back key's quit dialog.
        {"game",
         3,
         0,
         {"step 300", "forms",        "shot home",     "click home/buttons/left/levelBtn",
          "step 60",  "forms",        "shot prelevel", "click LevelFrontUIForm/window/content/play/button",
          "step 120", "forms",        "settle",        "swap 2 5 2 4",
          "step 20",  "shot square",  "settle",        "tap 1 4",
          "step 30",  "shot missile", "settle",        "board",
          "back",     "step 30",      "shot quit"}},
    };
    return sessions;
}

class ASeededSession : public testing::TestWithParam<SeededSession> {};

// A seeded session gives the same answers whichever renderer draws its shots, and shots alike to the eye.
TEST_P(ASeededSession, AnswersAlikeWithEitherRenderer) {
    const SeededSession& session = GetParam();
    const std::vector<std::string> gl = Play(session, engine::RendererKind::Gl);
    // A command that the driver refuses plays nothing for the renderers to differ on.
    EXPECT_THAT(gl, testing::Each(testing::Not(HasSubstr(R"("error")"))));
    EXPECT_EQ(gl, Play(session, engine::RendererKind::Cpu));
    for (const std::string& command : session.commands) {
        if (!command.starts_with("shot ")) continue;
        const std::string shot = command.substr(5);
        const std::string glShot = ShotPath(session, engine::RendererKind::Gl, shot);
        const std::string cpuShot = ShotPath(session, engine::RendererKind::Cpu, shot);
        ExpectFramesAgree(fmt::format("drive_{}_{}", session.name, shot), ReadPng(glShot), ReadPng(cpuShot));
        std::filesystem::remove(glShot);
        std::filesystem::remove(cpuShot);
    }
}

INSTANTIATE_TEST_SUITE_P(Driver, ASeededSession, testing::ValuesIn(SeededSessions()),
                         [](const testing::TestParamInfo<SeededSession>& info) { return info.param.name; });

}  // namespace
}  // namespace tools

namespace tools {
namespace {

TEST(GameDriver, BootsTheWholeGameAndRestartsItOnTheSameDataFolder) {
    const ScratchFolder data(TempPath("driver_game"));
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = 1'798'000'000'000});
    EXPECT_THAT(driver.Execute("tree _StartGame"), HasSubstr("\"path\":\"_StartGame\""));
    EXPECT_EQ(driver.Execute("restart"), "{}");
    EXPECT_THAT(driver.Execute("tree _StartGame"), HasSubstr("\"path\":\"_StartGame\""));
    EXPECT_TRUE(std::filesystem::is_directory(data.path));
    EXPECT_EQ(driver.Execute("save GameDataGold"), R"({"value":null})");
    // The game opens on its loading screen, which the back key leaves alone.
    EXPECT_EQ(driver.Execute("forms"), R"({"forms":["LoagingUIForm"]})");
    EXPECT_EQ(driver.Execute("back"), R"({"forms":["LoagingUIForm"]})");
}

TEST(GameDriver, MovesTheCalendarAndKeepsItAcrossARestart) {
    const ScratchFolder data(TempPath("driver_clock"));
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = 1'798'000'000'000});
    EXPECT_THAT(driver.Execute("clock 2027-01-04T05:59:00Z"), HasSubstr("2027-01-04T05:59:00"));
    EXPECT_THAT(driver.Execute("clock +86400"), HasSubstr("2027-01-05T05:59:00"));
    driver.Execute("restart");
    EXPECT_THAT(driver.Execute("clock"), HasSubstr("2027-01-05T05:59"));
    EXPECT_THAT(driver.Execute("clock tomorrow"), HasSubstr("error"));
}

TEST(GameDriver, PressesKeysTypesAndDrawsAsATesterWould) {
    const std::filesystem::path data = TempPath("driver_keys");
    std::filesystem::remove_all(data);
    // The game ends, its downloads with it, before its folder goes: they write into it while it runs.
    {
        Driver driver(GameOptions{.dataFolder = data, .unixMilliseconds = 1'798'000'000'000, .testMode = true});
        EXPECT_EQ(driver.Execute("keys ctrl g"), "{}");
        EXPECT_THAT(driver.Execute("forms"), HasSubstr("GMUIForm"));
        EXPECT_EQ(driver.Execute("click GMUIForm/window/content/numbers/level/field"), "{}");
        EXPECT_EQ(driver.Execute("type 42"), "{}");
        EXPECT_EQ(driver.Execute("keys enter"), "{}");
        EXPECT_THAT(driver.Execute("tree GMUIForm/window/content/numbers/level/field/text"),
                    HasSubstr(R"("text":"42")"));
        EXPECT_EQ(driver.Execute("draw 10 20 30 40"), "{}");
        EXPECT_THAT(driver.Execute("keys ctrl shift"), HasSubstr("shift\\\" is no key"));
        EXPECT_THAT(driver.Execute("draw 10 20 30"), HasSubstr("usage: draw"));
    }
    std::filesystem::remove_all(data);
}

TEST(GameDriver, RestartIsOnlyForTheWholeGame) {
    const engine::World world({.draws = false});
    Driver driver;
    EXPECT_THAT(driver.Execute("restart"), HasSubstr("only the whole game restarts"));
}

}  // namespace
}  // namespace tools

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/renderer_choice.h"
#include "support/log_capture.h"
#include "support/renderers.h"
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

// The same seeded session gives the same answers whichever renderer draws its shots, and shots alike to the eye.
TEST(Driver, ASeededSessionAnswersAlikeWithEitherRenderer) {
    const std::vector<std::string> session{"level 6",  "settle",  "board",   "shot {}_rest.png", "swap 4 3 4 4",
                                           "step 12",  "shot {}_moving.png", "settle", "board", "shot {}_after.png"};
    std::map<engine::RendererKind, std::vector<std::string>> answers;
    for (const engine::RendererKind renderer : {engine::RendererKind::Gl, engine::RendererKind::Cpu}) {
        engine::ChooseRenderer(renderer);
        const engine::World world({.seed = 7});
        Driver driver;
        for (const std::string& command : session) {
            const std::string named = fmt::format(fmt::runtime(command), TempPath(std::string(engine::NameOf(renderer))).string());
            answers[renderer].push_back(driver.Execute(named));
        }
    }
    engine::ChooseRenderer(engine::RendererKind::Automatic);
    EXPECT_EQ(answers[engine::RendererKind::Gl], answers[engine::RendererKind::Cpu]);
    for (const char* shot : {"rest", "moving", "after"}) {
        const std::string gl = fmt::format("{}_{}.png", TempPath("gl").string(), shot);
        const std::string cpu = fmt::format("{}_{}.png", TempPath("cpu").string(), shot);
        ExpectFramesAgree(fmt::format("drive_{}", shot), ReadPng(gl), ReadPng(cpu));
        std::filesystem::remove(gl);
        std::filesystem::remove(cpu);
    }
}

}  // namespace
}  // namespace tools

namespace tools {
namespace {

TEST(GameDriver, BootsTheWholeGameAndRestartsItOnTheSameDataFolder) {
    const std::filesystem::path data = TempPath("driver_game");
    std::filesystem::remove_all(data);
    Driver driver(GameOptions{.dataFolder = data, .unixMilliseconds = 1'798'000'000'000});
    EXPECT_THAT(driver.Execute("tree _StartGame"), HasSubstr("\"path\":\"_StartGame\""));
    EXPECT_EQ(driver.Execute("restart"), "{}");
    EXPECT_THAT(driver.Execute("tree _StartGame"), HasSubstr("\"path\":\"_StartGame\""));
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(driver.Execute("save GameDataGold"), R"({"value":null})");
    // The game opens on its loading screen, which the back key leaves alone.
    EXPECT_EQ(driver.Execute("forms"), R"({"forms":["LoagingUIForm"]})");
    EXPECT_EQ(driver.Execute("back"), R"({"forms":["LoagingUIForm"]})");
    std::filesystem::remove_all(data);
}

TEST(GameDriver, MovesTheCalendarAndKeepsItAcrossARestart) {
    const std::filesystem::path data = TempPath("driver_clock");
    std::filesystem::remove_all(data);
    Driver driver(GameOptions{.dataFolder = data, .unixMilliseconds = 1'798'000'000'000});
    EXPECT_THAT(driver.Execute("clock 2027-01-04T05:59:00Z"), HasSubstr("2027-01-04T05:59:00"));
    EXPECT_THAT(driver.Execute("clock +86400"), HasSubstr("2027-01-05T05:59:00"));
    driver.Execute("restart");
    EXPECT_THAT(driver.Execute("clock"), HasSubstr("2027-01-05T05:59"));
    EXPECT_THAT(driver.Execute("clock tomorrow"), HasSubstr("error"));
    std::filesystem::remove_all(data);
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

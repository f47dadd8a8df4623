// The data folder as a machine may give it: shared by two games at once, or not to be made at all.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "drive_steps.h"
#include "support/game_process.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using testing::Contains;
using testing::HasSubstr;
using Json = nlohmann::ordered_json;

/// A player who starts the game twice: the second finds the first playing on the data folder, says so and starts
/// nothing there, so that neither writes over what the other saved.
TEST(DataFolder, ASecondGameOnTheFolderOfOneThatPlaysSaysSoAndTouchesNothing) {
    const ScratchFolder folder{std::filesystem::temp_directory_path() / fmt::format("{}-shared_data", getpid())};
    // Through a link and a path of its own, the folder is the same one.
    const ScratchFolder linked{folder.path.string() + "-link"};
    const std::filesystem::path& link = linked.path;
    std::filesystem::create_directories(folder.path);
    std::filesystem::create_directory_symlink(folder.path, link);
    const std::string taken = "another game is playing on the data folder";
    std::string records;
    {
        Driver first(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMondayMorning});
        ASSERT_TRUE(
            StepUntil(first, [&] { return !Json::parse(first.Execute("save AllLevelDataNew"))["value"].is_null(); }));
        records = Json::parse(first.Execute("save AllLevelDataNew"))["value"];

        // In a process of its own, as a second window would be.
        testing::GameProcessOptions asked;
        asked.data = link;
        asked.commands = {"step 60", "forms"};
        asked.untilUsable.clear();
        const testing::GameProcess second = testing::RunGameProcess(asked);
        EXPECT_TRUE(second.EndedCleanly()) << second.Describe();
        EXPECT_NE(second.exitCode, 0) << second.Describe();
        EXPECT_THAT(second.FailureLine(), HasSubstr(taken)) << second.Describe();
        // In this one, as the driver's own.
        try {
            const Driver third(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMondayMorning});
            ADD_FAILURE() << "a third game started on the folder";
        } catch (const std::exception& refused) {
            EXPECT_THAT(refused.what(), HasSubstr(taken + " " + folder.path.string()));
        }

        EXPECT_EQ(Json::parse(first.Execute("save AllLevelDataNew"))["value"], records);
        EXPECT_EQ(Json::parse(first.Execute("step 60")), Json::object()) << "the first plays on";
        records = Json::parse(first.Execute("save AllLevelDataNew"))["value"];
    }
    // Once the first has ended, the folder is free.
    Driver next(GameOptions{.dataFolder = link, .unixMilliseconds = kMondayMorning});
    EXPECT_EQ(Json::parse(next.Execute("save AllLevelDataNew"))["value"], records);
}

/// A folder that cannot be made (its parent is a file, or may not be written) leaves the saves in memory, as one that
/// cannot be written does, and the player is told that the game cannot save.
TEST(DataFolder, OneThatCannotBeMadeStartsTheGameWithItsSavesInMemoryAndSaysSo) {
    const ScratchFolder root{std::filesystem::temp_directory_path() / fmt::format("{}-unmade_data", getpid())};
    std::filesystem::create_directories(root.path);
    std::ofstream(root.path / "file") << "not a folder";
    const std::filesystem::path data = root.path / "file" / "data";
    const LogCapture log;
    Driver game(GameOptions{.dataFolder = data, .unixMilliseconds = kMondayMorning});
    EXPECT_TRUE(StepUntil(game, [&] {
        const Json forms = Json::parse(game.Execute("forms"))["forms"];
        return std::ranges::find(forms, Json("ConfirmUIForm")) != forms.end();
    })) << "the player is told";
    EXPECT_EQ(Json::parse(game.Execute("disk free"))["inMemory"], true);
    EXPECT_TRUE(StepUntil(game, [&] { return !Json::parse(game.Execute("save AllLevelDataNew"))["value"].is_null(); }))
        << "and plays on";
    EXPECT_THAT(log.errors, Contains(HasSubstr(fmt::format("the data folder {} cannot be made", data.string()))));
}

}  // namespace
}  // namespace tools

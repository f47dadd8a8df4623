// The pass in the whole game under the driver, against the backend inside it: a player past level 8 signs in, meets
// the run's tutorial, buys the VIP track and is paid at the end before the next run is announced.

#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/host_hooks.h"
#include "app/core/service_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "drive_steps.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

bool PassFormShown(Driver& driver, const std::string& form) {
    const Json forms = Json::parse(driver.Execute("forms"))["forms"];
    return std::find(forms.begin(), forms.end(), form) != forms.end();
}

Json PassSaved(Driver& driver) {
    return Json::parse(driver.Execute("save Data_Pass_Check"))["value"];
}

TEST(PassGame, APlayerPastLevelEightMeetsTheRunBuysVipAndIsPaidAtItsEnd) {
    const ScratchFolder data(std::filesystem::temp_directory_path() / fmt::format("{}-pass_game", getpid()));
    LogCapture log;
    // A run of the pass is on that morning.
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = kMondayMorning});
    driver.Execute("step 120");
    meta::levelflow::LevelMap records;
    for (int won = 1; won < 10; ++won)
        records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[10] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    driver.Execute("restart");

    // The sign-in brings the run; the popup queue opens it with its tutorial over the pass screen.
    ASSERT_TRUE(StepUntil(driver, [&] { return PassFormShown(driver, "PassCheckUIForm"); }));
    const char* shots = std::getenv("ZODOZ_SHOTS");
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_tutorial.png", shots));
    EXPECT_EQ(PassSaved(driver)["passCheckServicesEnum"], 1);
    driver.Execute("step 150");
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_tutorial_guide.png", shots));
    driver.Execute("step 270");
    EXPECT_EQ(PassSaved(driver)["passCheckServicesEnum"], 1) << "the guide points at a reward and waits for a tap";
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_tutorial_claim.png", shots));
    const int coins = Json::parse(driver.Execute("save GameDataGold"))["value"].get<int>();
    driver.Execute("click Guide10/claim/step");
    driver.Execute("step 20");  // the claimed reward pops up under the click blocker
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_tutorial_pop.png", shots));
    driver.Execute("step 40");
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_tutorial_claimed.png", shots));
    EXPECT_EQ(PassSaved(driver)["passCheckServicesEnum"], 2) << "the guide ended the tutorial";
    EXPECT_EQ(PassSaved(driver)["first"], false);
    // The guide's tap claims the free reward that it points at, the second stage's, as the lesson shows.
    EXPECT_EQ(PassSaved(driver)["claim"][1], true);
    EXPECT_EQ(Json::parse(driver.Execute("save GameDataGold"))["value"].get<int>(), coins + 70);

    // The VIP track, bought from the pass screen's button.
    driver.Execute("store approve");
    driver.Execute("click PassCheckUIForm/head/buy");
    ASSERT_TRUE(StepUntil(driver, [&] { return PassFormShown(driver, "PassCheckPurchaseUIForm"); }));
    driver.Execute("click PassCheckPurchaseUIForm/window/content/buy");
    ASSERT_TRUE(StepUntil(driver, [&] { return PassSaved(driver)["vip"] == true; }));
    driver.Execute("step 120");
    EXPECT_EQ(app::LevelFlow().MaxLife(), 8);
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_vip.png", shots));
    driver.Execute("click PassCheckUIForm/close");
    driver.Execute("step 60");
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_home.png", shots));

    // Two weeks later the run has ended, and the next start pays what it reached.
    driver.Execute("clock +1300000");
    driver.Execute("restart");
    ASSERT_TRUE(StepUntil(driver, [&] { return PassFormShown(driver, "PassCheckEndUIForm"); }));
    if (shots) driver.Execute(fmt::format("shot {}/pass_game_end.png", shots));
    EXPECT_EQ(PassSaved(driver)["passCheckServicesEnum"], 0);
    // The next run is on by now, but the player first learns that the last one is over: nothing opens over its end,
    // and the new run waits for a later queue.
    for (int frame = 0; frame < 120; ++frame) {
        driver.Execute("step 1");
        usleep(2000);
    }
    EXPECT_FALSE(PassFormShown(driver, "LoagingUIForm"));
    EXPECT_EQ(Json::parse(driver.Execute("forms"))["forms"][0].get<std::string>(), "PassCheckEndUIForm");
    EXPECT_FALSE(PassFormShown(driver, "PassCheckStartUIForm"));
    EXPECT_EQ(PassSaved(driver)["passCheckServicesEnum"], 0);
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
}

}  // namespace
}  // namespace tools

// A week of the crown contest in the whole game under the driver, against its own backend and the backend's bots: the
// contest opens at the home page, joins a group of rivals who move, counts the player's wins, ends with its window,
// and pays the final place once, also over a kill while the gift shows.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/data_mgr.h"
#include "app/core/game_data.h"
#include "drive_steps.h"
#include "meta/competitions/crown/crown_services.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
using meta::competitions::IndividualCompetitionData;
using meta::competitions::IndividualCompetitionEnum;
using meta::competitions::IndividualCompetitionServices;

/// How long the crown's steps may take, the weekly window's sign-in and uploads among them.
constexpr int kCrownSeconds = 90;

std::vector<std::string> CrownForms(Driver& driver) {
    return Json::parse(driver.Execute("forms"))["forms"].get<std::vector<std::string>>();
}

IndividualCompetitionData CrownSaved() {
    return app::DataMgr::GetObjectData<IndividualCompetitionData>(IndividualCompetitionServices::kSaveKey);
}

/// Steps until the loading screen has handed over to the home page. The loading waits for the backend's replies,
/// which come in real time: on a loaded machine many frames pass before they do.
bool CrownHome(Driver& driver) {
    return StepUntil(
        driver,
        [&] {
            const std::vector<std::string> forms = CrownForms(driver);
            return std::ranges::count(forms, "MainUIForm") > 0 && std::ranges::count(forms, "LoagingUIForm") == 0;
        },
        kCrownSeconds);
}

/// Closes the popups of the home page's queue with the back key until `form` is on top.
bool CrownReach(Driver& driver, const std::string& form) {
    return StepUntil(
        driver,
        [&] {
            const std::vector<std::string> forms = CrownForms(driver);
            if (!forms.empty() && forms.front() == form) return true;
            // The queue's other popups come first in their turn; each goes with the back key and hands on to the next.
            static const std::set<std::string> kStay = {
                "MainUIForm",          "LoagingUIForm",         "LogonUIForm",           "OccludeUIForm",
                "GlobalLoadingUIForm", "RewardAnimationUIForm", "RewardAnimationUIForm2"};
            if (!forms.empty() && !kStay.contains(forms.front()) && forms.front().ends_with("UIForm"))
                driver.Execute("back");
            return false;
        },
        kCrownSeconds);
}

TEST(CrownWeek, TheContestOpensRanksAgainstMovingRivalsEndsAndPaysOnce) {
    const ScratchFolder data(std::filesystem::temp_directory_path() / fmt::format("{}-crown_week", getpid()));
    // A restart may cut the sign-in's uploads short, which their service logs as errors; the contest logs none.
    LogCapture log;
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = kMondayMorning});
    ASSERT_TRUE(StepUntil(
        driver, [] { return meta::levelflow::Neighbours().IsServerLogin(); }, kCrownSeconds));

    // A player past the contest's opening level.
    meta::levelflow::LevelMap records;
    for (int won = 1; won < 30; ++won)
        records[won] = {
            .Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass, .RemainingSteps = 0};
    records[30] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);
    EXPECT_EQ(driver.Execute("restart"), "{}");

    ASSERT_TRUE(CrownReach(driver, "IndividualCompetitionStartUIForm"));
    driver.Execute("back");
    ASSERT_TRUE(StepUntil(
        driver, [] { return CrownSaved().individualCompetitionEnum == IndividualCompetitionEnum::Open; },
        kCrownSeconds));
    const IndividualCompetitionData joined = CrownSaved();
    EXPECT_GE(joined.fakePlayer.size(), 2u) << "the group has rivals";
    EXPECT_EQ(joined.endDateTime, app::DateTime::FromParts(2027, 1, 7));

    // ZODOZ_SHOTS names a folder for a picture of the home page with the contest's icon in its column.
    if (const char* shots = std::getenv("ZODOZ_SHOTS")) {
        CrownReach(driver, "MainUIForm");
        driver.Execute(fmt::format("shot {}/crown_home.png", shots));
    }

    // Three new levels won; the crowns reach the group, and the rivals move on as the backend's bots play.
    for (int level = 30; level < 33; ++level)
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = level, .ClearanceNewLevel = true});
    auto* crown = app::GetService<IndividualCompetitionServices>();
    EXPECT_EQ(crown->Record().crown, 3);
    const int ownBefore = crown->OwnRanking();
    EXPECT_GT(ownBefore, 0);
    ASSERT_TRUE(StepUntil(
        driver,
        [&] {
            // The player's own three crowns are among the group's: only the others' tell that the bots play.
            const auto& members = crown->Record().fakePlayer;
            const int own = crown->OwnRanking() - 1;
            int rivals = 0;
            for (int k = 0; k < static_cast<int>(members.size()); ++k)
                if (k != own) rivals += members[static_cast<size_t>(k)].crown;
            return own >= 0 && rivals > 0;
        },
        120))
        << "the rivals win crowns as they play";

    // The window ends on Thursday; a day later the game starts again and the final place is on the board.
    driver.Execute("clock 2027-01-07T06:00:00Z");
    EXPECT_EQ(driver.Execute("restart"), "{}");
    ASSERT_TRUE(StepUntil(
        driver, [] { return CrownSaved().LastUpdate; }, kCrownSeconds));
    const IndividualCompetitionData final = CrownSaved();
    EXPECT_EQ(final.individualCompetitionEnum, IndividualCompetitionEnum::Reward);
    crown = app::GetService<IndividualCompetitionServices>();
    const int rank = crown->OwnRanking();
    ASSERT_GT(rank, 0);
    const auto* row = IndividualCompetitionServices::RankReward(rank);
    ASSERT_TRUE(row) << "a group of rivals and a player with crowns place within the gift table";
    const int coins = app::GameData::GetInstance()->GetData(app::GameDataEnum::CION);
    // The queue shows the board when the standings came before it was built; else the player opens it at the icon.
    ASSERT_TRUE(CrownHome(driver));
    driver.Execute("step 120");
    if (CrownForms(driver).front() != "IndividualCompetitionUIForm") {
        for (int popup = 0; popup < 20 && CrownForms(driver).front() != "MainUIForm" &&
                            CrownForms(driver).front() != "IndividualCompetitionUIForm";
             ++popup) {
            driver.Execute("back");
            driver.Execute("step 30");
        }
        if (CrownForms(driver).front() == "MainUIForm") driver.Execute("click crown/button");
    }
    ASSERT_TRUE(CrownReach(driver, "IndividualCompetitionUIForm"));
    EXPECT_EQ(driver.Execute("click claim/button").find("error"), std::string::npos);
    ASSERT_TRUE(StepUntil(
        driver, [] { return CrownSaved().individualCompetitionEnum == IndividualCompetitionEnum::None; },
        kCrownSeconds));
    const int paid = app::GameData::GetInstance()->GetData(app::GameDataEnum::CION);
    EXPECT_GT(paid, coins);

    // Killed while the gift shows: the next start pays nothing again and shows no board. (Thursday's window is open by
    // then, so a new contest may begin.)
    EXPECT_EQ(driver.Execute("restart"), "{}");
    ASSERT_TRUE(CrownHome(driver));
    driver.Execute("step 600");
    EXPECT_EQ(app::GameData::GetInstance()->GetData(app::GameDataEnum::CION), paid);
    EXPECT_NE(CrownSaved().individualCompetitionEnum, IndividualCompetitionEnum::Reward);
    EXPECT_THAT(CrownForms(driver), testing::Not(testing::Contains("IndividualCompetitionUIForm")));
    for (const std::string& error : log.errors) EXPECT_EQ(error.find("个人竞赛"), std::string::npos) << error;
}

}  // namespace
}  // namespace tools

// The popups that greet a player of level 30 at each start, under the driver on one data folder.

#include <unistd.h>

#include <filesystem>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/service_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;

/// Tuesday 5 January 2027, 02:00 UTC (10:00 at the backend).
constexpr std::int64_t kTuesday = 1'799'114'400'000;

std::vector<std::string> Forms(Driver& driver) {
    std::vector<std::string> names;
    const Json answer = Json::parse(driver.Execute("forms"));
    for (const auto& form : answer["forms"]) names.push_back(form.get<std::string>());
    return names;
}

/// The forms that are not popups: the home screen, the loading screen and the click blocker.
bool Beneath(const std::string& form) {
    return form == "MainUIForm" || form == "LoagingUIForm" || form == "OccludeUIForm";
}

/// Plays a start: every popup that shows is noted as it first comes and sent away as a player would (the back key,
/// else its close button), until the home screen has been on top with nothing over it for three seconds.
std::vector<std::string> StartPopups(Driver& driver) {
    std::vector<std::string> seen;
    std::string top;
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            driver.Execute("step 1");
            usleep(1000);
            const std::vector<std::string> forms = Forms(driver);
            for (const std::string& form : forms)
                if (!Beneath(form) && std::ranges::find(seen, form) == seen.end()) seen.push_back(form);
            top = forms.empty() ? "" : forms.front();
        }
    };
    for (int quiet = 0, frame = 0; quiet < 180 && frame < 60 * 60; ++frame) {
        frames(1);
        if (Beneath(top) || top.empty()) {
            quiet = top == "MainUIForm" ? quiet + 1 : 0;
            continue;
        }
        quiet = 0;
        const std::string popup = top;
        frames(30);
        if (top != popup) continue;
        // The pass guide waits for its tap, the pass screen and some popups leave only by their own button, and the
        // team guide by the tab that it points at.
        if (popup == "Guide10") driver.Execute("click Guide10/claim/step");
        else if (popup == "Guide9") driver.Execute("click MainUIForm/tabs/row/team");
        else if (popup == "PassCheckUIForm") driver.Execute("click PassCheckUIForm/close");
        else driver.Execute("back");
        frames(30);
        if (top == popup) driver.Execute(fmt::format("click {}/window/close", popup));
    }
    return seen;
}

TEST(StartPopups, EachStartBringsOnlyWhatIsDueAndTheDailyOnesComeBackOnlyOnTheNextDay) {
    const ScratchFolder data(std::filesystem::temp_directory_path() / fmt::format("{}-start_popups", getpid()));
    LogCapture log;
    Driver driver(GameOptions{.dataFolder = data.path, .unixMilliseconds = kTuesday});
    driver.Execute("step 120");
    meta::levelflow::LevelMap records;
    for (int won = 1; won < 30; ++won)
        records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
    records[30] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);

    std::vector<std::vector<std::string>> starts;
    int wheels = 0;
    for (int start = 1; start <= 4; ++start) {
        // The fourth start is on the next day.
        if (start == 4) driver.Execute("clock +86400");
        driver.Execute("restart");
        std::vector<std::string> popups = StartPopups(driver);
        // The wheel is offered once ever, on a start after the first; which one depends on when the account is in.
        wheels += static_cast<int>(std::erase(popups, "TurntableActivityUIForm"));
        starts.push_back(popups);
    }
    // The first start at level 30 opens every event that is on, in the queue's order, and the team guide after it.
    EXPECT_EQ(starts[0], (std::vector<std::string>{"MagmaStartUIForm", "HotAirBalloonStartUIForm",
                                                   "IndividualCompetitionStartUIForm", "PassCheckUIForm", "Guide10",
                                                   "CollectIntroduceUIForm", "BeginnerPackUIForm", "SpecialGiftBagUIForm",
                                                   "EndlessTreasureA", "RemoveAdsUIForm", "FreeAdvertisingUIForm",
                                                   "Guide9"}));
    // Then the team events that waited for the team guide; the beginner pack comes once a run while it is on sale.
    EXPECT_EQ(starts[1], (std::vector<std::string>{"RegimentalWarfareStartUIForm", "RacingStartUIForm",
                                                   "BeginnerPackUIForm"}));
    EXPECT_EQ(starts[2], (std::vector<std::string>{"BeginnerPackUIForm"}));
    // The next day: the magma's new daily window and the treasure trail's daily popup.
    EXPECT_EQ(starts[3], (std::vector<std::string>{"MagmaStartUIForm", "BeginnerPackUIForm", "EndlessTreasureA"}));
    EXPECT_EQ(wheels, 1);
    EXPECT_TRUE(log.errors.empty()) << (log.errors.empty() ? "" : log.errors.front());
}

}  // namespace
}  // namespace tools

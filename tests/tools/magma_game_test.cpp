// A week of the magma challenge in the whole game under the driver: each day's run is offered by the popup queue,
// started from its popup and played through the level flow's results, and the field falls by the day's curve.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/game_data.h"
#include "app/core/message_center.h"
#include "app/core/service_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/input.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer.h"
#include "meta/competitions/magma/magma_activity_services.h"
#include "meta/competitions/magma/magma_forms.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_messages.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
using meta::competitions::MagmaActivityEnum;
using meta::competitions::MagmaActivityServices;

/// Tuesday 29 December 2026, 02:00 UTC.
constexpr std::int64_t kTuesdayNight = 1'798'509'600'000;
constexpr int kDaySeconds = 24 * 3600;

MagmaActivityServices& MagmaRun() {
    return *app::GetService<MagmaActivityServices>();
}

std::vector<std::string> MagmaForms(Driver& driver) {
    return Json::parse(driver.Execute("forms"))["forms"].get<std::vector<std::string>>();
}

void MagmaTap(Driver& driver, const engine::Ref<engine::Node>& node) {
    const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
    engine::Input::Press(at);
    driver.Execute("step 1");
    engine::Input::Release(at);
    driver.Execute("step 2");
}

/// Closes the popups in the queue's order until the magma offer is on top; false when it never comes. The queue
/// waits on the backend's replies, which take real time on a loaded machine.
bool MagmaOfferOnTop(Driver& driver) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        driver.Execute("step 10");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::vector<std::string> forms = MagmaForms(driver);
        if (forms.empty()) continue;
        if (forms.front() == "MagmaStartUIForm") return true;
        if (forms.front() == "MainUIForm" || forms.front() == "LoagingUIForm") continue;
        driver.Execute("back");
        // A screen that the back key leaves open is left by its close button.
        if (MagmaForms(driver).front() != forms.front()) continue;
        const auto top = app::UIMgr::GetInstance()->GetCurrentShowUIForm(forms.front());
        if (const auto close = top ? top->GetNode()->FindDescendant("close") : nullptr; close && close->ActiveInHierarchy()) {
            MagmaTap(driver, close);
            continue;
        }
        // Another event's screen that waits for its own taps: put aside, and the queue moves on as it would.
        app::UIMgr::GetInstance()->CloseUIForms(forms.front());
        app::ui_links::NextPopUp();
    }
    ADD_FAILURE() << driver.Execute("forms");
    return false;
}

/// What the level flow tells of a play of the newest level.
void MagmaPlay(Driver& driver, bool won) {
    app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, true);
    driver.Execute("clock +600");
    if (won)
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 30, .ClearanceNewLevel = true});
    else
        app::MessageCenter::SendMessage(meta::levelflow::kFailMessage,
                                        meta::levelflow::EliminateFailData{.Level = 30, .ClearanceNewLevel = true});
}

TEST(MagmaGame, AWeekOfDailyRunsOffersEachDayAndPaysEachWinOnce) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / fmt::format("{}-magma_game", getpid());
    std::filesystem::remove_all(data);
    {
        Driver driver(GameOptions{.dataFolder = data, .unixMilliseconds = kTuesdayNight});
        driver.Execute("step 240");
        meta::levelflow::LevelMap records;
        for (int won = 1; won < 30; ++won)
            records[won] = {.Star = 3, .EnterNum = 1, .WinNum = 1, .Type = meta::levelflow::LevelBtnType::Pass};
        records[30] = {.Type = meta::levelflow::LevelBtnType::Unlock};
        app::GetService<meta::levelflow::AllLevelData>()->SetLevel(0, records);

        int paid = 0;
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(fmt::format("day {}", day + 1));
            driver.Execute("restart");
            ASSERT_TRUE(MagmaOfferOnTop(driver));
            const auto offer = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaStartUIForm>();
            MagmaTap(driver, offer->_play);
            EXPECT_EQ(MagmaRun()._MagmaActivityData.magmaActivityEnum, MagmaActivityEnum::Open);
            ASSERT_EQ(MagmaForms(driver).front(), "MagmaJoinUIForm");
            const auto join = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaJoinUIForm>();
            MagmaTap(driver, join->_TapToCintinue);
            ASSERT_EQ(MagmaForms(driver).front(), "MagmaUIForm");
            const auto progress = app::UIMgr::GetInstance()->ShowUIForms<meta::competitions::MagmaUIForm>();
            MagmaTap(driver, progress->_Background);
            ASSERT_EQ(MagmaForms(driver).front(), "MagmaUIForm") << "the plain view leaves only by its close button";
            MagmaTap(driver, progress->_Close);
            EXPECT_NE(MagmaForms(driver).front(), "MagmaUIForm");

            // The home page with the run's icon in its right column, once the queue has shown the rest.
            if (const char* shots = std::getenv("ZODOZ_SHOTS"); shots && day == 0) {
                for (int popup = 0; popup < 20 && MagmaForms(driver).front() != "MainUIForm"; ++popup)
                    driver.Execute("back"), driver.Execute("step 30");
                driver.Execute(fmt::format("shot {}/magma_home.png", shots));
            }
            std::vector<int> curve = MagmaRun()._MagmaActivityData.Falling;
            ASSERT_EQ(curve.size(), 8u);
            EXPECT_TRUE(std::is_sorted(curve.rbegin(), curve.rend())) << "the field only ever falls";
            int coins = app::GameData::GetInstance()->GetData(app::GameDataEnum::CION);
            if (day == 2) {
                // A loss on the third win drops out for the cool-down, and the run starts again after it.
                MagmaPlay(driver, true);
                MagmaPlay(driver, true);
                MagmaPlay(driver, false);
                EXPECT_EQ(MagmaRun()._MagmaActivityData.magmaActivityEnum, MagmaActivityEnum::Fail);
                // The trusted clock takes a moved calendar at the next start.
                driver.Execute("clock +1801");
                driver.Execute("restart");
                driver.Execute("step 120");
                EXPECT_EQ(MagmaRun()._MagmaActivityData.magmaActivityEnum, MagmaActivityEnum::Join);
                MagmaRun().Join();
                curve = MagmaRun()._MagmaActivityData.Falling;
                coins = app::GameData::GetInstance()->GetData(app::GameDataEnum::CION);
            }
            for (int win = 1; win <= 7; ++win) MagmaPlay(driver, true);
            const int share = MagmaActivityServices::PotShare(curve.back());
            EXPECT_EQ(app::GameData::GetInstance()->GetData(app::GameDataEnum::CION), coins + share);
            paid += share;
            // Killed before the winners' screen: the next start ends the run and pays nothing more.
            driver.Execute("restart");
            driver.Execute("step 60");
            EXPECT_EQ(MagmaRun()._MagmaActivityData.magmaActivityEnum, MagmaActivityEnum::None);
            EXPECT_EQ(app::GameData::GetInstance()->GetData(app::GameDataEnum::CION), coins + share);
            EXPECT_FALSE(MagmaRun().IsOpen()) << "one run a window";
            // The window ends at 20:00 UTC; the next day's run waits beyond it.
            const std::int64_t tomorrow = kTuesdayNight + std::int64_t{day + 1} * kDaySeconds * 1000;
            driver.Execute(fmt::format("clock +{}", (tomorrow - engine::Time::UnixMilliseconds()) / 1000));
        }
        EXPECT_GT(paid, 0);
    }
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace tools

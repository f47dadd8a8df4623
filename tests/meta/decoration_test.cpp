#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "engine/host/device.h"
#include "engine/ui/image.h"
#include "scene_session.h"
#include "support/log_capture.h"
#include "support/renderers.h"

namespace {

using meta::home::BgItemMgr;

/// The shipped first table begins with the garden, [1, 11) with steps at 4, 6 and 11 (the first one past the levels
/// that follow one another, so that it is built on the home page), and goes on with the playground,
/// [11, 26) with steps at 14, 18, 22 and 26; the pond, [71, 100) with steps at 78, 86, 94 and 100, is the last.
struct Reached {
    int level;
    int step;
    const char* progress;
    bool isScene;
    const char* scene;
};

class SceneProgress : public SceneSession {};

TEST_F(SceneProgress, TheHighestLevelChoosesTheSceneItsNextStepAndTheProgressText) {
    const Reached rows[] = {
        {1, 1, "1/11", false, "Garden"},       {2, 1, "2/11", false, "Garden"},      {3, 1, "3/11", false, "Garden"},
        {4, 2, "4/11", true, "Garden"},       {5, 2, "5/11", false, "Garden"},      {6, 3, "6/11", true, "Garden"},
        {10, 3, "10/11", false, "Garden"},     {11, 1, "1/16", false, "Playground"}, {14, 2, "4/16", true, "Playground"},
        {25, 4, "15/16", false, "Playground"}, {80, 2, "10/30", false, "Pond"},      {99, 4, "29/30", false, "Pond"},
        {100, 4, "30/30", false, "Pond"},
    };
    for (const Reached& row : rows) {
        level = row.level;
        // Each row is a player who is seen at that level first; one who finished a scene unseen owes its gift.
        app::DataMgr::RemoveKey(BgItemMgr::kBuildingKey);
        scenes->Init();
        EXPECT_EQ(scenes->GetSceneIndex(), row.step) << "level " << row.level;
        EXPECT_EQ(Progress(), row.progress) << "level " << row.level;
        EXPECT_EQ(scenes->IsScene(), row.isScene) << "level " << row.level;
        EXPECT_EQ(scenes->CurrentRow()->Scene, row.scene) << "level " << row.level;
        EXPECT_EQ(scenes->GetLast(), std::string_view(row.scene) == "Pond") << "level " << row.level;
        EXPECT_FALSE(scenes->IsReward()) << "level " << row.level;
    }
}

TEST_F(SceneProgress, AtLevelFourTheGardenShowsItsFirstStepBuiltAlsoAfterARestart) {
    level = 4;
    for (int run = 0; run < 2; ++run) {
        scenes->Init();
        BuildHome();
        Play(0.1);
        EXPECT_EQ(Progress(), "4/11");
        EXPECT_EQ(scenes->GetSceneIndex(), 2);
        EXPECT_NEAR(BodyScale("art/beds"), 1, 0.02f) << "run " << run;
        EXPECT_FLOAT_EQ(BodyScale("art/fountain"), 0) << "run " << run;
        RestartGame();
    }
}

TEST_F(SceneProgress, WinningTenBuildsTheGazeboGrantsTheGiftOnceAndWipesToThePlayground) {
    level = 6;
    scenes->Init();
    BuildHome();
    // The step of level 6 is built already: nothing is owed at the opening of the home page.
    EXPECT_FALSE(scenes->IsReward());
    level = 10;
    RestartGame();
    BuildHome();
    const int coins = Coins();
    const engine::Ref<engine::Node> garden = Scene();

    level = 11;  // level 10 won
    ASSERT_TRUE(scenes->IsScene());
    PlayProgress();
    Play(1.05);  // the step's wait
    EXPECT_GT(BodyScale("art/gazebo"), 0);
    // The watering can comes 1.4 s into the step, over the scene dimmed to half in 0.5 s.
    Play(1.95);
    const auto dim = Part("art/dim");
    EXPECT_TRUE(dim->ActiveSelf());
    EXPECT_NEAR(dim->GetComponent<engine::Image>()->color->a, 0.5f, 0.02f);
    Play(0.2);
    EXPECT_EQ(Coins(), coins + 300);
    const auto reward = Shown("SceneRewardUIForm");
    ASSERT_TRUE(reward);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Mask()->ActiveSelf());

    // The wipe starts when the player has closed the reward screens.
    Tap(*reward->GetNode()->Find("tap"));
    Play(5);
    EXPECT_EQ(Coins(), coins + 300);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Mask()->ActiveSelf());
    EXPECT_NE(Scene(), garden);
    EXPECT_EQ(Scene()->Name(), "Playground");
    EXPECT_EQ(Scene()->Parent(), Holder());
    ASSERT_TRUE(garden);
    EXPECT_FALSE(garden->ActiveSelf());
    EXPECT_EQ(Progress(), "1/16");
    EXPECT_EQ(scenes->GetSceneIndex(), 1);
    Play(10);
    EXPECT_FALSE(garden);

    RestartGame();
    BuildHome();
    EXPECT_FALSE(scenes->IsReward());
    EXPECT_EQ(Coins(), coins + 300);
}

TEST_F(SceneProgress, AGameEndedBetweenTheLastWinAndTheHomePageStillPaysTheSceneGiftOnce) {
    level = 10;
    scenes->Init();
    BuildHome();
    const int coins = Coins();

    // Level 10 is won and recorded, and the game is killed before the home page plays the garden's last step.
    level = 11;
    RestartGame();
    BuildHome();
    EXPECT_EQ(scenes->CurrentRow()->Scene, "Playground");
    EXPECT_FALSE(scenes->IsScene());
    ASSERT_TRUE(scenes->IsReward());
    scenes->Reward(true);  // the home page's first frame
    EXPECT_EQ(Coins(), coins + 300);
    EXPECT_FALSE(scenes->IsReward());

    // Neither the next start nor the playground's own last step gives the garden's gift again.
    RestartGame();
    BuildHome();
    EXPECT_FALSE(scenes->IsReward());
    EXPECT_EQ(Coins(), coins + 300);
    level = 25;
    RestartGame();
    BuildHome();
    level = 26;  // level 25 won, on the home page
    PlayProgress();
    for (int frame = 0; frame < 600 && !Shown("SceneRewardUIForm"); ++frame) Play(1.0 / 60);
    const int playground = Coins() - coins - 300;
    EXPECT_GT(playground, 0);
    RestartGame();
    BuildHome();
    EXPECT_FALSE(scenes->IsReward());
    EXPECT_EQ(Coins(), coins + 300 + playground);

    // The last scene finished unseen owes its gift too, once; a player first seen beyond it is owed nothing.
    level = 99;
    RestartGame();
    level = 100;
    RestartGame();
    EXPECT_TRUE(scenes->Finished());
    ASSERT_TRUE(scenes->IsReward());
    scenes->Reward(true);
    const int pond = Coins();
    EXPECT_GT(pond, coins + 300 + playground);
    RestartGame();
    EXPECT_FALSE(scenes->IsReward());
    EXPECT_EQ(Coins(), pond);
}

TEST_F(SceneProgress, ThePondsGiftOfFourStandsInOneRowUnderItsRibbonAndAboveTheScene) {
    level = 99;
    scenes->Init();
    BuildHome();
    level = 100;  // level 99 won
    PlayProgress();
    for (int frame = 0; frame < 600 && !Shown("SceneRewardUIForm"); ++frame) Play(1.0 / 60);
    const auto reward = Shown("SceneRewardUIForm");
    ASSERT_TRUE(reward);
    Play(2);
    const engine::Rect ribbon = engine::Pointer::ScreenRect(*reward->GetNode()->Find("ribbon"));
    const auto four = reward->GetNode()->Find("items/four");
    ASSERT_TRUE(four && four->ActiveInHierarchy());
    std::vector<float> rows;
    for (const char* item : {"a", "b", "c", "d"}) {
        SCOPED_TRACE(item);
        const engine::Rect rect = engine::Pointer::ScreenRect(*four->Find(std::string(item) + "/picture"));
        EXPECT_LE(rect.max.y, ribbon.min.y + 0.25f * (ribbon.max.y - ribbon.min.y))
            << "the gift reaches into the ribbon";
        EXPECT_GE(rect.min.x, 0);
        EXPECT_LE(rect.max.x, engine::Screen::Size().x);
        rows.push_back(rect.Center().y);
    }
    EXPECT_LT(*std::ranges::max_element(rows) - *std::ranges::min_element(rows), 1);
}

TEST_F(SceneProgress, TheWipeClosesInASecondAndOpensInTheNext) {
    level = 10;
    scenes->Init();
    BuildHome();
    level = 11;
    PlayProgress();
    Play(3.5);
    Tap(*Shown("SceneRewardUIForm")->GetNode()->Find("tap"));
    const auto opening = [this] { return Mask()->GetComponent<engine::Image>()->OwnMaterial()->GetFloat("_R"); };
    float closest = 1;
    bool sawNewScene = false;
    bool compared = false;
    for (int frame = 0; frame < 60 * 6 && done == 0; ++frame) {
        engine::World::Step();
        if (Mask()->ActiveSelf()) closest = std::min(closest, opening());
        if (!compared && Mask()->ActiveSelf() && opening() < 0.6f) {
            ExpectRenderersAgree("scene_wipe");
            compared = true;
        }
        sawNewScene = sawNewScene || Scene()->Name() == "Playground";
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sawNewScene);
    EXPECT_LT(closest, 0.05f);
    EXPECT_FLOAT_EQ(opening(), 1);
}

TEST_F(SceneProgress, AMaskThatHoldsTheSceneOnlyTimesTheWipeAndTheNextSceneStaysInSight) {
    level = 10;
    scenes->Init();
    scenes->CreateBG(Holder(), home);  // the holder lies inside the mask
    scenes->Idle();
    level = 11;
    PlayProgress();
    Play(3.5);
    Tap(*Shown("SceneRewardUIForm")->GetNode()->Find("tap"));
    Play(6);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(home->ActiveSelf());
    EXPECT_TRUE(Scene()->ActiveInHierarchy());
    EXPECT_EQ(Scene()->Name(), "Playground");
}

TEST_F(SceneProgress, WithoutAStepAtTheLevelNothingPlaysAndTheContinuationNeverRuns) {
    level = 5;
    scenes->Init();
    BuildHome();
    scenes->Scene(Icon(), [this] { ++done; });
    Play(5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(scenes->GetSceneIndex(), 2);
}

TEST_F(SceneProgress, BeyondTheLastRowThePondStandsFinishedWithNoStepAndNoGift) {
    level = 5000;
    const int coins = Coins();
    scenes->Init();
    BuildHome();
    EXPECT_TRUE(scenes->Finished());
    EXPECT_EQ(scenes->CurrentRow()->Scene, "Pond");
    EXPECT_EQ(scenes->GetSceneIndex(), 4);
    EXPECT_FALSE(scenes->IsScene());
    EXPECT_FALSE(scenes->IsReward());
    Play(0.2);
    EXPECT_NEAR(BodyScale("art/house"), 1, 0.02f);  // everything built
    PlayProgress();
    Play(5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Coins(), coins);
}

/// The table a player follows, by the running version, the recorded one and the launch.
struct TableChoice {
    const char* running;
    const char* recorded;  ///< nullptr: none recorded
    int launches;
    app::ABCDTagEnum tag;
    int saved;  ///< "MainBg" before; 0: none
    int follows;
    const char* recordedAfter;
};

TEST_F(SceneProgress, TheVersionTheLaunchAndTheGroupChooseTheTable) {
    using enum app::ABCDTagEnum;
    const TableChoice rows[] = {
        {"1.11.0", nullptr, 1, None, 0, 2, "1.11.0"},   // a new player on 1.11
        {"1.12.3", nullptr, 1, C, 0, 2, "1.12.3"},      // the group no longer counts
        {"1.10.0", nullptr, 1, A, 0, 1, "1.10.0"},      // a new player on 1.10, by group
        {"1.10.5", nullptr, 1, B, 0, 2, "1.10.5"},
        {"1.10.5", nullptr, 1, C, 0, 3, "1.10.5"},
        {"1.10.5", nullptr, 1, D, 0, 3, "1.10.5"},
        {"1.10.2", "1.9.0", 7, C, 0, 1, "1.10.2"},      // an update to 1.10 saves the first table
        {"1.11.0", "1.10.0", 7, None, 3, 3, "1.11.0"},  // an update to 1.11 keeps what there was
        {"1.10.0", "1.10.0", 1, B, 2, 2, "1.10.0"},     // the same version: only read
        {"1.9.0", nullptr, 1, C, 0, 1, "1.9.0"},        // before 1.10 nothing is chosen
        {"1.10.1", "one.ten", 1, B, 0, 2, "1.10.1"},    // a recorded version that is no number reads as 0.1
        {"1.0.0", "1.0.0", 3, None, 7, 1, "1.0.0"},     // a saved table outside 1-3 reads as 1
    };
    auto* tags = app::ServiceMgr::Instance().Register(std::make_unique<app::ABCDTagServices>());
    for (const TableChoice& row : rows) {
        app::DataMgr::DeleteAll();
        app::DataMgr::Init();
        app::Settings().version = row.running;
        if (row.recorded) app::DataMgr::SaveObjectData<std::string>(BgItemMgr::kVersionKey, row.recorded);
        if (row.saved) app::DataMgr::SaveObjectData<int>(BgItemMgr::kTableKey, row.saved);
        app::GameTrackData::LaunchTimes.Set(row.launches);
        tags->DataABCDTag = row.tag;
        const LogCapture log;
        scenes->Init();
        const std::string on = std::string(row.running) + " from " + (row.recorded ? row.recorded : "nothing");
        EXPECT_EQ(scenes->GetExcelMgrName(), row.follows) << on;
        EXPECT_EQ(app::DataMgr::GetObjectData<std::string>(BgItemMgr::kVersionKey), row.recordedAfter) << on;
        const char* announced[] = {"", "TEST:玩家启动 MainBg ", "TEST:玩家启动 MainBg2", "TEST:玩家启动 MainBg3"};
        EXPECT_NE(std::ranges::find(log.lines, announced[row.follows]), log.lines.end()) << on;
    }
}

TEST_F(SceneProgress, EachTableCoversEveryLevelFromOneAndEndsItsScenesOnTheirLastStep) {
    for (const int table : {1, 2, 3}) {
        app::DataMgr::SaveObjectData<int>(BgItemMgr::kTableKey, table);
        for (level = 1; level <= 110; ++level) {
            scenes->Init();
            // From level 100 on, the pond stands finished.
            ASSERT_EQ(scenes->Finished(), level >= 100) << "table " << table << " level " << level;
            const auto& row = *scenes->CurrentRow();
            if (!scenes->Finished()) {
                EXPECT_LT(level, row.PlayAnimation.back()) << row.Scene;
            }
            EXPECT_EQ(row.Level[1], row.PlayAnimation.back()) << row.Scene;
        }
    }
}

}  // namespace

/*
 * Boots the game on a test session, lets it play and checks what the services hold after a soft
 * restart and after quitting. Both tests work through the saved data: one replaces it under the
 * running game, and the other reads what quitting has written.
 */
#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/boot/start_game.h"
#include "app/core/host_hooks.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/level_strategy_services.h"
#include "meta/levelflow/life_services.h"
#include "meta/levelflow/strategy_info_services.h"

namespace {

using meta::levelflow::AllLevelData;
using testing::IsSupersetOf;

using LevelFlowBoot = AppSession;

TEST_F(LevelFlowBoot, TheBootStartsTheLevelFlowAndTheSoftRestartReadsTheReplacedSave) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Play(engine::Time::kStep * 2);
    EXPECT_THAT(app::ServiceMgr::Instance().Names(),
                IsSupersetOf({"AllLevelData", "LifeServices", "LevelStrategyServices", "StrategyInfoServices"}));
    EXPECT_EQ(app::LevelFlow().CurrentMaxLevel(), 1);
    EXPECT_EQ(app::LevelFlow().MaxLife(), meta::levelflow::LifeServices::kMaxLife);

    // A cloud save of a player at level 30 replaces this one's: levels 1 to 29 won, 30 open.
    std::string cloud;
    // Each of the 29 records ends with a semicolon, and the record of level 30 is added without
    // one.
    for (int level = 1; level < 30; ++level) cloud += fmt::format("{}#0#3#0#0#1#2#1;", level);
    app::DataMgr::SaveObjectData(AllLevelData::kSaveKey, cloud + "30#0#0#0#1#0#-1#0");
    // The services still hold the old records at this point, and the restart makes them read the
    // save again.
    boot.Afresh();
    EXPECT_EQ(app::LevelFlow().CurrentMaxLevel(), 30) << "the records of the replaced save";
    EXPECT_EQ(app::GetService<AllLevelData>()->GetLevelDic(30)->Type, meta::levelflow::LevelBtnType::Unlock);
}

TEST_F(LevelFlowBoot, QuittingTellsTheGameOnceWhileItsClockStillRuns) {
    app::StartGame::Boot(false);
    Play(5);
    int heard = 0;
    app::MessageCenter::AddMsgListener("Message_Update_End_Game",
                                       app::ListenAs(&heard, "quit", [&heard](const app::Payload&) { ++heard; }));
    // The device's calendar goes back an hour; game time does not follow it while the game runs.
    engine::Time::SetUnixMilliseconds(engine::Time::UnixMilliseconds() - 3'600'000);
    // The game plays on for a second after the calendar has changed, so a game clock that followed
    // it would show here.
    Play(1);
    // Taken right before quitting with no step in between, so the ticks can be compared exactly.
    const app::DateTime gameTime = app::TimeMgr::GetInstance()->GetDateTime();

    app::StartGame::ApplicationQuit();
    const auto ended = app::DataMgr::GetObjectData<meta::levelflow::LevelStrategyCondition>(
        meta::levelflow::LevelStrategyServices::kConditionKey);
    EXPECT_EQ(ended.dateTime.Ticks(), gameTime.Ticks()) << "the end of play is booked at game time";
    // The world is destroyed early, while the counter that the listener writes to still exists.
    world.reset();
    EXPECT_EQ(heard, 1) << "the world's end does not say it again";
}

}  // namespace

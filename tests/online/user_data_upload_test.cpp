#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/game_data.h"
#include "app/core/time_mgr.h"
#include "meta/online/user_data_update_services.h"

namespace {

using app::DataMgr;
using app::json::Json;
using meta::online::UserDataUpdateServices;

/// The upload of the player's valuables, with the backend's write replaced by a list of what was sent; each upload
/// waits for the test to answer it.
class UserDataUpload : public AppSession {
protected:
    UserDataUpload() {
        app::TimeMgr::GetInstance()->Init();
        service = app::ServiceMgr::Instance().Register(std::make_unique<UserDataUpdateServices>());
        service->upload = [this](const Json& batch, std::function<void(bool)> done) {
            sent.push_back(batch);
            pending.push_back(std::move(done));
        };
    }

    void Answer(bool success) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(success);
    }

    static void AddCoins(int coins) { app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, coins, "test"); }

    /// One of the service's ticks, which its timer runs every 3 s.
    void NextTick() { service->OnUpdate(0); }

    UserDataUpdateServices* service = nullptr;
    std::vector<Json> sent;
    std::vector<std::function<void(bool)>> pending;
};

TEST_F(UserDataUpload, AfterASoftRestartTheLastValueOfEachWatchedKeyGoesUpOncePerTick) {
    AddCoins(100);
    Play(7);
    EXPECT_THAT(sent, testing::IsEmpty()) << "nothing before the soft restart starts it";

    service->Init();
    AddCoins(10);
    AddCoins(20);
    AddCoins(30);
    DataMgr::SaveObjectData("UserNickName", std::string("bmV3"));
    DataMgr::SaveObjectData("DataLevelHammer", 2);
    // The first tick falls 3 s after the start, give or take the clock's second, the next 3 s later.
    Play(UserDataUpdateServices::kUpdateInterval + 1);
    ASSERT_EQ(sent.size(), 1u) << "three changes within one interval make one upload";
    EXPECT_EQ(sent[0], (Json{{"GameDataGold", 160}, {"DataLevelHammer", 2}})) << "a key that is not watched stays out";
    Answer(true);
    EXPECT_FALSE(service->NeedUpdate());
    Play(UserDataUpdateServices::kUpdateInterval);
    EXPECT_EQ(sent.size(), 1u) << "nothing is pending after a success";

    // A save of the same value still counts as a change.
    DataMgr::SaveObjectData("DataLevelHammer", 2);
    Play(UserDataUpdateServices::kUpdateInterval);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Json{{"DataLevelHammer", 2}}));
}

TEST_F(UserDataUpload, AFailedUploadIsSentAgainWithWhatWasCollectedMeanwhile) {
    service->Init();
    AddCoins(5);
    NextTick();
    Answer(false);  // as when nobody is signed in yet
    DataMgr::SaveObjectData("GameDataLife", 4);
    NextTick();
    Answer(false);
    NextTick();
    ASSERT_EQ(sent.size(), 3u) << "every tick until one goes through";
    EXPECT_EQ(sent[2], (Json{{"GameDataGold", 5}, {"GameDataLife", 4}}));
    Answer(true);
    EXPECT_TRUE(service->Batch().empty());
}

TEST_F(UserDataUpload, ASlowUploadIsWaitedForAndAValueSavedMeanwhileIsNotLost) {
    service->Init();
    AddCoins(50);
    DataMgr::SaveObjectData("DataLevelDice", 1);
    NextTick();
    ASSERT_EQ(sent.size(), 1u);
    // The reply takes longer than a tick; meanwhile the coins change again.
    AddCoins(25);
    NextTick();
    EXPECT_EQ(sent.size(), 1u) << "one upload at a time";
    Answer(true);
    EXPECT_EQ(service->Batch(), (Json{{"GameDataGold", 75}})) << "only what went up unchanged is done";
    EXPECT_TRUE(service->NeedUpdate());
    NextTick();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Json{{"GameDataGold", 75}}));
}

TEST_F(UserDataUpload, EachSoftRestartStartsOverWithOneListenerAndOneTimer) {
    service->Init();
    AddCoins(1);
    NextTick();
    ASSERT_EQ(pending.size(), 1u);
    const int listeners = app::MessageCenter::ListenerCount(DataMgr::kSaveMessage);

    // The soft restart clears the bus and the timers; a second start without it must not double either.
    service->Init();
    service->Init();
    EXPECT_EQ(app::MessageCenter::ListenerCount(DataMgr::kSaveMessage), listeners);
    EXPECT_TRUE(service->Batch().empty());
    AddCoins(2);
    Answer(true);  // the reply to the upload sent before the restart
    EXPECT_EQ(service->Batch(), (Json{{"GameDataGold", 3}})) << "an old reply leaves the new batch alone";
    Play(UserDataUpdateServices::kUpdateInterval + 1);
    EXPECT_EQ(sent.size(), 2u) << "one timer";
    EXPECT_EQ(sent.back(), (Json{{"GameDataGold", 3}}));
}

}  // namespace

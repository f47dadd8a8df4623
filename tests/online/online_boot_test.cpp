/*
 * Boots the game headlessly against stored data and checks what its online services do during
 * start-up. The first test replaces the network calls of the two upload services with lambdas that
 * record and succeed at once, then moves game time past the upload interval before and after a
 * soft restart. The second writes login and save data first, because the boot reads it, and
 * inspects the stored result.
 */
#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/boot/start_game.h"
#include "app/core/game_data.h"
#include "app/core/store/preferences.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/cloud_archive_service.h"
#include "meta/online/user_data_update_services.h"

namespace {

using app::json::Json;
using meta::online::CloudArchiveService;
using meta::online::UserDataUpdateServices;

using OnlineBoot = AppSession;

TEST_F(OnlineBoot, TheCloudSaveRunsFromTheStartAndTheValuablesFollowOnlyAfterASoftRestart) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Play(engine::Time::kStep * 2);
    EXPECT_THAT(app::ServiceMgr::Instance().Names(),
                testing::IsSupersetOf({"CloudArchiveService", "GroupServices", "UserDataUpdateServices"}));

    auto* cloud = app::GetService<CloudArchiveService>();
    int cloudUploads = 0;
    // Calls done within the upload itself, so no reply is ever left pending when the interval runs
    // out.
    cloud->saveUserData = [&](const Json&, std::function<void(bool)> done) {
        ++cloudUploads;
        done(true);
    };
    cloud->isServerLogin = [] { return true; };
    auto* valuables = app::GetService<UserDataUpdateServices>();
    std::vector<Json> valuablesSent;
    valuables->upload = [&](const Json& batch, std::function<void(bool)> done) {
        valuablesSent.push_back(batch);
        done(true);
    };
    auto* levels = app::GetService<meta::levelflow::AllLevelData>();
    for (int level = 2; level <= cloud->OpenLevel; ++level) levels->SetLevel(level, meta::levelflow::LevelData{});

    // Changes a valuable before the first wait, so an empty valuablesSent means the upload was not
    // running, not that nothing had changed.
    app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, 40, "test");
    Play(cloud->UploadInterval + 1);
    EXPECT_EQ(cloudUploads, 1) << "the start-up pass starts the cloud save's timer";
    EXPECT_THAT(valuablesSent, testing::IsEmpty()) << "the start-up pass does not start the upload of valuables";

    boot.Afresh();
    app::GameData::GetInstance()->AddData(app::GameDataEnum::CION, 2, "test");
    // A timer that survived the restart beside the new one would bring the count to 3 here instead
    // of 2.
    Play(cloud->UploadInterval + 1);
    EXPECT_EQ(cloudUploads, 2) << "the soft restart starts the cloud save's timer again, once";
    ASSERT_FALSE(valuablesSent.empty());
    // The batch is compared with the whole balance held now, not with the 2 just added.
    EXPECT_EQ(valuablesSent.front().at("GameDataGold"), app::GameData::GetInstance()->GetData(app::GameDataEnum::CION));
}

}  // namespace

namespace {

TEST_F(OnlineBoot, TheFirstStartOfASecondUserCopiesTheDevicesSaveThroughTheCloudSave) {
    // All four preferences must be in place before Boot: the save of 77, a first login by one
    // user, a last login by another, and no archive check version.
    app::DataMgr::SaveObjectData("GameDataGold", 77);
    app::DataMgr::SaveGlobalObjectData(app::DataMgr::DATA_FIRST_LOGIN_USER_ID, std::string("device-user"));
    app::DataMgr::SaveGlobalObjectData(app::DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "second-user"}});
    app::DataMgr::GetGlobalPreferences().Remove(app::DataMgr::DATA_ARCHIVE_CHECK_VERSION);

    app::StartGame::Boot(false);
    Play(engine::Time::kStep * 2);
    EXPECT_EQ(app::DataMgr::GetUserId(), "second-user");
    EXPECT_EQ(app::DataMgr::GetObjectData<int>("GameDataGold"), 77);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("second-user"),
              CloudArchiveService::ArchiveVerifyState_Overrided);
}

}  // namespace

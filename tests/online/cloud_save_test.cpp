#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/time_mgr.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/online/cloud_archive_service.h"
#include "support/log_capture.h"

namespace {

using app::DataMgr;
using app::json::Json;
using meta::levelflow::AllLevelData;
using meta::levelflow::LevelData;
using meta::levelflow::LevelMap;
using meta::online::CloudArchiveService;

/// The level records a player has after reaching `level`.
LevelMap RecordsUpTo(int level) {
    LevelMap records;
    for (int n = 1; n <= level; ++n) records[n] = LevelData{.Star = 3, .Type = meta::levelflow::LevelBtnType::Pass};
    return records;
}

/// A player's game with the level records and the cloud save, whose backend write and sign-in a test decides.
class CloudSave : public AppSession {
protected:
    CloudSave() {
        app::TimeMgr::GetInstance()->Init();
        levels = app::ServiceMgr::Instance().Register(std::make_unique<AllLevelData>());
        levels->Init();
        cloud = app::ServiceMgr::Instance().Register(std::make_unique<CloudArchiveService>());
        cloud->saveUserData = [this](const Json& data, std::function<void(bool)> done) {
            uploads.push_back(data);
            pending.push_back(std::move(done));
        };
        cloud->isServerLogin = [this] { return signedIn; };
        cloud->Init();
    }

    void ReachLevel(int level) { levels->SetLevel(level, RecordsUpTo(level)); }

    /// Answers the oldest upload still waiting.
    void Answer(bool success) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(success);
    }

    static std::optional<bool> UploadedFlag() {
        const auto stored = DataMgr::ReadStoredJson(CloudArchiveService::kUploadedFlagKey, "");
        return stored ? std::optional(stored->get<bool>()) : std::nullopt;
    }

    AllLevelData* levels = nullptr;
    CloudArchiveService* cloud = nullptr;
    bool signedIn = true;
    std::vector<Json> uploads;
    std::vector<std::function<void(bool)>> pending;
};

TEST_F(CloudSave, BelowTheOpeningLevelNothingGoesUpAndFromItTheWholeSaveGoesUpEveryInterval) {
    EXPECT_EQ(cloud->OpenLevel, 5) << "the shipped common row";
    EXPECT_EQ(cloud->UploadInterval, 60);
    ReachLevel(4);
    DataMgr::SaveObjectData("GameDataGold", 730);
    DataMgr::SaveObjectData("Time_Cheating", false);
    cloud->StartUploadWork();
    Play(130);
    EXPECT_THAT(uploads, testing::IsEmpty()) << "level 4 never uploads";
    EXPECT_FALSE(UploadedFlag());

    ReachLevel(5);
    Play(60);
    ASSERT_EQ(uploads.size(), 1u) << "the next tick uploads";
    const Json& copy = uploads[0];
    EXPECT_EQ(copy.at("GameDataGold"), 730);
    EXPECT_EQ(copy.at(CloudArchiveService::kUploadedFlagKey), true) << "the copy carries the flag set";
    EXPECT_TRUE(copy.contains(AllLevelData::kSaveKey));
    EXPECT_FALSE(copy.contains("Time_Cheating")) << "a key of the settings' ignore list stays on the device";
    Answer(true);
    Play(60);
    EXPECT_EQ(uploads.size(), 2u) << "every interval, whether anything changed or not";

    // Signed out, the ticks go on but nothing is sent, and a waiting caller hears false.
    signedIn = false;
    Play(60);
    EXPECT_EQ(uploads.size(), 2u);
    std::optional<bool> heard;
    cloud->UploadArchive([&](bool success) { heard = success; });
    EXPECT_EQ(heard, false);
    EXPECT_EQ(cloud->CheckUploadArchive(), CloudArchiveService::kUploadRefused);
}

TEST_F(CloudSave, AFailedUploadTakesBackOnlyAFlagThatItSetFirst) {
    ReachLevel(5);
    std::vector<bool> heard;
    const auto hear = [&](bool success) { heard.push_back(success); };

    cloud->UploadArchive(hear);
    EXPECT_EQ(UploadedFlag(), true) << "set while the upload is on its way";
    Answer(false);
    EXPECT_EQ(UploadedFlag(), false) << "the first upload failed";

    cloud->UploadArchive(hear);
    Answer(true);
    cloud->UploadArchive(hear);
    Answer(false);
    EXPECT_EQ(UploadedFlag(), true) << "an upload that went through keeps the flag for good";
    EXPECT_THAT(heard, testing::ElementsAre(false, true, false));

    // An upload that fails after the store has switched to another user leaves that user's flag alone.
    DataMgr::SaveObjectData(CloudArchiveService::kUploadedFlagKey, false);
    cloud->UploadArchive(hear);
    DataMgr::SetUserId("the-other-user");
    Answer(false);
    EXPECT_FALSE(UploadedFlag()) << "the user switched to has none";
    DataMgr::SetUserId(DataMgr::LocalUserId);
    EXPECT_EQ(UploadedFlag(), false) << "the uploading user's own flag went back";
}

TEST_F(CloudSave, OnlyAnUploadedCopyFurtherThanTheSwitchedToUsersSaveReplacesIt) {
    // The user who signs in here played to level 30 on this device before; the records in memory are the device
    // user's, at 50.
    DataMgr::SetUserId("social-user");
    DataMgr::SaveObjectData(AllLevelData::kSaveKey, AllLevelData::Dictionary2String(RecordsUpTo(30)));
    DataMgr::SetUserId(DataMgr::LocalUserId);
    ReachLevel(50);
    DataMgr::SetUserId("social-user");
    EXPECT_EQ(levels->CurrentMaxLevel(), 50);

    const Json flag = {{CloudArchiveService::kUploadedFlagKey, true}};
    const auto copy = [&](Json level) {
        Json data = flag;
        data[CloudArchiveService::kPlayerLevelKey] = std::move(level);
        return data;
    };
    struct Case {
        const char* what;
        Json cloudCopy;
        bool replaces;
    };
    const Case cases[] = {
        {"ahead of that user's own 30", copy(31), true},
        {"level with it", copy(30), false},
        {"behind it, though ahead of the records in memory", copy(20), false},
        {"a level that is text", copy("31"), false},
        {"a level that is no whole number", copy(31.5), false},
        {"no level", flag, false},
        {"never uploaded", Json{{CloudArchiveService::kPlayerLevelKey, 31}}, false},
        {"uploaded, though the flag went back to false", Json{{CloudArchiveService::kPlayerLevelKey, 31},
                                                             {CloudArchiveService::kUploadedFlagKey, false}},
         true},
        {"no dictionary", Json(), false},
    };
    for (const Case& c : cases) EXPECT_EQ(cloud->NeedOverrideLocalArchive(c.cloudCopy), c.replaces) << c.what;

    // A user this device never held has only the first level to lose.
    DataMgr::SetUserId("new-here");
    EXPECT_EQ(CloudArchiveService::SavedMaxLevel(), 1);
    EXPECT_TRUE(cloud->NeedOverrideLocalArchive(copy(2)));
}

TEST_F(CloudSave, AReplacementTakesTheCopyWholeAndMarksTheUser) {
    DataMgr::SetUserId("social-user");
    DataMgr::SaveObjectData("GameDataGold", 10);
    DataMgr::SaveObjectData("OnlyHere", 1);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"), CloudArchiveService::ArchiveVerifyState_None);

    const Json copy = {{"GameDataGold", 900}, {CloudArchiveService::kPlayerLevelKey, 31}};
    ASSERT_TRUE(CloudArchiveService::OverrideLocalArchive(copy));
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 900);
    EXPECT_FALSE(DataMgr::ContainsKey("OnlyHere"));
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"),
              CloudArchiveService::ArchiveVerifyState_Overrided);

    LogCapture log;
    EXPECT_FALSE(CloudArchiveService::OverrideLocalArchive(Json()));
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 900) << "a refused copy leaves the save as it was";

    CloudArchiveService::SetUserArchiveVerifyState("device-user", CloudArchiveService::ArchiveVerifyState_Verified);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("device-user"), 2);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"), 1) << "each user keeps its own state";
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState(""), 0);
}

}  // namespace

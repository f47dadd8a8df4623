/*
 * Exercises the cloud save at two depths: with a stand-alone write and sign-in flag that a test
 * controls, and through real requests to a local backend. In the first fixture an upload leaves
 * its copy in `uploads` and its callback in `pending`, so the test picks when and how it ends. In
 * the second, replies are counted in `waiting`, and `Wait` steps frames until that count is back
 * at zero. Both fixtures read and write through DataMgr, whose current user id decides whose save
 * is touched, so the order of SetUserId and the store calls matters throughout.
 */
#include <gmock/gmock.h>

#include "app/app_session.h"
#include "app/core/time_mgr.h"
#include "local_backend.h"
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
    // The keys run from 1 without gaps, so the highest key is the level reached: 4 gives records 1
    // to 4, and 0 gives an empty map.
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
        // Nothing is answered here, so an upload stays in flight until Answer runs its callback.
        // `uploads` keeps growing while `pending` shrinks, so after the first answer an index in
        // one no longer matches the other.
        cloud->saveUserData = [this](const Json& data, std::function<void(bool)> done) {
            uploads.push_back(data);
            pending.push_back(std::move(done));
        };
        // Reads the member at each call, so a test can sign the player out halfway by changing
        // `signedIn`.
        cloud->isServerLogin = [this] { return signedIn; };
        cloud->Init();
    }

    void ReachLevel(int level) { levels->SetLevel(level, RecordsUpTo(level)); }

    /// Answers the oldest upload still waiting.
    void Answer(bool success) {
        // The callback leaves the list before it runs: one that started another upload would
        // append to `pending` while its own entry was in use. At least one upload must be waiting,
        // since front() on an empty vector is undefined.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(success);
    }

    // Tells three states apart for the current user: nothing when the flag was never stored, false
    // when it was taken back, true when it is set. The answer changes with SetUserId.
    static std::optional<bool> UploadedFlag() {
        const auto stored = DataMgr::ReadStoredJson(CloudArchiveService::kUploadedFlagKey, "");
        return stored ? std::optional(stored->get<bool>()) : std::nullopt;
    }

    // The service manager owns both services; these pointers only borrow them.
    AllLevelData* levels = nullptr;
    CloudArchiveService* cloud = nullptr;
    bool signedIn = true;
    std::vector<Json> uploads;
    std::vector<std::function<void(bool)>> pending;
};

TEST_F(CloudSave, BelowTheOpeningLevelNothingGoesUpAndFromItTheWholeSaveGoesUpEveryInterval) {
    // The waits below rest on these two shipped values: a changed interval would shift the tick
    // that each Play crosses.
    EXPECT_EQ(cloud->OpenLevel, 5) << "the shipped common row";
    EXPECT_EQ(cloud->UploadInterval, 60);
    ReachLevel(4);
    DataMgr::SaveObjectData("GameDataGold", 730);
    DataMgr::SaveObjectData("Time_Cheating", false);
    // Started once, below the opening level. It is not started again after level 5 is reached, so
    // the later uploads prove that the ticks kept running.
    cloud->StartUploadWork();
    Play(130);
    EXPECT_THAT(uploads, testing::IsEmpty()) << "level 4 never uploads";
    EXPECT_FALSE(UploadedFlag());

    ReachLevel(5);
    // With ticks 60 seconds apart, the first 130 seconds crossed those at 60 and 120. This step
    // goes from 130 to 190 and crosses just the one at 180, hence one upload.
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
    // The refusal arrives inside the call, as `heard` is checked without a frame in between.
    cloud->UploadArchive([&](bool success) { heard = success; });
    EXPECT_EQ(heard, false);
    EXPECT_EQ(cloud->CheckUploadArchive(), CloudArchiveService::kUploadRefused);
}

// Starting an upload sets the flag, so a failure has to undo it, but just when that upload was the
// one to set it. The outcomes run failure, success, failure: the flag ends false, then true, then
// stays true, because the third upload found it already set.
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
    // The flag was put back to false first, so this upload sets it again and has something to undo
    // when it fails.
    cloud->UploadArchive(hear);
    // The switch falls between sending and answering, so the failure is handled while another user
    // is current.
    DataMgr::SetUserId("the-other-user");
    Answer(false);
    // Tests that the key is absent, not that it holds false; a stored false would fail here.
    EXPECT_FALSE(UploadedFlag()) << "the user switched to has none";
    DataMgr::SetUserId(DataMgr::LocalUserId);
    EXPECT_EQ(UploadedFlag(), false) << "the uploading user's own flag went back";
}

// Three levels are in play: 50 in memory, 30 in the stored save of the switched-to user, and the
// one in the cloud copy. The decision must compare the copy with the stored 30. A copy at 31 shows
// it: it is behind memory, yet it replaces the save.
TEST_F(CloudSave, OnlyAnUploadedCopyFurtherThanTheSwitchedToUsersSaveReplacesIt) {
    // The user who signs in here played to level 30 on this device before; the records in memory are the device
    // user's, at 50.
    DataMgr::SetUserId("social-user");
    // Written straight to the store as text, so the records in memory stay untouched.
    DataMgr::SaveObjectData(AllLevelData::kSaveKey, AllLevelData::Dictionary2String(RecordsUpTo(30)));
    DataMgr::SetUserId(DataMgr::LocalUserId);
    ReachLevel(50);
    DataMgr::SetUserId("social-user");
    EXPECT_EQ(levels->CurrentMaxLevel(), 50);

    const Json flag = {{CloudArchiveService::kUploadedFlagKey, true}};
    // Takes a Json instead of an int so that the table can also pass a text or a fraction as the
    // level.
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
    // The copy must be strictly ahead, so 31 beats 30 and 30 does not. The uploaded flag counts by
    // its presence, not its value: a copy with the flag at false still replaces, one without the
    // key does not.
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
    // With no stored records the level counts as 1, so 2 is the lowest whole level that is ahead.
    EXPECT_EQ(CloudArchiveService::SavedMaxLevel(), 1);
    EXPECT_TRUE(cloud->NeedOverrideLocalArchive(copy(2)));
}

TEST_F(CloudSave, AReplacementTakesTheCopyWholeAndMarksTheUser) {
    DataMgr::SetUserId("social-user");
    DataMgr::SaveObjectData("GameDataGold", 10);
    // A key that the copy lacks: it has to vanish, which shows that the save is replaced and not
    // merged.
    DataMgr::SaveObjectData("OnlyHere", 1);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"), CloudArchiveService::ArchiveVerifyState_None);

    const Json copy = {{"GameDataGold", 900}, {CloudArchiveService::kPlayerLevelKey, 31}};
    ASSERT_TRUE(CloudArchiveService::OverrideLocalArchive(copy));
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 900);
    EXPECT_FALSE(DataMgr::ContainsKey("OnlyHere"));
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"),
              CloudArchiveService::ArchiveVerifyState_Overrided);

    LogCapture log;
    // A default Json is null, not an empty object, and the call must refuse it before it clears
    // anything.
    EXPECT_FALSE(CloudArchiveService::OverrideLocalArchive(Json()));
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 900) << "a refused copy leaves the save as it was";

    // The state belongs to the id passed in, not to the current user, who is still "social-user"
    // here. The plain numbers below pin the stored values of the states.
    CloudArchiveService::SetUserArchiveVerifyState("device-user", CloudArchiveService::ArchiveVerifyState_Verified);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("device-user"), 2);
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState("social-user"), 1) << "each user keeps its own state";
    EXPECT_EQ(CloudArchiveService::GetUserArchiveVerifyState(""), 0);
}

}  // namespace

namespace {

/// Two devices of one player against the local backend: the cloud copy goes up from one data folder and is read back
/// as the sign-in record in another, as a second device with the same social account finds it.
class CloudSaveOnTheBackend : public AppSession {
protected:
    // The connection comes before the registration that uses it, and Wait makes sure that `userId`
    // is filled before a test body runs.
    CloudSaveOnTheBackend() {
        backend = StartLocalBackend(folder);
        Connect();
        sdk::OssiluneSdk::UserUidRegister(
            Hear<sdk::Res_UserRegister>([this](auto reply) { userId = *reply.value().serverUserInfo->userId; }));
        Wait();
    }
    ~CloudSaveOnTheBackend() override {
        backend->Stop();
        std::filesystem::remove_all(secondFolder);
    }

    // Runs once for each world, so `levels` and `cloud` are replaced after a move and older copies
    // of these pointers must not be kept. The write reads `userId` when it is called, which is why
    // it can be set up before the registration has answered.
    void Connect() {
        ConnectGameClient(*backend);
        levels = app::ServiceMgr::Instance().Register(std::make_unique<AllLevelData>());
        levels->Init();
        cloud = app::ServiceMgr::Instance().Register(std::make_unique<CloudArchiveService>());
        cloud->Init();
        cloud->isServerLogin = [] { return true; };
        // The wrapped write of the user record, as the server service sends it.
        cloud->saveUserData = [this](const Json& data, std::function<void(bool)> done) {
            // The copy travels as JSON text inside JSON, yet CloudCopy reads `userData` back as an
            // object.
            const Json wrapped = {{"userData", data.dump()}};
            sdk::OssiluneSdk::UserSaveData(userId, wrapped.dump(), Hear<sdk::Res_UserSaveData>([done](auto reply) {
                                               // A missing reply counts as a failure, just like a
                                               // code other than 200.
                                               done(reply && reply->code == 200);
                                           }));
        };
    }

    /// The other device: a fresh world on a data folder of its own.
    void MoveToTheSecondDevice() {
        // The backend and `userId` outlive the world, which makes this the same player on another
        // device. The data folder has to be set before DataMgr::Init, or the store would not start
        // on the second folder.
        world.reset();
        world.emplace(engine::WorldOptions{.unixMilliseconds = kStart, .localOffsetSeconds = kUtcPlus8});
        std::filesystem::create_directories(secondFolder);
        app::Settings().dataFolder = secondFolder;
        DataMgr::Init();
        Connect();
    }

    /// The "userData" of the user record that a sign-in returns.
    Json CloudCopy() {
        // The handler fills this local by reference, so Wait must come before the return.
        Json record;
        sdk::OssiluneSdk::UserLogin(userId, Hear<sdk::Res_UserLogin>([&](auto reply) {
                                        record = Json::parse(*reply.value().serverUserInfo->data);
                                    }));
        Wait();
        return record.at("userData");
    }

    template <class Reply, class F>
    sdk::Completion<Reply> Hear(F heard) {
        // Counted up when the completion is made and down after its handler has run. A handler
        // that makes a further request raises the count before its own is taken off, so Wait
        // cannot end between the two.
        ++waiting;
        return sdk::Completion<Reply>::Unowned([this, heard](std::optional<Reply> reply) {
            heard(std::move(reply));
            --waiting;
        });
    }
    void Wait() {
        ASSERT_TRUE(StepFramesUntil([this] { return waiting == 0; }));
    }

    const std::filesystem::path secondFolder = folder.string() + "-second";
    std::unique_ptr<server::Server> backend;
    std::string userId;
    AllLevelData* levels = nullptr;
    CloudArchiveService* cloud = nullptr;
    int waiting = 0;
};

TEST_F(CloudSaveOnTheBackend, ASecondDeviceTakesTheCopyThatIsAheadOfItsOwnSaveOfThatUser) {
    levels->SetLevel(31, RecordsUpTo(31));
    // The comparison reads the copy's level from this key and not from the level records, so it is
    // stored beside them.
    DataMgr::SaveObjectData(CloudArchiveService::kPlayerLevelKey, 31);
    DataMgr::SaveObjectData("GameDataGold", 1234);
    std::optional<bool> uploaded;
    cloud->UploadArchive([&](bool success) { uploaded = success; });
    Wait();
    ASSERT_EQ(uploaded, true);

    MoveToTheSecondDevice();
    // This device played as that user before, to level 30.
    DataMgr::SetUserId(userId);
    DataMgr::SaveObjectData(AllLevelData::kSaveKey, AllLevelData::Dictionary2String(RecordsUpTo(30)));
    const Json copy = CloudCopy();
    EXPECT_EQ(copy.at(CloudArchiveService::kPlayerLevelKey), 31);
    ASSERT_TRUE(cloud->NeedOverrideLocalArchive(copy));
    ASSERT_TRUE(CloudArchiveService::OverrideLocalArchive(copy));
    // The replacement changed the store, not the records in memory; a second Init loads them from
    // it.
    levels->Init();
    EXPECT_EQ(levels->CurrentMaxLevel(), 31);
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 1234);
    // The save now holds the copy's own level, so 31 meets 31, and equal is not ahead.
    EXPECT_FALSE(cloud->NeedOverrideLocalArchive(CloudCopy())) << "30 over 30: the copy is no longer ahead";
}

}  // namespace

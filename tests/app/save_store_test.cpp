#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "app/core/app_settings.h"
#include "app/core/boot/start_game.h"
#include "app/core/daily_bonus_data.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/replace_image_and_text_data.h"
#include "app/core/store/old_versions.h"
#include "app/core/store/preferences.h"
#include "app/core/store/save_database.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace {

namespace fs = std::filesystem;
using app::DataMgr;
using app::DateTime;
using app::json::Json;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct LifeData {
    int num = 5;
    DateTime tiem;
    void Fields(auto& field) {
        field("num", num);
        field("tiem", tiem);
    }
};

/// Records held as dictionary values keep only the text of their dates, however deep they lie.
struct LifeHistory {
    LifeData current;
    std::vector<DateTime> refills;
    std::map<int, LifeHistory> byLevel;
    void Fields(auto& field) {
        field("current", current);
        field("refills", refills);
        field("byLevel", byLevel);
    }
};

/// A world on a data folder of its own, which a restart keeps, as the game's next launch on the same device would.
class SaveStoreTest : public testing::Test {
protected:
    SaveStoreTest()
        : folder(fs::path(testing::TempDir()) /
                 fmt::format("zodoz-save-{}-{}", getpid(),
                             testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        Restart();
    }
    ~SaveStoreTest() override {
        world.reset();
        fs::remove_all(folder);
    }

    void Restart() {
        world.reset();
        world.emplace();
        app::Settings().dataFolder = folder;
        DataMgr::Init();
    }

    /// Writes to the save file behind the store's back, as an older version or a damaged disk would have.
    void WriteRaw(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "save.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    /// Lays out an archive of the older layout, through its own writer.
    void WriteArchive(std::string_view user, std::string_view key, const Json& value) {
        app::prefs::ArchivePreferences archive(user, folder);
        archive.SetObject(key, value);
        archive.Save();
    }

    static std::vector<std::string> Keys() { return DataMgr::GetPreferences().GetAllKeys(); }

    fs::path folder;
    std::optional<engine::World> world;
};

TEST_F(SaveStoreTest, RecordsAndDatesComeBackToTheTickAfterARestart) {
    std::vector<std::pair<std::string, Json>> heard;
    app::MessageCenter::AddMsgListener(DataMgr::kSaveMessage,
                                       app::ListenAs(this, "heard", [&](const app::Payload& payload) {
                                           heard.push_back(std::any_cast<std::pair<std::string, Json>>(payload));
                                       }));
    const DateTime refill(DateTime::FromParts(2026, 12, 29, 8, 30).Ticks() + 1234567);
    DataMgr::SaveObjectData("GameDataLife", LifeData{3, refill});
    const DateTime doubleUntil = DateTime::FromParts(2027, 1, 2, 6);
    DataMgr::SaveObjectData("DataCollectDouble", doubleUntil);
    DataMgr::SaveObjectData(app::DailyBonusData::DAILY_BOUNS, app::DailyBonusData{});
    DataMgr::SaveObjectData("Nothing", std::optional<LifeData>());

    // The message carries the value as saved: the record with its mirror, a date alone as its ticks.
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].first, "GameDataLife");
    EXPECT_EQ(heard[0].second["tiemTicks"], refill.Ticks());
    EXPECT_EQ(heard[1], (std::pair<std::string, Json>("DataCollectDouble", doubleUntil.Ticks())));

    Restart();
    const auto life = DataMgr::GetObjectData<LifeData>("GameDataLife");
    EXPECT_EQ(life.num, 3);
    EXPECT_EQ(life.tiem.Ticks(), refill.Ticks());
    EXPECT_EQ(DataMgr::GetObjectData<DateTime>("DataCollectDouble"), doubleUntil);
    EXPECT_FALSE(DataMgr::ContainsKey("DataCollectDouble"));
    EXPECT_TRUE(DataMgr::ContainsKey("DataCollectDoubleTicks"));

    app::DailyBonusData started;
    started.Wheel = 1;
    LifeHistory history{{1, refill}, {refill}, {}};
    history.byLevel[7] = LifeHistory{{2, refill}, {refill}, {{8, LifeHistory{{3, refill}, {}, {}}}}};
    DataMgr::SaveObjectData("LifeHistory", history);
    const Json saved = DataMgr::ReadJson("LifeHistory", {}).value();
    EXPECT_EQ(saved["current"]["tiemTicks"], refill.Ticks());
    EXPECT_EQ(saved["refillsTicks"][0], refill.Ticks());
    EXPECT_EQ(saved["byLevel"]["7"].dump().find("Ticks"), std::string::npos) << saved["byLevel"].dump();
    EXPECT_EQ(DataMgr::GetObjectData<LifeHistory>("LifeHistory").byLevel[7].byLevel[8].current.tiem, refill);

    // A daily bonus never claimed: seven false flags, and the date of tick 0 taken from the text.
    const auto bonus = DataMgr::GetObjectData(app::DailyBonusData::DAILY_BOUNS, started);
    EXPECT_EQ(bonus.receive, std::vector<bool>(7, false));
    EXPECT_EQ(bonus.SignInTime.Ticks(), 0);
    EXPECT_EQ(bonus.Wheel, 0);
    EXPECT_EQ(DataMgr::ReadJson(app::DailyBonusData::DAILY_BOUNS, {}).value()["SignInTimeTicks"], 0);

    // Null is stored as the empty text: the key is there and reads as the default.
    EXPECT_TRUE(DataMgr::ContainsKey("Nothing"));
    EXPECT_EQ(app::store::Database().Get(DataMgr::LocalUserId, "Nothing"), "");
    EXPECT_EQ(DataMgr::GetObjectData<LifeData>("Nothing", LifeData{9, {}}).num, 9);
}

TEST_F(SaveStoreTest, EachUserHasAStoreWithItsKeysInFirstWrittenOrder) {
    DataMgr::SaveObjectData("GameDataGold", 100);
    DataMgr::SaveObjectData("SettingMusic", true);
    DataMgr::SaveObjectData("GameDataGold", 70);
    DataMgr::SaveObjectData("Server_Time_Offset", 300);
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_FIRST_LOGIN_USER_ID, std::string("u1"));
    EXPECT_THAT(Keys(), ElementsAre("GameDataGold", "SettingMusic", "Server_Time_Offset"));
    // A device-only key stays out of the cloud save, but is kept and read as any other.
    EXPECT_EQ(DataMgr::GetCurrentUserData(), Json::parse(R"({"GameDataGold": 70, "SettingMusic": true})"));
    EXPECT_EQ(DataMgr::GetObjectData<int>("Server_Time_Offset"), 300);

    DataMgr::SetUserId("u2");
    EXPECT_EQ(DataMgr::GetUserId(), "u2");
    EXPECT_FALSE(DataMgr::IsLocalUser());
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold", 5), 5);
    DataMgr::SaveObjectData("GameDataGold", 1);
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold", 0, DataMgr::LocalUserId), 70);
    EXPECT_EQ(DataMgr::GetUserData(DataMgr::LocalUserId)["GameDataGold"], 70);

    // The device's first user plays on the device's own store.
    DataMgr::SetUserId("u1");
    EXPECT_EQ(DataMgr::GetUserId(), DataMgr::LocalUserId);
    EXPECT_TRUE(DataMgr::IsLocalUser());
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 70);
    EXPECT_TRUE(DataMgr::ContainsGlobalKey(DataMgr::DATA_FIRST_LOGIN_USER_ID));

    DataMgr::RemoveKey("SettingMusic");
    DataMgr::SaveObjectData("SettingMusic", false);
    EXPECT_THAT(Keys(), ElementsAre("GameDataGold", "Server_Time_Offset", "SettingMusic"));
}

TEST_F(SaveStoreTest, AWholeSaveIsReplacedInOneStepOrNotAtAll) {
    const DateTime claimed(DateTime::FromParts(2026, 12, 28, 23, 59, 59).Ticks() + 9999999);
    DataMgr::SaveObjectData("GameDataGold", 100);
    DataMgr::SaveObjectData("GameDataLife", LifeData{4, claimed});
    DataMgr::SaveObjectData("DataRemoveAds", true);
    const Json before = DataMgr::GetCurrentUserData();

    // What a cloud save or a mail brings: another set of keys, two of them unusable.
    Json cloud = Json::object();
    cloud["GameDataLife"] = before["GameDataLife"];
    cloud["GameDataGold"] = 30;
    cloud[""] = 1;
    cloud["Data,Pass"] = 2;
    cloud["LauguageType"] = 3;
    {
        LogCapture log;
        EXPECT_TRUE(DataMgr::SetUserData(cloud));
        EXPECT_THAT(log.lines, testing::Contains(HasSubstr("is skipped")).Times(2));
    }
    EXPECT_THAT(Keys(), ElementsAre("GameDataLife", "GameDataGold", "LauguageType"));
    EXPECT_EQ(DataMgr::GetObjectData<LifeData>("GameDataLife").tiem.Ticks(), claimed.Ticks());
    Restart();
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 30);
    EXPECT_FALSE(DataMgr::ContainsKey("DataRemoveAds"));

    // A value that cannot be written half-way through: every key of before keeps its value, and no other appears.
    DataMgr::SetUserData(before);
    Json broken = Json::object();
    broken["GameDataGold"] = 999999;
    broken["NewKey"] = 1;
    broken["Nickname"] = std::string("\xff\xfe");
    {
        LogCapture log;
        EXPECT_FALSE(DataMgr::SetUserData(broken));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_THAT(log.errors[0], HasSubstr("覆盖存档异常，现在回滚进度->"));
        EXPECT_FALSE(DataMgr::SetUserData(Json()));
        EXPECT_EQ(log.errors.at(1), "覆盖得存档未null");
    }
    EXPECT_THAT(Keys(), ElementsAre("GameDataGold", "GameDataLife", "DataRemoveAds"));
    EXPECT_EQ(DataMgr::GetCurrentUserData(), before);
}

TEST(SaveDatabaseTest, ATransactionOpenedInsideAnotherCommitsWithItAndRollsBackAlone) {
    app::store::SaveDatabase database({});
    {
        app::store::SaveDatabase::Transaction outer(database);
        database.Put("u", "gift", "1");
        {
            app::store::SaveDatabase::Transaction inner(database);
            database.Put("u", "end", "1");
            inner.Commit();
        }
        {
            app::store::SaveDatabase::Transaction abandoned(database);
            database.Put("u", "gift", "2");
        }
        EXPECT_EQ(database.Get("u", "gift"), "1") << "only the abandoned inner write is undone";
        outer.Commit();
    }
    EXPECT_EQ(database.Get("u", "end"), "1");
    {
        app::store::SaveDatabase::Transaction outer(database);
        app::store::SaveDatabase::Transaction inner(database);
        database.Put("u", "end", "2");
        inner.Commit();
    }
    EXPECT_EQ(database.Get("u", "end"), "1") << "an inner commit is undone with its outer transaction";
    app::store::SaveDatabase::Transaction after(database);
    after.Commit();
}

TEST_F(SaveStoreTest, AnUnreadableValueAnswersTheDefaultWithOneLineAndCostsNothingElse) {
    DataMgr::SaveObjectData("GameDataGold", 100);
    DataMgr::SaveObjectData("GameDataLife", LifeData{2, {}});
    WriteRaw("INSERT INTO bare_prefs VALUES('SettingVoice', 'true'), ('DataLevelHammer', '4')");
    const struct {
        const char* key;
        const char* text;
    } damaged[] = {
        {"SettingVoice", "{not json"},           // not JSON at all
        {"DataLevelHammer", "\"three\""},        // JSON of the wrong kind
        {"DataCollectDoubleTicks", "\"soon\""},  // a date's ticks that are no number
    };
    for (const auto& [key, text] : damaged) app::store::Database().Put(DataMgr::LocalUserId, key, text);

    LogCapture log;
    EXPECT_FALSE(DataMgr::GetObjectData<bool>("SettingVoice", false));
    EXPECT_EQ(DataMgr::GetObjectData<int>("DataLevelHammer", 1), 1);
    EXPECT_EQ(DataMgr::GetObjectData<DateTime>("DataCollectDouble", DateTime(7)), DateTime(7));
    // Read again, as the game reads a key many times, a damaged one is not said again.
    EXPECT_EQ(DataMgr::GetObjectData<int>("DataLevelHammer", 1), 1);
    ASSERT_EQ(log.errors.size(), 3u);
    for (const std::string& error : log.errors) EXPECT_THAT(error, HasSubstr("unsupported type"));
    // The damaged texts stay for a later version to read, the older layouts are not asked in their place, and the
    // other keys are whole.
    EXPECT_EQ(app::store::Database().Get(DataMgr::LocalUserId, "SettingVoice"), "{not json");
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 100);
    EXPECT_EQ(DataMgr::GetObjectData<LifeData>("GameDataLife").num, 2);
}

TEST_F(SaveStoreTest, AKeyMissingFromTheStoreIsCopiedForwardFromTheOlderLayouts) {
    const DateTime refill = DateTime::FromParts(2024, 5, 1, 8);
    WriteArchive(DataMgr::LocalUserId, "GameDataLife", app::json::Write(LifeData{3, refill}));
    WriteArchive(DataMgr::LocalUserId, "GameDataGold", 250);
    WriteArchive("u2", "GameDataGold", 40);
    WriteArchive(DataMgr::GlobalName, "Data_ABCD_Tag", "B");
    std::ofstream(folder / "Archives" / DataMgr::LocalUserId / "notes.txt") << "not an archive";
    WriteRaw(
        "INSERT INTO bare_prefs VALUES('GameDataGold', '120'), ('SettingMusic', 'false'), ('Time_Cheating', 'true')");

    // A store that is still empty lists the archive's keys, and the cloud save copies each forward on the way.
    EXPECT_THAT(Keys(), IsEmpty());
    const Json local = DataMgr::GetUserData(DataMgr::LocalUserId);
    EXPECT_EQ(local["GameDataGold"], 250);  // the archive before the bare keys
    EXPECT_EQ(local.size(), 2u);
    EXPECT_THAT(Keys(), ElementsAre("GameDataGold", "GameDataLife"));
    EXPECT_EQ(DataMgr::GetObjectData<LifeData>("GameDataLife").tiem, refill);

    // A bare key is the device's own user's only.
    EXPECT_FALSE(DataMgr::GetObjectData<bool>("SettingMusic", true));
    EXPECT_THAT(Keys(), ElementsAre("GameDataGold", "GameDataLife", "SettingMusic"));
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold", 0, "u2"), 40);
    EXPECT_FALSE(DataMgr::GetObjectData<bool>("Time_Cheating", false, "u3"));
    // A value of the wrong kind is not copied.
    {
        LogCapture log;
        EXPECT_EQ(DataMgr::GetObjectData<int>("Time_Cheating", 0), 0);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    EXPECT_FALSE(DataMgr::ContainsKey("Time_Cheating"));

    // Device-wide keys come from the archive alone; a bare key is reported but never answers.
    EXPECT_EQ(DataMgr::GetGlobalObjectData<std::string>("Data_ABCD_Tag"), "B");
    EXPECT_TRUE(DataMgr::GetGlobalPreferences().ContainsKey("Data_ABCD_Tag"));
    EXPECT_TRUE(DataMgr::ContainsGlobalKey("Time_Cheating"));
    EXPECT_FALSE(DataMgr::GetGlobalObjectData<bool>("Time_Cheating", false));
    EXPECT_FALSE(DataMgr::GetGlobalObjectData<bool>("NoSuchKey", false));
    EXPECT_FALSE(DataMgr::GetGlobalPreferences().ContainsKey("Time_Cheating"));
    EXPECT_FALSE(DataMgr::ContainsGlobalKey("NoSuchKey"));
}

TEST_F(SaveStoreTest, AnArchiveIsReadFromDiskOnceAndABadOneCountsAsEmpty) {
    WriteArchive(DataMgr::LocalUserId, "GameDataLife", 3);
    app::prefs::ArchiveOldVersion archives(folder);
    EXPECT_EQ(archives.TryGetObjectData("GameDataLife", DataMgr::LocalUserId), Json(3));
    fs::remove(folder / "Archives" / DataMgr::LocalUserId / "GameDataLife.data");
    EXPECT_EQ(archives.TryGetObjectData("GameDataLife", DataMgr::LocalUserId), Json(3));

    std::ofstream(folder / "Archives" / DataMgr::LocalUserId / "GameDataGold.data") << "{\"GameDataGold\": 5}";
    LogCapture log;
    EXPECT_FALSE(archives.TryGetObjectData("GameDataGold", DataMgr::LocalUserId));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(archives.TryGetObjectData("GameDataGold", DataMgr::LocalUserId));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(SaveStoreTest, ANameOrKeyFromOutsideFindsNoArchiveElsewhere) {
    // Archives that a careless path would reach: beside the users' folders, above them, and a user's own.
    WriteArchive("victim", "GameDataGold", 1);
    WriteArchive("victim", "secret", 2);
    std::ofstream(folder / "Archives" / "GameDataGold.data")
        << app::prefs::ArchivePreferences::kHeader << "\n{\"GameDataGold\": 3}";
    std::ofstream(folder / "GameDataGold.data") << app::prefs::ArchivePreferences::kHeader << "\n{\"GameDataGold\": 4}";

    app::prefs::ArchiveOldVersion archives(folder);
    for (const char* user : {"..", ".", "", "victim/..", "x/../victim", "..\\victim", "victim\\..", "victim/"}) {
        EXPECT_FALSE(archives.TryGetObjectData("GameDataGold", user)) << user;
        EXPECT_THAT(archives.GetAllKeys(user), IsEmpty()) << user;
    }
    for (const char* key : {"../victim/secret", "a/../secret", "..\\secret", "", ".", "/secret"})
        EXPECT_FALSE(archives.TryGetObjectData(key, "victim")) << key;
    archives.GetArchivePreferences("..").Delete();
    EXPECT_EQ(archives.TryGetObjectData("secret", "victim"), Json(2));

    // The same through the store, with a user id that a backend could send.
    DataMgr::SetUserId("../Archives/victim");
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold", -1), -1);
    EXPECT_THAT(DataMgr::GetCurrentUserData(), IsEmpty());
}

TEST_F(SaveStoreTest, LaunchRestoresTheLastUserAndCopiesTheDevicesDataToASecondUserOnce) {
    // The device played alone, then its first user signed in, and later another one.
    DataMgr::SaveObjectData("GameDataGold", 100);
    DataMgr::SaveObjectData("Server_Time_Offset", 300);
    EXPECT_EQ(DataMgr::GetGlobalObjectData<std::string>(DataMgr::DATA_ARCHIVE_CHECK_VERSION), app::Settings().version);
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_FIRST_LOGIN_USER_ID, std::string("u1"));
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "u1"}});
    Restart();
    EXPECT_EQ(DataMgr::GetUserId(), DataMgr::LocalUserId);

    DataMgr::SaveGlobalObjectData(DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "u2"}});
    app::store::Database().Erase(DataMgr::GlobalName, DataMgr::DATA_ARCHIVE_CHECK_VERSION);
    std::vector<Json> handed;
    world.reset();
    world.emplace();
    app::Settings().dataFolder = folder;
    DataMgr::SetOverrideLocalArchive([&](const Json& data) {
        handed.push_back(data);
        return false;
    });
    {
        LogCapture log;
        DataMgr::Init();
        // The log names the user by the MD5 of its id, the id being the one sign-in credential.
        EXPECT_THAT(log.lines, testing::Contains("拷贝存档__local__->270c1b084f3f146eb5787075158d9c53失败！"));
    }
    EXPECT_EQ(DataMgr::GetUserId(), "u2");
    EXPECT_THAT(handed, ElementsAre(Json{{"GameDataGold", 100}}));
    EXPECT_FALSE(DataMgr::ContainsGlobalKey(DataMgr::DATA_ARCHIVE_CHECK_VERSION));

    // Tried again at the next launch; with no cloud save to hand it to, the store copies it itself.
    {
        LogCapture log;
        Restart();
        EXPECT_THAT(log.lines, testing::Contains("拷贝存档__local__->270c1b084f3f146eb5787075158d9c53成功！"));
    }
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 100);
    EXPECT_FALSE(DataMgr::ContainsKey("Server_Time_Offset"));
    DataMgr::SaveObjectData("GameDataGold", 60);
    {
        LogCapture log;
        Restart();
        EXPECT_THAT(log.lines, testing::Contains("存档兼容检测完成，不需要拷贝存档"));
    }
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 60);

    // Without a record of the last user, the device's own store is the current one and nothing is copied.
    DataMgr::GetGlobalPreferences().Remove(DataMgr::DATA_LAST_LOGIN_USER);
    app::store::Database().Erase(DataMgr::GlobalName, DataMgr::DATA_ARCHIVE_CHECK_VERSION);
    Restart();
    EXPECT_EQ(DataMgr::GetUserId(), DataMgr::LocalUserId);
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 100);
    EXPECT_TRUE(DataMgr::ContainsGlobalKey(DataMgr::DATA_ARCHIVE_CHECK_VERSION));
}

TEST_F(SaveStoreTest, AFirstUserThatCannotBeReadGivesWayToTheLastUserWhoPlayedOnTheDevicesSave) {
    // The first user's stored value: of the wrong type, empty, or gone with a damaged page.
    const std::optional<Json> kUnreadable[] = {Json(5), Json(""), std::nullopt};
    for (const std::optional<Json>& first : kUnreadable) {
        SCOPED_TRACE(first ? first->dump() : "missing");
        app::store::Database().Erase(DataMgr::GlobalName, DataMgr::DATA_FIRST_LOGIN_USER_ID);
        DataMgr::SaveObjectData("GameDataGold", 700);
        if (first) DataMgr::SaveGlobalObjectData(DataMgr::DATA_FIRST_LOGIN_USER_ID, *first);
        DataMgr::SaveGlobalObjectData(DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "u1"}});
        {
            LogCapture log;
            Restart();
        }
        EXPECT_EQ(DataMgr::GetUserId(), DataMgr::LocalUserId);
        EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 700) << "the device's save is the player's again";
        EXPECT_EQ(DataMgr::GetGlobalObjectData<std::string>(DataMgr::DATA_FIRST_LOGIN_USER_ID), "u1");
    }
    // A last user with a save of its own was a second one: it keeps it.
    app::store::Database().Erase(DataMgr::GlobalName, DataMgr::DATA_FIRST_LOGIN_USER_ID);
    app::store::Database().Put("u2", "GameDataGold", "40");
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "u2"}});
    Restart();
    EXPECT_EQ(DataMgr::GetUserId(), "u2");
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 40);
    EXPECT_FALSE(DataMgr::ContainsGlobalKey(DataMgr::DATA_FIRST_LOGIN_USER_ID));
}

TEST_F(SaveStoreTest, TheBootOpensTheStoreOnItsFirstFrameAndRestoresTheLastUser) {
    DataMgr::SaveGlobalObjectData(DataMgr::DATA_LAST_LOGIN_USER, Json{{"Userid", "u7"}});
    world.reset();
    world.emplace();
    app::Settings().dataFolder = folder;
    app::StartGame::Boot(false);
    engine::World::Step();
    EXPECT_EQ(DataMgr::GetUserId(), "u7");
}

/// A row's two looks, as the row-look switcher's template fills them.
class RowLooks : public engine::Component {
public:
    void Fields(auto& field) { field("look", look); }
    app::ReplaceImageAndTextData look;
};
ENGINE_COMPONENT(RowLooks);

class RowLooksTest : public WorldTest {};

TEST_F(RowLooksTest, ATemplateNamesTheElementsAndWhatTheyBecome) {
    const engine::Ref<engine::Node> row = Spawn(R"(
subject:
  RectTransform: {}
  RowLooks:
    look:
      ImageDic: [{key: icon, value: {sprite: board/cell}}]
      TextDic: [{key: label, value: {_TextColor: "#ff0000", _OutlineExColor: white, _ShadowColor: "#00000080"}}]
  children:
    icon: {RectTransform: {}, Image: {}}
    label: {RectTransform: {}, Text: {}}
)");
    const app::ReplaceImageAndTextData& look = row->GetComponent<RowLooks>()->look;
    const app::ReplaceImage* icon = app::FindLook(look.ImageDic, row->Find("icon")->GetComponent<engine::Image>());
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->sprite);
    const app::ReplaceTextDate* label = app::FindLook(look.TextDic, row->Find("label")->GetComponent<engine::Text>());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(label->outlineExColor, engine::kWhite);
    EXPECT_FLOAT_EQ(label->shadowColor.a, 128 / 255.0f);
}

}  // namespace

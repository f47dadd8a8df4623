/*
 * Plays the game's sign-in through and checks what reaches the backend, what the device stores and
 * what the log says. The SignIn fixture adds a log capture and start-up helpers, and `door`
 * decides whether the backend can be reached, keeps the requests and can forge answers. Tests step
 * the game until a condition holds, then compare the recorded requests with DataMgr and Account.
 * Restarts, device switches and the folder copies from KillPoints stand in for new processes,
 * other phones and kills. The closing tests cover the social bridge, the choice of server and the
 * Base64 nicknames.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <set>

#include "app/core/analytics/abcd_tag_services.h"
#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/store/preferences.h"
#include "app/core/temporary_data.h"
#include "engine/host/native.h"
#include "engine/net/backend_settings.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/account.h"
#include "meta/online/cloud_archive_service.h"
#include "meta/online/facebook_login.h"
#include "meta/online/server_service.h"
#include "sdk/ossilune_sdk.h"
#include "sign_in_session.h"
#include "support/log_capture.h"

namespace {

using meta::online::Account;
using meta::online::Base64Helper;
using meta::online::ServerService;
using meta::online::UserInfo;
using testing::AnyOf;
using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr std::string_view kLaunch = "v5/launch";
constexpr std::string_view kSave = "v2/userSaveData";

/// What a launch request asked for.
struct LaunchAsked {
    std::string userId;
    // The two lists are compared in order by the test that reads them, so a reordered request
    // fails as well as an incomplete one.
    sdk::List<int> keys;
    sdk::List<int> categories;
};

// Unpacks the body in the order in which the request was written. The fields carry no names, so
// project, language, platform and channel must be read too, only to reach the two lists at the
// end.
LaunchAsked ReadLaunch(const std::string& body) {
    sdk::Reader read(body);
    std::string project, language;
    LaunchAsked asked;
    int platform = 0, channel = 0;
    read(project, asked.userId, language, platform, channel, asked.keys, asked.categories);
    return asked;
}

/// The user id of a sign-in by id, or of a save.
std::string UserOf(const std::string& body) {
    // Both kinds of request begin with the project and the user id, so reading stops there and the
    // rest of the body is left alone.
    sdk::Reader read(body);
    std::string project, userId;
    read(project, userId);
    return userId;
}

// Handles the two shapes in which a user id is stored: DATA_FIRST_LOGIN_USER_ID is a plain string,
// while DATA_LAST_LOGIN_USER is an object such as {"Userid":"forgotten","Country":"DE"}. A value
// that is neither, or an object without Userid, gives an empty string.
std::string StoredUserId(std::string_view key) {
    const auto stored = app::DataMgr::GetGlobalObjectData<app::json::Json>(key);
    if (stored.is_string()) return stored.get<std::string>();
    return stored.is_object() ? stored.value("Userid", "") : std::string();
}

ServerService& Service() {
    return *app::GetService<ServerService>();
}

// Fixture for the tests that play the real start-up. It leaves the door as it finds it, so a test
// that calls StartTheGame directly meets no backend until it opens the door itself.
class SignIn : public SignInSession {
protected:
    /// Boots the game, with the backend reachable, and waits until the loading screen has signed in.
    void StartSignedIn() {
        // A test may have opened the door earlier, so it is opened here only when still closed.
        if (!door->IsOpen()) door->Open();
        StartTheGame();
        // A failed ASSERT leaves only the function it stands in, and it needs that function to
        // return void. This is why SignInAndBindMira hands its user id out through a reference.
        ASSERT_TRUE(StepUntil([] { return Account::IsServerLogin(); }));
    }

    /// Signs in as this device's user and binds the social account "Mira" to it.
    void SignInAndBindMira(std::string& userId) {
        StartSignedIn();
        userId = Account::CurrentUser()->Userid;
        engine::Native::Call(platform::classes::Script, "social", {"Mira"});
        bool bound = false;
        // The callback writes to a local, which stays alive because the wait below keeps this
        // function on the stack. Any code but 200 leaves `bound` false and the wait fails.
        Account::LoginWithFacebook([&](int code, auto) { bound = code == 200; });
        ASSERT_TRUE(StepUntil([&] { return bound; }));
    }

    /// The first sign-in has found no backend.
    bool NoBackend() const {
        // Searches all lines captured so far, so once the message has appeared this stays true for
        // the rest of the test, even after a later sign-in succeeds.
        return std::ranges::any_of(log.lines, [](const std::string& line) { return line.find(kRegistrationFailed) != std::string::npos; });
    }

    // The text says that registering the user failed; the -2 at its end is the code of a sign-in
    // that got no reply.
    static constexpr std::string_view kRegistrationFailed = "用户注册失败，code->-2";

    // Captures lines over the whole test, across Restart and SwitchToDevice, so checks on a single
    // step have to note where that step began.
    LogCapture log;
};

// Covers both ways into the backend: registration on the first run and sign-in by the stored id on
// the second. The request counts run on over the restart, which is how the test shows that no
// second user was registered.
TEST_F(SignIn, AFreshDeviceRegistersAtTheRetryAfterTheBackendComesUpThenSignsInByItsIdAfterARestart) {
    StartTheGame();
    ASSERT_TRUE(StepUntil([this] { return NoBackend(); })) << "the first sign-in finds no backend";
    // Taken as soon as the failure is logged, so that the bounds below measure the retry delay and
    // not the time spent starting up.
    const float failedAt = engine::Time::Now();
    EXPECT_FALSE(Account::IsServerLogin());
    // The nickname is stored as Base64 and decoded on reading: the stored text is the encoding of
    // "Player-7f3a". It exists already, although no sign-in has succeeded.
    EXPECT_EQ(app::DataMgr::GetObjectData<std::string>("UserNickName"), "UGxheWVyLTdmM2E=");
    EXPECT_EQ(Account::GetUserNickName(true), "Player-7f3a");

    door->Open();
    // Eight seconds stay clear of the ten-second delay, so a request in this span would mean that
    // opening the door itself had set off a sign-in.
    PlayAlong(8);
    EXPECT_TRUE(door->Requests("v1/userRegister").empty()) << "nothing is tried before the retry is due";
    ASSERT_TRUE(StepUntil([] { return Account::IsServerLogin(); }));
    // The clock's timers are served once a second, so the retry comes in the eleventh second at the latest.
    EXPECT_GE(engine::Time::Now() - failedAt, 10);
    // The bound lies a second and a half above the eleventh second, which leaves room for the
    // steps between the retry and its answer.
    EXPECT_LT(engine::Time::Now() - failedAt, 12.5);
    EXPECT_EQ(door->Requests("v1/userRegister").size(), 1u);

    const std::string userId = StoredUserId("DATA_LAST_LOGIN_USER");
    EXPECT_EQ(userId.size(), 32u);
    EXPECT_EQ(StoredUserId("DATA_FIRST_LOGIN_USER_ID"), userId);
    // The launch request follows the sign-in and need not have arrived when IsServerLogin turns
    // true, so it gets a wait of its own before front() is read.
    ASSERT_TRUE(StepUntil([this] { return !door->Requests(std::string(kLaunch)).empty(); }));
    const LaunchAsked asked = ReadLaunch(door->Requests(std::string(kLaunch)).front().body);
    EXPECT_EQ(asked.userId, userId);
    EXPECT_THAT(asked.keys, ElementsAre(1, 2, 3, 4, 6));
    EXPECT_THAT(asked.categories, ElementsAre(1, 2, 3, 4, 5));
    // The search text is only the beginning of the body, up to the opening quote of the value, so
    // the category itself is left open and just the number of such uploads is fixed.
    EXPECT_EQ(door->CountHolding(std::string(kSave), R"({"userCategory":")"), 1u);

    Restart();
    StartTheGame();
    ASSERT_TRUE(StepUntil([] { return Account::IsServerLogin(); }));
    const auto logins = door->Requests("v2/userLogin");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(UserOf(logins[0].body), userId);
    EXPECT_EQ(door->Requests("v1/userRegister").size(), 1u) << "the returning player is no new user";
    EXPECT_EQ(Account::CurrentUser()->Userid, userId);
    // The sign-in uploads the nickname with the country, once the utility plug-in has started.
    ASSERT_TRUE(StepUntil(
        [this] { return door->CountHolding(std::string(kSave), R"({"userData":{"UserNickName":"UGxheWVyLTdmM2E="},"country":"DE"})"); }));
    // One launch request for each run: the first was counted before the restart, and the second
    // shows that signing in by id leads to a launch as well.
    ASSERT_TRUE(StepUntil([this] { return door->Requests(std::string(kLaunch)).size() == 2; }));

    // Checked at the end, when the log holds both the registration and the sign-in by id, the two
    // places where the id is handled.
    for (const std::string& line : log.lines) EXPECT_THAT(line, Not(HasSubstr(userId))) << "the id lets anyone sign in";
    EXPECT_THAT(log.errors, IsEmpty()) << "no network is no fault";
}

// Runs one save per case with forged codes. Code 100 makes the service send the save again, once:
// {100, 200} ends in success, {100, 100} in failure after two sends. With {100} alone the repeat
// reaches the backend's own answer and succeeds, and {1500} fails at the first send without a
// repeat.
TEST_F(SignIn, ASaveThatMeetsAStaleRecordIsSentOnceMoreAndOnlyItsSecondAnswerCounts) {
    StartSignedIn();
    struct Case {
        // The codes answered in turn to the saves that hold the marker; when they are used up, the
        // backend answers by itself.
        std::vector<int> forged;
        bool reported;
    };
    int probe = 0;
    for (const Case& test : {Case{{100, 200}, true}, Case{{100, 100}, false}, Case{{100}, true}, Case{{1500}, false}}) {
        // A marker of its own for each case ties the forged codes to that case's save and keeps
        // the counts of earlier cases out of the check.
        const std::string marker = "Probe" + std::to_string(++probe);
        door->Answer(std::string(kSave), marker, test.forged);
        // Empty until the callback has run, so a reported failure can be told from an answer that
        // is still to come.
        std::optional<bool> reported;
        Service().UserSaveData(app::json::Json{{marker, 1}}, true, false, [&](bool success) { reported = success; });
        ASSERT_TRUE(StepUntil([&] { return reported.has_value(); }));
        EXPECT_EQ(*reported, test.reported) << test.forged.size() << " forged, the first " << test.forged[0];
        EXPECT_EQ(door->CountHolding(std::string(kSave), marker), test.forged[0] == 100 ? 2u : 1u);
    }

    // Nothing goes up without members, and only the wrapped write keeps a copy in the local save.
    std::optional<bool> empty;
    // The result is checked without a step in between, so an empty object has to be answered with
    // false inside the call itself.
    Service().UserSaveData(app::json::Json::object(), true, true, [&](bool success) { empty = success; });
    EXPECT_EQ(empty, false);
    bool plainDone = false, wrappedDone = false;
    // Both calls pass true as the third argument and differ in the second, which chooses the
    // wrapped form. The keys differ too, so each can be looked up in the local save without the
    // other.
    Service().UserSaveData(app::json::Json{{"PlainProbe", 7}}, false, true, [&](bool) { plainDone = true; });
    Service().UserSaveData(app::json::Json{{"WrappedProbe", 8}}, true, true, [&](bool) { wrappedDone = true; });
    ASSERT_TRUE(StepUntil([&] { return plainDone && wrappedDone; }));
    EXPECT_FALSE(app::DataMgr::ContainsKey("PlainProbe"));
    EXPECT_EQ(app::DataMgr::GetObjectData<int>("WrappedProbe"), 8);
    EXPECT_EQ(door->CountHolding(std::string(kSave), R"({"userData":"{\"WrappedProbe\":8}"})"), 1u)
        << "the wrapped dictionary travels as a text";
    // Each also holds for an empty list: errors are allowed here, as long as they carry the text
    // of a failed data update.
    EXPECT_THAT(log.errors, Each(HasSubstr("更新数据失败")));
}

// Goes from offline to online in one session. Offline, it collects the codes of refused and
// unanswered calls; online, it forges a failed launch and checks that the action and the racing
// query happen all the same.
TEST_F(SignIn, OfflineCallsAnswerWithTheirCodesAndAFailedLaunchStillRunsItsActionAndTheClubRaceFollowUp) {
    bool racingAsked = false;
    meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
    // The query is expected to come with an empty callback. The flag is cleared later, so that the
    // loading screen's launch and the test's own launch can be told apart.
    hooks.racingQueryMessage = [&](std::function<void(bool)> done) {
        racingAsked = true;
        EXPECT_FALSE(done);
    };
    hooks.homeQueue.racingRecord = [] {
        meta::levelflow::NeighbourHooks::HomeQueueHooks::RacingRecord open;
        open.racingActivityEnum = 1;
        return std::optional(open);
    };
    StartTheGame();
    ASSERT_TRUE(StepUntil([this] { return NoBackend(); }));
    bool acted = false;
    Service().FirstStartLaunch([&] { acted = true; });
    PlayAlong(1);
    // `acted` is reused further down, so this check also makes sure that the later wait is ended
    // by the second FirstStartLaunch.
    EXPECT_FALSE(acted) << "nobody is signed in";

    // Refused arguments answer at once with -1; no reply is -2 for a sign-in and -3 for a binding.
    std::vector<int> codes;
    const auto note = [&](int code, auto) { codes.push_back(code); };
    Service().LoginWithUserId("", note);
    Service().LoginWithUid("", "facebook", note);
    Service().UserUidBind("someone", "", "m1", note);
    // No step has been played since the calls, so the three codes must have arrived before each
    // call returned.
    EXPECT_THAT(codes, ElementsAre(-1, -1, -1));
    Service().LoginWithUserId("someone", note);
    // The binding is sent only after the sign-in has reported, which fixes the order of the last
    // two codes.
    ASSERT_TRUE(StepUntil([&] { return codes.size() == 4; }));
    Service().UserUidBind("someone", "facebook", "m1", note);
    ASSERT_TRUE(StepUntil([&] { return codes.size() == 5; }));
    EXPECT_THAT(codes, ElementsAre(-1, -1, -1, -2, -3));

    door->Open();
    ASSERT_TRUE(StepUntil([] { return Account::IsServerLogin(); }));
    ASSERT_TRUE(StepUntil([this] { return !door->Requests(std::string(kLaunch)).empty(); }));
    ASSERT_TRUE(StepUntil([&] { return racingAsked; })) << "the launch of the loading screen";
    // The loading screen's launch has set the flag already; without clearing it the check after
    // the forged launch would prove nothing.
    racingAsked = false;
    // The loading screen's launch has to be through before this point, or it could take the forged
    // 1500 in place of the launch that the test starts on the next line.
    door->Answer(std::string(kLaunch), "", {1500});
    Service().FirstStartLaunch([&] { acted = true; });
    ASSERT_TRUE(StepUntil([&] { return acted; }));
    EXPECT_TRUE(racingAsked);
    // 1,700,000,000,000 ms after the epoch is 2023-11-14 22:13:20 in UTC; the expected text is
    // eight hours later, so the server's wall time runs at UTC+8.
    EXPECT_EQ(ServerService::ServerWallTime(1'700'000'000'000).ToString(), "2023-11-15 06:13:20");
}

// Plants a user id that the backend doesn't know, with progress saved beside it, and lets the
// normal sign-in find out. The progress has to appear under the new user's id after the next
// start.
TEST_F(SignIn, AUserThatTheBackendForgotIsReplacedByANewOneWhoKeepsTheProgress) {
    // Two records parted by a semicolon, their fields by #. The first has level 1 and score 100,
    // which are the values read back at the end.
    const std::string levels = "1#100#3#0#0#1#2#1;2#0#0#0#1#0#-1#0";
    app::DataMgr::SaveGlobalObjectData("DATA_FIRST_LOGIN_USER_ID", std::string("forgotten"));
    app::DataMgr::SaveGlobalObjectData("DATA_LAST_LOGIN_USER", app::json::Json{{"Userid", "forgotten"}, {"Country", "DE"}});
    // The planted user is taken up by the new start, so the level records saved after it belong to
    // the state that the sign-in has to carry over.
    Restart();
    app::DataMgr::SaveObjectData(meta::levelflow::AllLevelData::kSaveKey, levels);
    door->Open();
    StartSignedIn();
    const std::string userId = Account::CurrentUser()->Userid;
    EXPECT_NE(userId, "forgotten");
    // Only the current user changes; the id of the first sign-in stays as it was stored.
    EXPECT_EQ(StoredUserId("DATA_FIRST_LOGIN_USER_ID"), "forgotten");

    // A second start shows that the new user and the moved progress were stored, and not just held
    // in memory.
    Restart();
    EXPECT_EQ(app::DataMgr::GetUserId(), userId);
    const auto records = meta::levelflow::AllLevelData::String2Dictionary(
        app::DataMgr::GetObjectData<std::string>(meta::levelflow::AllLevelData::kSaveKey));
    ASSERT_TRUE(records);
    EXPECT_EQ(records->Count(), 2);
    EXPECT_EQ(records->Find(1)->Score, 100);
    // The name ends in the last four characters of "forgotten", so it can't have been made from
    // the new user's id.
    EXPECT_EQ(Account::GetUserNickName(true), "Player-tten") << "the nickname, made from the saved user, came over too";
    EXPECT_THAT(log.errors, Each(HasSubstr("1002")));
}

// Follows one social account over two devices that share the backend. On the first it is bound to
// the device's user; on the second the same account brings back the first user, until signing out
// returns to the second device's own.
TEST_F(SignIn, ASocialAccountBindsTheDeviceUserAndBringsASecondDeviceToThatUserUntilItSignsOut) {
    door->Open();
    StartSignedIn();
    const std::string first = Account::CurrentUser()->Userid;
    engine::Native::Call(platform::classes::Script, "social", {"Mira"});
    // The outer optional tells whether an answer has come, the inner one whether that answer
    // carried a user.
    std::optional<std::pair<int, std::optional<UserInfo>>> answer;
    Account::LoginWithFacebook([&](int code, std::optional<UserInfo> user) { answer.emplace(code, std::move(user)); });
    ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, 200) << "the first binding";
    EXPECT_EQ(answer->second->Userid, first);
    ASSERT_TRUE(answer->second->ChannelUserInfo) << "the device user is reported bound";
    EXPECT_EQ(answer->second->ChannelUserInfo->name, "Mira");
    EXPECT_EQ(Account::CurrentUser()->ChannelUserInfo->name, "Mira");
    EXPECT_TRUE(Account::IsLogin());
    // Signing out as the device's own user only switches the save back.
    Account::Logout();
    EXPECT_TRUE(Account::IsServerLogin());
    EXPECT_EQ(app::DataMgr::GetUserId(), app::DataMgr::LocalUserId);

    SwitchToDevice(folder.parent_path() / (folder.filename().string() + "-second"));
    StartSignedIn();
    const std::string second = Account::CurrentUser()->Userid;
    // The two devices must have different users, or the later check that the account leads to the
    // first one would hold by itself.
    ASSERT_NE(second, first);
    engine::Native::Call(platform::classes::Script, "social", {"Mira"});
    // Cleared so that the wait below can't end on the first device's answer.
    answer.reset();
    Account::LoginWithFacebook([&](int code, std::optional<UserInfo> user) { answer.emplace(code, std::move(user)); });
    ASSERT_TRUE(StepUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, 200);
    EXPECT_EQ(answer->second->Userid, first) << "the account is bound to the first device's user";
    EXPECT_EQ(answer->second->ChannelUserInfo->name, "Mira");
    EXPECT_EQ(Account::CurrentUser()->Userid, first);
    // Signed in with the social account, the game asks for the friends, and they go up into the record.
    EXPECT_TRUE(StepUntil([this] { return door->CountHolding(std::string(kSave), "FacebookFriends") == 1; }));
    // The sign-in has already changed the current user; this call is what the test relies on to
    // have the save of that user in use.
    Account::OverrideCloudArchive(*answer->second);
    EXPECT_EQ(app::DataMgr::GetUserId(), first);

    Account::Logout();
    // Unlike the sign-out on the first device, this one ends the server login, because the user
    // signed in wasn't the device's own.
    EXPECT_FALSE(Account::IsServerLogin());
    EXPECT_EQ(Account::CurrentUser()->Userid, second);
    EXPECT_EQ(app::DataMgr::GetUserId(), app::DataMgr::LocalUserId) << "back on the device user's own save";
    EXPECT_FALSE(Account::IsLogin());
    // The second device's folder lies beside `folder`, not inside it, so the test removes it
    // itself.
    std::filesystem::remove_all(folder.parent_path() / (folder.filename().string() + "-second"));
}

/// A social account's id alone signs its owner in with the backend, as the user id does: the log names both only by
/// their MD5, the player's own and the friends' alike.
TEST_F(SignIn, TheLogNamesSocialAccountsOnlyByTheDigestsOfTheirIds) {
    std::string userId;
    SignInAndBindMira(userId);
    const std::string miraId = Account::CurrentUser()->ChannelUserInfo->id;
    ASSERT_FALSE(miraId.empty());
    // The next sign-in goes by the social account, and asks for the friends, who go up into the record.
    bool signedIn = false;
    Account::MakeTheFirstLogin([&](int code, auto) { signedIn = code == 200; });
    // Waits for the sign-in and for the line that reports the friends' upload. Stopping at the
    // sign-in alone would check a log in which the friends' ids had not yet had a chance to
    // appear.
    ASSERT_TRUE(StepUntil([&] {
        return signedIn && std::ranges::any_of(log.lines, [](const std::string& line) {
                   return line.find("fb好友数据上传服务器->true") != std::string::npos;
               });
    }));
    ASSERT_GE(door->CountHolding(std::string(kSave), "FacebookFriends"), 1u);
    EXPECT_THAT(log.lines, Each(Not(HasSubstr(miraId))));
    EXPECT_THAT(log.lines, Each(Not(HasSubstr(engine::backend::kBotSocialIdPrefix))));
    // The checks for absent ids would also pass on a log that says nothing about these accounts;
    // finding the digests shows that the lines were written.
    EXPECT_THAT(log.lines, Contains(HasSubstr("登录服务器->" + ServerService::GetMd5FromString(miraId))));
    // The friends' ids are built from the bot prefix and a number, so the digest of the prefix
    // with "1" stands for one friend.
    EXPECT_THAT(
        log.lines,
        Contains(HasSubstr(ServerService::GetMd5FromString(std::string(engine::backend::kBotSocialIdPrefix) + "1"))));
}

// Delivers two profile changes as the plug-in would, one of a foreign account and one of the bound
// account, and follows the second into the record, the current user, the stored user and the local
// save.
TEST_F(SignIn, AChangedProfileOfTheBoundSocialAccountRenamesThePlayerHereAndInTheRecord) {
    std::string userId;
    SignInAndBindMira(userId);
    const std::string miraId = Account::CurrentUser()->ChannelUserInfo->id;
    // Delivery goes by object name and method name, and the returned flag confirms that it found a
    // receiver.
    const auto deliver = [](const std::string& text) {
        EXPECT_TRUE(engine::Native::Deliver(meta::online::FacebookLogin::kObjectName, "OnProfileChangedEvent", text));
    };
    // Another account's profile is none of this player's.
    deliver(app::json::Json{{"name", "Other"}, {"id", miraId + "-other"}, {"pictureUri", "head5"}}.dump());
    // Sent after the foreign profile, so once this one's upload has arrived, a missing upload for
    // "Other" means that it was passed over and not merely late.
    deliver(app::json::Json{{"name", "Mira B"}, {"id", miraId}, {"pictureUri", "head7"}}.dump());
    const std::string renamed = Base64Helper::Base64Encode("Mira B");
    ASSERT_TRUE(StepUntil([&] { return door->CountHolding(std::string(kSave), renamed) == 1; }));
    EXPECT_EQ(door->CountHolding(std::string(kSave), Base64Helper::Base64Encode("Other")), 0u);
    EXPECT_EQ(door->CountHolding(std::string(kSave), "head7"), 1u);
    ASSERT_TRUE(Account::CurrentUser()->ChannelUserInfo);
    EXPECT_EQ(Account::CurrentUser()->ChannelUserInfo->name, "Mira B");
    EXPECT_EQ(Account::CurrentUser()->ChannelUserInfo->pictureUri, "head7");
    EXPECT_EQ(Account::LastLoggedInUserInfo()->ChannelUserInfo->name, "Mira B") << "the stored user follows";
    EXPECT_EQ(Account::GetUserNickName(true), "Mira B") << "the upload's local copy renames the player";
    EXPECT_EQ(app::DataMgr::GetObjectData<std::string>("UserPictureUri"), "head7");
}

/// Level records 1 to `levels`, every one but the last passed.
std::string LevelRecords(int levels) {
    // LevelRecords(2) gives "1#0#3#0#0#1#2#1;2#0#0#0#1#1#2#1": the third field is 3 for a passed
    // level and 0 for the last, and the fifth is 1 only for the last. Zero levels give an empty
    // text.
    std::string text;
    for (int level = 1; level <= levels; ++level)
        text += fmt::format("{}{}#0#{}#0#{}#1#2#1", level == 1 ? "" : ";", level, level < levels ? 3 : 0, level < levels ? 0 : 1);
    return text;
}

/// A cloud save at `level` in the user's record, as that user's upload on another device leaves it there.
void UploadCloudSave(const std::string& user, int level) {
    // The cloud save is itself dumped to text inside userData, the same form in which the service
    // sends a wrapped dictionary.
    const app::json::Json cloud = {{"PlayerLevel", level},
                                   {"DATA_CLOUD_ARCHIVE_UPLOADED_FLAG", true},
                                   {meta::levelflow::AllLevelData::kSaveKey, LevelRecords(level)}};
    bool uploaded = false;
    // Goes straight through the SDK with the given user id, so neither the signed-in user nor the
    // local save of this device is touched. Both callers sign in first and use it afterwards.
    sdk::OssiluneSdk::UserSaveData(user, app::json::Json{{"userData", cloud.dump()}}.dump(),
                                   sdk::Completion<sdk::Res_UserSaveData>::Unowned([&](auto reply) {
                                       uploaded = reply && reply->code == 200;
                                   }));
    ASSERT_TRUE(StepUntil([&] { return uploaded; }));
}

// Counts the records in the save of the user that is current at the time of the call, so the
// result changes with SetUserId. Records that can't be parsed count as 0.
int SavedLevels() {
    const auto records = meta::levelflow::AllLevelData::String2Dictionary(
        app::DataMgr::GetObjectData<std::string>(meta::levelflow::AllLevelData::kSaveKey));
    return records ? records->Count() : 0;
}

// Compares the cloud save with what the device holds of the same user: 31 over 30 is replaced, 30
// over 30 is kept since a tie is not lower, and 31 over nothing is replaced.
TEST_F(SignIn, OnASecondDeviceTheSocialAccountsCloudSaveReplacesOnlyALowerSaveOfThatUser) {
    std::string first;
    SignInAndBindMira(first);

    struct Case {
        int cloud;
        /// The levels that this device holds of that user; none when it never held the user.
        std::optional<int> here;
        bool replaced;
    };
    int device = 0;
    for (const Case& test : {Case{31, 30, true}, Case{30, 30, false}, Case{31, std::nullopt, true}}) {
        // A fresh folder for each case, so that no case finds the save that an earlier one left.
        const std::filesystem::path data = folder.parent_path() / fmt::format("{}-device{}", folder.filename().string(), ++device);
        SwitchToDevice(data);
        if (test.here) {
            // Switches to the social account's user just long enough to write that user's save,
            // then back, so that the game still starts as the device's own user.
            app::DataMgr::SetUserId(first);
            app::DataMgr::SaveObjectData(meta::levelflow::AllLevelData::kSaveKey, LevelRecords(*test.here));
            app::DataMgr::SetUserId(app::DataMgr::LocalUserId);
        }
        StartSignedIn();
        // Has to be in the record before the social sign-in, whose answer is what
        // OverrideCloudArchive is given.
        UploadCloudSave(first, test.cloud);

        engine::Native::Call(platform::classes::Script, "social", {"Mira"});
        std::optional<UserInfo> signedIn;
        Account::LoginWithFacebook([&](int code, std::optional<UserInfo> user) {
            if (code == 200) signedIn = std::move(user);
        });
        ASSERT_TRUE(StepUntil([&] { return signedIn.has_value(); }));
        // The same success line is logged in an earlier case, so only lines added from here on may
        // count; otherwise the second case would find the first one's line.
        const std::size_t linesBefore = log.lines.size();
        Account::OverrideCloudArchive(*signedIn);
        const bool restarted = std::any_of(log.lines.begin() + static_cast<long>(linesBefore), log.lines.end(),
                                           [](const std::string& line) { return line == "覆盖存档成功"; });
        EXPECT_EQ(restarted, test.replaced) << "cloud " << test.cloud << " over " << test.here.value_or(0);
        EXPECT_EQ(app::DataMgr::GetUserId(), first);
        // `here` is read only for a kept save, and the one case that expects this has it set to
        // 30.
        EXPECT_EQ(SavedLevels(), test.replaced ? test.cloud : *test.here);
        // Replaced, the save is marked as overridden; kept, as checked.
        EXPECT_EQ(meta::online::CloudArchiveService::GetUserArchiveVerifyState(app::DataMgr::GetUserId()),
                  test.replaced ? 1 : 2);
        std::filesystem::remove_all(data);
    }
}

/// Copies of a data folder as a kill would leave it at each line that the game logs while `run` runs: the save's
/// committed state (the database and its write-ahead log, without the index that a new start rebuilds) and the social
/// session beside it, each distinct state once. The backend goes on as it stood at the end.
std::vector<std::filesystem::path> KillPoints(const std::filesystem::path& data, const std::function<void()>& run) {
    namespace fs = std::filesystem;
    std::vector<fs::path> copies;
    std::set<std::string> seen;
    const auto take = [&] {
        // Size and write time of the three files form a fingerprint of the state. A file that
        // doesn't exist counts as 0:0, so its first appearance is a new state too.
        std::string state;
        for (const char* name : {"save.db", "save.db-wal", "social_session.json"}) {
            std::error_code error;
            const auto size = fs::file_size(data / name, error);
            const auto time = fs::last_write_time(data / name, error);
            state += fmt::format("{}:{}:{};", name, error ? 0 : size, error ? 0 : time.time_since_epoch().count());
        }
        // insert reports false for a fingerprint already seen, which keeps the many lines logged
        // between two writes from making copies.
        if (!seen.insert(state).second) return;
        const fs::path copy = data.parent_path() / fmt::format("{}-kill{}", data.filename().string(), copies.size());
        // Clears what an interrupted earlier run may have left under the same name, so that old
        // files don't mix with the copied state.
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const fs::directory_entry& entry : fs::directory_iterator(data))
            if (entry.path().filename() != "save.db-shm")
                fs::copy(entry.path(), copy / entry.path().filename(), fs::copy_options::recursive);
        copies.push_back(copy);
    };
    // Declared before the listener is set, because the listener captures it by reference while
    // SetListener is the call that returns its value. Passing lines on keeps the fixture's own log
    // capture filled.
    engine::Log::Listener previous;
    previous = engine::Log::SetListener([&](engine::Log::Level level, std::string_view line) {
        if (previous) previous(level, line);
        take();
    });
    // The state before `run` is the first copy, which gives the tests a kill before anything has
    // changed.
    take();
    run();
    // The listener refers to this function's locals, so the previous one has to be back in place
    // before the function returns.
    engine::Log::SetListener(std::move(previous));
    return copies;
}

// Adds the restart that judges a kill. A single good start isn't enough: a half-finished switch
// may come up well once and be settled differently by the start after it.
class SignInKills : public SignIn {
protected:
    /// Starts the game on the folder as a new process would, and says as whom and with how many level records it
    /// plays once it has signed in; the start after that must say the same.
    std::pair<std::string, int> StartAgain(const std::filesystem::path& data) {
        std::pair<std::string, int> firstStart;
        // EXPECT is used here, as ASSERT can't stand in a function that returns a value. The door
        // must be open beforehand, because StartTheGame doesn't open it and both rounds wait for a
        // server login.
        for (int start = 0; start < 2; ++start) {
            SwitchToDevice(data);
            StartTheGame();
            EXPECT_TRUE(StepUntil([] { return Account::IsServerLogin(); }));
            const std::pair<std::string, int> now{app::DataMgr::GetUserId(), SavedLevels()};
            if (start == 0) firstStart = now;
            else EXPECT_EQ(now, firstStart) << "the next start plays another save";
        }
        return firstStart;
    }
};

// Closes the door between the plug-in's answer and the backend's, which leaves a social session
// with no binding behind it. The next start has to drop that session and go on with the device
// user and its twelve levels.
TEST_F(SignInKills, ASocialSignInCutOffBeforeTheBackendAnsweredStartsAgainAsTheDeviceUserWithItsSave) {
    app::DataMgr::SaveObjectData(meta::levelflow::AllLevelData::kSaveKey, LevelRecords(12));
    StartSignedIn();
    const std::string own = Account::CurrentUser()->Userid;
    // The plug-in has answered and keeps the session; the backend never heard of the binding, as when the game is
    // killed before it did.
    door->Close();
    engine::Native::Call(platform::classes::Script, "social", {"Nova"});
    bool answered = false;
    Account::LoginWithFacebook([&](int, auto) { answered = true; });
    // Any code ends this wait; the check that follows is the one that matters, since it shows that
    // the social session exists although the backend never answered.
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    ASSERT_TRUE(Account::IsLogin());

    door->Open();
    EXPECT_EQ(StartAgain(folder), std::pair(std::string(app::DataMgr::LocalUserId), 12));
    EXPECT_EQ(Account::CurrentUser()->Userid, own);
    EXPECT_FALSE(Account::IsLogin()) << "the unfinished social session is given up";
    EXPECT_TRUE(door->Requests("v1/userUidLogin").empty()) << "no user is made for the social account";
}

// Cuts a switch of user at each distinct stored state and starts the game from it. Only two
// results are right: the device user with 12 levels, or the social account's user with 31.
TEST_F(SignInKills, AKillAnywhereInASwitchToTheSocialAccountsUserStartsAsTheOldUserOrAsTheNewOneWithItsCloudSave) {
    std::string first;
    SignInAndBindMira(first);

    // A second device, twelve levels in as its own user, signs in with the account that is bound to the first
    // device's user, whose cloud save is at 31.
    const std::filesystem::path second = folder.parent_path() / (folder.filename().string() + "-second");
    SwitchToDevice(second);
    // Saved before the start while the device user is current, so it is this user's own progress
    // that a kill must not lose or mix up.
    app::DataMgr::SaveObjectData(meta::levelflow::AllLevelData::kSaveKey, LevelRecords(12));
    StartSignedIn();
    UploadCloudSave(first, 31);
    engine::Native::Call(platform::classes::Script, "social", {"Mira"});
    const std::vector<std::filesystem::path> kills = KillPoints(second, [&] {
        std::optional<UserInfo> switched;
        Account::LoginWithFacebook([&](int code, std::optional<UserInfo> user) {
            // As the settings page does with the answer.
            if (code == 200) Account::OverrideCloudArchive(*user);
            // Set after the override, so the wait, and with it the recording of kill points, lasts
            // until the whole switch has run. A failed sign-in may leave it empty, and then the
            // wait fails.
            switched = user;
        });
        ASSERT_TRUE(StepUntil([&] { return switched.has_value(); }));
    });
    // Without a lower bound the loop below could pass having tried hardly any state.
    EXPECT_GT(kills.size(), 3u);

    // The user and the level count are compared as a pair, so the new user with 12 levels, or the
    // device user with 31, is a failure.
    const std::pair<std::string, int> old{std::string(app::DataMgr::LocalUserId), 12}, switched{first, 31};
    std::set<std::pair<std::string, int>> cameUpAs;
    for (const std::filesystem::path& kill : kills) {
        SCOPED_TRACE(kill.filename().string());
        const std::pair<std::string, int> start = StartAgain(kill);
        EXPECT_TRUE(start == old || start == switched) << start.first << " with " << start.second << " levels";
        cameUpAs.insert(start);
        std::filesystem::remove_all(kill);
    }
    // Both results have to occur. If each kill came up as the old user, the loop would pass
    // although the switch had not been stored at all.
    EXPECT_EQ(cameUpAs, (std::set{old, switched})) << "the switch is there once it was stored";
    std::filesystem::remove_all(second);
}

// The same method for the replacement of an unknown user: each stored state during the sign-in
// must lead to a start that still has the twelve levels.
TEST_F(SignInKills, AKillWhileAForgottenUserIsReplacedStartsWithTheProgressEveryTime) {
    app::DataMgr::SaveGlobalObjectData("DATA_FIRST_LOGIN_USER_ID", std::string("forgotten"));
    app::DataMgr::SaveGlobalObjectData("DATA_LAST_LOGIN_USER", app::json::Json{{"Userid", "forgotten"}, {"Country", "DE"}});
    Restart();
    app::DataMgr::SaveObjectData(meta::levelflow::AllLevelData::kSaveKey, LevelRecords(12));
    door->Open();
    const std::vector<std::filesystem::path> kills = KillPoints(folder, [&] { StartSignedIn(); });
    EXPECT_GT(kills.size(), 3u);
    for (const std::filesystem::path& kill : kills) {
        SCOPED_TRACE(kill.filename().string());
        // Only the level count is compared with a fixed value, as the new user's id isn't known
        // here; StartAgain itself checks that the second start agrees with the first.
        EXPECT_EQ(StartAgain(kill).second, 12);
        EXPECT_NE(Account::CurrentUser()->Userid, "forgotten");
        std::filesystem::remove_all(kill);
    }
}

// Signs out while no sign-in has succeeded in this run. The id is stored only after the failed
// registration, so Logout has to take the device user from the stored data.
TEST_F(SignIn, LoggingOutWithoutASignInThisRunGoesBackToTheDeviceUser) {
    StartTheGame();
    ASSERT_TRUE(StepUntil([this] { return NoBackend(); }));
    app::DataMgr::SaveGlobalObjectData("DATA_FIRST_LOGIN_USER_ID", std::string("device-user"));
    Account::Logout();
    EXPECT_EQ(Account::CurrentUser()->Userid, "device-user");
    EXPECT_EQ(app::DataMgr::GetUserId(), app::DataMgr::LocalUserId);
}

/// The social sign-in plug-in's answers, as the bridge turns them into events.
TEST_F(SignIn, TheSocialBridgeTurnsEveryAnswerIntoOneEvent) {
    // Held for the whole test, since the deliveries below reach the bridge by its object name and
    // the handlers refer to this function's locals.
    const engine::Ref<meta::online::FacebookLogin> bridge = meta::online::FacebookLogin::Create();
    std::vector<std::pair<std::string, bool>> logins, friends;
    std::vector<std::string> profiles;
    bridge->OnLoginCompleted.Add(engine::Action<std::string, std::optional<meta::online::ChannelUserInfo>>::Unowned(
        [&](std::string error, auto info) {
            // Notes the error text and whether account data came along, as the two are
            // independent: a refusal can still carry an account object.
            logins.emplace_back(error, info.has_value());
            if (info) {
                EXPECT_EQ(info->channel, "facebook");
            }
        }));
    bridge->OnFetchFriendsDataCompleted.Add(engine::Action<std::string, std::optional<meta::online::FacebookFriendsDataResp>>::Unowned(
        [&](std::string error, auto resp) { friends.emplace_back(error, resp.has_value()); }));
    bridge->OnChannelUserInfoChanged.Add(engine::Action<meta::online::ChannelUserInfo>::Unowned(
        [&](meta::online::ChannelUserInfo info) { profiles.push_back(info.name); }));
    const auto deliver = [](const char* method, const char* text) {
        EXPECT_TRUE(engine::Native::Deliver(meta::online::FacebookLogin::kObjectName, method, text));
    };
    // Three login answers: a refusal passes on its error together with the data, a good one has an
    // empty error, and text that isn't JSON yields an error and no data.
    deliver("OnLoginCompletedEvent", R"({"error":"denied","name":"","id":"","pictureUri":""})");
    deliver("OnLoginCompletedEvent", R"({"name":"Mira","id":"m1","pictureUri":"head2"})");
    deliver("OnLoginCompletedEvent", "not json");
    // An empty friends answer becomes "unknown error" without data, so listeners still hear that
    // the request is over.
    deliver("OnFetchFriendsDataCompletedEvent", "");
    deliver("OnFetchFriendsDataCompletedEvent", R"({"error":"","data":[{"id":"f1"}]})");
    // "null" raises no profile event, while the next one does even without a pictureUri, so just
    // one name is recorded.
    deliver("OnProfileChangedEvent", "null");
    deliver("OnProfileChangedEvent", R"({"name":"Mira B","id":"m1"})");
    ASSERT_EQ(logins.size(), 3u);
    EXPECT_EQ(logins[0], std::pair(std::string("denied"), true));
    EXPECT_EQ(logins[1], std::pair(std::string(), true));
    EXPECT_FALSE(logins[2].first.empty());
    EXPECT_FALSE(logins[2].second);
    EXPECT_THAT(friends, ElementsAre(std::pair(std::string("unknown error"), false), std::pair(std::string(), true)));
    EXPECT_THAT(profiles, ElementsAre("Mira B"));
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("fb login completed ->")));
    // The answers go into the log with their ids named by digest.
    EXPECT_THAT(log.lines, Each(Not(AnyOf(HasSubstr("\"m1\""), HasSubstr("\"f1\"")))));
    // Finding the digests shows that the answers were logged at all. The quotes in the check above
    // matter because f1 is also two hex digits, which a digest may contain by chance.
    EXPECT_THAT(log.lines, Contains(HasSubstr(ServerService::GetMd5FromString("m1"))));
    EXPECT_THAT(log.lines, Contains(HasSubstr(ServerService::GetMd5FromString("f1"))));
}

using ServerChoice = AppSession;

// Calls Init with different combinations of test mode and stored choice and reads the resulting
// port: 4567 is the run's own backend, 8080 the one that the settings name.
TEST_F(ServerChoice, TestModeTalksToTheRunsOwnBackendUntilATesterSwitchesToTheServerThatTheSettingsName) {
    // The settings are shared by the whole process, so the value is kept here and put back at the
    // end for the tests that follow.
    const std::optional<std::string> given = app::Settings().serverUrl;
    app::Settings().serverUrl = "http://127.0.0.1:4567";
    app::ServiceMgr::Instance().Register(std::make_unique<app::ABCDTagServices>());
    // The normal server of the shipped backend settings.
    constexpr int kSettingsPort = 8080;
    struct Case {
        bool testMode;
        // The choice stored on the device before Init: 1 for the test server, 0 for the normal
        // one, nothing when the key is absent.
        std::optional<int> saved;
        int port;
        bool testServerAfter;
    };
    // A normal start ignores the stored 1 and ends with the test server off. In test mode an
    // absent choice counts as 1, and only a stored 0 leads to port 8080.
    for (const Case& test : {Case{false, 1, 4567, false}, Case{true, std::nullopt, 4567, true},
                             Case{true, 1, 4567, true}, Case{true, 0, kSettingsPort, false}}) {
        app::prefs::Preferences& device = app::prefs::Preferences::GetGlobalPreferences();
        if (test.saved)
            device.SetInt(ServerService::UseTestServerTKey, *test.saved);
        else
            device.Remove(ServerService::UseTestServerTKey);
        app::TemporaryData::Instance().IsDebugMode = test.testMode;
        // A new service object each time, so the port comes from the settings and the stored
        // choice and not from an earlier Init.
        ServerService().Init();
        const auto config = sdk::OssiluneSdk::GetSDKConfig();
        ASSERT_TRUE(config);
        EXPECT_EQ(config->port, test.port) << test.testMode << " " << test.saved.value_or(-1);
        EXPECT_EQ(ServerService::UseTestServer(), test.testServerAfter);
    }

    // One data folder, started normally and then in test mode: the normal start leaves no choice behind, so test mode
    // still starts on the run's own backend; a tester's switch to the normal server holds over later test starts.
    app::prefs::Preferences& device = app::prefs::Preferences::GetGlobalPreferences();
    // Starts the sequence with a leftover choice of the test server, which the first, normal start
    // has to clear.
    device.SetInt(ServerService::UseTestServerTKey, 1);
    struct Start {
        bool testMode;
        int port;
        bool switchToNormal;
    };
    // Nothing is reset between these starts. The second is switched to the normal server, so the
    // third gets 8080; the fourth, a normal start, uses 4567 and clears that choice, which puts
    // the fifth back on 4567.
    for (const Start& start : {Start{false, 4567, false}, Start{true, 4567, true}, Start{true, kSettingsPort, false},
                               Start{false, 4567, false}, Start{true, 4567, false}}) {
        app::TemporaryData::Instance().IsDebugMode = start.testMode;
        ServerService().Init();
        EXPECT_EQ(sdk::OssiluneSdk::GetSDKConfig()->port, start.port) << start.testMode;
        EXPECT_EQ(ServerService::UseTestServer(), start.testMode && start.port != kSettingsPort);
        // Comes after the checks, because the switch is meant to show in the next start.
        if (start.switchToNormal) ServerService::SetUseTestServer(false);
    }
    // Test mode is a process-wide flag like the server address, so it is switched off again before
    // the test ends.
    app::TemporaryData::Instance().IsDebugMode = false;
    app::Settings().serverUrl = given;
}

TEST(Base64Nicknames, TextTurnsIntoUtf8Base64AndBackWhileWhatIsNoBase64StaysAsItIs) {
    struct Case {
        std::string text;
        std::string encoded;
    };
    // The samples cover each padding length: 11 bytes end in one =, "Jürgen" has 7 bytes in UTF-8
    // and ends in two, and "ゆき" has 6 and needs none. The empty text stays empty both ways.
    for (const Case& test : {Case{"Player-7f3a", "UGxheWVyLTdmM2E="}, Case{"Jürgen", "SsO8cmdlbg=="},
                             Case{"ゆき", "44KG44GN"}, Case{"", ""}}) {
        EXPECT_EQ(Base64Helper::Base64Encode(test.text), test.encoded);
        EXPECT_EQ(Base64Helper::Base64Decode(test.encoded), test.text);
    }
    // Each is refused for its own reason: a hyphen outside the alphabet, a length that is no
    // multiple of four, three FF bytes that aren't UTF-8, padding in the middle, and a lone 80
    // byte. Returning the input keeps nicknames that were stored as plain text readable.
    for (const std::string stored : {"Player-7f3a", "abc", "////", "QUJD=A==", "gA=="})
        EXPECT_EQ(Base64Helper::Base64Decode(stored), stored) << "not Base64, or not UTF-8 inside";
}

}  // namespace

// The team service's rules and lifetimes: the unlock, helps and the ask-lives cool-down, names, membership, the life
// mails, a game without a signed-in user, and the polling over soft restarts.
#include <gmock/gmock.h>

#include "meta/levelflow/neighbour_hooks.h"
#include "support/log_capture.h"
#include "team_session.h"

namespace {

using meta::teams::TeamServices;
using meta::teams::TeamServicesData;
using meta::teams::TeamUnlockEnum;
using testing::ElementsAre;
using testing::IsEmpty;

// Play starts a player's game; StartWith then puts a chosen record under the running service, and
// PollTimers looks at the scheduler from outside, since the polling has to be judged by the timers
// it leaves behind.
class TeamRules : public TeamGames {
protected:
    static app::DateTime Now() { return app::TimeMgr::GetInstance()->GetDateTime(); }
    /// Starts the game again with this record saved.
    static void StartWith(const TeamServicesData& record) {
        // The save comes before Init, because Init is the step that takes the record up. In the
        // other order the service would go on with what it had loaded earlier.
        app::DataMgr::SaveObjectData(TeamServices::kSaveKey, record);
        app::ServiceCatalogue::Run("TeamServices.Init");
    }
    /// The chat polling's pending timers.
    static int PollTimers() {
        int timers = 0;
        // A poll is recognised by its length and by being a one-shot timer. The count therefore
        // drops to 0 while a poll's request is under way and should return to 1 when the next one
        // is armed.
        for (const app::TimerComponent& timer : app::TimeMgr::GetInstance()->components)
            timers += timer.life == TeamServices::kPollSeconds && timer.count == 1;
        return timers;
    }
    std::string FoundTeam(const std::string& name) {
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(MakeTeam("Item9", name, "friendly"), 200);
        return Team().GetTeamID();
    }
};

TEST_F(TeamRules, TheTeamsOpenAtLevelTwentyAndStayOpenOnceThePlayerUnlocksThem) {
    Play("ann");
    // 19 and 20 lie on either side of the threshold. Reaching it gives Unlock, a state in which
    // the neighbour hook still answers no; the player's own step, Unlocked(), makes it Unlocked.
    ReachLevel(19);
    EXPECT_EQ(Team().GetTeamUnlockEnum(), TeamUnlockEnum::NotUnlocked);
    ReachLevel(20);
    EXPECT_EQ(Team().GetTeamUnlockEnum(), TeamUnlockEnum::Unlock);
    EXPECT_FALSE(meta::levelflow::Neighbours().TeamUnlocked());
    Team().Unlocked();
    Play("ann");
    // Level 3 would mean NotUnlocked if the state were worked out from the level again, so the
    // restarted game has to trust what was saved.
    ReachLevel(3);
    EXPECT_EQ(Team().GetTeamUnlockEnum(), TeamUnlockEnum::Unlocked) << "nothing moves it back";
    EXPECT_TRUE(meta::levelflow::Neighbours().TeamUnlocked());
}

TEST_F(TeamRules, HelpsComeBackOneAnHourUpToTwelve) {
    struct Case {
        int help;
        // Tenths of an hour, so that half an hour can be written as the whole number 5.
        int hoursAgoTimesTen;
        int wait;
        int helpAfter;
        bool restartsNow;
    };
    Play("ann");
    // Half an hour after the last help 1800 seconds are left; two and a half hours give 2 helps,
    // not 3; 11 helps plus three hours would make 14 but stop at 12.
    for (const Case& c : {Case{0, 5, 1800, 0, false}, Case{0, 10, 0, 1, false}, Case{0, 25, 0, 2, false},
                          Case{11, 30, 0, 12, true}, Case{3, 0, 0, 3, false}}) {
        SCOPED_TRACE(testing::Message() << c.help << " helps, " << c.hoursAgoTimesTen / 10.0 << " h ago");
        TeamServicesData record;
        record.Help = c.help;
        // 360 seconds are a tenth of an hour: 25 gives 9000 seconds, which is 2.5 hours ago.
        record.HelpTime = Now().AddSeconds(-360.0 * c.hoursAgoTimesTen);
        StartWith(record);
        // Despite its name, IsHelp answers with the seconds still to wait, and 0 means that a help
        // is there.
        EXPECT_EQ(Team().IsHelp(), c.wait);
        EXPECT_EQ(Team().GetTeam().Help, c.helpAfter);
        if (c.restartsNow) {
            // At the cap the count starts afresh from now, so the hours spent beyond it are not
            // stored up for later.
            EXPECT_EQ(Team().GetTeam().HelpTime, Now());
        }
        // Read from the save and not from the service: a help that was credited in memory alone
        // would be lost or credited twice after a restart.
        EXPECT_EQ(app::DataMgr::GetObjectData<TeamServicesData>(TeamServices::kSaveKey).Help, c.helpAfter);
    }
}

TEST_F(TeamRules, ALifeRequestWaitsFourHoursAndNamesAreChecked) {
    Play("ann");
    // Four hours are 14400 seconds. After 14300 of them 100 are left, and one second past the end
    // gives 0, not -1.
    for (const auto& [secondsAgo, left] : {std::pair{0, 14400}, std::pair{14300, 100}, std::pair{14401, 0}}) {
        TeamServicesData record;
        record.chatAskLivesDateTime = Now().AddSeconds(-secondsAgo);
        StartWith(record);
        EXPECT_EQ(Team().IsChatAskLivesDateTime(), left) << secondsAgo;
    }
    EXPECT_EQ(TeamServicesData{}.chatAskLivesDateTime, app::DateTime()) << "a new player never asked";

    // The two flags belong to separate checks, the allowed characters and the length. "ab" passes
    // the first and is too short for the second, "Zoë" does the reverse. 15 characters still fit
    // and 16 do not, while the seven Japanese characters fit although they take 21 bytes in UTF-8.
    for (const auto& [text, regex, nickname] :
         {std::tuple{"Ann 99", true, true}, std::tuple{"", false, false}, std::tuple{"ab", true, false},
          std::tuple{"Fifteen letters", true, true}, std::tuple{"Sixteen letters!", false, false},
          std::tuple{"Zoë", false, true}, std::tuple{"#team", false, true}, std::tuple{"こんにちは世界", false, true}}) {
        EXPECT_EQ(TeamServices::IsEnterRegex(text), regex) << text;
        EXPECT_EQ(TeamServices::IsEnterLength(text, TeamServices::kShortestName, TeamServices::kLongestName),
                  nickname)
            << text;
    }
    // This emoji is one code point, two UTF-16 units and four UTF-8 bytes, so a range of exactly 2
    // tells the three ways of counting apart.
    EXPECT_TRUE(TeamServices::IsEnterLength("😀", 2, 2)) << "counted in 16-bit units";
}

TEST_F(TeamRules, TheTeamIdIsAnnouncedOnlyWhenItChangesAndTheNameIsAskedOnce) {
    Play("ann");
    Heard heard{TeamServices::kTeamIdMessage.data()};
    Team().SetTeamID("t1", false);
    Team().SetTeamID("t1", false);
    Team().SetTeamID("", true);
    // Three calls give two messages: the repeated "t1" is silent, while clearing the id counts as
    // a change. The payload hands on the flag of the call that caused it.
    ASSERT_THAT(heard.Names(), ElementsAre(TeamServices::kTeamIdMessage, TeamServices::kTeamIdMessage));
    EXPECT_FALSE(heard.Payload<bool>(0));
    EXPECT_TRUE(heard.Payload<bool>(1));

    int asked = 0, ran = 0;
    // Stands in for the name dialog. It stores the name before it runs the action, so the second
    // Join finds a name and runs its action without asking.
    Team().openEnterName = [&](bool isForce, std::function<void()> action) {
        EXPECT_TRUE(isForce);
        ++asked;
        Team().SetName("Ann");
        action();
    };
    Team().Join([&] { ++ran; });
    Team().Join([&] { ++ran; });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(app::DataMgr::GetObjectData<TeamServicesData>(TeamServices::kSaveKey).name, "Ann");
}

TEST_F(TeamRules, OnlyTheTeamMatesLivesAreTheTeamsMails) {
    Play("ann");
    const auto mail = [](std::string id, int category) { sdk::UserEmail email;
        email.id = id;
        email.category = category;
        return email; };
    // Category 6 is the one kept, and the kept mails stay in the order they came in.
    Team().SetUserEmailsList({mail("a", 6), mail("b", 3), mail("c", 6), mail("d", 8), mail("e", 6)});
    std::vector<std::string> ids;
    for (const sdk::UserEmail& kept : Team().GetUserEmailsList()) ids.push_back(kept.id.value());
    EXPECT_THAT(ids, ElementsAre("a", "c", "e"));
    EXPECT_EQ(meta::levelflow::Neighbours().TeamLifeMails(), 3);
    // Await gives an empty optional when no answer comes, and that does not equal false, so this
    // also checks that the callback ran.
    EXPECT_EQ(Await<bool>([](auto done) { Team().EmailComplete(0, done); }), false) << "nothing to claim";
}

TEST_F(TeamRules, WithoutASignedInUserEveryRequestAnswersAtOnceAndThePollingGoesOn) {
    Play("guest", false);
    std::vector<std::string> answered;
    const auto done = [&](std::string name) { return [&answered, name](bool ok) { answered.push_back(name + (ok ? " true" : " false")); }; };
    const auto none = [&](std::string name) {
        // A generic lambda, because the requests that use it answer with different reply types; a
        // missing reply is recorded as "none".
        return [&answered, name](const auto& reply) { answered.push_back(name + (reply ? " reply" : " none")); };
    };
    Team().TeamQuery(done("query"));
    Team().TeamCreate("Item1", "Owls", "", 1, 0, "", none("create"));
    Team().TeamEdit("Item1", "", 0, 1, none("edit"));
    Team().TeamJoin("TeamInfo", "t1", none("join"));
    Team().TeamLeave(done("leave"));
    Team().TeamKickMember(10, "key", done("kick"));
    Team().TeamChat("hi", done("chat"));
    Team().TeamApplyHelps(done("ask"));
    Team().TeamGivingLife("1", done("give"));
    Team().TeamQueryMsg(none("messages"));
    Team().EmailComplete(1, done("claim"));
    Team().EmailComplete(std::string("m1"), done("claim one"));
    Team().TeamChat("", done("empty chat"));
    app::GetService<meta::teams::TeamBattleServices>()->QueryUserTeamData(none("battle flags"));
    app::GetService<meta::teams::TeamBattleServices>()->QueryTeamBattleInfo(none("battle"));
    app::GetService<meta::teams::TeamTreasureServices>()->QueryTeamTreasureInfo(none("treasure"));
    // No frame is stepped between the requests and this check, so the callbacks must have run
    // inside the calls. Sixteen calls leave twelve entries: the empty chat line and the three
    // battle and treasure requests add none.
    EXPECT_THAT(answered, ElementsAre("query false", "create none", "edit none", "join none", "leave false",
                                      "kick false", "chat false", "ask false", "give false", "messages none",
                                      "claim false", "claim one false"))
        << "an empty line sends nothing; the battle's requests call nothing back";

    // A player with a team keeps polling, and asks once signed in again.
    Team().SetTeamID("t1", false);
    Team().InitTeam();
    Seconds(11);
    // No timer would mean that the polling gave up for lack of a user, and two would mean that two
    // chains run side by side.
    EXPECT_EQ(PollTimers(), 1);
}

TEST_F(TeamRules, AnEditBeforeTheTeamsDetailsCameChangesTheSavedTeam) {
    Play("ann");
    FoundTeam("Foxes");
    // Playing again drops the details held in memory, so the edit has just the saved team to work
    // on.
    Play("ann");
    const auto edited = Await<std::optional<sdk::Res_TeamEdit>>([](auto done) {
        Team().TeamEdit("Item42", "closed for now", 50, 2, done);
    });
    // The outer optional says whether the callback came, the inner one whether it brought a reply.
    EXPECT_EQ((*edited)->code, 200);
    const TeamServicesData saved = app::DataMgr::GetObjectData<TeamServicesData>(TeamServices::kSaveKey);
    ASSERT_TRUE(saved.team);
    EXPECT_EQ(saved.team->logo, "Item42");
    EXPECT_EQ(saved.team->description, "closed for now");
    EXPECT_EQ(saved.team->minJoinLevel, 50);
    EXPECT_EQ(saved.team->status, 2);
    // The edit does not carry the name, so the name must survive from the saved team.
    EXPECT_EQ(saved.team->name, "Foxes");
}

TEST_F(TeamRules, ASoftRestartShowsTheWholeChatAgainWithOnePollingChain) {
    Play("ann");
    FoundTeam("Rockets");
    EXPECT_EQ(Await<bool>([](auto done) { Team().TeamChat("first!", done); }), true);
    Team().InitTeam();
    Heard heard{TeamServices::kChatMessage.data()};
    ASSERT_TRUE(StepUntil([] { return PollTimers() == 0; })) << "the poll is on its way";

    // The soft restart while the poll is in flight, and the launch after it.
    SoftRestart();
    // The restart has to empty the list at once, although the old poll's reply may still be on its
    // way.
    EXPECT_TRUE(Team().GetTeamMsgDic().empty());
    Team().InitTeam();
    ASSERT_TRUE(StepUntil([] { return PollTimers() == 1; }));
    heard.messages.clear();
    for (int second = 0; second < 16; ++second) {
        Seconds(1);
        // 0 is fine here, since a request may be under way. 2 would mean that the poll from before
        // the restart armed a timer beside the new chain's.
        EXPECT_LE(PollTimers(), 1) << second;
    }
    ASSERT_FALSE(Team().GetTeamMsgDic().empty()) << "the new chat shows the list again";
    // The list was emptied above, so two entries mean that the earlier messages were fetched again
    // and not just newer ones.
    EXPECT_EQ(Team().GetTeamMsgDic().Count(), 2);

    // A listener that fails on a diff does not end the polling.
    LogCapture log;
    app::Subscriptions failing;
    failing.Add(TeamServices::kChatMessage, app::ListenAs(this, "fails", [](const app::Payload&) {
                    throw std::runtime_error("the chat list broke");
                }));
    Team().TeamChat("second", [](bool) {});
    // One chat line reaches the failing listener by two ways, and both must log the error and
    // carry on before the timer is looked for again.
    ASSERT_TRUE(StepUntil([&] { return log.errors.size() == 2; })) << "the chat's reply, then the poll's";
    EXPECT_TRUE(StepUntil([] { return PollTimers() == 1; }));
}

}  // namespace

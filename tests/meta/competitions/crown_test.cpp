/*
 * Checks the crown contest from its weekly windows through joining, winning and polling to the
 * paid rank. Most tests open the contest, send wins as messages, let the clock run and then
 * compare three places: the record in memory, the saved copy and what reached the group. Time is
 * moved in two ways: Play lets timers fire within one run, while RestartAt boots again at another
 * date with the same data. Several tests hold back or refuse a reply to see that the contest
 * neither loses its state nor takes an answer meant for an earlier one.
 */
#include <gmock/gmock.h>

#include "app/core/game_data.h"
#include "crown_session.h"
#include "support/log_capture.h"

namespace {

using app::DateTime;
using app::GameDataEnum;
using app::LevelBtnEnum;
using meta::competitions::IndividualCompetitionEnum;
using meta::competitions::IndividualCompetitionServices;

/// Monday 2026-12-28 00:00 UTC, the week of the session.
const DateTime kMonday = DateTime::FromParts(2026, 12, 28);

TEST_F(CrownSession, TheWeekHasItsWindowsAndOneRunsIntoTheNextWeek) {
    struct Case {
        const char* when;
        DateTime now;
        // Empty when no window holds the time.
        std::optional<std::pair<DateTime, DateTime>> window;
    };
    // Sunday 23:00 here is the day before kMonday, so the first case sits in a window that began
    // in the previous week. A search through the current week's starts alone would miss it.
    const DateTime sunday23 = kMonday.AddSeconds(-3600), monday2 = kMonday.AddSeconds(7200);
    // The start of a window belongs to it and the end does not: Sunday 23:00 is already open,
    // while Monday 02:00 is already closed. The offset 82,800 is 23 * 3600, eleven at night.
    for (const Case& c : {
             Case{"Monday 01:00, in the night from Sunday", kMonday.AddSeconds(3600), std::pair{sunday23, monday2}},
             Case{"Sunday 23:00 opens it", kMonday.AddDays(6).AddSeconds(82800),
                  std::pair{kMonday.AddDays(6).AddSeconds(82800), kMonday.AddDays(7).AddSeconds(7200)}},
             Case{"Monday 02:00 has closed it", monday2, std::nullopt},
             Case{"Monday 03:00 opens the first", kMonday.AddSeconds(10800),
                  std::pair{kMonday.AddSeconds(10800), kMonday.AddDays(3)}},
             Case{"Thursday 01:00 lies between", kMonday.AddDays(3).AddSeconds(3600), std::nullopt},
         }) {
        SCOPED_TRACE(c.when);
        RestartAt(c.now);
        const auto window = Crown().ActivityPeriods();
        // Fatal, because the lines below read the expected window without checking it again.
        ASSERT_EQ(window.has_value(), c.window.has_value());
        if (window) {
            EXPECT_EQ(window->start, c.window->first);
            EXPECT_EQ(window->end, c.window->second);
        }
        EXPECT_EQ(Crown().IsOpenActivity(), c.window.has_value());
    }
}

TEST_F(CrownSession, AHardWinDuringCollectDoubleBringsFourCrownsToTheGroup) {
    group.Add("rival-a", "Rosa", 3);
    group.Add("rival-b", "Kim", 1);
    Open();
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Open);
    EXPECT_EQ(Record().groupId, group.groupId);
    // The player joins with no crowns, behind 3 and 1, which makes third place.
    EXPECT_EQ(Crown().OwnRanking(), 3);

    Inventory().AddData(GameDataEnum::COLLECT_DOUBLE, 3600, "test");
    Win(LevelBtnEnum::Hard);
    // Two crowns for the hard level, doubled to four. CrownNum is the gain of the last win, while
    // the record holds the total.
    EXPECT_EQ(Crown().CrownNum(), 4);
    EXPECT_TRUE(Crown().ItemCollectNumDouble());
    EXPECT_EQ(Record().crown, 4);
    EXPECT_EQ(Saved().crown, 4);
    // Four crowns beat Rosa's three at once. No time has passed since the win, so the rank comes
    // from the contest's own list and not from a new poll.
    EXPECT_EQ(Crown().OwnRanking(), 1);
    // The group's copy is read as plain JSON, so the field names themselves are checked and not
    // only the values.
    const auto stored = nlohmann::json::parse(group.lastSaved);
    EXPECT_EQ(stored["crown"], 4);
    EXPECT_TRUE(stored["id"].is_null());
    EXPECT_EQ(stored["PassCheckVipTicks"], 0);

    Win(LevelBtnEnum::Normal, false);
    EXPECT_EQ(Crown().CrownNum(), 0) << "a replay brings nothing to fly";
    EXPECT_EQ(Record().crown, 4);
}

// Each poll is armed 20 s after the last reply, and timers fire on the clock's once-a-second pass.
TEST_F(CrownSession, StandingsArePolledEveryTwentySecondsPastAnUnreadableRival) {
    group.Add("rival-a", "Rosa", 3);
    Open();
    // Counted after the join, so queries made while opening do not matter.
    const int before = group.queries;
    // Added directly, since Add can write only readable JSON. Both newcomers arrive after the
    // join, so only the next poll can bring them in.
    group.members.emplace_back("rival-bad", "{not json");
    group.Add("rival-c", "Ode", 9);
    // Twenty seconds, up to one more until the clock's next pass, and a little slack. A second
    // poll could not come before 40 s.
    Play(22);
    EXPECT_EQ(group.queries, before + 1);
    EXPECT_EQ(Record().fakePlayer.size(), 3u) << "the unreadable member alone is left out";
    // The list is sorted by crowns: Ode with 9, Rosa with 3, then the player with none.
    EXPECT_EQ(Record().fakePlayer.front().name, "Ode");

    group.answers = false;
    Play(21);
    EXPECT_EQ(group.queries, before + 2);
    // A poll without an answer leaves the last standings in place instead of emptying them.
    EXPECT_EQ(Record().fakePlayer.size(), 3u);
    group.answers = true;
    Play(21);
    EXPECT_EQ(group.queries, before + 3) << "a failed poll does not end the polling";
}

TEST_F(CrownSession, ASoftRestartKeepsOnePollingChain) {
    Open();
    // Leaves about 15 s on the pending timer. If it lived on beside the new one, both would fire
    // within the 22 s below and the count would rise by two.
    Play(5);
    // The soft restart starts the contest again while the last poll's timer is still pending.
    app::ServiceCatalogue::Run("IndividualCompetitionServices.Init");
    const int before = group.queries;
    Play(22);
    EXPECT_EQ(group.queries, before + 1);
    Play(21);
    EXPECT_EQ(group.queries, before + 2) << "one poll every 20 s, not two";
}

TEST_F(CrownSession, CrownsWonBeforeTheGroupAnswersAreKept) {
    group.answers = false;
    Open();
    // A join without an answer leaves the contest waiting in Introduce, not in an error state.
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Introduce);
    Win(LevelBtnEnum::Normal, false);
    EXPECT_EQ(Saved().crown, 1) << "kept at once, so a kill does not lose it";
    group.answers = true;
    // Nothing in the test asks for a new join; the contest tries again by itself within one
    // polling round.
    Play(22);
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Open);
}

TEST_F(CrownSession, ANewCompetitionForgetsTheLastGroup) {
    Open();
    Win();
    Crown().EndOfActivity();
    // With the backend silent, an empty group id and zero crowns can only come from the reset, not
    // from a new reply.
    group.answers = false;
    Open();
    EXPECT_TRUE(Record().groupId.empty());
    EXPECT_EQ(Record().crown, 0);

    // A join of the last contest that answers only now is no join of this one.
    meta::competitions::CrownGroupLinks::Reply held;
    // Keeps the reply instead of answering, so the test decides when the backend speaks.
    Crown().links.join = [&](DateTime, DateTime, const std::string&, auto reply) { held = reply; };
    Crown().EndOfActivity();
    Open();
    ASSERT_TRUE(held);
    Crown().EndOfActivity();
    // The second contest's join is left unanswered and does not touch `held`, which still belongs
    // to the first contest.
    Crown().links.join = [](DateTime, DateTime, const std::string&, auto) {};
    Open();
    held(group.Reply());
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Introduce);
    EXPECT_TRUE(Record().groupId.empty());
}

TEST_F(CrownSession, AfterTheWindowNoJoinIsSentAndALateReplyChangesNothing) {
    meta::competitions::CrownGroupLinks::Reply held;
    Crown().links.join = [&](DateTime, DateTime, const std::string&, auto reply) { held = reply; };
    Open();
    ASSERT_TRUE(held);
    // Moves the contest past its open phase by hand while the join is still waiting.
    Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Reward;
    held(group.Reply());
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Reward);

    // At Thursday 01:00 no window holds the time: the contest waits for its end instead of joining a window of none.
    RestartAt(kMonday.AddDays(3).AddSeconds(3600));
    Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Introduce;
    const DateTime end = Record().endDateTime;
    // The restart has put the counting link back in place of the one above, so a join sent from
    // here on would show in this number.
    const int joins = group.joins;
    Crown().UpDateGroup();
    EXPECT_EQ(group.joins, joins);
    EXPECT_EQ(Record().endDateTime, end);
}

TEST_F(CrownSession, TheEndFetchesTheFinalStandingsAndTheRankPaysOnceOverAKill) {
    group.Add("rival-a", "Rosa", 30);
    Open();
    Win();
    RestartAt(Record().endDateTime.AddSeconds(5));
    // The restart lands five seconds after the end; 1.5 s is enough for one once-a-second pass to
    // notice it.
    Play(1.5);
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Reward);
    EXPECT_TRUE(Record().LastUpdate);
    // Rosa's 30 crowns stand against the single one from the win.
    EXPECT_EQ(Crown().OwnRanking(), 2);
    EXPECT_TRUE(Crown().IsEndOfActivity());

    const int coins = Inventory().GetData(GameDataEnum::CION);
    Crown().ClaimRankGift(IndividualCompetitionServices::RankReward(2)->reward);
    RestartAt(Record().endDateTime.AddSeconds(60));
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::None);
    // The exact sum shows both that second place was paid and that the restart did not pay it
    // again.
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), coins + 1700);
    EXPECT_FALSE(Crown().IsEndOfActivity());
}

TEST_F(CrownSession, AStartAtTheRewardAsksAgainForTheStandingsAndAnEndedContestStaysEnded) {
    group.Add("rival-a", "Rosa", 30);
    Open();
    Win();
    RestartAt(Record().endDateTime.AddSeconds(5));
    Play(1.5);
    ASSERT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Reward);
    const int queries = group.queries;
    RestartAt(Record().endDateTime.AddSeconds(10));
    Play(1.5);
    EXPECT_EQ(group.queries, queries + 2) << "the start's own query, and the end timer's";
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Reward);
    EXPECT_TRUE(Record().LastUpdate);

    Crown().EndOfActivity();
    // Starting the timers again on an ended contest must not bring the reward back, even after a
    // pass of the clock.
    Crown().Timing();
    Play(1.5);
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::None);
    EXPECT_FALSE(Crown().IsEndOfActivity());
}

TEST_F(CrownSession, NoCrownsEndWithoutAPopup) {
    Open();
    RestartAt(Record().endDateTime.AddSeconds(5));
    Play(1.5);
    // Without crowns the contest goes straight to None, so the popup queue finds no end to show.
    EXPECT_FALSE(Crown().IsEndOfActivity());
    EXPECT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::None);
}

TEST_F(CrownSession, TheRankFollowsWhoeverIsSignedIn) {
    group.Add("rival-a", "Rosa", 3);
    Open();
    ASSERT_EQ(Crown().OwnRanking(), 2);
    // Another player signs in on the same device: the id is theirs, and they are not in the group.
    const auto user = std::make_shared<std::string>("another-player");
    // The shared pointer lets the test switch the player later without replacing the link. The
    // contest has to ask the link each time; a remembered id would keep the old rank.
    Crown().links.userId = [user]() -> std::optional<std::string> { return *user; };
    EXPECT_EQ(Crown().OwnId(), meta::online::Utility::GetMD5Hash("another-player"));
    EXPECT_EQ(Crown().OwnRanking(), -1);
    *user = kUser;
    EXPECT_EQ(Crown().OwnId(), OwnKey());
    EXPECT_EQ(Crown().OwnRanking(), 2);
}

TEST_F(CrownSession, WithoutASignedInPlayerThereIsNoRank) {
    Open();
    signedIn = false;
    EXPECT_EQ(Crown().OwnId(), std::nullopt);
    // -1 stands for no place, both without a player and for one who is not in the group.
    EXPECT_EQ(Crown().OwnRanking(), -1);
    Win();
    // The crown is still counted in the record, though no rank can be worked out for it.
    EXPECT_EQ(Record().crown, 1);
}

}  // namespace

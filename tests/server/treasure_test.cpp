/*
 * Moves the clock through a team's treasure week, and loads the weekly counts with extreme values.
 * Medals come from RacingActivityDataNum in the members' saves and add up for the team while the
 * race runs; after its end the sum stands. The first test depends on the order of saves, joins and
 * clock moves, and the second has both members save the same counts.
 */
#include "backend_test.h"
#include "server/users.h"

namespace server {
namespace {

/// Monday 5 January 2026, 00:00 UTC, and the treasure's end that week: Sunday 20:00.
constexpr std::int64_t kTreasureMonday = 1'767'571'200'000;
// Six days and 20 hours are 164 hours, or 590,400,000 ms after Monday's midnight.
constexpr std::int64_t kTreasureEnd = kTreasureMonday + (6 * 24 + 20) * 3600 * 1000LL;
constexpr std::int64_t kTreasureWeek = 7 * 24 * 3600 * 1000LL;

std::optional<sdk::Res_TeamTreasureInfo> TreasureOf(Player& player) {
    return player.Call<sdk::Res_TeamTreasureInfo>("v1/queryTeamTreasureInfo", player.projectId, player.userId);
}

TEST_F(BackendTest, TheClubRaceEndsOnSundayEveningAndTakesNoMedalsAfterIt) {
    Player racer = NewPlayer();
    const auto created = racer.Call<sdk::Res_TeamCreate>("v1/createTeam", racer.projectId, racer.userId, "Item3",
                                                         "Hares", "", 1, 0, "");
    // Saved after the team is made and while the race runs, so the three medals count for it.
    racer.SaveUserData({{"RacingActivityDataNum", 3}});
    const auto treasure = TreasureOf(racer);
    ASSERT_EQ(treasure->code, 200);
    EXPECT_EQ(treasure->endTime, kTreasureEnd);
    EXPECT_EQ(treasure->level, 1);
    EXPECT_EQ(treasure->sumItemCount, 3);

    now = kTreasureEnd + 1000;
    // This save comes one second late. Five would show in the history if it were counted; three
    // shows that the sum stopped at the end.
    racer.SaveUserData({{"RacingActivityDataNum", 5}});
    const auto history = racer.Call<sdk::Res_TeamTreasureInfo>("v1/queryHistoryTeamTreasureInfo", racer.projectId,
                                                                *treasure->treasureId, racer.userId);
    EXPECT_EQ(history->sumItemCount, 3);

    // A club of thirteen when the next week begins races at level 3, all week long.
    for (int i = 0; i < 12; ++i) {
        // With the racer these twelve make thirteen. They join while it is still Sunday, because
        // the size at the start of the next week sets the level.
        Player mate = NewPlayer();
        mate.Call<sdk::Res_TeamJoin>("v2/joinTeam", mate.projectId, mate.userId, *created->team.id);
    }
    now = kTreasureMonday + kTreasureWeek + 3600 * 1000LL;
    EXPECT_EQ(TreasureOf(racer)->level, 3);
    // Six more make nineteen, but the week has begun, so its level stays as it was set.
    for (int i = 0; i < 6; ++i) {
        Player late = NewPlayer();
        late.Call<sdk::Res_TeamJoin>("v2/joinTeam", late.projectId, late.userId, *created->team.id);
    }
    EXPECT_EQ(TreasureOf(racer)->level, 3);
}

/// A team's medals and stars come from its members' saves, whatever a client puts there: counts beyond any real
/// week's, or no number at all, must neither end the server nor keep the team's pages and the rankings from being read,
/// by the team or by anyone else.
TEST_F(BackendTest, CountsBeyondAnyWeeksAddUpWithoutBreakingTheTeamsPagesOrTheRankings) {
    Player racer = NewPlayer();
    Player mate = NewPlayer();
    const auto created =
        racer.Call<sdk::Res_TeamCreate>("v1/createTeam", racer.projectId, racer.userId, "Item3", "Hares", "", 1, 0, "");
    mate.Call<sdk::Res_TeamJoin>("v2/joinTeam", mate.projectId, mate.userId, *created->team.id);
    // Two members with the largest signed 64-bit value already add up to more than that type
    // holds. The list goes on with numbers outside its range, text and an array, and ends with 2,
    // so that an ordinary count follows the extreme ones.
    const nlohmann::ordered_json counts[] = {std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::max(),
                                             1e300,
                                             -1e300,
                                             "9223372036854775807",
                                             std::numeric_limits<std::uint64_t>::max(),
                                             nlohmann::ordered_json::array(),
                                             2};
    for (const nlohmann::ordered_json& count : counts) {
        for (Player* member : {&racer, &mate})
            EXPECT_EQ(member->SaveUserData({{"RacingActivityDataNum", count}, {"RegimentalWarfareNum", count}})->code,
                      200)
                << count;
    }
    for (Player* member : {&racer, &mate})
        member->SaveUserData({{"PlayerStars", std::numeric_limits<std::int64_t>::max()}, {"PlayerLevel", 1e300}});
    const auto treasure = TreasureOf(mate);
    // An answer at all shows that the server is still running; the code shows that the page could
    // be made.
    ASSERT_TRUE(treasure);
    EXPECT_EQ(treasure->code, 200);
    const auto battle = mate.Call<sdk::Res_TeamBattleInfo>("v1/queryTeamBattleInfo", mate.projectId, mate.userId);
    ASSERT_TRUE(battle);
    EXPECT_EQ(battle->code, 200);
    EXPECT_TRUE(racer.Login());
    Player outsider = NewPlayer();
    const auto top = outsider.Call<sdk::Res_TopInfo>("v4/queryTopInfo", outsider.projectId, outsider.userId, 2,
                                                     engine::List<int>{1, 2, 4, 5});
    ASSERT_TRUE(top);
    EXPECT_EQ(top->code, 200);
    // The team is still ranked, and once, in spite of the stars that its members saved.
    EXPECT_EQ(top->teamTopInfoDictionary.At(4).size(), 1u);
}

}  // namespace
}  // namespace server

/*
 * Checks the backend's weekly team battles and treasures and its race, crown and senior groups, by
 * sending requests as players and comparing the replies. Medals saved in a player's data come back
 * summed by member and by team for the week that holds `now`, and a test moves `now` to end that
 * week. The battle and treasure tests share a fixture whose two players are already in one team;
 * the group tests make their own players and need no team. Ids from earlier replies feed later
 * requests, so the order of the calls matters.
 */
#include <sqlite3.h>

#include <limits>

#include "backend_test.h"
#include "server/users.h"

namespace server {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kWeek = 7 * 24 * 3600 * 1000LL;
/// Monday 5 January 2026, 00:00 UTC: the week of `kWednesdayNoon` begins then.
constexpr std::int64_t kMonday = 1'767'571'200'000;

// Puts `first` and `second` into one team before a test body runs. The members are initialised
// before the constructor's body, so both players exist when it creates the team, and the join has
// to follow the reply that brings the team's id.
class CompetitionsTest : public BackendTest {
protected:
    CompetitionsTest() {
        const auto created = first.Call<sdk::Res_TeamCreate>("v1/createTeam", first.projectId, first.userId, "l",
                                                             "Ravens", "", 1, 0, "");
        teamId = *created->team.id;
        second.Call<sdk::Res_TeamJoin>("v2/joinTeam", second.projectId, second.userId, teamId);
    }

    std::optional<sdk::Res_TeamBattleInfo> Battle(Player& player) {
        return player.Call<sdk::Res_TeamBattleInfo>("v1/queryTeamBattleInfo", player.projectId, player.userId);
    }
    std::optional<sdk::Res_TeamTreasureInfo> Treasure(Player& player) {
        return player.Call<sdk::Res_TeamTreasureInfo>("v1/queryTeamTreasureInfo", player.projectId, player.userId);
    }
    // Parses each member's own JSON text and files the number under the hashed user id. `key` must
    // be present: a missing one reads as null, which does not convert to int and throws.
    static std::map<std::string, int> Medals(const engine::List<sdk::TeamBattleMemberInfo>& members,
                                             std::string_view key) {
        std::map<std::string, int> medals;
        for (const auto& member : members) medals[*member.md5UserId] = Json::parse(*member.userData)[key];
        return medals;
    }

    Player first = NewPlayer();
    Player second = NewPlayer();
    std::string teamId;
};

TEST_F(CompetitionsTest, MedalsInSavesCountOnceForTheWeeksBattleAndTreasure) {
    // The saves carry amounts to add, not totals: the 4 here and the 1 two saves later make 5 for
    // `first`, and with the 3 of `second` the team has 8.
    first.SaveUserData({{"RegimentalWarfareNum", 4}, {"RacingActivityDataNum", 2}});
    second.SaveUserData({{"RegimentalWarfareNum", 3}});
    first.SaveUserData({{"RegimentalWarfareNum", 1}});

    const auto battle = Battle(first);
    ASSERT_EQ(battle->code, 200);
    EXPECT_EQ(battle->endTime, kMonday + kWeek);
    EXPECT_EQ(Medals(*battle->teamMemberList, "RegimentalWarfareNum"),
              (std::map<std::string, int>{{Md5Hex(first.userId), 5}, {Md5Hex(second.userId), 3}}));
    EXPECT_EQ(Json::parse(*battle->globalList->at(0))["contribution"], 8);

    // The second player saved no treasure medals, so the 2 shows that the sum is the team's and
    // not the asker's.
    const auto treasure = Treasure(second);
    EXPECT_EQ(treasure->sumItemCount, 2);
    EXPECT_EQ(treasure->treasureId, fmt::format("{}:{}", kMonday, teamId));

    // The next week is a new battle; the last one is still there by its id.
    now = kWednesdayNoon + kWeek;
    // The 5 medals belong to the week that ended at 1,768,176,000,000, and nothing has been saved
    // since, so the new battle starts at 0.
    EXPECT_EQ(Medals(*Battle(first)->teamMemberList, "RegimentalWarfareNum")[Md5Hex(first.userId)], 0);
    const auto history = first.Call<sdk::Res_TeamBattleInfo>("v1/queryHistoryTeamBattleInfo", first.projectId,
                                                             *battle->battleId, first.userId);
    EXPECT_EQ(Json::parse(*history->globalList->at(0))["contribution"], 8);
    EXPECT_EQ(first
                  .Call<sdk::Res_CompleteTeamTreasure>("v1/completeTeamTreasure", first.projectId, first.userId,
                                                       *treasure->treasureId)
                  ->code,
              200);
}

// SQLite's SUM fails with an integer overflow when a sum of integers leaves the 64-bit range, and
// two rows of 9,223,372,036,854,775,807 are enough for that. Requests that add up stars or points
// must be answered all the same.
TEST_F(CompetitionsTest, StarsAndMedalsBeyondAnyPlayInADamagedDatabaseAreSummedWithoutFailingTheRequests) {
    // Saved before the damage so that `competition_points` has rows to change: an UPDATE that
    // finds none succeeds as well.
    first.SaveUserData({{"RegimentalWarfareNum", 4}, {"RacingActivityDataNum", 2}});
    second.SaveUserData({{"RegimentalWarfareNum", 3}, {"RacingActivityDataNum", 1}});
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "backend.db").c_str(), &database), SQLITE_OK);
    for (const char* damage :
         {"UPDATE users SET stars = 9223372036854775807", "UPDATE competition_points SET points = 9223372036854775807"})
        EXPECT_EQ(sqlite3_exec(database, damage, nullptr, nullptr, nullptr), SQLITE_OK) << damage;
    sqlite3_close(database);

    sdk::LaunchParams params;
    params.keyList = {1, 2, 3, 4, 5, 6, 7, 8};
    params.topCategoryList = {1, 2, 3, 4, 5};
    const auto launch = first.Call<sdk::Res_Launch>("v5/launch", first.projectId, first.userId, "", 2, 1, params);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->code, 200) << "the team rankings sum the stars";
    Player third = NewPlayer();
    EXPECT_EQ(third.Call<sdk::Res_TeamJoin>("v2/joinTeam", third.projectId, third.userId, teamId)->code, 200)
        << "the team's page sums them too";
    EXPECT_EQ(Battle(first)->code, 200);
    // The sum is held at the largest 32-bit number, 2,147,483,647, and does not wrap round.
    EXPECT_EQ(Treasure(first)->sumItemCount, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(first.SaveUserData({{"RegimentalWarfareNum", 1}, {"RacingActivityDataNum", 1}})->code, 200)
        << "medals add to a damaged row";
}

TEST_F(CompetitionsTest, TheFlagsSayWhoMayTakePart) {
    const auto flags = [](Player& player) {
        return player.Call<sdk::Res_QueryUserTeamData>("v1/queryUserTeamData", player.projectId, player.userId)
            ->userTeamData;
    };
    EXPECT_TRUE(flags(first).isBattleOpen);
    // Two members are enough for a battle and one is not: the flag turns true for `first` once
    // `second` has left.
    EXPECT_FALSE(flags(first).isBattleLessMinMember);
    second.Call<sdk::Res_TeamLeave>("v1/leaveTeam", second.projectId, second.userId);
    EXPECT_TRUE(flags(first).isBattleLessMinMember);
    EXPECT_FALSE(flags(second).isBattleOpen);
    EXPECT_EQ(Battle(second)->code, 1005);
    // Another team's treasure is not to be read.
    Player outsider = NewPlayer();
    EXPECT_EQ(outsider
                  .Call<sdk::Res_TeamTreasureInfo>("v1/queryHistoryTeamTreasureInfo", outsider.projectId,
                                                   fmt::format("{}:{}", kMonday, teamId), outsider.userId)
                  ->code,
              1010);
}

TEST_F(BackendTest, GroupsShowTheirMembersWithNameAvatarAndVip) {
    Player racer = NewPlayer();
    Player rival = NewPlayer();
    rival.SaveUserData({{"UserNickName", "Uml2YWw="}, {"HeadName", "head7"}, {"PassCheckVip", "2026-02-01T00:00:00"}});
    const auto join = [&](Player& player, int category, int level) {
        return player.Call<sdk::Res_GroupInfo>("v3/joinGroup", player.projectId, 2, player.userId, kMonday,
                                               kMonday + kWeek, "{}", category, level);
    };
    // The rival joins before the racer so that the racer's new group can list it; the two groups
    // differ, yet the racer's holds both players.
    const auto rivalRace = join(rival, 3, 1);
    const auto race = join(racer, 3, 1);
    ASSERT_EQ(race->code, 200);
    EXPECT_NE(race->groupId, rivalRace->groupId);  // a new group for each join of a race
    ASSERT_EQ(race->memberInfoDict->Count(), 2);
    const Json shown = Json::parse(*race->memberInfoDict->At(Md5Hex(rival.userId)));
    // Objects of `ordered_json` are compared in the order of their keys, so the reply must hold
    // exactly these three, in this order.
    EXPECT_EQ(shown,
              Json({{"UserNickName", "Uml2YWw="}, {"HeadName", "head7"}, {"PassCheckVip", "2026-02-01T00:00:00"}}));

    const auto save = [&](Player& player, const sdk::Text& group, std::string data) {
        return player
            .Call<sdk::Res_GroupSaveData>("v2/saveDataToGroup", player.projectId, 2, player.userId, *group, data, 3)
            ->code;
    };
    EXPECT_EQ(save(racer, race->groupId, R"({"HotAirBalloonLevel":2})"), 200);
    // The rival races in its own group, and its progress shows in the racer's too.
    EXPECT_EQ(save(rival, rivalRace->groupId, R"({"HotAirBalloonLevel":3})"), 200);
    EXPECT_EQ(save(racer, sdk::Text("no such group"), "{}"), 1010);
    // Only the racer's group is queried, yet it gives 3 for the rival, whose progress was saved
    // under the other group's id.
    const auto query = racer.Call<sdk::Res_GroupInfo>("v3/queryGroup", racer.projectId, 2, *race->groupId, 3);
    EXPECT_EQ(Json::parse(*query->memberInfoDict->At(Md5Hex(racer.userId)))["HotAirBalloonLevel"], 2);
    EXPECT_EQ(Json::parse(*query->memberInfoDict->At(Md5Hex(rival.userId)))["HotAirBalloonLevel"], 3);

    // The crown competition keeps one group per period.
    const auto crown = join(racer, 2, 0);
    EXPECT_EQ(join(rival, 2, 0)->groupId, crown->groupId);
    EXPECT_EQ(join(racer, 2, 0)->groupId, crown->groupId);
    EXPECT_EQ(join(racer, 9, 0)->code, 1001);
}

}  // namespace
}  // namespace server

namespace server {
namespace {

TEST_F(BackendTest, SeniorGroupsRankByScoreAndAwardOnceWhenCounted) {
    Player first = NewPlayer();
    Player second = NewPlayer();
    const auto join = [](Player& player, std::string data) {
        return player.Call<sdk::Res_SeniorGroup>("v1/joinSeniorGroup", player.projectId, 2, player.userId, data, 4);
    };
    const auto joined = join(first, R"({"score":1})");
    ASSERT_EQ(joined->code, 200);
    const sdk::Text groupId = joined->seniorGroup->id;
    EXPECT_EQ(join(second, R"({"score":0})")->seniorGroup->id, groupId);
    EXPECT_EQ(second
                  .Call<sdk::Res_OperationStatus>("v1/saveDataSeniorGroup", second.projectId, 2, second.userId,
                                                  *groupId, R"({"score":5})", 4)
                  ->code,
              200);
    const auto query = [&](Player& player) {
        return player.Call<sdk::Res_SeniorGroup>("v1/querySeniorGroup", player.projectId, 2, player.userId, *groupId,
                                                 4);
    };
    const auto ranked = query(first);
    EXPECT_EQ(ranked->seniorGroupTop->memberInfoDict.begin()->first, Md5Hex(second.userId));
    // The asker has 1 point against 5 and stands at index 1, so this index counts from 0. The
    // index in the award below counts from 1: there the winner has 1.
    EXPECT_EQ(ranked->seniorGroupTop->userTopIndex, 1);
    EXPECT_EQ(ranked->seniorGroup->memberInfoDict.Count(), 2);

    const auto award = [&](Player& player) {
        return player.Call<sdk::Res_SeniorGroupAward>("v1/completeAwardSeniorGroup", player.projectId, 2, player.userId,
                                                      *groupId, 4);
    };
    EXPECT_EQ(award(second)->code, 1010);  // still running
    // Moves the clock on by a week and two hours, 612,000,000 ms. The same request that was
    // refused just before is granted after it.
    now = now + 7 * 24 * 3600 * 1000LL + 2 * 3600 * 1000LL;
    const auto won = award(second);
    ASSERT_EQ(won->code, 200);
    EXPECT_EQ(won->awardInfoDict.At("top").index, 1);
    EXPECT_EQ(award(second)->code, 1010);  // once
    // Of the two members only `second` has taken an award, so one is listed as completed, and
    // `first`, who has not, can see it.
    EXPECT_EQ(query(first)->seniorGroup->completedMemberInfoDict.Count(), 1);
    Player outsider = NewPlayer();
    EXPECT_EQ(query(outsider)->code, 1010);
}

}  // namespace
}  // namespace server

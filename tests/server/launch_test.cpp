/*
 * Checks, through calls on a running backend, the combined launch answer, the weekly events, the
 * star rankings and the mailbox. A test makes its players, uploads saves or acts in a team, and
 * then reads what the backend derived from that. The order counts: stars are saved before a
 * ranking is asked for, and a life is given before there is mail. The fixture's clock, now,
 * decides which events are open.
 */
#include "backend_test.h"
#include "server/users.h"

namespace server {
namespace {

using Json = nlohmann::ordered_json;

std::optional<sdk::Res_Launch> Launch(Player& player, const std::vector<int>& keys, const std::vector<int>& categories) {
    sdk::LaunchParams params;
    params.keyList.assign(keys.begin(), keys.end());
    params.topCategoryList.assign(categories.begin(), categories.end());
    return player.Call<sdk::Res_Launch>("v5/launch", player.projectId, player.userId, "", 2, 1, params);
}

TEST_F(BackendTest, ALaunchAnswersEveryKeyItIsAskedFor) {
    Player player = NewPlayer();
    // The stars are saved before the team exists, yet the team's score below is 12, the stars of
    // its one member.
    player.SaveUserData({{"PlayerStars", 12}, {"TeamName", "none"}});
    const auto team = player.Call<sdk::Res_TeamCreate>("v1/createTeam", player.projectId, player.userId, "l", "Owls",
                                                       "", 1, 0, "");
    const auto launch = Launch(player, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5});
    ASSERT_EQ(launch->code, 200);
    EXPECT_EQ(launch->serverTime, kWednesdayNoon);
    EXPECT_EQ(launch->refreshSecond, 300);
    EXPECT_EQ(launch->topInfoDictionary->At(1).at(0).encryptUserId, Md5Hex(player.userId));
    EXPECT_EQ(launch->teamTopInfoDictionary->At(4).at(0).score, 12);
    EXPECT_EQ(launch->userTeamId, team->team.id);
    EXPECT_EQ(launch->serverUserInfo->userId, player.userId);
    EXPECT_FALSE(launch->userEmailsList);  // no mail yet

    // Both events are open in a normal week, with the time that they have left.
    ASSERT_TRUE(launch->userStrategyList);
    // The order of the events does not matter, so the ids are gathered first and compared as a
    // set.
    std::vector<std::string> ids;
    for (const sdk::UserStrategy& strategy : *launch->userStrategyList) {
        EXPECT_GT(strategy.remainingTime, 0);
        ids.push_back(Json::parse(*strategy.strategyInfoList.at(0))["_id"]);
    }
    EXPECT_THAT(ids, testing::UnorderedElementsAre("PassCheck", "CollectActivity"));

    // An empty key list is a body of six values, and answers an empty map.
    const auto none = Launch(player, {}, {});
    ASSERT_EQ(none->code, 200);
    EXPECT_FALSE(none->topInfoDictionary);
}

TEST_F(BackendTest, TheCollectionEventClosesOnItsSixthDay) {
    Player player = NewPlayer();
    // Wednesday plus three days is Saturday, the sixth day of a week that starts on Monday.
    // CollectActivity is gone by then, and PassCheck alone is left.
    now = kWednesdayNoon + 3 * 24 * 3600 * 1000LL;  // Saturday noon
    const auto launch = Launch(player, {4}, {});
    ASSERT_EQ(launch->userStrategyList->size(), 1u);
    EXPECT_EQ(Json::parse(*launch->userStrategyList->at(0).strategyInfoList.at(0))["_id"], "PassCheck");
}

TEST_F(BackendTest, LeaderboardsRankPlayersByStarsAndShowNoIdsOrFriends) {
    Player first = NewPlayer("DE");
    Player second = NewPlayer("FR");
    Player third = NewPlayer("DE");
    // The friend fb-3 is matched to a player through the third player's bind below, which puts
    // that player into this one's friend ranking.
    first.SaveUserData({{"PlayerStars", 30}, {"UserNickName", "Rmlyc3Q="}, {"FacebookFriends", {"fb-3"}}});
    second.SaveUserData({{"PlayerStars", 50}});
    third.SaveUserData({{"PlayerStars", 10}});
    third.Call<sdk::Res_UserUidBind>("v1/userBind", third.projectId, third.userId, "facebook", "fb-3", "1.0", 2, 1);

    const auto top = first.Call<sdk::Res_TopInfo>("v4/queryTopInfo", first.projectId, first.userId, 2,
                                                  engine::List<int>{1, 2, 3});
    ASSERT_EQ(top->code, 200);
    EXPECT_EQ(top->curServerTime, kWednesdayNoon);
    // Rows carry the MD5 of a user id, so the expected orders are hashes. The stars are 30, 50 and
    // 10: category 1 gives 50, 30, 10; category 2 keeps the two DE players, 30 then 10; category 3
    // gives the asker and the friend.
    const auto order = [&](int category) {
        std::vector<std::string> ids;
        for (const sdk::TopInfo& row : top->topInfoDictionary.At(category)) ids.push_back(*row.encryptUserId);
        return ids;
    };
    EXPECT_THAT(order(1), testing::ElementsAre(Md5Hex(second.userId), Md5Hex(first.userId), Md5Hex(third.userId)));
    EXPECT_THAT(order(2), testing::ElementsAre(Md5Hex(first.userId), Md5Hex(third.userId)));
    EXPECT_THAT(order(3), testing::ElementsAre(Md5Hex(first.userId), Md5Hex(third.userId)));
    // Index 1 is second place, the player with 30 stars. The whole object is compared, so a
    // FacebookFriends entry in it would fail the test, as would another order of the keys, which
    // ordered_json compares too.
    const Json shown = Json::parse(*top->topInfoDictionary.At(1).at(1).topData);
    EXPECT_EQ(shown, Json({{"PlayerStars", 30}, {"UserNickName", "Rmlyc3Q="}}));
}

TEST_F(BackendTest, MailIsReadAndCompletedOnlyByItsOwner) {
    Player asker = NewPlayer();
    Player giver = NewPlayer();
    const auto team = asker.Call<sdk::Res_TeamCreate>("v1/createTeam", asker.projectId, asker.userId, "l", "Lives", "",
                                                      1, 0, "");
    giver.Call<sdk::Res_TeamJoin>("v2/joinTeam", giver.projectId, giver.userId, *team->team.id);
    const auto request = asker.Call<sdk::Res_TeamApplyHelps>("v2/applyHelpInTeam", asker.projectId, asker.userId, 2);
    giver.Call<sdk::Res_TeamGivingLife>("v1/givingLifeInTeam", giver.projectId, giver.userId,
                                        *request->teamMsgList.at(0).id);
    const auto mail = [](Player& player) {
        return player.Call<sdk::Res_EmailQuery>("v2/queryUserEmail", player.projectId, player.userId, "");
    };
    // Copied into a string of its own, because the answer that it comes from ends with this
    // statement.
    const std::string id = *mail(asker)->userEmailsList->at(0).id;
    const auto act = [&](Player& player, std::string_view path, const auto&... more) {
        return player.Call<sdk::Res_OperationStatus>(path, player.projectId, player.userId, more...)->code;
    };
    // The giver tries first, while the mail is still there, so 1011 comes from the ownership and
    // not from a mail already completed.
    EXPECT_EQ(act(giver, "v1/readUserEmail", id), 1011);
    EXPECT_EQ(act(giver, "v1/completeUserEmail", id, "{}"), 1011);
    EXPECT_EQ(act(asker, "v1/readUserEmail", id), 200);
    EXPECT_EQ(mail(asker)->userEmailsList->at(0).status, 2);
    // One unknown id refuses the whole list. The next call completes the same mail with 200, which
    // shows that the refused one had left it open.
    EXPECT_EQ(act(asker, "v1/multiCompleteUserEmail", engine::List<std::string>{id, "999"}, "{}"), 1011);
    EXPECT_EQ(act(asker, "v1/multiCompleteUserEmail", engine::List<std::string>{id}, "{}"), 200);
    EXPECT_FALSE(mail(asker)->userEmailsList);
}

}  // namespace
}  // namespace server

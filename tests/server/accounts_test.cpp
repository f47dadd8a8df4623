/*
 * Drives a running backend over loopback and checks how it registers players, merges and guards
 * their records, binds accounts and keeps transactions. BackendTest gives each test a server and
 * database of its own. A Player encodes a call, posts it masked and decodes the reply, so the
 * checks read the reply's code and the record inside it. A second Player given the same userId
 * stands for another device or another connection of one user.
 */
#include "backend_test.h"

#include <sqlite3.h>

#include <limits>

#include <thread>
#include <vector>

namespace server {
namespace {

using Json = nlohmann::ordered_json;

// The made-up id has the right length and alphabet, so its 1002 comes from no user having it, not
// from its shape. MatchesRegex has to match the whole text, which pins the length at 32 as well.
TEST_F(BackendTest, RegistrationGivesAnUnguessableIdAndARecordThatSignInReturns) {
    Player player = NewPlayer();
    EXPECT_THAT(player.userId, testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(NewPlayer().userId, player.userId);
    const Json record = player.Record();
    EXPECT_EQ(record["userId"], player.userId);
    EXPECT_EQ(record["userCategory"], "A");
    EXPECT_TRUE(record["userData"].is_object());

    Player stranger(server->Port(), player.projectId);
    stranger.userId = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(stranger.Login()->code, 1002);
    EXPECT_FALSE(stranger.Login()->serverUserInfo);
    EXPECT_EQ(stranger.Save({{"a", 1}})->code, 1002);
}

// SaveUserData sends the members as a text under "userData", while the second write nests them as
// an object; both must end in the same merge. A write replaces just the members it names, so
// PlayerLevel goes from 5 to 6 while HeadName stays, and a userId inside the data does not rename
// the user.
TEST_F(BackendTest, UserDataIsMergedMemberByMemberFromWrappedAndPlainWrites) {
    Player player = NewPlayer();
    EXPECT_EQ(player.SaveUserData({{"PlayerLevel", 5}, {"HeadName", "head3"}})->code, 200);
    EXPECT_EQ(player.Save({{"userData", {{"UserNickName", "Tm9yYQ=="}}}, {"country", "FR"}})->code, 200);
    EXPECT_EQ(player.SaveUserData({{"PlayerLevel", 6}})->code, 200);
    EXPECT_EQ(player.Save({{"userCategory", "B"}, {"userId", "someone else"}})->code, 200);

    const Json record = player.Record();
    // ordered_json compares the order of members too, so PlayerLevel must also keep its first
    // place when it is overwritten.
    EXPECT_EQ(record["userData"], Json({{"PlayerLevel", 6}, {"HeadName", "head3"}, {"UserNickName", "Tm9yYQ=="}}));
    EXPECT_EQ(record["country"], "FR");
    EXPECT_EQ(record["userCategory"], "B");
    EXPECT_EQ(record["userId"], player.userId);

    // What is not a JSON object is refused and changes nothing.
    for (const std::string data : {"[1]", "not json", R"({"userData":"[1]"})", R"({"userData":3})"})
        EXPECT_EQ(player.Call<sdk::Res_UserSaveData>("v2/userSaveData", player.projectId, player.userId, data, 2)->code,
                  1001)
            << data;
    EXPECT_EQ(player.Record()["userData"], record["userData"]);
}

TEST_F(BackendTest, AWriteOverAnotherClientsNewerRecordGets100WithItAndTheResendCountsOnce) {
    Player phone = NewPlayer();
    // The same player on a tablet of another platform: what the requests name tells the two apart.
    Player tablet(server->Port(), phone.projectId);
    tablet.userId = phone.userId;
    tablet.platform = sdk::Constants::platform_ios;
    ASSERT_EQ(tablet.Login()->code, 200);

    EXPECT_EQ(phone.SaveUserData({{"PlayerLevel", 9}, {"RegimentalWarfareNum", 3}})->code, 200);
    // The phone has written since the tablet signed in, so this write is refused as a whole, and
    // the reply carries the phone's record for the tablet to catch up with.
    const auto stale = tablet.SaveUserData({{"RegimentalWarfareNum", 4}, {"RacingActivityDataNum", 2}});
    ASSERT_EQ(stale->code, 100);
    EXPECT_EQ(Json::parse(*stale->serverUserInfo->data)["userData"]["PlayerLevel"], 9);
    // The client sends the same again, once; now it counts.
    EXPECT_EQ(tablet.SaveUserData({{"RegimentalWarfareNum", 4}, {"RacingActivityDataNum", 2}})->code, 200);
    EXPECT_EQ(phone.SaveUserData({{"RacingActivityDataNum", 1}})->code, 100);
    EXPECT_EQ(phone.SaveUserData({{"RacingActivityDataNum", 1}})->code, 200);

    const Json data = phone.Record()["userData"];
    // These two counts add up where PlayerLevel would be replaced: 3 + 4 = 7 and 2 + 1 = 3. Had
    // the refused sends counted as well, they would be 11 and 6.
    EXPECT_EQ(data["RegimentalWarfareNum"], 7);
    EXPECT_EQ(data["RacingActivityDataNum"], 3);
    // A client that keeps writing alone is never refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(phone.SaveUserData({{"PlayerStars", i}})->code, 200);
}

TEST_F(BackendTest, ARecordWhoseStoredVersionIsAtTheTopOfItsRangeTakesWritesWithoutOverflowing) {
    Player player = NewPlayer();
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "backend.db").c_str(), &database), SQLITE_OK);
    // The largest 64-bit value has no successor, and adding one to it is undefined for a signed
    // integer. The version is put there directly in the file, through a second SQLite connection
    // beside the server's own.
    const std::string damage = fmt::format("UPDATE users SET version = {} WHERE id = '{}'",
                                           std::numeric_limits<std::int64_t>::max(), player.userId);
    EXPECT_EQ(sqlite3_exec(database, damage.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
    ASSERT_EQ(player.Login()->code, 200);
    // Two writes, because the second meets whatever version the first one left behind.
    for (int level = 1; level <= 2; ++level) EXPECT_EQ(player.SaveUserData({{"PlayerLevel", level}})->code, 200);
    EXPECT_EQ(player.Record()["userData"]["PlayerLevel"], 2);
}

TEST_F(BackendTest, OneGamesWritesAreOneClientsOnWhateverConnectionsTheyCome) {
    // A game's requests go out on as many connections as it has requests in flight; none of its writes is another's.
    Player game = NewPlayer();
    std::vector<Player> connections;
    // Room for all three up front keeps the Players, each with its own HTTP client, from being
    // moved as the vector grows.
    connections.reserve(3);
    for (int i = 0; i < 3; ++i) connections.emplace_back(server->Port(), game.projectId).userId = game.userId;
    ASSERT_EQ(connections[0].Login()->code, 200);
    // Each save follows one made on a different connection. If the server told clients apart by
    // connection, these would get 100 as the tablet's did; here all three name the same user and
    // the same platform.
    for (int round = 0; round < 3; ++round)
        for (Player& connection : connections)
            EXPECT_EQ(connection.SaveUserData({{"PlayerStars", round}})->code, 200) << "round " << round;

    constexpr int kWritesEach = 15;
    std::atomic<int> refused = 0;
    std::vector<std::thread> inFlight;
    // The threads hold references into the vector and to the counter, so neither may change place
    // or go away before the joins below.
    for (Player& connection : connections)
        inFlight.emplace_back([&connection, &refused] {
            for (int i = 0; i < kWritesEach; ++i)
                if (connection.SaveUserData({{"RacingActivityDataNum", 1}})->code != 200) ++refused;
        });
    for (std::thread& thread : inFlight) thread.join();
    EXPECT_EQ(refused, 0);
    // 3 connections times 15 writes of 1 make 45. A smaller sum would mean that two overlapping
    // writes had read the same old count and one addition was lost.
    EXPECT_EQ(game.Record()["userData"]["RacingActivityDataNum"], 3 * kWritesEach);
}

TEST_F(BackendTest, AccountsSignInTheirOwnUserAndBindOnce) {
    Player device = NewPlayer();
    const auto bind = [&](Player& player, std::string_view category, std::string_view uid) {
        return player.Call<sdk::Res_UserUidBind>("v1/userBind", player.projectId, player.userId, category, uid, "1.0",
                                                 2, 1);
    };
    EXPECT_EQ(bind(device, "facebook", "fb-1")->code, 200);
    // The user is bound by now, so this is already a refusal and names no user. The next two lines
    // show that repeating the same account and trying another one both give 1003.
    EXPECT_FALSE(bind(device, "facebook", "fb-1")->serverUserInfo);
    EXPECT_EQ(bind(device, "facebook", "fb-1")->code, 1003);
    EXPECT_EQ(bind(device, "facebook", "fb-2")->code, 1003);
    EXPECT_EQ(bind(device, "", "fb-2")->code, 1001);

    Player other = NewPlayer();
    // An account that belongs to someone else is answered with 100 and its owner's record, so that
    // the client can offer that user instead.
    const auto taken = bind(other, "facebook", "fb-1");
    ASSERT_EQ(taken->code, 100);
    EXPECT_EQ(taken->serverUserInfo->userId, device.userId);
    other.userId = "ffffffffffffffffffffffffffffffff";
    EXPECT_EQ(bind(other, "facebook", "fb-9")->code, 1002);

    // The request carries no userId, so the account alone decides who is signed in: a bound one
    // leads to its user, and an unknown one gets a new user that the next sign-in finds again.
    const auto signIn = [&](std::string_view uid) {
        return device.Call<sdk::Res_UserUidLogin>("v1/userUidLogin", device.projectId, "DE", 2, 1, "1.0", uid, "A", "",
                                                  "", "facebook");
    };
    EXPECT_EQ(signIn("fb-1")->serverUserInfo->userId, device.userId);
    const auto fresh = signIn("fb-new");
    ASSERT_EQ(fresh->code, 200);
    EXPECT_NE(fresh->serverUserInfo->userId, device.userId);
    EXPECT_EQ(signIn("fb-new")->serverUserInfo->userId, fresh->serverUserInfo->userId);
}

TEST_F(BackendTest, AnotherProjectAndADeletedUserAreRefused) {
    Player player = NewPlayer();
    Player elsewhere(server->Port(), "another game");
    elsewhere.userId = player.userId;
    // Checked before the deletion, while the user still exists: 1004 tells a user of another
    // project from an unknown one, which gets 1002.
    EXPECT_EQ(elsewhere.Login()->code, 1004);
    EXPECT_EQ(player.Call<sdk::Res_UserDelete>("v2/deleteUser", player.projectId, player.userId, 2)->code, 200);
    EXPECT_EQ(player.Login()->code, 1002);
}

}  // namespace
}  // namespace server

namespace server {
namespace {

TEST_F(BackendTest, ATransactionBelongsToItsPlayerAndExpiresUnpaid) {
    Player buyer = NewPlayer();
    Player other = NewPlayer();
    const auto created =
        buyer.Call<sdk::Res_CreateTransaction>("v1/createTransaction", buyer.projectId, buyer.userId, "coins_100", 1);
    ASSERT_EQ(created->code, 200);
    const std::string id = nlohmann::json::parse(*created->transactionInfo)["id"];
    const auto query = [&](Player& player) {
        return player.Call<sdk::Res_QueryTransaction>("v1/queryTransaction", player.projectId, player.userId, id);
    };
    EXPECT_EQ(query(buyer)->productId, "coins_100");
    EXPECT_EQ(query(other)->code, 1011);
    // Asks for a known and an unknown id together; the entry at index 0 must be the known one.
    const auto states = [&] {
        return buyer.Call<sdk::Res_QueryMultiTransaction>("v1/queryMultiTransaction", buyer.projectId, buyer.userId,
                                                          engine::List<std::string>{id, "unknown"});
    };
    EXPECT_EQ(states()->transactionInfos->at(0).status, 2);
    // The server's clock reads this value, so sixteen minutes pass at once. No payment was
    // reported meanwhile, and the status goes from 2 to 5.
    now = now + 16 * 60 * 1000;
    EXPECT_EQ(states()->transactionInfos->at(0).status, 5);
}

}  // namespace
}  // namespace server

#include "backend_test.h"
#include "engine/assets/content.h"
#include "engine/net/backend_settings.h"
#include "server/bots.h"
#include "server/users.h"

namespace server {
namespace {

using Json = nlohmann::ordered_json;

class BotsTest : public BackendTest {
protected:
    BotsTest() {
        server.reset();
        bots = 24;
        Start();
    }
};

TEST_F(BotsTest, RivalsFillTheRankingsAndTeamsAndMoveOnAsTheyPlay) {
    Player player = NewPlayer();
    const auto top = [&] {
        return player.Call<sdk::Res_TopInfo>("v4/queryTopInfo", player.projectId, player.userId, 2,
                                             engine::List<int>{1, 4});
    };
    const auto before = top();
    ASSERT_EQ(before->topInfoDictionary.At(1).size(), 25u);
    EXPECT_FALSE(Json::parse(*before->topInfoDictionary.At(1).at(0).topData)["UserNickName"].get<std::string>().empty());
    // Every rival wears an avatar that the game has a picture for.
    int rivals = 0;
    for (const auto& entry : before->topInfoDictionary.At(1)) {
        const std::string head = Json::parse(*entry.topData).value("HeadName", std::string());
        if (head.empty()) continue;  // the player, who has chosen none yet
        ++rivals;
        EXPECT_TRUE(head.size() == 5 && head.starts_with("head") && head[4] >= '1' && head[4] <= '8') << head;
    }
    EXPECT_GT(rivals, 20);
    ASSERT_EQ(before->teamTopInfoDictionary.At(4).size(), 4u);

    // The player joins a team of bots and asks for lives; the bots give some, and they chat and win levels.
    const sdk::Text team = before->teamTopInfoDictionary.At(4).at(0).id;
    ASSERT_EQ(player.Call<sdk::Res_TeamJoin>("v2/joinTeam", player.projectId, player.userId, *team)->code, 200);
    player.Call<sdk::Res_TeamApplyHelps>("v2/applyHelpInTeam", player.projectId, player.userId, 5);
    // Ten minutes of rounds: long enough for a bot to win a level or two.
    for (int round = 0; round < 120; ++round) server->PlayBots();

    const auto mail = player.Call<sdk::Res_EmailQuery>("v2/queryUserEmail", player.projectId, player.userId, "");
    ASSERT_TRUE(mail->userEmailsList);
    EXPECT_EQ(mail->userEmailsList->at(0).category, 6);
    const auto battle = player.Call<sdk::Res_TeamBattleInfo>("v1/queryTeamBattleInfo", player.projectId, player.userId);
    EXPECT_GT(Json::parse(*battle->globalList->at(0))["contribution"].get<int>(), 0);
    EXPECT_NE(top()->topInfoDictionary.At(1).at(0).topData, before->topInfoDictionary.At(1).at(0).topData);

    // A race gets rivals, who climb as they play, a level every few rounds, and fall back to the ground now and then.
    const auto race = player.Call<sdk::Res_GroupInfo>("v3/joinGroup", player.projectId, 2, player.userId,
                                                      kWednesdayNoon - 1000, kWednesdayNoon + 86'400'000, "{}", 3, 0);
    ASSERT_EQ(race->memberInfoDict->Count(), 5);
    constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;
    int highest = 0;
    bool fell = false;
    std::map<std::string, int> last;
    for (int round = 0; round < 400 && !(highest > 1 && fell); ++round) {
        server->PlayBots();
        const auto later = player.Call<sdk::Res_GroupInfo>("v3/queryGroup", player.projectId, 2, *race->groupId, 3);
        for (const auto& [id, text] : *later->memberInfoDict) {
            const Json member = Json::parse(*text);
            const int level = member.value("HotAirBalloonLevel", 0);
            if (level < last[id]) fell = true;
            last[id] = level;
            highest = std::max(highest, level);
            // When a racer got there is a date of the game's own, which ranks racers of equal height.
            if (member.contains("HotAirBalloonDateTimeTicks")) {
                EXPECT_EQ(member["HotAirBalloonDateTimeTicks"].get<std::int64_t>(),
                          kTicksAtUnixEpoch + std::int64_t{kWednesdayNoon} * 10'000);
            }
        }
    }
    EXPECT_GT(highest, 1);
    EXPECT_TRUE(fell);
}

TEST_F(BotsTest, CrownRivalsGoByTheirPlainNamesAndGainCrownsAtAPlayersPace) {
    Player player = NewPlayer();
    const auto crown = player.Call<sdk::Res_GroupInfo>("v3/joinGroup", player.projectId, 2, player.userId,
                                                       kWednesdayNoon - 1000, kWednesdayNoon + 86'400'000,
                                                       R"({"id":null,"name":"Me","crown":0})", 2, 0);
    ASSERT_EQ(crown->code, 200);
    for (const auto& [id, text] : *crown->memberInfoDict) {
        const std::string name = Json::parse(*text).value("name", "");
        ASSERT_FALSE(name.empty());
        // A bot's name is syllables with a capital, where Base64 would mix cases, digits and padding.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        EXPECT_TRUE(std::all_of(name.begin() + 1, name.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); }))
            << name;
    }
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) server->PlayBots();
    const auto later = player.Call<sdk::Res_GroupInfo>("v3/queryGroup", player.projectId, 2, *crown->groupId, 2);
    int crowns = 0, rivals = 0;
    for (const auto& [id, text] : *later->memberInfoDict) {
        if (Json::parse(*text).value("name", "") == "Me") continue;
        crowns += Json::parse(*text).value("crown", 0);
        ++rivals;
    }
    EXPECT_GT(crowns, 0) << "the rivals move";
    // A round is 5 s; a player wins a new level every few minutes.
    EXPECT_LT(crowns, rivals * kRounds / 10) << "but not at every round";
}

TEST_F(BotsTest, RivalsStopAtTheLastLevelThatTheGameShipsAndItsStars) {
    EXPECT_EQ(engine::Content::Files("levels/main", ".yaml").size(), size_t{engine::backend::kLevelsShipped});
    Player player = NewPlayer();
    const auto ranked = [&] {
        std::vector<std::pair<int, int>> levelsAndStars;
        const auto top = player.Call<sdk::Res_TopInfo>("v4/queryTopInfo", player.projectId, player.userId, 2,
                                                       engine::List<int>{1});
        for (const auto& row : top->topInfoDictionary.At(1)) {
            const Json data = Json::parse(*row.topData);
            if (data.contains("HeadName")) levelsAndStars.emplace_back(data["PlayerLevel"], data["PlayerStars"]);
        }
        return levelsAndStars;
    };
    // Long enough for the rivals in the upper quarter to win every level that is left.
    constexpr int kRounds = 800;
    for (int round = 0; round < kRounds; ++round) server->PlayBots();
    int atTheTop = 0;
    for (const auto& [level, stars] : ranked()) {
        EXPECT_LE(level, engine::backend::kLevelsShipped);
        EXPECT_LE(stars, 3 * level);
        atTheTop += level == engine::backend::kLevelsShipped;
    }
    EXPECT_GT(atTheTop, 0);
}

TEST_F(BotsTest, TheFirstBotsAreEveryLocalPlayersSocialFriends) {
    Player player = NewPlayer();
    player.SaveUserData({{"PlayerStars", 1},
                         {"FacebookFriends", {fmt::format("{}1", engine::backend::kBotSocialIdPrefix),
                                              fmt::format("{}{}", engine::backend::kBotSocialIdPrefix,
                                                          engine::backend::kBotSocialFriends),
                                              fmt::format("{}{}", engine::backend::kBotSocialIdPrefix,
                                                          engine::backend::kBotSocialFriends + 1)}}});
    const auto top = player.Call<sdk::Res_TopInfo>("v4/queryTopInfo", player.projectId, player.userId, 2,
                                                   engine::List<int>{3});
    ASSERT_EQ(top->code, 200);
    // The two friends with social accounts and the player; the thirteenth bot has none.
    EXPECT_EQ(top->topInfoDictionary.At(3).size(), 3u);
}

TEST_F(BotsTest, TheSameSeedMakesTheSameRivalsAndARestartKeepsThem) {
    /// The bots' names, as a new player sees them.
    const auto names = [&] {
        Player player = NewPlayer();
        std::vector<std::string> seen;
        const auto top = player.Call<sdk::Res_TopInfo>("v4/queryTopInfo", player.projectId, player.userId, 2,
                                                       engine::List<int>{1});
        for (const auto& row : top->topInfoDictionary.At(1))
            if (const std::string name = Json::parse(*row.topData).value("UserNickName", ""); !name.empty())
                seen.push_back(name);
        std::ranges::sort(seen);
        return seen;
    };
    const std::vector<std::string> first = names();
    EXPECT_EQ(first.size(), 24u);
    server.reset();
    Start();
    EXPECT_EQ(names(), first);
    server.reset();
    std::filesystem::remove_all(folder);
    Start();
    EXPECT_EQ(names(), first);
}

TEST(BotNames, NeverReadAsAMissingName) {
    // "no" and "ne" come together in about one name of 800.
    engine::Generator random(7);
    for (int made = 0; made < 20'000; ++made) {
        const std::string name = BotName(random);
        ASSERT_NE(name, "None");
        ASSERT_GE(name.size(), 4u);
    }
}

}  // namespace
}  // namespace server

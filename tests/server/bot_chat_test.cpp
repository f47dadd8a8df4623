// What the bots show of their teams: logos that the game draws, and chat in the language of the team's players.
#include "backend_test.h"
#include "server/users.h"

namespace server {
namespace {

using Json = nlohmann::ordered_json;

// The base constructor has already started a server without bots. It is shut down before the next
// one opens the same database, and the number is set before Start, which copies it into the
// settings.
class BotTeams : public BackendTest {
protected:
    BotTeams() {
        server.reset();
        bots = 12;
        Start();
    }

    /// The chat lines of the player's team that bots wrote, newest first.
    static std::vector<std::string> BotLines(Player& player) {
        const auto feed = player.Call<sdk::Res_TeamQueryMsg>("v2/queryTeamMsg", player.projectId, player.userId, "");
        std::vector<std::string> lines;
        // Category 5 is taken as chat, whose content is JSON with the words under "chatContent".
        // Senders appear as the MD5 of their user id, so the player's own lines are left out by
        // comparing hashes.
        for (const sdk::TeamMsg& message : feed->teamMsgList)
            if (message.category == 5 && message.md5SenderId != Md5Hex(player.userId))
                lines.push_back(Json::parse(*message.content)["chatContent"].get<std::string>());
        return lines;
    }
};

// The player comes from Austria, so the bots are expected to write German although the country is
// not "DE".
TEST_F(BotTeams, BotsDrawTheirLogosFromTheGamesAndChatInTheirPlayersLanguage) {
    Player player = NewPlayer("AT");
    const auto teams = player.Call<sdk::Res_TeamQuery>("v2/queryTeam", player.projectId, player.userId);
    ASSERT_EQ(teams->teamBaseInfoList.size(), 2u);
    for (const sdk::TeamBaseInfo& team : teams->teamBaseInfoList) {
        const std::string logo = *team.logo;
        ASSERT_TRUE(logo.starts_with("Item")) << logo;
        const std::string number = logo.substr(4);
        // Checked before std::stoi, which throws on a text without digits. "Item37" leaves "37",
        // within 1 to 104.
        ASSERT_TRUE(!number.empty() && std::ranges::all_of(number, [](char digit) { return std::isdigit(static_cast<unsigned char>(digit)) != 0; }));
        EXPECT_GE(std::stoi(number), 1);
        EXPECT_LE(std::stoi(number), 104);
    }

    ASSERT_EQ(player.Call<sdk::Res_TeamJoin>("v2/joinTeam", player.projectId, player.userId,
                                             *teams->teamBaseInfoList.at(0).id)->code,
              200);
    // Stops as soon as three lines are there; the limit of 200 rounds makes silent bots fail the
    // check below instead of looping forever.
    for (int round = 0; round < 200 && BotLines(player).size() < 3; ++round) server->PlayBots();
    const std::vector<std::string> german = {"Hallo Team!", "Wer braucht Leben? Einfach fragen.",
                                             "Endlich das Level geschafft!", "Viel Glück euch allen!",
                                             "Dieses schwere Level macht mich fertig ...", "Danke für das Leben!",
                                             "Schon wieder keine Züge mehr, menno",
                                             "Holen wir uns diese Woche den Teamkampf!", "Willkommen im Team!"};
    const std::vector<std::string> lines = BotLines(player);
    ASSERT_GE(lines.size(), 3u);
    // Lines may repeat, but each must be one of the nine above, so a new German line for the bots
    // has to be added there too.
    for (const std::string& line : lines) EXPECT_THAT(german, testing::Contains(line));
}

}  // namespace
}  // namespace server

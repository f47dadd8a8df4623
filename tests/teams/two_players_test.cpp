// Two players on one backend: one founds a team, the other finds and joins it; they chat, ask for lives and give
// them, the leader removes the other, and the team battle's requests answer for the team.
#include <gmock/gmock.h>

#include "meta/levelflow/neighbour_hooks.h"
#include "team_session.h"

namespace {

using meta::teams::AskLivesItemData;
using meta::teams::ChatBoxItemData;
using meta::teams::TeamChatData;
using meta::teams::TeamMsgCategory;
using meta::teams::TeamServices;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class TwoPlayers : public TeamGames {
protected:
    /// Listens to the team page's messages in the game that runs now.
    void Listen() {
        heard.emplace(std::initializer_list<const char*>{
            TeamServices::kChatMessage.data(), TeamServices::kRedDotMessage.data(), TeamServices::kTeamIdMessage.data(),
            TeamServices::kJoinMessage.data(), TeamServices::kTeamMessage.data(),
            TeamServices::kFreeLivesMessage.data()});
    }
    /// What the chat diffs of the game that runs now added, by kind, oldest first.
    std::vector<std::string> Added(TeamMsgCategory category) {
        std::vector<std::string> contents;
        for (std::size_t at = 0; at < heard->messages.size(); ++at) {
            if (heard->messages[at].first != TeamServices::kChatMessage) continue;
            for (const auto& [id, message] : heard->Payload<TeamChatData>(at).Add)
                if (message.category == static_cast<int>(category)) contents.push_back(message.content.value_or(""));
        }
        return contents;
    }
    std::vector<std::string> ChatLines() {
        std::vector<std::string> lines;
        for (const std::string& content : Added(TeamMsgCategory::Chat))
            lines.push_back(app::json::Parse<ChatBoxItemData>(content).chatContent);
        return lines;
    }
    /// The launch reply's part for the team service: the team id, then the team and the chat polling.
    void Launch(const std::string& teamId) {
        Team().SetTeamID(teamId, false);
        Team().InitTeam();
    }
    /// The id of the newest life request in the known messages.
    static std::string NewestRequest() {
        std::string id;
        for (const auto& [key, message] : Team().GetTeamMsgDic())
            if (message.category == static_cast<int>(TeamMsgCategory::Help)) id = key;
        return id;
    }

    std::optional<Heard> heard;
};

TEST_F(TwoPlayers, FoundJoinChatAskForLivesGiveOneAndCollectIt) {
    Play("ann");
    ReachLevel(25);
    ASSERT_EQ(MakeTeam("Item7", "Night Owls", "we play late"), 200);
    const std::string teamId = Team().GetTeamID();
    EXPECT_FALSE(teamId.empty());
    EXPECT_EQ(Team().GetMyTeam()->name, "Night Owls");
    EXPECT_EQ(Team().GetMyTeam()->leaderId, KeyOf("ann"));

    // Bea finds the team by a part of its name and joins it, then says hello.
    Play("bea");
    ReachLevel(30);
    const auto found = Await<std::optional<sdk::Res_TeamSearch>>([](auto done) { Team().TeamSearch("Owls", done); });
    ASSERT_EQ((*found)->teamBaseInfoList.size(), 1u);
    EXPECT_EQ((*found)->teamBaseInfoList.at(0).id, teamId);
    Team().is_club_activity_skip(true);
    const auto joined = Await<std::optional<sdk::Res_TeamJoin>>([&](auto done) {
        Team().TeamJoin("TeamInfo", teamId, done);
    });
    ASSERT_EQ((*joined)->code, 200);
    EXPECT_EQ(Team().GetTeamID(), teamId);
    EXPECT_EQ(Team().GetMyTeam()->memberDictionary->Count(), 2);
    EXPECT_EQ(Await<bool>([](auto done) { Team().TeamChat("hello owls! <color=red>hi</color>", done); }), true);

    // Ann's game starts again: the chat arrives with the first poll, five seconds after the launch.
    Play("ann");
    Listen();
    Launch(teamId);
    Seconds(4);
    EXPECT_THAT(ChatLines(), IsEmpty());
    ASSERT_TRUE(StepUntil([&] { return !ChatLines().empty(); }));
    EXPECT_THAT(ChatLines(), ElementsAre("hello owls! <color=red>hi</color>")) << "shown as typed";
    EXPECT_EQ(Added(TeamMsgCategory::Join).size(), 2u);

    // A poll that finds nothing new makes no diff.
    heard->messages.clear();
    Seconds(11);
    EXPECT_THAT(heard->Names(), IsEmpty());

    // Ann asks for lives: the cool-down starts with the reply.
    EXPECT_EQ(Team().IsChatAskLivesDateTime(), 0);
    EXPECT_EQ(Await<bool>([](auto done) { Team().TeamApplyHelps(done); }), true);
    EXPECT_EQ(Team().IsChatAskLivesDateTime(), TeamServices::kAskLivesCoolDownSeconds);
    EXPECT_EQ(Team().GetRedDotNum(), 0) << "the player's own request";

    // Bea's poll brings the request with the red dot; she gives a life for five coins and a help.
    Play("bea");
    Listen();
    Launch(teamId);
    ASSERT_TRUE(StepUntil([] { return Team().GetRedDotNum() == 1; }));
    const std::string request = NewestRequest();
    const int coins = Inventory().GetData(app::GameDataEnum::CION);
    EXPECT_EQ(Await<bool>([&](auto done) { Team().TeamGivingLife(request, done); }), true);
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins + TeamServices::kCoinsPerLifeGiven);
    EXPECT_EQ(Team().GetTeam().Help, meta::teams::TeamServicesData::kMostHelps - 1);
    EXPECT_EQ(app::DataMgr::GetObjectData<meta::teams::TeamServicesData>(TeamServices::kSaveKey).Help,
              meta::teams::TeamServicesData::kMostHelps - 1);
    EXPECT_EQ(Await<bool>([&](auto done) { Team().TeamGivingLife(request, done); }), false) << "one life a request";

    // Ann's next poll sees one giver of five; her life arrives as a team mail, beside the other mails.
    Play("ann");
    Listen();
    Launch(teamId);
    ASSERT_TRUE(StepUntil([&] {
        for (const auto& [id, message] : Team().GetTeamMsgDic())
            if (id == request) return true;
        return false;
    }));
    const AskLivesItemData asked =
        *meta::teams::ReadTeamMsgContent<AskLivesItemData>(*Team().GetTeamMsgDic().Find(request));
    EXPECT_EQ(asked.sumProgress, 5);
    EXPECT_THAT(asked.curProgress, ElementsAre(KeyOf("bea")));
    Team().EmailQuery();
    ASSERT_TRUE(StepUntil([] { return !Team().GetUserEmailsList().empty(); }));
    ASSERT_EQ(Team().GetUserEmailsList().size(), 1u);
    EXPECT_EQ(Team().GetUserEmailsList().at(0).category, 6);
    EXPECT_EQ(meta::levelflow::Neighbours().TeamLifeMails(), 1);
    std::optional<bool> claimed;
    meta::levelflow::Neighbours().ClaimTeamLives(3, [&](bool done) { claimed = done; });
    ASSERT_TRUE(StepUntil([&] { return claimed.has_value(); }));
    EXPECT_TRUE(*claimed);
    EXPECT_THAT(Team().GetUserEmailsList(), IsEmpty());
}

TEST_F(TwoPlayers, TheLeaderRemovesAMemberWhosePollThenFindsNoTeam) {
    Play("ann");
    ASSERT_EQ(MakeTeam("Item3", "Comets"), 200);
    const std::string teamId = Team().GetTeamID();
    Play("bea");
    ASSERT_EQ((*Await<std::optional<sdk::Res_TeamJoin>>([&](auto done) { Team().TeamJoin("Leaderboard", teamId, done); }))->code,
              200);

    Play("ann");
    const auto details = Await<std::optional<sdk::Res_TeamQueryInfo>>([&](auto done) {
        Team().TeamQueryInfo(teamId, false, done);
    });
    ASSERT_TRUE((*details)->team.memberDictionary->Contains(KeyOf("bea")));
    EXPECT_EQ(Await<bool>([&](auto done) { Team().TeamKickMember(30, KeyOf("bea"), done); }), true);
    Team().Remove(KeyOf("bea"));
    EXPECT_FALSE(Team().GetResTeamQueryInfo()->team.memberDictionary->Contains(KeyOf("bea")));

    // Bea's game learns it from its poll: no team, kicked out, and the team page goes back to joining.
    Play("bea");
    Listen();
    Team().InitTeam();
    ASSERT_TRUE(StepUntil([] { return !Team().IsTeam(); }));
    Frames(1);
    const std::vector<std::string> names = heard->Names();
    const auto kicked = std::ranges::find(names, std::string(TeamServices::kTeamIdMessage));
    ASSERT_NE(kicked, names.end());
    EXPECT_TRUE(heard->Payload<bool>(kicked - names.begin())) << "kicked out";
    EXPECT_EQ(*(kicked + 1), TeamServices::kJoinMessage);
    EXPECT_EQ(app::DataMgr::GetObjectData<meta::teams::TeamServicesData>(TeamServices::kSaveKey).TeamID, "");

    // Ann leaves her team: out of it once the suggestions have come, and the last team record stays.
    Play("ann");
    EXPECT_EQ(Await<bool>([](auto done) { Team().TeamLeave(done); }), true);
    EXPECT_FALSE(Team().IsTeam());
    EXPECT_EQ(Team().GetMyTeam()->name, "Comets");
    EXPECT_EQ(Await<bool>([](auto done) { Team().TeamLeave(done); }), false) << "not in a team";
}

TEST_F(TwoPlayers, TheBattleAndTreasureRequestsHandTheRepliesOnAsTheyCame) {
    Play("ann");
    meta::teams::TeamBattleServices& battle = *app::GetService<meta::teams::TeamBattleServices>();
    meta::teams::TeamTreasureServices& treasure = *app::GetService<meta::teams::TeamTreasureServices>();
    // Without a team the server refuses, and the refusal comes through with its code.
    const auto refused = Await<std::optional<sdk::Res_TeamBattleInfo>>([&](auto done) {
        battle.QueryTeamBattleInfo(done);
    });
    ASSERT_TRUE(refused && *refused);
    EXPECT_EQ((*refused)->code, 1005);
    EXPECT_FALSE((*refused)->teamMemberList);

    MakeTeam("Item1", "Gems");
    const auto flags = Await<std::optional<sdk::Res_QueryUserTeamData>>([&](auto done) {
        battle.QueryUserTeamData(done);
    });
    EXPECT_EQ((*flags)->code, 200);
    const auto current = Await<std::optional<sdk::Res_TeamBattleInfo>>([&](auto done) {
        battle.QueryTeamBattleInfo(done);
    });
    EXPECT_EQ((*current)->code, 200);
    ASSERT_TRUE((*current)->teamMemberList);
    EXPECT_THAT(*(*current)->teamMemberList, Contains(testing::Field(&sdk::TeamBattleMemberInfo::md5UserId,
                                                                      sdk::Text(KeyOf("ann")))));
    const auto history = Await<std::optional<sdk::Res_TeamBattleInfo>>([&](auto done) {
        battle.QueryHistoryTeamBattleInfo("no-such-battle", done);
    });
    EXPECT_NE((*history)->code, 200);
    const auto race = Await<std::optional<sdk::Res_TeamTreasureInfo>>([&](auto done) {
        treasure.QueryTeamTreasureInfo(done);
    });
    EXPECT_TRUE(race && *race);
    const auto oldRace = Await<std::optional<sdk::Res_TeamTreasureInfo>>([&](auto done) {
        treasure.QueryHistoryTeamTreasureInfo("no-such-treasure", done);
    });
    EXPECT_NE((*oldRace)->code, 200);

    // With the backend gone no reply comes, and the callback hears nothing but that.
    backend->Stop();
    const auto lost = Await<std::optional<sdk::Res_QueryUserTeamData>>([&](auto done) {
        battle.QueryUserTeamData(done);
    });
    ASSERT_TRUE(lost);
    EXPECT_FALSE(*lost);
}

}  // namespace

/*
 * Plays the life of a team through the calls of several players: founding, search, joining, chat,
 * gifts of lives, editing, kicking and closing. TeamsTest wraps the common calls, and the players
 * of a test share one backend, so what one does is checked in what another then reads. Several
 * refusals are checked both by their code and by a later query that shows nothing changed. Players
 * appear to others as the MD5 of their user id, so expected ids are hashed before they are
 * compared.
 */
#include "backend_test.h"
#include "server/users.h"

namespace server {
namespace {

using Json = nlohmann::ordered_json;

/// A player who signs in with a level and a nickname, as the game uploads them.
class TeamsTest : public BackendTest {
protected:
    // Stars are twice the level, so a test knows both and can tell them apart: level 30 shows 60
    // stars. The upload is checked with EXPECT, because ASSERT needs a function that returns void.
    Player Member(int level, std::string nickname) {
        Player player = NewPlayer();
        EXPECT_EQ(player.SaveUserData({{"PlayerLevel", level}, {"PlayerStars", level * 2}, {"UserNickName", nickname}})
                      ->code,
                  200);
        return player;
    }

    // The defaults make a team that anyone may join. Status 2 closes it, and a minLevel above 0
    // turns away players below that level.
    std::optional<sdk::Res_TeamCreate> Create(Player& player, std::string name, int status = 1, int minLevel = 0) {
        return player.Call<sdk::Res_TeamCreate>("v1/createTeam", player.projectId, player.userId, "logo1", name, "hi",
                                                status, minLevel, "");
    }
    std::optional<sdk::Res_TeamJoin> Join(Player& player, const sdk::Text& teamId) {
        return player.Call<sdk::Res_TeamJoin>("v2/joinTeam", player.projectId, player.userId, *teamId);
    }
    // The digest is the teamMsgMd5 of an earlier poll. While it still matches, isUpdate is false;
    // a first poll has none to give.
    std::optional<sdk::Res_TeamQueryMsg> Poll(Player& player, std::string_view digest) {
        return player.Call<sdk::Res_TeamQueryMsg>("v2/queryTeamMsg", player.projectId, player.userId, digest);
    }
    // The arguments name no asking user, so a player outside the team can look at it too. Tests
    // use this after a player has been refused or has left.
    std::optional<sdk::Res_TeamQueryInfo> Info(Player& player, const sdk::Text& teamId) {
        return player.Call<sdk::Res_TeamQueryInfo>("v2/queryTeamInfo", player.projectId, 2, *teamId);
    }
    // The target goes by the MD5 of the user id, the form in which members are listed to each
    // other.
    int Kick(Player& player, const Player& target) {
        return player.Call<sdk::Res_TeamKickMember>("v1/kickTeamMember", player.projectId, player.userId,
                                                    Md5(target.userId))
            ->code;
    }
    static std::string Md5(std::string_view id) { return Md5Hex(id); }
};

TEST_F(TeamsTest, OneCreatesATeamAnotherFindsAndJoinsItAndTheyChatAndGiveALife) {
    Player nora = Member(25, "Tm9yYQ==");
    Player ivo = Member(30, "SXZv");
    const auto created = Create(nora, "Sunny Bees");
    ASSERT_EQ(created->code, 200);
    EXPECT_EQ(created->team.leaderId, Md5(nora.userId));
    EXPECT_EQ(created->team.maxMemberCount, 30);

    // The search text is lower case and a part of the name, so this also shows that case is
    // ignored and a part is enough.
    const auto found = ivo.Call<sdk::Res_TeamSearch>("v2/searchTeam", ivo.projectId, 2, "bees");
    ASSERT_EQ(found->teamBaseInfoList.size(), 1u);
    EXPECT_EQ(found->teamBaseInfoList[0].curMemberCount, 1);
    const auto joined = Join(ivo, found->teamBaseInfoList[0].id);
    ASSERT_EQ(joined->code, 200);
    ASSERT_TRUE(joined->team.memberDictionary);
    const Json ivoShown = Json::parse(*joined->team.memberDictionary->At(Md5(ivo.userId)));
    // Uploaded as the number 60 and handed back as text, whereas weeklyHelps, which the save did
    // not contain, is a number.
    EXPECT_EQ(ivoShown["PlayerStars"], "60");
    EXPECT_EQ(ivoShown["weeklyHelps"], 0);
    EXPECT_EQ(ivoShown["UserNickName"], "SXZv");

    // Nora's poll: the whole list, newest first, with a digest that stays until something changes.
    const auto first = Poll(nora, "");
    ASSERT_TRUE(first->isUpdate);
    // The founding and Ivo's joining. Ivo joined last, so his message is at index 0.
    ASSERT_EQ(first->teamMsgList.size(), 2u);
    EXPECT_EQ(first->teamMsgList[0].category, 1);
    EXPECT_EQ(first->teamMsgList[0].md5SenderId, Md5(ivo.userId));
    EXPECT_FALSE(Poll(nora, *first->teamMsgMd5)->isUpdate);

    const auto chat = ivo.Call<sdk::Res_TeamChat>("v1/chatInTeam", ivo.projectId, ivo.userId, "hello!");
    ASSERT_EQ(chat->code, 200);
    const auto afterChat = Poll(nora, *first->teamMsgMd5);
    ASSERT_TRUE(afterChat->isUpdate);
    EXPECT_EQ(Json::parse(*afterChat->teamMsgList[0].content)["chatContent"], "hello!");
    EXPECT_EQ(afterChat->teamMsgList[0].senderNickname, "SXZv");

    // Ivo asks for lives; Nora gives one; it arrives as a mail, and the request shows her.
    const auto asked = ivo.Call<sdk::Res_TeamApplyHelps>("v2/applyHelpInTeam", ivo.projectId, ivo.userId, 5);
    ASSERT_EQ(asked->teamMsgList[0].category, 4);
    const sdk::Text request = asked->teamMsgList[0].id;
    const auto give = [&](Player& giver) {
        return giver.Call<sdk::Res_TeamGivingLife>("v1/givingLifeInTeam", giver.projectId, giver.userId, *request)->code;
    };
    EXPECT_EQ(give(nora), 200);
    EXPECT_EQ(give(nora), 1010);  // once per giver
    EXPECT_EQ(give(ivo), 1010);   // not to oneself
    const auto mail = ivo.Call<sdk::Res_EmailQuery>("v2/queryUserEmail", ivo.projectId, ivo.userId, "");
    ASSERT_EQ(mail->userEmailsList->size(), 1u);
    EXPECT_EQ((*mail->userEmailsList)[0].category, 6);
    // The digest is from before the request, so this poll has news to bring. The gift puts no
    // message ahead of the request, which is still first and names its givers in curProgress.
    const auto afterGift = Poll(ivo, *afterChat->teamMsgMd5);
    EXPECT_EQ(Json::parse(*afterGift->teamMsgList[0].content)["curProgress"], Json({Md5(nora.userId)}));
    const auto team = Info(ivo, created->team.id);
    EXPECT_EQ(Json::parse(*team->team.memberDictionary->At(Md5(nora.userId)))["weeklyHelps"], 1);
    EXPECT_EQ(team->team.weekHelps, 1);
    now = now + 7 * 24 * 3600 * 1000LL;  // the helps of a week start again on Monday
    EXPECT_EQ(Info(ivo, created->team.id)->team.weekHelps, 0);
}

TEST_F(TeamsTest, MembershipRulesGiveTheCodesThatTheGameReads) {
    Player leader = Member(40, "TA==");
    const sdk::Text open = Create(leader, "Open")->team.id;
    Player closer = NewPlayer();
    Player chooser = NewPlayer();
    // The two refusing teams differ in one thing each: Closed has no minimum level, and Picky is
    // open but wants level 35, which the player of level 20 lacks and the one of level 50 has.
    const sdk::Text closed = Create(closer, "Closed", 2)->team.id;
    const sdk::Text picky = Create(chooser, "Picky", 1, 35)->team.id;

    Player low = Member(20, "bG93");
    EXPECT_EQ(Join(low, closed)->code, 1008);
    EXPECT_EQ(Join(low, picky)->code, 1009);
    EXPECT_EQ(Join(low, sdk::Text("no such team"))->code, 1007);
    EXPECT_EQ(Poll(low, "")->code, 1005);
    EXPECT_EQ(Join(low, open)->code, 200);
    // Creating while in a team answers 1005 with the team that the player is in.
    const auto again = Create(low, "Second");
    EXPECT_EQ(again->code, 1005);
    EXPECT_EQ(again->team.id, open);
    // Joining another team leaves the first.
    Player high = Member(50, "aGk=");
    EXPECT_EQ(Join(high, open)->code, 200);
    EXPECT_EQ(Join(high, picky)->code, 200);
    // The leader and the player of level 20. The player of level 50 had joined too, but going over
    // to Picky ended that membership.
    EXPECT_EQ(Info(leader, open)->team.memberDictionary->Count(), 2);
}

TEST_F(TeamsTest, OnlyTheLeaderEditsAndKicksAndOnlyTeamMates) {
    Player leader = Member(40, "TA==");
    Player mate = Member(30, "TQ==");
    Player outsider = Member(30, "Tw==");
    const sdk::Text team = Create(leader, "Ours")->team.id;
    // The outsider's own team matters for the gift below: a giver from another team gets 1011, a
    // giver in no team 1005.
    ASSERT_EQ(Create(outsider, "Theirs")->code, 200);
    ASSERT_EQ(Join(mate, team)->code, 200);

    const auto edit = [](Player& player, int status) {
        return player.Call<sdk::Res_TeamEdit>("v1/editTeam", player.projectId, player.userId, "logo2", "new words",
                                              status, 12)
            ->code;
    };
    // 1010 is for a member without the lead and 1005 for a player in no team; the query after both
    // shows that the status is still 1.
    EXPECT_EQ(edit(mate, 2), 1010);
    Player loner = NewPlayer();
    EXPECT_EQ(edit(loner, 2), 1005);
    EXPECT_EQ(Info(leader, team)->team.status, 1);
    EXPECT_EQ(edit(leader, 2), 200);
    EXPECT_EQ(Info(leader, team)->team.status, 2);
    EXPECT_EQ(Info(leader, team)->team.minJoinLevel, 12);

    EXPECT_EQ(Kick(mate, leader), 1010);
    EXPECT_EQ(Kick(leader, outsider), 1010);
    EXPECT_EQ(Info(outsider, team)->team.memberDictionary->Count(), 2);
    EXPECT_EQ(Kick(leader, mate), 200);
    EXPECT_EQ(Poll(mate, "")->code, 1005);
    const auto notice = Poll(leader, "");
    // Kicking leaves a message in the team, whose content names the one who went.
    EXPECT_EQ(notice->teamMsgList[0].category, 3);
    EXPECT_EQ(Json::parse(*notice->teamMsgList[0].content)["md5UserId"], Md5(mate.userId));

    // Lives go only to team mates: not from another team, and not from one who has left.
    const auto asked = leader.Call<sdk::Res_TeamApplyHelps>("v2/applyHelpInTeam", leader.projectId, leader.userId, 5);
    const sdk::Text request = asked->teamMsgList.at(0).id;
    const auto give = [&](Player& giver) {
        return giver.Call<sdk::Res_TeamGivingLife>("v1/givingLifeInTeam", giver.projectId, giver.userId, *request)->code;
    };
    EXPECT_EQ(give(outsider), 1011);
    EXPECT_EQ(give(mate), 1005);
    EXPECT_FALSE(leader.Call<sdk::Res_EmailQuery>("v2/queryUserEmail", leader.projectId, leader.userId, "")
                     ->userEmailsList);
}

TEST_F(TeamsTest, TextsThatOtherPlayersSeeAreRefusedUnlessTheyAreUtf8) {
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8.
    const std::string broken = "Owls\xff\xfe";
    Player leader = Member(40, "TA==");
    const auto create = [&](const std::string& name, const std::string& description) {
        return leader.Call<sdk::Res_TeamCreate>("v1/createTeam", leader.projectId, leader.userId, "logo1", name,
                                                description, 1, 0, "");
    };
    EXPECT_EQ(create(broken, "hi")->code, 1001);
    EXPECT_EQ(create("Owls", broken)->code, 1001);
    EXPECT_EQ(Poll(leader, "")->code, 1005) << "nothing was made";
    // Unusual but valid text is taken as it stands: letters outside ASCII, markup and a
    // right-to-left override come back unchanged below, also after the refused edit.
    const auto made = create("Owls \u00e9\U0001F989", "<b>hi</b> & \u202e");
    ASSERT_EQ(made->code, 200);
    EXPECT_EQ(
        leader.Call<sdk::Res_TeamEdit>("v1/editTeam", leader.projectId, leader.userId, "logo1", broken, 1, 0)->code,
        1001);
    EXPECT_EQ(leader.Call<sdk::Res_TeamChat>("v1/chatInTeam", leader.projectId, leader.userId, broken)->code, 1001);
    EXPECT_EQ(Poll(leader, "")->teamMsgList.size(), 1u) << "the founding only";
    const auto shown = Info(leader, made->team.id);
    EXPECT_EQ(shown->team.name, "Owls \u00e9\U0001F989");
    EXPECT_EQ(shown->team.description, "<b>hi</b> & \u202e");
}

TEST_F(TeamsTest, TheLongestTextsThatTheGameLetsAPlayerTypeAreTakenInEveryScriptAndLongerOnesRefused) {
    // The game counts what a player types in UTF-16 units: a letter of Cyrillic or Han takes two or three bytes, and
    // a letter beyond the first plane four bytes and two units.
    const auto times = [](std::string_view letter, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += letter;
        return text;
    };
    Player leader = Member(40, "TA==");
    // The letter counts follow the units: 35 letters of two units make 70, and 250 make 500. The
    // refused descriptions lie just above 200, one with 201 units and one with 101 times 2, 202.
    const struct {
        std::string_view letter;
        int descriptionLetters;
        int chatLetters;
        int code;
    } kCases[] = {
        {"a", 70, 500, 200},          {"\u0416", 70, 500, 200}, {"\u6f22", 70, 500, 200},
        {"\U0001F989", 35, 250, 200}, {"\u6f22", 201, 0, 1001}, {"\U0001F989", 101, 0, 1001},
    };
    for (const auto& test : kCases) {
        SCOPED_TRACE(fmt::format("{} x {}", test.letter, test.descriptionLetters));
        const std::string description = times(test.letter, test.descriptionLetters);
        const auto made = leader.Call<sdk::Res_TeamCreate>("v1/createTeam", leader.projectId, leader.userId, "logo1",
                                                           times(test.letter, 7), description, 1, 0, "");
        ASSERT_TRUE(made);
        EXPECT_EQ(made->code, test.code);
        // A refused creation leaves no team to chat in, so the 0 in those rows is not used.
        if (made->code != 200) continue;
        EXPECT_EQ(Info(leader, made->team.id)->team.description, description);
        const auto chat = [&](int letters) {
            return leader
                .Call<sdk::Res_TeamChat>("v1/chatInTeam", leader.projectId, leader.userId, times(test.letter, letters))
                ->code;
        };
        EXPECT_EQ(chat(test.chatLetters), 200);
        EXPECT_EQ(chat(test.chatLetters + 1), 1001) << "one letter more";
        // A leader still in a team would get 1005 for the creation in the next round. Leaving as
        // the one member also closes this team.
        ASSERT_EQ(leader.Call<sdk::Res_TeamLeave>("v1/leaveTeam", leader.projectId, leader.userId)->code, 200);
    }
}

TEST_F(TeamsTest, ALeaderWhoLeavesPassesTheLeadAndTheLastOneClosesTheTeam) {
    Player first = Member(30, "MQ==");
    Player second = Member(30, "Mg==");
    const sdk::Text team = Create(first, "Passing")->team.id;
    Join(second, team);
    // With two members there is one possible heir, so the new leader is known.
    EXPECT_EQ(first.Call<sdk::Res_TeamLeave>("v1/leaveTeam", first.projectId, first.userId)->code, 200);
    EXPECT_EQ(Info(second, team)->team.leaderId, Md5(second.userId));
    EXPECT_EQ(second.Call<sdk::Res_TeamLeave>("v1/leaveTeam", second.projectId, second.userId)->code, 200);
    // The same 1007 that a made-up id gets: the team went with its last member.
    EXPECT_EQ(Info(second, team)->code, 1007);
}

}  // namespace
}  // namespace server

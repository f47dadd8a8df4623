// The weekly team battle, as two team mates play it against the local backend: opening, joining, medals, the end
// and the reward, and the board's rows.

#include <gmock/gmock.h>

#include "app/core/tables/excel_mgr.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "engine/ui/text.h"
#include "meta/events/icon_fly.h"
#include "meta/home/home_messages.h"
#include "battle_session.h"

using meta::teams::RegimentalWarfareEnum;
using meta::teams::RegimentalWarfareUIForm;
using testing::ElementsAre;

namespace {

using TeamBattle = BattleGames;

// Plays the team battle against the local backend and reads back the battle record, the forms on
// screen and the list of uploads. A test opens the game for a named player, founds or joins a
// team, joins the battle, then sends wins. The player opened last is the one whose team, battle
// and inventory the checks read, so the order of those calls matters. Replies come in over later
// frames, so steps that depend on them wait with StepUntil. Where the moment or content of a reply
// matters, the test holds the uploads or hands a ready reply to ParsingData.
TEST_F(TeamBattle, OpensInItsWindowOnlyForAPlayerWhoCanPlayIt) {
    Open("ann", 30);
    EXPECT_TRUE(War().IsOpen()) << "the whole week is the battle's window";
    // The team guide must be done, and the level high enough.
    app::DataMgr::SaveObjectData(meta::home::GuideMrg::kSaveKey, std::vector<int>{});
    // Init runs after each write of the save, so that the guide state under test comes from the
    // saved list.
    app::ServiceCatalogue::Run("GuideMrg.Init");
    EXPECT_FALSE(War().IsOpen());
    app::DataMgr::SaveObjectData(meta::home::GuideMrg::kSaveKey, std::vector<int>{meta::home::GuideMrg::kTeamGuide});
    app::ServiceCatalogue::Run("GuideMrg.Init");
    // 24 and 25 are the two sides of the level gate. The guide is done again by now, so only the
    // level differs between the two checks.
    ReachLevel(24);
    EXPECT_FALSE(War().IsOpen());
    ReachLevel(25);
    EXPECT_TRUE(War().IsOpen());
    // Once opened it stays until it ends: no second battle opens over it.
    War().Open();
    EXPECT_EQ(War().State(), State::Join);
    // IsOpen tells whether a new battle may start, not whether one is running, so it is false
    // while the state is already Join.
    EXPECT_FALSE(War().IsOpen());
    const app::DateTime now = app::TimeMgr::GetInstance()->GetUtcDateTime();
    // The end is counted from the first day of the week and not from the moment of opening: opened
    // on a Tuesday, the battle still ends on the next Monday, six days on.
    EXPECT_EQ(War().GetRegimentalWarfareData().endTime, app::TimeMgr::FirstDayWeek(now).AddDays(7))
        << "it ends with the week, on Monday 00:00 UTC";
}

// The same button takes two paths. Without a team it shows text 3004 and sends a page message;
// with one it shows 3003 and asks the backend to join.
TEST_F(TeamBattle, WithoutATeamThePopupLeadsToTheTeamPageAndAloneItSaysTheTeamIsTooSmall) {
    Open("ann");
    int page = 0;
    app::Subscriptions heard;
    heard.Add(meta::home::kNavigationSetPageMessage, app::ListenAs(this, "page", [&](const app::Payload& payload) {
                  // The cast throws if the payload is not an int, so this also checks the type the
                  // message carries.
                  page = std::any_cast<int>(payload);
              }));
    auto popup = QueueOpens();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->_playText->LauguageID(), 3004);
    Tap(popup->_play);
    EXPECT_EQ(page, 4) << "the team page";
    EXPECT_FALSE(IsShown("RegimentalWarfareStartUIForm"));
    EXPECT_EQ(nextPopUps, 0) << "the team page goes on with the queue";

    // Alone in a new team, the backend turns the battle down.
    Found("Lone Wolves");
    popup = Shown<meta::teams::RegimentalWarfareStartUIForm>("RegimentalWarfareStartUIForm");
    // The popup may or may not be up after the team is founded, so the test takes the shown one or
    // opens it. Init then sets the follow-up action for either case.
    if (!popup) popup = app::UIMgr::GetInstance()->ShowUIForms<meta::teams::RegimentalWarfareStartUIForm>();
    popup->Init([this] { ++nextPopUps; });
    Frames(1);
    EXPECT_EQ(popup->_playText->LauguageID(), 3003);
    Tap(popup->_play);
    // The refusal comes with the backend's reply, some frames after the tap. Only then does the
    // popup close and the queue go on, once, with the battle still waiting to be joined.
    ASSERT_TRUE(StepUntil([] { return ToastId() != 0; }));
    EXPECT_EQ(ToastId(), 3141);
    EXPECT_EQ(nextPopUps, 1);
    EXPECT_FALSE(IsShown("RegimentalWarfareStartUIForm"));
    EXPECT_EQ(War().State(), State::Join);
}

// The two cases sit on either side of the level count. With the highest level equal to the count,
// the last level is still to be won and opens; one above it, nothing is left to play.
TEST_F(TeamBattle, JoiningOpensTheLastLevelUntilItIsWonAndThenNothing) {
    Open("ann");
    const int last = app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>();
    ASSERT_GT(last, 30);
    struct Case {
        int highest;
        const char *team, *founder, *mate;
        bool opens;
    };
    // Each case has its own team and players, so the second does not start from a battle the first
    // has joined.
    for (const Case& test :
         {Case{last, "Last Stand", "ann", "bea", true}, Case{last + 1, "Finishers", "cid", "dan", false}}) {
        SCOPED_TRACE(test.highest);
        Open(test.founder, test.highest);
        const std::string team = Found(test.team);
        // A founder alone is turned down, so a mate must be in the team before the battle is
        // joined. The mate joins it, and the level form is looked for in the mate's game.
        Open(test.mate, test.highest);
        JoinTeam(team);
        JoinBattle();
        EXPECT_EQ(IsShown("LevelFrontUIForm"), test.opens);
    }
}

// One continuous run: the medals won in the first half decide the places that the second half pays
// for, so the steps cannot change order.
TEST_F(TeamBattle, AWeekOfMedalsFromTheStartPopupToTheReward) {
    const std::string team = MatesInBattle("Night Owls");
    EXPECT_TRUE(IsShown("LevelFrontUIForm")) << "no medals in the team yet: the next level to play";
    EXPECT_EQ(War().GetRegimentalWarfareData().teamID, team);
    EXPECT_FALSE(War().GetRegimentalWarfareData().treasureId.empty());

    // A hard level won while the collection doubles: 2 medals, doubled, flown into the icon.
    Inventory().AddData(app::GameDataEnum::COLLECT_DOUBLE, 3600, "test");
    Win(app::LevelBtnEnum::Hard);
    EXPECT_EQ(War().CrownNum(), 4);
    EXPECT_TRUE(War().ItemCollectNumDouble());
    // notUploaded falls to 0 once the upload is confirmed, while racingActivityNum keeps the total
    // of 4.
    ASSERT_TRUE(StepUntil([] { return War().GetRegimentalWarfareData().notUploaded == 0; }));
    EXPECT_EQ(War().GetRegimentalWarfareData().racingActivityNum, 4);
    // A replay earns nothing.
    Win(app::LevelBtnEnum::Hard, false);
    EXPECT_EQ(War().CrownNum(), 0);
    // One entry in the list means that the replay sent no upload at all, not even one of zero.
    EXPECT_THAT(uploads, ElementsAre(4));
    Seconds(1);
    // The places below are worked out from the member list, so the test first waits until both
    // mates are in it and the winner's 4 medals stand in front.
    ASSERT_TRUE(StepUntil([] {
        const auto& members = War().GetRegimentalWarfareData().teamMemberList;
        return members.size() == 2 && members.front().RegimentalWarfareNum == 4;
    })) << "the rankings refresh with every win";
    EXPECT_EQ(War().PersonalRanking().place, 1);
    EXPECT_EQ(War().TeamRanking().place, 1);
    EXPECT_EQ(War().TeamRanking().score, 4);

    // The week ends; the next start fetches the final rankings and the reward waits.
    const app::DateTime end = War().GetRegimentalWarfareData().endTime;
    // The game starts again a minute after the end, so the end is found on the start. The end time
    // was copied beforehand because it is needed again for Ann, after the collected battle has
    // gone back to None.
    ComeBackAt("bea", end.AddSeconds(60));
    ASSERT_TRUE(StepUntil([] { return War().State() == State::Reward; }));
    EXPECT_FALSE(War().IsOpen()) << "no new battle before the reward is collected";

    // The queue opens the board as it stands: no way out but the collect button, which pays both gifts at once.
    const int coins = Inventory().GetData(app::GameDataEnum::CION);
    const int bombs = Inventory().GetData(app::GameDataEnum::BOMB);
    meta::levelflow::Neighbours().homeQueue.showBattleBoard(0, [this] { ++nextPopUps; });
    Frames(2);
    const auto board = Shown<RegimentalWarfareUIForm>("RegimentalWarfareUIForm");
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->_Close->ActiveSelf());
    EXPECT_FALSE(board->_detailed->ActiveSelf());
    EXPECT_TRUE(board->_Play->ActiveSelf());
    EXPECT_EQ(board->_Ranking->text, "#1");
    board->Close();
    // Close is called directly and not through the hidden button, which shows that the form itself
    // refuses to go while the reward waits.
    EXPECT_TRUE(IsShown("RegimentalWarfareUIForm")) << "the reward must be collected";
    Tap(board->_Play);
    // First place among the members pays 1000 coins, as the one-item test below shows on its own.
    // The team's first place adds 2000 coins and 4 bombs, so one tap brings 3000 coins and two
    // kinds of item.
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins + 1000 + 2000);
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::BOMB), bombs + 4);
    EXPECT_EQ(War().State(), State::None);
    EXPECT_FALSE(IsShown("RegimentalWarfareUIForm"));
    EXPECT_TRUE(IsShown("RewardUIForm2")) << "two kinds of items: the general reward popup";

    // Ann never won a level in the battle: her end pays nothing and clears it.
    engine::Time::SetUnixMilliseconds(end.AddDays(-2).UnixMilliseconds());
    // The clock was set back to two days before the end, so that Ann can still join a battle that
    // is over for Bea.
    Open("ann");
    JoinBattle();
    ComeBackAt("ann", end.AddSeconds(60));
    ASSERT_TRUE(StepUntil([] { return War().State() == State::None; }));
}

TEST_F(TeamBattle, MedalsGoUpOneUploadAtATimeAndAFailedOneGoesWithTheNextWin) {
    MatesInBattle("Comets");
    // From here each upload is noted in uploads and its reply callback kept in held, so the test
    // decides when each one is answered and whether it succeeded.
    holdUploads = true;
    Win();
    Win();
    Win();
    EXPECT_THAT(uploads, ElementsAre(1)) << "the later medals wait for the reply";
    held.at(0)(true);
    EXPECT_THAT(uploads, ElementsAre(1, 2)) << "the rest goes up on the reply";
    held.at(1)(false);
    // A failed reply takes nothing off: the 2 medals stay counted as not uploaded, and no retry
    // starts until another win.
    EXPECT_EQ(War().GetRegimentalWarfareData().notUploaded, 2);
    Win();
    // The 2 medals left over and the 1 just won go up together as 3. With the first upload of 1,
    // that makes the total of 4 checked below.
    EXPECT_THAT(uploads, ElementsAre(1, 2, 3)) << "a failed upload goes with the next win";
    held.at(2)(true);
    EXPECT_EQ(War().GetRegimentalWarfareData().notUploaded, 0);
    EXPECT_EQ(War().GetRegimentalWarfareData().racingActivityNum, 4);

    // A reply that comes after the player left the team takes nothing from what follows.
    Win();
    const std::size_t pending = held.size() - 1;
    // Leaving the team clears the medals while the upload of 1 is still unanswered.
    Team().SetTeamID("", false);
    EXPECT_EQ(War().State(), State::Join);
    EXPECT_EQ(War().GetRegimentalWarfareData().racingActivityNum, 0);
    held.at(pending)(true);
    // The late success is for 1 medal, but the count is already 0. Taking it off would leave -1,
    // and the next win would then seem to have nothing to send.
    EXPECT_EQ(War().GetRegimentalWarfareData().notUploaded, 0);
    EXPECT_FALSE(War().GetRegimentalWarfareData().canBeCollected) << "any team change ends the medals";
}

TEST_F(TeamBattle, AnUploadAnsweredAfterARestartOntoAnotherSaveStillLetsLaterMedalsGoUp) {
    MatesInBattle("Larks");
    holdUploads = true;
    Win();
    // The game starts again softly onto a save (a cloud copy) that has nothing waiting to go up.
    meta::teams::RegimentalWarfareData restored = War().GetRegimentalWarfareData();
    // The save is a copy of the running record with both counters cleared, so only the medals
    // differ after the restart.
    restored.racingActivityNum = 0;
    restored.notUploaded = 0;
    app::DataMgr::SaveObjectData(Battle::kSaveKey, restored);
    app::ServiceCatalogue::Run("RegimentalWarfareActivityServices.Init");
    // This answers the upload sent before the restart. It must end the wait for a reply and yet
    // take nothing from the restored count.
    held.at(0)(true);
    EXPECT_EQ(War().GetRegimentalWarfareData().notUploaded, 0);
    Win();
    // The second 1 is the new win. If the old upload still counted as under way, the list would
    // stop at a single 1.
    EXPECT_THAT(uploads, ElementsAre(1, 1)) << "the next win's medal goes up";
}

TEST_F(TeamBattle, ATeamChangeMidBattleResetsTheMedalsAndLaterWinsEarnNone) {
    Open("ann");
    const std::string first = Found("Foxes");
    Open("cid");
    const std::string second = Found("Hares");
    // Bea is opened last because the two founders must have their teams ready before she can join
    // one and then move to the other.
    Open("bea");
    JoinTeam(first);
    JoinBattle();
    Win();
    ASSERT_TRUE(StepUntil([] { return War().GetRegimentalWarfareData().notUploaded == 0; }));
    JoinTeam(second);
    EXPECT_EQ(Team().GetTeamID(), second);
    EXPECT_EQ(War().State(), State::Join);
    // The test does not call JoinBattle again: the change of team alone leads from Join back to
    // Open, under the new team's id.
    ASSERT_TRUE(StepUntil([] { return War().State() == State::Open; })) << "the new team's battle is joined again";
    EXPECT_EQ(War().GetRegimentalWarfareData().teamID, second);
    EXPECT_EQ(War().GetRegimentalWarfareData().racingActivityNum, 0);
    Win(app::LevelBtnEnum::Hard);
    // A hard win would be worth 2 medals here. The 0 shows that joining the new team's battle does
    // not bring back the right to earn.
    EXPECT_EQ(War().CrownNum(), 0);
    EXPECT_EQ(War().GetRegimentalWarfareData().racingActivityNum, 0);
}

TEST_F(TeamBattle, RankingsSkipWhatDoesNotReadAndRewardOnlyOwnMedals) {
    Open("ann");
    const std::string own = KeyOf("ann");
    sdk::Res_TeamBattleInfo reply;
    reply.code = 200;
    reply.battleId = "1";
    reply.teamMemberList.emplace();
    const auto member = [](std::optional<std::string> key, std::optional<std::string> data) {
        sdk::TeamBattleMemberInfo info;
        info.md5UserId = std::move(key);
        info.userData = std::move(data);
        return info;
    };
    reply.teamMemberList->push_back(member("b", R"({"RegimentalWarfareNum":3,"UserNickName":"Ym9i"})"));
    // The next three entries each fail in their own way: text that is no JSON, a medal count that
    // is not a number, and a member without a key. The last has 9 medals and would lead the list
    // if it were kept.
    reply.teamMemberList->push_back(member("x", "not json"));
    reply.teamMemberList->push_back(member("y", R"({"RegimentalWarfareNum":"many"})"));
    reply.teamMemberList->push_back(member(std::nullopt, R"({"RegimentalWarfareNum":9})"));
    // The player's own data is wrapped once more, with the medals in a JSON string under userData.
    // Both shapes must be read, or the own 5 medals would be lost.
    reply.teamMemberList->push_back(member(own, R"({"userData":"{\"RegimentalWarfareNum\":5}"})"));
    reply.teamMemberList->push_back(member("c", R"({"RegimentalWarfareNum":0})"));
    reply.globalList.emplace();
    for (const char* team : {R"({"teamId":"t2","name":"Two","logo":"Item2","contribution":8})", "[1,2]", "",
                             R"({"teamId":"t1","name":"One","logo":"../../x","contribution":20})"})
        reply.globalList->push_back(std::string(team));
    War().ParsingData(reply);
    const auto& battle = War().GetRegimentalWarfareData();
    // Of six entries three stay, sorted by medals: own with 5, b with 3, c with 0. A member with
    // no medals is still a valid row.
    ASSERT_EQ(battle.teamMemberList.size(), 3u) << "the bad entries are left out, the rest kept";
    EXPECT_EQ(battle.teamMemberList[0].UD5Id, own);
    EXPECT_EQ(battle.teamMemberList[1].UD5Id, "b");
    ASSERT_EQ(battle.globalList.size(), 2u);
    // The teams arrive as 8 and then 20, so t1 in front shows that the list is sorted here and not
    // taken in the order of the reply.
    EXPECT_EQ(battle.globalList[0].teamId, "t1");
    EXPECT_EQ(War().PersonalRanking().place, 1);
    EXPECT_EQ(War().PersonalRanking().score, 5);
    EXPECT_EQ(War().TeamRanking().place, 2) << "no team id: missing, so the last place with no score";
    EXPECT_EQ(War().TeamRanking().score, 0);
    const meta::teams::BattleReward reward = War().GetRewarded();
    // The own 5 medals earn the personal part. The team has a place but a score of 0, so its part
    // is left out and the gift holds one item.
    EXPECT_TRUE(reward.personal);
    EXPECT_FALSE(reward.team);
    EXPECT_EQ(reward.gift.Content->Count(), 1);
}

TEST_F(TeamBattle, TheMembersWithoutMedalsComeAfterASeparatorAndAClosedBoardKeepsStill) {
    MatesInBattle("Owls");
    sdk::Res_TeamBattleInfo reply;
    reply.code = 200;
    reply.teamMemberList.emplace();
    // Members with and without medals alternate on purpose: the rows must come out as b, d, the
    // separator, a, c.
    for (const auto& [key, medals] : std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 5}, {"c", 0}, {"d", 3}}) {
        sdk::TeamBattleMemberInfo info;
        info.md5UserId = key;
        info.userData = app::json::Json{{"RegimentalWarfareNum", medals}}.dump();
        reply.teamMemberList->push_back(info);
    }
    War().ParsingData(reply);
    int closed = 0;
    const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>();
    board->Init(false, [&] { ++closed; });
    Frames(2);
    Tap(board->_PersonalRanking->GetNode());
    std::vector<std::string> rows;
    // Despite its name, GetDataCount gives the rows themselves to walk through, and each row names
    // the item it is built from.
    for (const auto& row : board->_ScrollView->Data().GetDataCount()) rows.push_back(row->InstantiateName);
    EXPECT_THAT(rows, ElementsAre("RegimentalWarfareItem", "RegimentalWarfareItem", "NotGettingItem",
                                  "RegimentalWarfareItem", "RegimentalWarfareItem"));
    Tap(board->_Close);
    EXPECT_EQ(closed, 1);
    // The battle changes while the board is closed: the board neither opens nor runs its old action.
    app::MessageCenter::SendMessage(Battle::kUpdateMessage);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(IsShown("RegimentalWarfareUIForm"));
}

TEST_F(TeamBattle, ATapOnATeamRowOpensItsBubbleAndADragDoesNot) {
    MatesInBattle("Beavers");
    Win();
    // The list needs a row to tap, and the team's row is there only once the refreshed ranking has
    // arrived.
    ASSERT_TRUE(StepUntil([] { return War().GetRegimentalWarfareData().globalList.size() == 1; }));
    const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>();
    board->Init(false, nullptr);
    Frames(2);
    const engine::Ref<engine::Node> row = board->_SlideList->Child(0);
    ASSERT_TRUE(row);
    const auto item = row->GetComponent<meta::teams::RegimentalWarfareItem>();
    Drag(item->_Btn, {0, 40});
    // The wait gives a bubble that opens late the time to show up before the check.
    Seconds(0.5);
    EXPECT_FALSE(IsShown("EnterTeamUIForm")) << "the list slid under the finger";
    // The same button must still answer a plain tap after the drag.
    Tap(item->_Btn);
    EXPECT_TRUE(IsShown("EnterTeamUIForm"));
}

TEST_F(TeamBattle, AOneItemRewardFliesFromItsOwnTabAndTheOtherTabShowsTheGeneralPopup) {
    struct Case {
        meta::teams::RegimentalWarfareScrollViewEnum tab;
        const char* popup;
    };
    const Case cases[] = {{meta::teams::RegimentalWarfareScrollViewEnum::PersonalRanking, "RegimentalWarfareRewardUIForm"},
                          {meta::teams::RegimentalWarfareScrollViewEnum::TeamRanking, "RewardUIForm2"}};
    int round = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.popup);
        // The round number goes into the team's and the players' names, so the second case starts
        // with new players and no medals.
        const std::string n = std::to_string(++round);
        MatesInBattle("Otters " + n, "ann" + n, "bea" + n);
        Win();
        ASSERT_TRUE(StepUntil([] { return War().GetRegimentalWarfareData().notUploaded == 0; }));
        ComeBackAt("bea" + n, War().GetRegimentalWarfareData().endTime.AddSeconds(60));
        ASSERT_TRUE(StepUntil([] { return War().State() == State::Reward; }));
        // Only the personal part applies when the own team scored nothing.
        sdk::Res_TeamBattleInfo reply;
        reply.code = 200;
        reply.teamMemberList.emplace();
        sdk::TeamBattleMemberInfo own;
        own.md5UserId = KeyOf("bea" + n);
        own.userData = R"({"RegimentalWarfareNum":1})";
        reply.teamMemberList->push_back(own);
        // The reply has no team list, so the team's score is 0 and only the personal reward of
        // 1000 coins is left.
        War().ParsingData(reply);
        ASSERT_EQ(War().GetRewarded().gift.Content->Count(), 1);
        const auto board = app::UIMgr::GetInstance()->ShowUIForms<RegimentalWarfareUIForm>();
        int done = 0;
        board->Init(false, [&] { ++done; });
        Frames(1);
        // The board opens on the team tab, so only the personal case needs a tap to change it.
        if (test.tab == meta::teams::RegimentalWarfareScrollViewEnum::PersonalRanking)
            Tap(board->_PersonalRanking->GetNode());
        const int coins = Inventory().GetData(app::GameDataEnum::CION);
        Tap(board->_Play);
        // The coins are in the inventory right after the tap, although the reward is still on show
        // and the board's action has not run.
        EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins + 1000);
        EXPECT_TRUE(IsShown(test.popup));
        EXPECT_FALSE(IsShown("RegimentalWarfareUIForm"));
        EXPECT_EQ(done, 0) << "the board's action waits for the end of the reward";
    }
}

}  // namespace

// The club race as a player meets it: the week's race opens, wins earn medals for the club, the club's total opens
// chests, and when the race ends the player with medals is paid once.
#include <map>

#include "app/core/store/save_database.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "racing_session.h"

namespace {

using meta::competitions::NotGettingItem;
using meta::competitions::RacingEntrance;
using meta::competitions::RacingItem;
using meta::competitions::RacingUIForm;

class ClubRace : public RacingGames {
protected:
    /// The race form, opened and filled from the club's reply.
    engine::Ref<RacingUIForm> RaceForm() {
        RacingUIForm::Open(nullptr);
        const auto form = Shown<RacingUIForm>("RacingUIForm");
        if (!form || !StepUntil([&] { return !form->_Loading->ActiveSelf(); })) return nullptr;
        Frames(40);
        return form;
    }
};

TEST_F(ClubRace, AWeekOfWinsEndsInTheClubsSettlementPaidOnce) {
    PlayRace("ann");
    ASSERT_TRUE(Racing().IsOpen());
    Racing().OpenActivity();
    EXPECT_EQ(Record().racingActivityEnum, State::Open);
    EXPECT_EQ(Record().endTime, app::DateTime::FromUnixMilliseconds(kRaceEnd));
    EXPECT_FALSE(Racing().IsOpen());
    ASSERT_TRUE(StepUntil([] { return !Record().teamMemberList.empty(); }));

    // A new hard level brings the common table's two medals; a replay brings none.
    Win(app::LevelBtnEnum::Hard);
    EXPECT_EQ(Racing().CrownNum(), 2);
    Win(app::LevelBtnEnum::Normal, false);
    EXPECT_EQ(Racing().CrownNum(), 0);
    ASSERT_TRUE(StepUntil([] { return Record().notUploaded == 0; }));
    ASSERT_TRUE(Refreshed());
    EXPECT_EQ(Record().sumItemCount, 2);
    EXPECT_EQ(Racing().GetRanking(OwnKey()), 1);

    // Sunday 20:00 the race ends; the club's result comes from the backend, and the end shows an hour later.
    SetClock(kRaceEnd + 1000);
    NextStart();
    ASSERT_TRUE(StepUntil([] { return Record().racingActivityEnum == State::Reward; }));
    EXPECT_FALSE(Racing().IsEnd());
    SetClock(kEndShows);
    EXPECT_TRUE(Racing().IsEnd());
    // Two medals reach no chest, but the club's first place pays its gift: 3000 coins and three hours of lives.
    const app::GiftContent gift = Racing().CompleteTeamTreasure(nullptr);
    ASSERT_EQ(gift.Count(), 2);
    EXPECT_EQ(gift.At(1).num, 3000);

    const int coins = Coins();
    RacingUIForm::Open(nullptr);
    Frames(2);
    const auto form = Shown<RacingUIForm>("RacingUIForm");
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->_Close->ActiveSelf()) << "a settled race can only be claimed";
    Tap(form->_Play);
    EXPECT_EQ(Coins(), coins + 3000);
    EXPECT_TRUE(IsShown("RewardUIForm2"));
    // The game is killed on the reward screen: nothing is paid again after the restart.
    PlayWithScreens("ann");
    StartRace();
    EXPECT_EQ(Record().racingActivityEnum, State::None);
    EXPECT_EQ(Coins(), coins + 3000);
    EXPECT_FALSE(Racing().IsEnd());
    EXPECT_TRUE(Racing().CompleteTeamTreasure(nullptr).Count() == 2) << "the record is kept; only the state closes";
}

// A club made or joined while the race runs tells of its id before its record: the race's copy of the club, whose name
// the race form shows, is the new club's, not the one before nor none.
TEST_F(ClubRace, TheRacesCopyOfTheClubIsTheClubMadeOrJoinedWhileItRuns) {
    PlayRace("ann");
    ASSERT_TRUE(Record().team);
    EXPECT_EQ(Record().teamID, Team().GetTeamID());
    EXPECT_EQ(Record().team->name.value_or(""), "Hares ann");

    ASSERT_TRUE(Await<bool>([&](auto done) { Team().TeamLeave(done); }).value_or(false));
    EXPECT_FALSE(Record().team);
    ASSERT_EQ(MakeTeam("Item3", "Owls ann"), 200);
    ASSERT_TRUE(Record().team);
    EXPECT_EQ(Record().teamID, Team().GetTeamID());
    EXPECT_EQ(Record().team->name.value_or(""), "Owls ann");
}

TEST_F(ClubRace, MedalsOfAWinFollowTheLevelTheDoubleAndTheClubsCap) {
    PlayRace("bea");
    Racing().OpenActivity();
    struct Case {
        const char* what;
        int sum, own, local;
        app::LevelBtnEnum kind;
        bool doubled;
        int override;
        int credited;
    };
    // The first level's last chest is at 150 medals.
    const Case cases[] = {
        {"a normal level", 100, 0, 0, app::LevelBtnEnum::Normal, false, 0, 1},
        {"a gold level", 100, 0, 0, app::LevelBtnEnum::GoldLevels, false, 0, 1},
        {"a super hard level", 100, 0, 0, app::LevelBtnEnum::SuperHard, false, 0, 3},
        {"three that end exactly at the cap", 145, 10, 12, app::LevelBtnEnum::SuperHard, false, 0, 3},
        {"five of which three fit", 145, 10, 12, app::LevelBtnEnum::Normal, false, 5, 3},
        {"a club over its cap takes nothing back", 160, 10, 12, app::LevelBtnEnum::Normal, false, 0, 0},
        // A double period, once bought, runs on.
        {"a hard level doubled", 100, 0, 0, app::LevelBtnEnum::Hard, true, 0, 4},
        {"the tester's seven, doubled or not", 100, 0, 0, app::LevelBtnEnum::Normal, true, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Racing().CurrentQueryDone(Reply(c.sum, {{OwnKey(), c.own}, {"rival", 3}}), nullptr);
        Record().racingActivityNum = c.local;
        Record().notUploaded = 0;
        if (c.doubled && Inventory().GetData(app::GameDataEnum::COLLECT_DOUBLE) == 0)
            Inventory().AddData(app::GameDataEnum::COLLECT_DOUBLE, 600, "test", false);
        Racing().SetNum(c.override);
        Racing().uploadMedals = [](int, Race::Done) {};
        Win(c.kind);
        EXPECT_EQ(Racing().CrownNum(), c.credited);
        EXPECT_EQ(Racing().ItemCollectNumDouble(), c.doubled);
        EXPECT_EQ(Record().racingActivityNum, c.local + c.credited);
        EXPECT_GE(Record().notUploaded, 0);
    }
    // A win before the club's first reply earns nothing.
    Record().teamMemberList.clear();
    Win(app::LevelBtnEnum::Hard);
    EXPECT_EQ(Racing().CrownNum(), 0);
}

TEST_F(ClubRace, MedalsGoUpOnceEvenWhenUploadsOverlapOrAnswerLate) {
    PlayRace("cid");
    Racing().OpenActivity();
    std::vector<std::pair<int, Race::Done>> sent;
    Racing().uploadMedals = [&sent](int medals, Race::Done done) { sent.emplace_back(medals, std::move(done)); };
    Racing().CurrentQueryDone(Reply(10, {{OwnKey(), 0}}), nullptr);

    Win();
    Win(app::LevelBtnEnum::Hard);
    // The second upload carries only the second win's medals: the first are on their way.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, 1);
    EXPECT_EQ(sent[1].first, 2);
    sent[1].second(true);
    EXPECT_EQ(Saved().notUploaded, 1);
    sent[0].second(false);
    EXPECT_EQ(Record().notUploaded, 1) << "a failed upload keeps its medals for the next one";
    Win();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].first, 2);

    // The race reopens before the answer comes: the old answer takes nothing from the new race.
    Racing().End();
    Racing().OpenActivity();
    Racing().CurrentQueryDone(Reply(0, {{OwnKey(), 0}}), nullptr);
    Win();
    sent[2].second(true);
    EXPECT_EQ(Record().notUploaded, 1);
    sent[3].second(true);
    EXPECT_EQ(Saved().notUploaded, 0);
}

TEST_F(ClubRace, TheChestsFollowTheClubsTotalAndAnUnknownLevelKeepsItsTargets) {
    PlayRace("dan");
    Racing().OpenActivity();
    // The first level's chests are at 30, 80 and 150 medals.
    Racing().CurrentQueryDone(Reply(80, {{OwnKey(), 5}}), nullptr);
    EXPECT_EQ(Record().racingBoxEnumList, (std::vector{Box::canBeClaimed, Box::canBeClaimed, Box::incomplete}));
    Racing().CurrentQueryDone(Reply(79, {{OwnKey(), 5}}, 9), nullptr);
    EXPECT_EQ(Record().level, 1) << "a level that the table lacks keeps the last one that it has";
    EXPECT_EQ(Record().racingBoxEnumList, (std::vector{Box::canBeClaimed, Box::incomplete, Box::incomplete}));
    Racing().ClaimTreasureChest(0);
    Racing().CurrentQueryDone(Reply(10, {{OwnKey(), 5}}), nullptr);
    EXPECT_EQ(Record().racingBoxEnumList[0], Box::received);

    // The bar puts each chest's target at a third of its length; two chests at one target share their mark.
    const struct {
        float total;
        int t1, t2, t3;
        float value;
    } bars[] = {{0, 30, 80, 150, 0},     {15, 30, 80, 150, 0.165f}, {30, 30, 80, 150, 0.33f}, {80, 30, 80, 150, 0.66f},
                {150, 30, 80, 150, 1},   {200, 30, 80, 150, 1},     {29, 30, 30, 150, 0.319f}, {30, 30, 30, 150, 0.66f},
                {90, 30, 30, 150, 0.825f}, {79, 30, 80, 80, 0.6534f}, {80, 30, 80, 80, 1},     {0, 0, 0, 0, 1},
                {0, 0, 40, 80, 0.33f}};
    for (const auto& bar : bars)
        EXPECT_NEAR(meta::competitions::RacingBarValue(bar.total, bar.t1, bar.t2, bar.t3), bar.value, 1e-3)
            << bar.total << " of " << bar.t1 << "/" << bar.t2 << "/" << bar.t3;
}

TEST_F(ClubRace, TheSettlementAddsTheUnclaimedChestsToThePlacesGiftWithoutTouchingTheTable) {
    PlayRace("kit");
    Racing().OpenActivity();
    Racing().CurrentQueryDone(Reply(90, {{"rival", 40}, {OwnKey(), 50}}), nullptr);
    Racing().ClaimTreasureChest(1);
    // The copper chest (150 coins and a bomb) is unclaimed, the silver one claimed; the player is first of the club.
    const app::GiftContent gift = Racing().CompleteTeamTreasure(nullptr);
    EXPECT_EQ(gift.At(1).num, 150 + 3000);
    EXPECT_EQ(gift.At(5).num, 1);
    EXPECT_TRUE(gift.Contains(4));
    EXPECT_FALSE(gift.Contains(7)) << "the claimed chest pays nothing more";
    const auto* table = app::GetService<app::GiftConfigureData>();
    EXPECT_EQ(table->GetShopExcelData(611)->Content->At(1).num, 150);
    EXPECT_EQ(table->GetShopExcelData(671)->Content->At(1).num, 3000);
    // Without medals of one's own, or without a signed-in player, there is nothing to pay.
    Racing().CurrentQueryDone(Reply(90, {{"rival", 90}, {OwnKey(), 0}}), nullptr);
    EXPECT_TRUE(Racing().CompleteTeamTreasure(nullptr).empty());
    Racing().CurrentQueryDone(Reply(90, {{"rival", 40}, {OwnKey(), 50}}), nullptr);
    meta::teams::SetTeamUserSource([] { return std::optional<std::string>(); });
    bool told = true;
    EXPECT_TRUE(Racing().CompleteTeamTreasure([&told](bool success) { told = success; }).empty());
    EXPECT_FALSE(told);
}

TEST_F(ClubRace, AChestPaysOnceAndOnlyToAPlayerWithMedals) {
    PlayRace("eve");
    ClubMates({40});
    Racing().OpenActivity();
    const auto form = RaceForm();
    ASSERT_TRUE(form);
    const auto copper = form->_RacingBox[0];
    ASSERT_TRUE(copper->_View->ActiveSelf());
    const int coins = Coins();
    Tap(copper->_View);
    EXPECT_EQ(ToastId(), 3015);
    EXPECT_EQ(Coins(), coins);
    CloseToast();

    // One win of the player's own, and the chest opens: its gift (150 coins and a bomb) is paid and the chest marked
    // before the chest screen plays.
    Win();
    ASSERT_TRUE(StepUntil([] { return Record().notUploaded == 0; }));
    form->Init(nullptr);
    ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
    Frames(40);
    Tap(form->_RacingBox[0]->_View);
    EXPECT_EQ(Coins(), coins + 150);
    EXPECT_EQ(Saved().racingBoxEnumList[0], Box::received);
    EXPECT_TRUE(IsShown("RewardRacingChestUIForm"));
    EXPECT_FALSE(IsShown("RacingUIForm"));
    // Killed on the chest screen: the chest stays claimed and nothing pays twice.
    PlayWithScreens("eve");
    StartRace();
    EXPECT_EQ(Record().racingBoxEnumList[0], Box::received);
    EXPECT_EQ(Coins(), coins + 150);
}

TEST_F(ClubRace, AChestDrawnBeforeTheRaceMovedOnPaysOnlyAsTheRaceStandsNow) {
    PlayRace("ivy");
    ClubMates({40});
    Racing().OpenActivity();
    Win();
    ASSERT_TRUE(StepUntil([] { return Record().notUploaded == 0; }));
    const auto form = RaceForm();
    ASSERT_TRUE(form);
    const auto copper = form->_RacingBox[0];
    ASSERT_TRUE(copper->_View->ActiveSelf());
    const int coins = Coins();

    // Claimed meanwhile by another way in: the stale button pays nothing and goes.
    Racing().ClaimTreasureChest(0);
    Tap(copper->_View);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(IsShown("RewardRacingChestUIForm"));
    EXPECT_FALSE(copper->_View->ActiveSelf());
    EXPECT_TRUE(copper->_Cancel->ActiveSelf());

    // Settled and closed meanwhile, its claimable chest paid in the settlement: nothing more is paid.
    Record().racingBoxEnumList[0] = Box::canBeClaimed;
    form->Init(nullptr);
    ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
    Frames(40);
    ASSERT_TRUE(copper->_View->ActiveSelf());
    Racing().End();
    Tap(copper->_View);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(IsShown("RewardRacingChestUIForm"));
    EXPECT_FALSE(copper->_View->ActiveSelf());
}

TEST_F(ClubRace, TheRulesAndTheirPlayLeadBackToARaceFormThatItsCloseButtonCloses) {
    PlayRace("ivy");
    ClubMates({3});
    Racing().OpenActivity();
    int closed = 0;
    RacingUIForm::Open([&closed] { ++closed; });
    auto form = Shown<RacingUIForm>("RacingUIForm");
    ASSERT_TRUE(form);
    ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
    Tap(form->_detailed);
    Frames(2);
    const auto start = Shown<meta::competitions::RacingStartUIForm>("RacingStartUIForm");
    ASSERT_TRUE(start);
    Tap(start->_play);
    Frames(2);
    form = Shown<RacingUIForm>("RacingUIForm");
    ASSERT_TRUE(form);
    ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
    Tap(form->_Close);
    Frames(2);
    EXPECT_FALSE(IsShown("RacingUIForm")) << "one press of close leaves the race";
    EXPECT_EQ(closed, 1);
}

TEST_F(ClubRace, TheListPutsOneLineBeforeTheMembersWithoutMedals) {
    struct Case {
        const char* player;
        std::vector<int> mates;
        int own;
        int separatorAt;
    };
    const Case cases[] = {
        {"fay", {9, 4}, 1, -1},
        {"gil", {9, 0}, 0, 1},
        {"hal", {0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player);
        PlayRace(c.player);
        ClubMates(c.mates);
        Racing().OpenActivity();
        if (c.own > 0) SaveMedals(current->userId.value_or(""), c.own);
        RacingUIForm::Open(nullptr);
        const auto form = Shown<RacingUIForm>("RacingUIForm");
        ASSERT_TRUE(form);
        ASSERT_TRUE(StepUntil([&] { return !form->_Loading->ActiveSelf(); }));
        std::vector<bool> separators;
        for (const auto& entry : form->_ScrollView->Data().GetDataCount())
            separators.push_back(entry->InstantiateName == "NotGettingItem");
        EXPECT_EQ(separators.size(), c.mates.size() + 1 + (c.separatorAt < 0 ? 0 : 1));
        EXPECT_EQ(std::ranges::count(separators, true), c.separatorAt < 0 ? 0 : 1);
        if (c.separatorAt >= 0 && c.separatorAt < static_cast<int>(separators.size())) {
            EXPECT_TRUE(separators[c.separatorAt]);
        }
    }
}

TEST_F(ClubRace, AfterTheEndTheIconWaitsForTheResultAndAnEmptyHandedPlayerGetsNothing) {
    PlayRace("gus");
    engine::Templates::Define(R"(
RacingIconHost:
  extends: _ui_form
  TeamScreensHost: {uiType: {UIForms_Type: Normal}}
  children:
    icon: {extends: _racing_entrance, position: [-280, 400]}
)",
                              "racing_icon_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("RacingIconHost", "RacingIconHost");
    const auto host = app::UIMgr::GetInstance()->ShowForm("RacingIconHost");
    Frames(2);
    const auto icon = host->GetNode()->Find("icon");
    EXPECT_FALSE(icon->ActiveSelf()) << "no race, no icon";
    Racing().OpenActivity();
    Racing().uploadMedals = [](int, Race::Done) {};
    ASSERT_TRUE(StepUntil([] { return !Record().teamMemberList.empty(); }));
    EXPECT_TRUE(icon->ActiveSelf());

    // The result cannot be had when the race ends: it waits, and the icon says so.
    const std::string treasure = Record().treasureId;
    Record().treasureId = "0:no such club";
    app::DataMgr::SaveObjectData(Race::kSaveKey, Record());
    SetClock(kRaceEnd + 1000);
    NextStart();
    ASSERT_TRUE(StepUntil([] { return Record().racingActivityEnum == State::PullStage; }));
    Seconds(1);
    EXPECT_EQ(Record().racingActivityEnum, State::PullStage);
    Tap(icon->Find("button"));
    EXPECT_EQ(ToastId(), 722);
    EXPECT_FALSE(IsShown("RacingUIForm"));
    CloseToast();

    // The next start asks again. Without medals of one's own the settlement is empty, and the race closes quietly.
    Record().treasureId = treasure;
    app::DataMgr::SaveObjectData(Race::kSaveKey, Record());
    NextStart();
    ASSERT_TRUE(StepUntil([] { return Record().racingActivityEnum != State::PullStage; }));
    EXPECT_EQ(Record().racingActivityEnum, State::None);
    EXPECT_TRUE(Racing().CompleteTeamTreasure(nullptr).empty());
    EXPECT_FALSE(icon->ActiveSelf());
}

}  // namespace

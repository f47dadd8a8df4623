/*
 * Drives the crown competition's screens with taps, messages and played time, and checks what they
 * show, pay and open next. The fixture opens the board and finds its visible rows by place. Tests
 * that need other players fill the group before calling Open, and then set the competition's state
 * by hand to reach its end. LastUpdate separates a provisional rank from the final one, and
 * several tests depend on it. Two tests also register the home and level services that the
 * pre-level screen and the popup queue need.
 */
#include <gmock/gmock.h>

#include "app/core/game_data.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/head_item.h"
#include "app/ui/name_item.h"
#include "crown_session.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "core/controller/eliminate.h"
#include "meta/home/guide_mrg.h"
#include "meta/home/home_messages.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "../home_host.h"

namespace {

using app::GameDataEnum;
using meta::competitions::IndividualCompetitionEnum;
using meta::competitions::IndividualCompetitionEntrance;
using meta::competitions::IndividualCompetitionItem;
using meta::competitions::IndividualCompetitionStartUIForm;
using meta::competitions::IndividualCompetitionUIForm;
using meta::competitions::RewardIndividualCompetitionUIForm;

class CrownScreens : public CrownSession {
protected:
    static engine::Ref<IndividualCompetitionUIForm> Board() {
        const auto board = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionUIForm>();
        board->Init();
        // Half a second lets the board build its rows, so the tests can read them as soon as this
        // returns.
        Play(0.5);
        return board;
    }
    /// The shown rows of the board, by the member's place.
    static std::map<int, engine::Ref<IndividualCompetitionItem>> Rows(const IndividualCompetitionUIForm& board) {
        std::map<int, engine::Ref<IndividualCompetitionItem>> rows;
        // A row carries its member's index in an std::any. The pointer form of any_cast gives null
        // instead of throwing when there is no int inside, so such rows are skipped. Indices count
        // from 0 and places from 1, so index 0 is stored under 1.
        for (const auto& row : board._SlideList->GetComponentsInChildren<IndividualCompetitionItem>())
            if (const int* index = std::any_cast<int>(&row->obj); index && row->GetNode()->ActiveInHierarchy())
                rows[*index + 1] = row;
        return rows;
    }
    static bool Shown(const engine::Ref<engine::Node>& node) { return node && node->ActiveInHierarchy(); }
    template <class T>
    static bool Shown(const engine::Ref<T>& c) { return c && c->GetNode()->ActiveInHierarchy(); }
};

TEST_F(CrownScreens, ThePodiumShowsMedalsAndTheRestTheirNumbers) {
    FillGroup(5, 0);
    // Replaces the second member with awkward data: a null id, markup in the name and a path in
    // place of an avatar's name. The 37 crowns keep this member in second place.
    group.members[1].second = R"({"id":null,"name":"<b>Kim</b>","crown":37,"HeadName":"../../secret"})";
    Open();
    const auto board = Board();
    auto rows = Rows(*board);
    // Stops here if rows are missing. Indexing a map with an absent place would add an empty
    // reference, and the lines below would then dereference it.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_TRUE(Shown(rows[2]->_RankImg));
    EXPECT_FALSE(Shown(rows[2]->_RankTxt));
    // The medals are stored from 0, so second place wears the medal at index 1.
    EXPECT_EQ(rows[2]->_RankImg->sprite, rows[2]->_Ranks[1]);
    EXPECT_FALSE(Shown(rows[4]->_RankImg));
    EXPECT_EQ(rows[4]->_RankTxt->text, "4");
    EXPECT_EQ(rows[2]->_Name->GetNode()->GetComponent<engine::Text>()->text, "<b>Kim</b>") << "shown as it stands";
    EXPECT_FALSE(rows[2]->_Name->GetNode()->GetComponent<engine::Text>()->richText);
    EXPECT_EQ(rows[2]->_headPortrait->_Head->sprite, app::HeadItem::HeadSprite(app::HeadItem::kDefaultHead))
        << "a name that is no avatar shows the default";
    EXPECT_EQ(rows[4]->_Text->text, "31");
}

TEST_F(CrownScreens, ThePinnedRowShowsOnlyForAPlacedPlayer) {
    FillGroup(14, 0);
    Open();
    const auto board = Board();
    EXPECT_TRUE(Shown(board->_IndividualCompetitionItem)) << "the player's own row lies far down";
    // Without a sign-in the player has no place in the group, so there is nothing to pin.
    signedIn = false;
    Play(0.1);
    EXPECT_FALSE(Shown(board->_IndividualCompetitionItem));
}

TEST_F(CrownScreens, TheIconFliesTheLastWinsCrownsOrAnswersAtOnce) {
    Open();
    Heard heard{"Message_Main_Icon_Services"};
    // Makes the last game a loss before the icon appears. The icon's answer to the collect message
    // then has no flight to wait for.
    app::MessageCenter::SendMessage(meta::levelflow::kFailMessage, meta::levelflow::EliminateFailData{});
    ASSERT_TRUE(ShowCrownHomePage());
    Play(0.1);
    app::MessageCenter::SendMessage(std::string(meta::competitions::IndividualCompetitionServices::kCollectMessage));
    EXPECT_EQ(heard.Names().size(), 1u) << "after a loss nothing flies";
    Win();
    app::MessageCenter::SendMessage(std::string(meta::competitions::IndividualCompetitionServices::kCollectMessage));
    EXPECT_EQ(heard.Names().size(), 1u) << "the flight answers when its last crown shows";
    Play(1);
    // The first answer came from the loss. The second arrives once the crowns have landed, within
    // the second just played.
    EXPECT_EQ(heard.Names().size(), 2u);
}

TEST_F(CrownScreens, ClaimingPaysTheRankOnceAndEndsWithTheGrant) {
    FillGroup(3, 0);
    Open();
    // Leaves the player in second place after the win, which is the rank shown and paid below.
    Crown().GetIndividualCompetitionData().crown = 38;
    Win();
    Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Reward;
    const int coins = Inventory().GetData(GameDataEnum::CION);
    const auto board = Board();
    EXPECT_FALSE(Shown(board->_Play)) << "the last poll's rank is not the final one";
    EXPECT_TRUE(Shown(board->_Close));
    // The standings are now final. The open board does not notice a change made by hand, so Init
    // is called again to build it from the new state.
    Crown().GetIndividualCompetitionData().LastUpdate = true;
    board->Init();
    ASSERT_TRUE(Shown(board->_Play));
    EXPECT_FALSE(Shown(board->_Close));
    EXPECT_EQ(board->_CrownText->text, "#2");
    home_session::Tap(*board->_PlayBtn);
    // Read from the save right after the tap, with no time played. The end of the competition and
    // the coins are therefore stored before the gift's animation, and leaving during it cannot
    // lose or repeat them.
    EXPECT_EQ(Saved().individualCompetitionEnum, IndividualCompetitionEnum::None) << "ended with the grant";
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), coins + 1700);

    const auto reward = app::UIMgr::GetInstance()->GetCurrentShowUIForm("RewardIndividualCompetitionUIForm");
    ASSERT_TRUE(reward);
    Play(2);
    const auto gift = reward->GetNode()->GetComponent<RewardIndividualCompetitionUIForm>();
    EXPECT_EQ(gift->Shown().size(), 2u);
    EXPECT_TRUE(gift->TapArmed());
}

TEST_F(CrownScreens, AGiftWithMoreItemsThanLayoutsCanStillBeLeft) {
    bool went = false;
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<RewardIndividualCompetitionUIForm>();
    app::GiftData big;
    // Content is optional and starts out empty, so the map has to be created before items go in.
    big.Content.emplace();
    for (int item = 1; item <= 6; ++item)
        (*big.Content)[item] = app::GiftItemType{.typeID = static_cast<int>(GameDataEnum::CION), .Path = {}, .Reward = {}, .num = item};
    reward->ShowReward(big, [&] { went = true; });
    Play(1);
    // The gift ignores taps until its items have appeared, so the tap below would mean nothing if
    // this were not yet true.
    ASSERT_TRUE(reward->TapArmed());
    home_session::Tap(*reward->_BG);
    Play(1);
    EXPECT_TRUE(went);
}

TEST_F(CrownScreens, TheGiftBoxsEffectHelpersCallBackAfterTheStateAndUntilUnregistered) {
    const auto reward = app::UIMgr::GetInstance()->ShowUIForms<RewardIndividualCompetitionUIForm>();
    bool played = false;
    reward->PlayEffect(reward->_SkeletonGraphicGiftbox, "open", [&] { played = true; });
    // The opening lasts 0.8 s: after 0.5 s the callback must still be waiting, and after 1.0 s in
    // total it must have run.
    Play(0.5);
    EXPECT_FALSE(played) << "the box's opening lasts 0.8 s";
    Play(0.5);
    EXPECT_TRUE(played);

    const auto node = engine::Node::Create("clip");
    const auto skeleton = node->AddComponent<engine::Skeleton>();
    std::vector<int> ended;
    reward->PlaySpineAddEvent(skeleton, [&](int track) { ended.push_back(track); });
    skeleton->completed.Emit(0);
    // Track 0 ended before this call and is recorded. Track 1 ends after it and must not be, which
    // leaves the list at {0}.
    reward->UnRegisterAll();
    skeleton->completed.Emit(1);
    EXPECT_EQ(ended, std::vector<int>{0});
}

TEST_F(CrownScreens, TheStartPopupsPlayOpensTheLastLevelUntilItIsWonAndThenOnlyCloses) {
    // The pre-level screen that Play opens, with what it reads.
    app::ServiceMgr::Instance().Register(std::make_unique<meta::home::GuideMrg>());
    app::ServiceMgr::Instance().Register(std::make_unique<meta::home::PopUpServices>());
    app::ServiceMgr::Instance().Register(std::make_unique<meta::levelflow::EliminateServices>());
    core::Eliminate::Instance().InitialEliminate({});
    // The number of rows in the level table is also the number of the last level, so the cases
    // need no change when levels are added.
    const int last = app::ExcelMgr::GetInstance().GetCount<app::tables::Level::Sheet1>();
    ASSERT_GT(last, 1);
    struct Case {
        int highest;
        bool opens;
    };
    // The highest level may be the one before the last, the last itself, or one past it. The third
    // case means that the last level is won, and there is no level left to open.
    for (const Case test : {Case{last - 1, true}, Case{last, true}, Case{last + 1, false}}) {
        SCOPED_TRACE(test.highest);
        ReachLevel(test.highest);
        const auto start = app::UIMgr::GetInstance()->ShowUIForms<IndividualCompetitionStartUIForm>();
        ASSERT_TRUE(start);
        start->Init(true, nullptr);
        Play(0.5);
        home_session::Tap(*start->_play);
        Play(0.5);
        const auto front = app::UIMgr::GetInstance()->GetCurrentShowUIForm("LevelFrontUIForm");
        EXPECT_EQ(front != nullptr, test.opens);
        if (front) {
            EXPECT_EQ(front->GetNode()->GetComponent<meta::levelflow::LevelFrontUIForm>()->Level(), test.highest);
            front->CloseUIForm(nullptr);
        }
        // Closes the popup if it is still up, so that the next case begins without it.
        if (app::UIMgr::GetInstance()->GetCurrentShowUIForm("IndividualCompetitionStartUIForm")) start->OnClose();
        Play(0.5);
    }
}

TEST_F(CrownScreens, TheRulesOpenedFromTheBoardMoveThePopupQueueOnOnce) {
    app::ServiceMgr::Instance().Register(std::make_unique<meta::home::GuideMrg>());
    app::ServiceMgr::Instance().Register(std::make_unique<meta::home::PopUpServices>());
    app::ServiceMgr::Instance().Register(std::make_unique<meta::levelflow::EliminateServices>());
    core::Eliminate::Instance().InitialEliminate({});
    auto& queue = *app::GetService<meta::home::PopUpServices>();
    std::vector<int> opened;
    for (const int priority : {3, 2, 1})
        queue.AddPopUp(
            {"Crown"}, priority, [](const std::string&) { return true; },
            [&opened, priority](const std::string&) { opened.push_back(priority); }, true);
    queue.InitPopUp("Crown");

    // The queue's end entry shows the board of a place that the table pays nothing for; the player reads the rules.
    FillGroup(12, 0);
    Open();
    Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Reward;
    Crown().GetIndividualCompetitionData().LastUpdate = true;
    const auto board = Board();
    // The place earns nothing, so there is no claim button, and the rules popup is opened from a
    // board that itself belongs to the queue. Both forms could move the queue on when they close.
    ASSERT_FALSE(Shown(board->_Play));
    home_session::Tap(*board->_detailed);
    Play(0.5);
    const auto start = app::UIMgr::GetInstance()->GetCurrentShowUIForm("IndividualCompetitionStartUIForm");
    ASSERT_TRUE(start);
    home_session::Tap(*start->GetNode()->GetComponent<IndividualCompetitionStartUIForm>()->_play);
    EXPECT_THAT(opened, testing::ElementsAre(3)) << "one popup follows, not two at once";
}

TEST_F(CrownScreens, TheIconWaitsForTheGroupOpensTheRulesWithoutCrownsAndTheBoardOnceTheWindowIsOver) {
    group.answers = false;
    Open();
    const auto icon = ShowCrownHomePage();
    ASSERT_TRUE(icon);
    Play(0.1);
    home_session::Tap(*icon->_Entrance);
    EXPECT_TRUE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("ErrorPromptUIForm"));

    group.answers = true;
    // Long enough for the group to be asked again now that it answers. The next line makes sure of
    // it before the icon is used.
    Play(22);
    ASSERT_EQ(Record().individualCompetitionEnum, IndividualCompetitionEnum::Open);
    icon->OnEntrance();
    const auto start = app::UIMgr::GetInstance()->GetCurrentShowUIForm("IndividualCompetitionStartUIForm");
    ASSERT_TRUE(start);
    // False means that the popup shows the rules and not the first invitation.
    EXPECT_FALSE(start->GetNode()->GetComponent<IndividualCompetitionStartUIForm>()->First());
    start->CloseUIForm(nullptr);

    // Past the window, with the final standings in, the icon leads to the board whatever the crowns.
    Crown().GetIndividualCompetitionData().individualCompetitionEnum = IndividualCompetitionEnum::Reward;
    Crown().GetIndividualCompetitionData().LastUpdate = true;
    // The state was changed by hand, so the service's message is sent to make the icon read it
    // again.
    app::MessageCenter::SendMessage(std::string(meta::competitions::IndividualCompetitionServices::kMessage));
    Play(0.1);
    home_session::Tap(*icon->_Entrance);
    EXPECT_TRUE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("IndividualCompetitionUIForm"));
    EXPECT_FALSE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("IndividualCompetitionStartUIForm"));
}

}  // namespace

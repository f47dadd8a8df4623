/*
 * Plays the pass screen and its home page icon as a player meets them, through taps, simulated
 * time and messages, and checks what is shown against what is saved and paid. Most tests open a
 * run on the two-stage table of PassSession, put badges into the service, open the screen and let
 * time play until the fill, scroll or popup under test has finished. Badges given by
 * SetItemCollect alone are still to be animated, while ShownBadges also marks them as shown, so
 * the choice decides whether the screen fills on opening. The icon tests put the entrance on a
 * host form of their own and drive it with the collect message sent after a win.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ui/dialogs/holds.h"
#include "engine/ui/text.h"
#include "app/ui/peer_links.h"
#include "meta/events/icon_fly.h"
#include "engine/ui/pointer.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/screens/lives_screens.h"
#include "pass_session.h"

namespace {

using meta::events::PassCheckBox;
using meta::events::PassCheckProgressBar;
using Side = PassCheckBox::PassCheckBoxEnum;
using ItemState = PassCheckBox::PassCheckBoxItemEnum;

/// The player opens the pass from its icon.
class PassScreen : public PassSession {
protected:
    static engine::Ref<meta::events::PassCheckUIForm> Screen() {
        return Shown<meta::events::PassCheckUIForm>("PassCheckUIForm");
    }
    // Searches the live rows on each call instead of keeping a reference, because rows are pooled
    // and can be handed to another stage. Pooled rows that are switched off are skipped. The
    // result is empty when no active row carries the id, so tests assert it before first use.
    static engine::Ref<PassCheckBox> Row(int id) {
        for (const auto& row : Screen()->m_Content->GetComponentsInChildren<PassCheckBox>())
            if (row->GetNode()->ActiveSelf() && row->StageId() == id) return row;
        return nullptr;
    }
    /// Every step of a fill that a stage row is told to play, with the time it was told.
    struct Heard {
        std::string message;
        PassCheckProgressBar step;
        double at;
    };
    void Listen(const std::string& message) {
        // The payload has to hold exactly a PassCheckProgressBar, since any_cast throws on another
        // type. The time is taken on arrival, which lets a test measure the gap between two steps.
        app::MessageCenter::AddMsgListener(message, app::ListenAs(this, message, [this, message](const app::Payload& p) {
            heard.push_back({message, std::any_cast<PassCheckProgressBar>(p), engine::Time::RealNow()});
        }));
    }
    std::vector<Heard> heard;
};

// 25 badges over stages of 10 and 20 make two steps of 0.5 s: 0 to 10 in the first stage, then 0
// to 15 in the second. The screen is still blocked at 0.3 s and free again at 1.2 s, after both.
TEST_F(PassScreen, PendingBadgesFillStageAfterStageWhileTheScreenTakesNoTaps) {
    OpenRun();
    Service().SetItemCollect(25);
    // Listening starts before the screen opens because the first step is sent right at the
    // opening. The messages are numbered by stage id, which counts from 1.
    for (const char* id : {"1", "2"}) Listen(std::string(Services::kAnimationMessage) + id);
    const double opened = engine::Time::RealNow();
    meta::events::pass_screens::OpenPassScreen();
    EXPECT_TRUE(app::OccludeUIForm::IsOcclude());
    Play(0.3);
    EXPECT_TRUE(app::OccludeUIForm::IsOcclude());
    Play(0.9);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].message, "Messag_PassCheck_Animation1");
    EXPECT_EQ(heard[0].step.max, 10);
    EXPECT_EQ(heard[1].message, "Messag_PassCheck_Animation2");
    EXPECT_EQ(heard[1].step.min, 0);
    EXPECT_EQ(heard[1].step.max, 15);
    EXPECT_NEAR(heard[1].at - opened, 0.5, 0.05);
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
    EXPECT_EQ(Saved().badge, 25);
    EXPECT_EQ(Screen()->m_SliderText->text, "15/20");
    EXPECT_EQ(Screen()->m_SliderLvText->text, "1");
}

TEST_F(PassScreen, TheStageBeingFilledRestsUnderTheMiddleOfTheListWithTheStagesReachedAbove) {
    // Puts the shipped table in place of the two-stage one, whose two rows could not show where a
    // long list comes to rest. It is loaded before the run opens, so that the run is built on it.
    app::ExcelMgr::GetInstance().LoadData([](const app::tables::TableName& name) { return engine::Content::Read(name.File()); });
    OpenRun();
    ShownBadges(40);
    Service().SetItemCollect(3);
    meta::events::pass_screens::OpenPassScreen();
    Play(2);
    const auto highlighted = [] {
        for (const auto& row : Screen()->m_Content->GetComponentsInChildren<PassCheckBox>())
            if (row->GetNode()->ActiveSelf() && row->Highlighted()) return row;
        // An empty reference stands for no highlighted row, which the assertion below reports
        // before anything is read from it.
        return engine::Ref<PassCheckBox>();
    }();
    ASSERT_TRUE(highlighted) << "the stage being filled is among the rows shown";
    const engine::Rect list = engine::Pointer::ScreenRect(*Screen()->m_ScrollView->GetNode());
    const engine::Rect row = engine::Pointer::ScreenRect(*highlighted->GetNode());
    // Screen y grows upwards, so min.y is the lower edge: the row's foot must not drop below the
    // list's, and its top must stay under the list's centre.
    EXPECT_GE(row.min.y, list.min.y) << "wholly in view";
    EXPECT_LT(row.max.y, list.Center().y) << "under the middle, the stages reached above it";
}

TEST_F(PassScreen, AReachedRewardIsPaidOnceAndSurvivesAKill) {
    OpenRun();
    ShownBadges(25);
    meta::events::pass_screens::OpenPassScreen();
    Play(1);
    ASSERT_TRUE(Row(1));
    // On a row, Claimed means ready to be claimed; once the reward is taken the side goes to None
    // and shows its tick. Unlock on the second row means its stage, complete at 30 badges, is not
    // reached by 25.
    ASSERT_EQ(Row(1)->SideState(Side::L), ItemState::Claimed);
    EXPECT_EQ(Row(2)->SideState(Side::L), ItemState::Unlock);
    const int before = Coins();
    Tap(Row(1)->m_BtnL);
    EXPECT_EQ(Coins(), before + 60);
    EXPECT_TRUE(Saved().claim[0]);
    // Called directly, past the buttons, so the row's own checks have to refuse: the first is
    // already taken, the second not reached, the third not reached and without VIP.
    Row(1)->Claimed(Side::L);
    Row(2)->Claimed(Side::L);
    Row(2)->Claimed(Side::R);
    EXPECT_EQ(Coins(), before + 60) << "taken, not reached, or VIP only";
    Play(1.8);
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude()) << "the reward pop lets go";

    // Rebuilds the services from the save, so the tick seen afterwards comes from the stored claim
    // and not from memory.
    RestartPass();
    EXPECT_EQ(Coins(), before + 60);
    meta::events::pass_screens::OpenPassScreen();
    Play(1);
    EXPECT_EQ(Row(1)->SideState(Side::L), ItemState::None);
    EXPECT_TRUE(Row(1)->m_TickL->ActiveSelf());
}

TEST_F(PassScreen, TheFirstRunScrollsThroughTheWholeListAndTheGuidesTapClaimsTheRewardItPointsAt) {
    // Offer alone, because OpenRun would also end the tutorial that this test needs.
    Offer();
    int guideNext = 0;
    app::MessageCenter::AddMsgListener("Message_Guide_Next",
                                       app::ListenAs(this, "guide next", [&guideNext](const app::Payload&) { ++guideNext; }));
    bool guideDone = false;
    Queue().passOpenPopUp();
    app::GetService<meta::home::GuideMrg>()->StartGuide(10, 10, [&guideDone] { guideDone = true; });
    ASSERT_TRUE(Screen());
    // The opening scroll ends between 4.9 s and 5.6 s. Until then taps are blocked and the guide
    // is not moved on; both change together, so the guide cannot point at a row that is still
    // moving.
    Play(4.9);
    EXPECT_TRUE(app::OccludeUIForm::IsOcclude());
    EXPECT_EQ(guideNext, 0);
    Play(0.7);
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
    EXPECT_EQ(guideNext, 1);
    Play(0.5);
    const auto guide = app::UIMgr::GetInstance()->GetCurrentShowUIForm("Guide10");
    ASSERT_TRUE(guide);
    const auto pointing = guide->GetNode()->Find("claim/step");
    ASSERT_TRUE(pointing && pointing->ActiveInHierarchy()) << "after the scroll the guide points at a reward";
    const auto& rows = Screen()->m_Content->Children();
    ASSERT_GT(rows.size(), 2u);
    const auto row = rows[2]->GetComponent<PassCheckBox>();
    ASSERT_TRUE(row);
    const engine::Rect circled = engine::Pointer::ScreenRect(*Screen()->m_TutorialClaim);
    EXPECT_TRUE(engine::Pointer::ScreenRect(*row->m_ItemDataL->Parent()).Contains(circled.Center()))
        << "the circle lies on that row's free reward";
    const int before = Coins();
    // The tap goes to the guide's circle, not to the row's button, and has to end the guide as
    // well as pay the reward.
    home_session::Tap(*Screen()->m_TutorialClaim);
    Play(0.5);
    EXPECT_TRUE(guideDone);
    EXPECT_FALSE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("Guide10"));
    EXPECT_EQ(Coins(), before + 70) << "the lesson's reward, the free one of the row pointed at, before it is reached";
    // Exactly one claim is set, at the row's stage id minus one, since ids count from 1 and the
    // claim list from 0.
    EXPECT_EQ(std::count(Data().claim.begin(), Data().claim.end(), true), 1);
    EXPECT_TRUE(Data().claim[row->StageId() - 1]);
    // The reward reads as taken although its stage is still ahead: a tick, and nothing left to claim.
    EXPECT_EQ(row->SideState(Side::L), ItemState::None);
    EXPECT_TRUE(row->m_TickL->ActiveSelf());
    EXPECT_FALSE(row->m_BtnL->ActiveSelf());
    EXPECT_EQ(row->SideState(Side::R), ItemState::Unlocked) << "its VIP side still waits for the stage";
    Play(1);
    row->GuideClaim();
    EXPECT_EQ(Coins(), before + 70) << "a guide that runs again pays nothing twice";

    const int stage = row->StageId();  // the row goes back to the pool with the screen
    Screen()->Close();
    Play(0.5);
    meta::events::pass_screens::OpenPassScreen();
    Play(1);
    const auto reopened = Row(stage);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->m_TickL->ActiveSelf()) << "and so it stays";
}

TEST_F(PassScreen, ClosedDuringTheFirstRunsScrollItLeavesNothingOverTheHomeScreen) {
    Offer();
    bool guideDone = false;
    Queue().passOpenPopUp();
    app::GetService<meta::home::GuideMrg>()->StartGuide(10, 10, [&guideDone] { guideDone = true; });
    ASSERT_TRUE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("Guide10"));
    Play(2);
    ASSERT_TRUE(app::OccludeUIForm::IsOcclude());
    // Closed 2 s into a scroll that takes about 5 s, so the block on taps and the guide's overlay
    // are both still up and the close itself has to release them. The guide's end callback must
    // run too, or whoever waits for it would hang.
    Screen()->Close();  // as when the run's time runs out
    Play(1);
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude());
    EXPECT_FALSE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("Guide10")) << "the guide's overlay is gone";
    EXPECT_TRUE(guideDone);
    // Runs past the moment when the scroll would have finished, to catch a timer that survived the
    // close.
    Play(5);
    EXPECT_FALSE(app::OccludeUIForm::IsOcclude()) << "the stopped scroll lets go of nothing later";
}

TEST_F(PassScreen, EachPopupSoundsOnceAsItOpensAndOnceAsItCloses) {
    OpenRun();
    std::vector<std::string> sounds;
    app::ui_links::SetUISoundListener([&sounds](std::string_view name) {
        if (name == "UI_PopUp") sounds.emplace_back(name);
    });
    // The second round reopens the same two popups, which would expose a sound hooked up again on
    // each opening. Two openings give 2 sounds and two closings bring the count to 4.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        sounds.clear();
        const auto start = app::UIMgr::GetInstance()->ShowUIForms<meta::events::PassCheckStartUIForm>();
        start->Init();
        const auto rules = app::UIMgr::GetInstance()->ShowUIForms<meta::events::PassCheckCandyPassUIForm>();
        rules->Init();
        Play(0.5);
        EXPECT_EQ(sounds.size(), 2u);
        rules->OnClose();
        start->OnClose();
        Play(0.5);
        EXPECT_EQ(sounds.size(), 4u);
    }
    // The listener refers to the local vector, so it has to be removed before the test returns.
    app::ui_links::SetUISoundListener(nullptr);
}

TEST_F(PassScreen, TheLivesPopupIsAsTallAsWhatItShowsWithOrWithoutTheVipOffer) {
    OpenRun();
    const auto lives = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::MoreLivesUIForm>();
    lives->Init(false, false);
    Play(1);
    const auto panel = lives->GetNode()->Find("window/panel");
    const auto offer = lives->GetNode()->Find("window/content/vip");
    const auto advert = lives->GetNode()->Find("window/content/advert");
    ASSERT_TRUE(offer->ActiveSelf());
    const engine::Rect tall = engine::Pointer::ScreenRect(*panel);
    // The gap between the offer's foot and the panel's foot while the offer is the lowest item.
    // When the offer hides, the advert becomes the lowest and must keep this same gap, which ties
    // the cut in height to the content.
    const float margin = engine::Pointer::ScreenRect(*offer).min.y - tall.min.y;

    Service().PurchaseVip();  // the offer hides
    Play(0.1);
    ASSERT_FALSE(offer->ActiveSelf());
    EXPECT_GT(lives->OfferRoomCut(), 0);
    const engine::Rect fitted = engine::Pointer::ScreenRect(*panel);
    EXPECT_LT(fitted.Size().y, tall.Size().y);
    EXPECT_NEAR(engine::Pointer::ScreenRect(*advert).min.y - fitted.min.y, margin, 1) << "no empty strip at the foot";
    EXPECT_NEAR(fitted.Center().y, tall.Center().y, 1) << "still in the middle of the screen";
}

TEST_F(PassScreen, BuyingVipOnTheScreenOpensTheLocks) {
    OpenRun();
    // 12 badges complete the first stage and leave 2 in the second, so one VIP reward becomes
    // claimable with the purchase while the other only loses its lock.
    ShownBadges(12);
    meta::events::pass_screens::OpenPassScreen();
    Play(1);
    ASSERT_TRUE(Row(2)->m_LockR->GetNode()->ActiveSelf());
    EXPECT_TRUE(Screen()->m_Activate->ActiveSelf());
    Tap(Screen()->m_Activate);
    Tap(Find("PassCheckPurchaseUIForm", "window/content/buy"));
    Store("buy");
    EXPECT_FALSE(Screen()->m_Activate->ActiveSelf());
    EXPECT_TRUE(Screen()->m_Activate2->ActiveSelf());
    // The lock first plays its opening clip and is hidden only afterwards, so the clip is checked
    // before time moves on and the hiding after.
    EXPECT_EQ(Row(2)->m_LockR->CurrentState(), PassCheckBox::kLockBig);
    Play(1);
    EXPECT_FALSE(Row(2)->m_LockR->GetNode()->ActiveSelf());
    EXPECT_EQ(Row(1)->SideState(Side::R), ItemState::Claimed);
    EXPECT_TRUE(Row(1)->m_BtnR->ActiveSelf() == false) << "the first row's VIP side is the player's frame";
    EXPECT_TRUE(Row(1)->m_FirstItem->ActiveSelf());
}

/// The pass's icon on the home page, after a win.
class PassIcon : public PassSession {
protected:
    static engine::Ref<meta::events::PassCheckEntrance> ShowIcon() {
        engine::Templates::Define(R"(
PassIconHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    icon: {extends: _pass_check_entrance, RectTransform: {anchor: [0, 1]}, position: [80, -300]}
)",
                                  "pass_icon_host.yaml");
        app::UIMgr::GetInstance()->AddFormPath("PassIconHost", "PassIconHost");
        app::UIMgr::GetInstance()->ShowForm("PassIconHost");
        // One frame lets the new form and its icon start up before a test reads them.
        Play(engine::Time::kStep);
        return app::UIMgr::GetInstance()
            ->GetCurrentShowUIForm("PassIconHost")
            ->GetNode()
            ->GetComponentsInChildren<meta::events::PassCheckEntrance>(true)
            .front();
    }
    void CountAnswers() {
        app::MessageCenter::AddMsgListener("Message_Main_Icon_Services",
                                           app::ListenAs(this, "icon answers", [this](const app::Payload&) { ++answers; }));
    }
    int answers = 0;
};

TEST_F(PassIcon, TheBadgesOfAWinFlyInAndTheIconAnswersOnceItsBarHasFilled) {
    const auto icon = ShowIcon();
    EXPECT_FALSE(icon->_Entrance->ActiveInHierarchy()) << "no run";
    OpenRun();
    EXPECT_TRUE(icon->_Entrance->ActiveInHierarchy());
    // Counting begins only after the run has opened, so answers sent during the opening are left
    // out.
    CountAnswers();
    Win(app::LevelBtnEnum::Hard);
    Win();
    Win(app::LevelBtnEnum::Hard);
    Win(app::LevelBtnEnum::Hard);
    // The four wins earn 3 + 1 + 3 + 3 = 10 badges, but this number holds only the last win's 3,
    // and it decides how many icons fly. The bar still covers all 10.
    EXPECT_EQ(Service().m_ItemCollectNum, 3);
    app::MessageCenter::SendMessage(Services::kCollectMessage);
    EXPECT_EQ(Service().m_ItemCollectNum, 0) << "taken by the icon";
    // All three icons are out by now, but the bar is still filling, so no answer may have come.
    // Two steps of 0.5 s after 0.65 s end at about 1.65 s, inside the next wait, which ends at
    // 1.78 s.
    Play(0.78);
    EXPECT_EQ(icon->m_passCheckIconAni->FlyItems().size(), 3u);
    EXPECT_EQ(answers, 0);
    // The last of three icons shows at 0.65 s; the bar then fills the first stage and steps into the second.
    Play(1.0);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(icon->RedDotBadge(), 10) << "the first stage, completed by 10 badges";
    EXPECT_TRUE(icon->_Receive->ActiveSelf());
    EXPECT_TRUE(icon->m_numberbg->ActiveSelf());
    EXPECT_EQ(icon->m_numberbgText->text, "1");
    Play(3);
    EXPECT_EQ(answers, 1);

    // A replay earns nothing, and the icon answers at once.
    Win(app::LevelBtnEnum::Normal, false);
    app::MessageCenter::SendMessage(Services::kCollectMessage);
    // Checked without playing any time, because with no badges there is no flight to wait for.
    EXPECT_EQ(answers, 2);
}

TEST_F(PassIcon, AfterTheRunTheIconOpensTheEndPopup) {
    const auto icon = ShowIcon();
    OpenRun();
    ShownBadges(4);
    // Two seconds past the 14 days that Offer gives a run by default.
    Pass(14 * 86400 + 2);
    EXPECT_TRUE(icon->_EndTiming->ActiveSelf());
    Tap(icon->_Entrance);
    EXPECT_TRUE(IsShown("PassCheckEndUIForm"));
    // Opening the popup already closes the run; the player does not have to dismiss it first.
    EXPECT_EQ(Data().passCheckServicesEnum, State::None);
}

}  // namespace

namespace {

TEST_F(PassIcon, ANewRunsFirstFlightFillsTheBarFromTheNewRunsStartNotFromWhereTheLastRunStood) {
    OpenRun();
    // Set before the icon appears, so its bar starts from the record, without a flight: 25 - 10 =
    // 15 badges into the second stage.
    ShownBadges(25);
    const auto icon = ShowIcon();
    EXPECT_FLOAT_EQ(icon->m_ProgressBar->fillAmount, 15.0f / 20) << "15 of the second stage's 20";
    Pass(14 * 86400 + 2);
    Tap(icon->_Entrance);
    ASSERT_TRUE(IsShown("PassCheckEndUIForm"));
    // The second run starts without a tutorial. The icon is the same object throughout, so
    // anything it remembers of the first run's 25 badges would show up in the bar here.
    OpenRun();
    EXPECT_FLOAT_EQ(icon->m_ProgressBar->fillAmount, 0) << "the new run starts empty";
    CountAnswers();
    Win();
    app::MessageCenter::SendMessage(Services::kCollectMessage);
    Play(3);
    EXPECT_EQ(answers, 1);
    EXPECT_FLOAT_EQ(icon->m_ProgressBar->fillAmount, 1.0f / 10) << "one badge of the first stage's 10";
    EXPECT_EQ(icon->RedDotBadge(), 0);
}

}  // namespace

/*
 * Drives the lives counter and its popups as a player would, by taps and played time, and checks
 * labels, stored lives and which form is showing. The tests share one counter widget, made in the
 * fixture's constructor, and change lives through GameData or the saved LifeData. Shop, video and
 * team features are replaced by lambdas that record the call and answer at once. Time must be
 * played after a change before a label is read, since the screens catch up as the game runs.
 */
#include <gmock/gmock.h>

#include "app/ui/dialogs/holds.h"
#include "prelevel_session.h"

namespace {

using app::GameDataEnum;
using meta::levelflow::MoreLivesUIForm;
using meta::levelflow::Neighbours;

/// A player past the first levels with the lives counter of the home screen in view.
class LivesScreens : public PreLevelSession {
protected:
    LivesScreens() {
        widget = engine::Instantiate(engine::Templates::Require("_life_column"),
                                     app::UIMgr::GetInstance()->GetTraCanvasTransfrom());
        Play(0.1);
    }

    // The stored number of lives, which can be checked even when the counter shows no count.
    static int Lives() { return app::GameData::GetInstance()->GetData<app::LifeData>(GameDataEnum::LIFE).num; }
    /// Takes a life as a play does.
    static void TakeLife() { app::GameData::GetInstance()->AddData(GameDataEnum::LIFE, -1, "test", true); }
    static std::string TextOf(const engine::Ref<engine::Node>& node, std::string_view path) {
        return node->Find(path)->GetComponent<engine::Text>()->text;
    }
    std::string Count() const { return TextOf(widget, "heart/count"); }
    std::string Time() const { return TextOf(widget, "bar/time"); }
    /// A finger's tap on the counter, which takes it as a whole: heart, countdown and plus.
    void PressWidget() const {
        Tap(widget);
        Play(0.5);
    }
    // Init runs after the form is shown and picks play mode or home mode; the half second lets the
    // popup settle before its nodes are read or tapped.
    static engine::Ref<MoreLivesUIForm> OpenLives(bool playGame) {
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<MoreLivesUIForm>();
        form->Init(playGame, false);
        Play(0.5);
        return form;
    }
    // The form must be showing and the path must exist, as nothing in the chain is checked for
    // null. Tests assert Shown first where a tap was meant to open the form.
    static bool Active(std::string_view form, std::string_view path) {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm(form)->GetNode()->Find(path)->ActiveSelf();
    }

    engine::Ref<engine::Node> widget;
};

TEST_F(LivesScreens, TheCounterFollowsTheLivesAndItsButtonOpensThePopupThatFits) {
    EXPECT_EQ(Count(), "5");
    EXPECT_EQ(Time(), "Full");
    PressWidget();
    ASSERT_TRUE(Shown("UnlimitedMoreLivesUIForm"));
    EXPECT_TRUE(Active("UnlimitedMoreLivesUIForm", "window/content/full")) << "full lives only inform";
    EXPECT_FALSE(Active("UnlimitedMoreLivesUIForm", "window/content/unlimited"));
    // Clears the first popup, so the next one seen can only come from the second tap.
    app::UIMgr::GetInstance()->CloseALLUIForms(false);

    TakeLife();
    Play(1);
    EXPECT_EQ(Count(), "4");
    EXPECT_EQ(Time(), "29:59") << "the next life, a refill time after the first life was taken";
    PressWidget();
    EXPECT_TRUE(Shown("MoreLivesUIForm"));
}

TEST_F(LivesScreens, LivesEarnedWhileAwayShowWithTheTimeToTheNextOne) {
    const app::DateTime now = app::TimeMgr::GetInstance()->GetDateTime();
    // Written straight to the save, as an absence would leave it: two lives and a timer started
    // 4000 s ago. Two refills use 3600 s and the other 400 s count towards the next life, so the
    // remainder must not be dropped.
    app::DataMgr::SaveObjectData(app::GameData::kLifeKey,
                                 app::LifeData{.num = 2, .tiem = now.AddSeconds(-4000), .UnlimitedTime = {}});
    LifeClock().Life();
    Play(0.1);
    EXPECT_EQ(Count(), "4");
    EXPECT_EQ(Time(), "23:20") << "1800 s a life: two came in 3600 s, the third is 1400 s away";
    const auto form = OpenLives(false);
    EXPECT_EQ(TextOf(form->GetNode(), "window/content/next/time"), "23:20");
}

TEST_F(LivesScreens, UnderUnlimitedLivesTheCounterShowsTheUnlimitedHeartAndTheTimeLeftThenCountsAgain) {
    // With one life missing, the end of the unlimited period has a count of 4 and a running
    // countdown to return to; full lives would show "Full" again.
    TakeLife();
    app::GameData::GetInstance()->AddData(GameDataEnum::UNLIMITEDLIFE, 90, "test", true);
    Play(0.1);
    EXPECT_EQ(Count(), "") << "the heart's own infinity loop stands for the count";
    EXPECT_EQ(Time(), "01:30");
    PressWidget();
    ASSERT_TRUE(Shown("UnlimitedMoreLivesUIForm"));
    EXPECT_TRUE(Active("UnlimitedMoreLivesUIForm", "window/content/unlimited"));
    // About 0.6 s have been played since the 90 s were granted, yet the popup is still expected to
    // read 01:30, the same as the counter did.
    EXPECT_EQ(TextOf(app::UIMgr::GetInstance()->GetCurrentShowUIForm("UnlimitedMoreLivesUIForm")->GetNode(),
                     "window/content/unlimited/time/label"),
              "01:30");

    // One second more than the whole grant, so the period is over whatever part of it has already
    // been played.
    Play(91);
    EXPECT_FALSE(Shown("UnlimitedMoreLivesUIForm")) << "the popup closes as the period ends";
    EXPECT_EQ(Count(), "4");
    // Only the return of a countdown is checked, not its exact value, which depends on all the
    // time played since the life was taken.
    EXPECT_NE(Time(), "Full");
}

TEST_F(LivesScreens, ARefillPaysItsPriceOnceAndFillsTheLives) {
    // Three taken from five leaves the 2 that the popup must show.
    for (int taken = 0; taken < 3; ++taken) TakeLife();
    std::vector<std::string> shops;
    // Stands in for the shop and keeps the entry name, so the test can tell which form sent the
    // player there.
    app::ui_links::SetShopOpener([&](std::string_view entry, bool) { shops.emplace_back(entry); });
    const auto form = OpenLives(false);
    EXPECT_EQ(TextOf(form->GetNode(), "window/content/heart/count"), "2");
    const int price = form->RefillPrice();
    ASSERT_GT(price, 0);

    Tap(form->GetNode()->Find("window/content/refill"));
    EXPECT_EQ(Lives(), 2) << "no coins, no lives";
    EXPECT_THAT(shops, testing::ElementsAre("MoreLivesUIForm"));

    // The 40 coins on top of the price make the charge visible: paying twice or not at all would
    // leave a different balance.
    app::GameData::GetInstance()->AddData(GameDataEnum::CION, price + 40, "test");
    OpenLives(false);
    // Taps through the reference from the first opening, so that popup's node must still be live
    // after the second one.
    Tap(form->GetNode()->Find("window/content/refill"));
    EXPECT_EQ(Lives(), 5);
    EXPECT_EQ(app::GameData::GetInstance()->GetData(GameDataEnum::CION), 40);
    EXPECT_FALSE(Shown("MoreLivesUIForm"));
}

TEST_F(LivesScreens, TeamLivesInPlayModeTakeWhatIsMissingAndNeedASignedInPlayer) {
    TakeLife();
    // Three lives are on offer but only one is missing, so the smaller number, 1, must be shown
    // and claimed.
    Neighbours().teamLifeMails = [] { return 3; };
    int claimed = 0;
    bool answer = false;
    // Answers within the call, and reads answer by reference, so the test can turn a refusal into
    // a success later without setting the hook again.
    Neighbours().claimTeamLives = [&](int n, std::function<void(bool)> done) {
        claimed = n;
        done(answer);
    };
    const auto form = OpenLives(true);
    EXPECT_TRUE(Active("MoreLivesUIForm", "window/content/take"));
    EXPECT_FALSE(Active("MoreLivesUIForm", "window/content/advert"));
    EXPECT_EQ(TextOf(form->GetNode(), "window/content/take/amount"), "1") << "one life is missing";

    Tap(form->GetNode()->Find("window/content/take"));
    EXPECT_TRUE(Shown("ErrorPromptUIForm")) << "signed out: the claim could never be answered";
    EXPECT_EQ(claimed, 0);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0) << "and the busy indicator never came up";

    Neighbours().isServerLogin = [] { return true; };
    Tap(form->GetNode()->Find("window/content/take"));
    EXPECT_EQ(claimed, 1);
    // The claim has been answered, so every showing of the busy indicator must have been matched
    // by a hide, even after a refusal.
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
    EXPECT_EQ(Lives(), 4) << "a refused claim gives nothing";
    EXPECT_TRUE(Shown("MoreLivesUIForm"));

    answer = true;
    Tap(form->GetNode()->Find("window/content/take"));
    EXPECT_EQ(Lives(), 5);
    EXPECT_FALSE(Shown("MoreLivesUIForm"));
}

TEST_F(LivesScreens, WithoutAVideoTheAdvertLifeIsGreyAndComesBackWhenItsCoolDownEnds) {
    TakeLife();
    // The cool-down is saved as the moment it ends, and has to be in place before the popup opens.
    app::DataMgr::SaveObjectData(MoreLivesUIForm::kAdvertCooldownKey,
                                 app::TimeMgr::GetInstance()->GetDateTime().AddSeconds(5));
    const auto form = OpenLives(false);
    const auto advert = form->GetNode()->Find("window/content/advert");
    // Unavailable means grey here, not hidden: the node stays active while there is no video.
    EXPECT_TRUE(advert->ActiveSelf());
    bool offered = false;
    // Set only after the popup has opened, so offered can turn true only if the open popup asks
    // again by itself. The 6 s played next outlast the 5 s cool-down.
    Neighbours().hasVideo = [&](std::string_view placement) {
        offered = true;
        return placement == "addlife";
    };
    Play(6);
    EXPECT_TRUE(offered) << "the button asks again once the cool-down is over";
    std::vector<std::string> placements;
    // Gives the reward at once, as if the video had been watched to its end, so the life is there
    // right after the tap.
    app::ui_links::SetVideoService([&](std::string_view placement, std::function<void()> reward) {
        placements.emplace_back(placement);
        reward();
    });
    Tap(advert);
    EXPECT_THAT(placements, testing::ElementsAre("addlife"));
    EXPECT_EQ(Lives(), 5);
    EXPECT_FALSE(Shown("MoreLivesUIForm"));
}

}  // namespace

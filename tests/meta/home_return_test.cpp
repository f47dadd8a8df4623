// The road back to the home screen after a level, against the engine's clock, and the warnings before a give-up.

#include <gmock/gmock.h>

#include "app/ui/animation.h"
#include "home_session.h"
#include "meta/home/home_messages.h"
#include "meta/home/member_key.h"
#include "support/log_capture.h"

namespace {

using meta::home::FailureCollectTips;
using meta::home::HomeScreenProcessServices;
using meta::home::MainIconServices;
using testing::ElementsAre;
using testing::IsEmpty;

// Together these put `CoinWin` 1.5 s after the home page starts to animate, the base for the times
// the tests play.
constexpr float kColumnsBackSeconds = 0.5f;
constexpr float kBarFillSeconds = 1.0f;

/// Moments of the road as the engine's clock saw them.
struct Moment {
    std::string what;
    float at;
};

/// A player who has just won level 10, the newest, and goes home. The home page is played by the test: it pushes
/// the columns out, brings them back in 0.5 s, fills the bar in 1 s and hands over to `CoinWin`. Each running
/// event's icon lands after the time the test gives it.
class WinRoad : public HomeSession {
protected:
    // The player stands at level 11 with 10 as the level just played, so a won road refreshes the
    // buttons of both. The listeners are in place before `Win` is called, because `StartProcess`
    // already makes the home page animate within the call itself.
    WinRoad() {
        ReachLevel(11);
        Current().InLevel = 10;
        Current().InNewLevel = true;
        homePage.Add(
            meta::home::kMoveAvatarMessage, app::ListenAs(this, "home page", [this](const app::Payload&) {
                Note("home page animates");
                app::SequenceAnimation::New()->AppendInterval(kColumnsBackSeconds + kBarFillSeconds).AppendCallback([] {
                    Return().CoinWin();
                });
            }));
        for (const std::string_view name : {HomeScreenProcessServices::kCollectAnimationStartMessage,
                                            HomeScreenProcessServices::kReturnCurrentLevelMessage})
            homePage.Add(name, app::ListenAs(this, name, [this, name](const app::Payload&) { Note(name); }));
        // The refresh message has the level in its name and again as its payload, so level 10 is
        // noted as `Message_Map_Refresh_Butten10 10`. The cast throws if the payload is not an
        // `int`.
        for (const int level : {10, 11}) {
            const std::string name =
                std::string(HomeScreenProcessServices::kRefreshButtonMessage) + std::to_string(level);
            homePage.Add(name, app::ListenAs(this, name, [this, name](const app::Payload& payload) {
                             Note(name + " " + std::to_string(std::any_cast<int>(payload)));
                         }));
        }
        homePage.Add(meta::home::kPopUpLevelMessage,
                     app::ListenAs(this, "level offer", [this](const app::Payload&) { Note("next level offered"); }));
        // One popup of the won level's queue.
        Events().mysteryBoxIsOpen = [] { return true; };
        // The note depends on the blocker at the moment the popup opens, so a test that expects
        // plain `mystery box` also checks that touches were let go before the first popup.
        // `NextPopUp` hands the queue on at once, as if the player had closed the box immediately.
        Events().showMysteryBox = [this] {
            Note(Blocked() ? "mystery box under the blocker" : "mystery box");
            PopUps().NextPopUp();
        };
    }

    /// An event's icon that lands `seconds` after its flight starts.
    void IconLandsAfter(std::string_view message, float seconds) {
        // The landing message is the same for all icons and has no payload, so a landing does not
        // say whose it is. `message` is kept as a view and read again when the flight starts, so
        // the caller must pass text that lives on, such as the `MainIconServices` constants.
        homePage.Add(message, app::ListenAs(this, message, [this, message, seconds](const app::Payload&) {
                         Note(std::string(message));
                         app::SequenceAnimation::New()->AppendInterval(seconds).AppendCallback(
                             [] { app::MessageCenter::SendMessage(meta::home::kMainIconServicesMessage); });
                     }));
    }

    void Note(std::string_view what) {
        moments.push_back({std::string(what), static_cast<float>(engine::Time::Now() - start)});
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Moment& moment : moments) names.push_back(moment.what);
        return names;
    }
    // Gives the first moment of that name. `ADD_FAILURE` does not end the test, so a value has to
    // come back; at -1 a following time check fails as well.
    float At(std::string_view what) const {
        for (const Moment& moment : moments)
            if (moment.what == what) return moment.at;
        ADD_FAILURE() << what << " never happened";
        return -1;
    }

    // `start` is taken first, because the first note falls inside `StartProcess`. Moments of an
    // earlier road stay in the list, so a test that wants only the new ones clears `moments`
    // itself. `InNewLevel` is read here, which lets a test turn the win into a replay just before
    // the call.
    void Win(int coins = 0, bool pd = false) {
        start = engine::Time::Now();
        Return().StartProcess(Current().InNewLevel, coins, pd);
    }

    double start = 0;
    std::vector<Moment> moments;
    app::Subscriptions homePage;
};

TEST_F(WinRoad, WithNoEventRunningThePopupsFollowTheBarAndTheNewLevelComesLast) {
    Win();
    EXPECT_TRUE(Blocked()) << "touches are blocked from the first moment";
    EXPECT_THAT(Names(), ElementsAre("home page animates"));
    // 1.4 s is 0.1 s short of `CoinWin`, and the 0.2 s further down go past it to 1.6 s.
    Play(1.4);
    EXPECT_THAT(Names(), ElementsAre("home page animates")) << "nothing while the columns and the bar move";
    Play(0.2);
    EXPECT_THAT(Names(), ElementsAre("home page animates", "Message_Map_Refresh_Butten10 10",
                                     "Message_Map_Refresh_Butten11 11", "Message_Map_return_current_level",
                                     "Message_Main_Collect_Animation_Start", "mystery box", "next level offered"));
    EXPECT_NEAR(At("mystery box"), kColumnsBackSeconds + kBarFillSeconds, 2 * engine::Time::kStep);
    EXPECT_FALSE(Blocked());
}

TEST_F(WinRoad, ThreeRunningEventsFlyLastRegisteredFirstAndThePopupsWaitForTheLastLanding) {
    Events().passState = [] { return 2; };
    Events().crownState = [] { return 2; };
    Events().balloonState = [] { return 2; };
    Events().starChestIsOpen = [] { return false; };
    // The icons land in another order than they fly. Balloon, crown and pass take off at 1.5 s,
    // but the pass lands at 1.9 s, the balloon at 2.3 s and the crown at 2.7 s. A road that ended
    // with the first landing would fail below.
    IconLandsAfter(MainIconServices::kPassMessage, 0.4f);
    IconLandsAfter(MainIconServices::kCrownMessage, 1.2f);
    IconLandsAfter(MainIconServices::kBalloonMessage, 0.8f);
    Win();
    Play(1.6);
    EXPECT_THAT(Names(), ElementsAre("home page animates", "Message_Map_Refresh_Butten10 10",
                                     "Message_Map_Refresh_Butten11 11", "Message_Map_return_current_level",
                                     "Message_Main_Collect_Animation_Start", "Message_Hot_Air_Balloon_Collect",
                                     "Message_Individual_Competition_Collect", "Message_PassCheck_Item_collect"));
    EXPECT_EQ(Icons().GetIcon(), 3);
    // The clock is now at 1.6 + 1.1 = 2.7 s. Pass and balloon are down, and the crown, due at
    // about this moment, is not counted as landed yet; the next 0.2 s bring it down.
    Play(1.1);
    EXPECT_TRUE(Blocked()) << "the crown is still in the air";
    EXPECT_EQ(Icons().GetIcon(), 1);
    Play(0.2);
    EXPECT_FALSE(Blocked());
    EXPECT_NEAR(At("mystery box"), 1.5f + 1.2f, 3 * engine::Time::kStep);
    EXPECT_EQ(Names().back(), "next level offered");
}

TEST_F(WinRoad, AnIconThatNeverLandsEndsTheRoadAfterItsTimeOut) {
    Events().passState = [] { return 2; };
    Events().battleState = [] { return 2; };
    IconLandsAfter(MainIconServices::kBattleMessage, 0.3f);  // the pass's icon never answers
    LogCapture log;
    Win();
    // The clock stops 0.1 s before the time-out, counted from the flights' start at 1.5 s, and the
    // next 0.2 s pass it. The battle icon lands at 1.8 s, so a time-out that began anew with each
    // landing would still be running at the second check and fail it.
    Play(1.5 + MainIconServices::kLandingTimeoutSeconds - 0.1);
    EXPECT_TRUE(Blocked());
    EXPECT_THAT(log.errors, IsEmpty());
    Play(0.2);
    EXPECT_FALSE(Blocked());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("never landed"), std::string::npos);
    EXPECT_EQ(Names().back(), "next level offered");

    // The silent icon lands at last: the road does not end a second time.
    const std::size_t before = moments.size();
    app::MessageCenter::SendMessage(meta::home::kMainIconServicesMessage);
    EXPECT_EQ(moments.size(), before);
}

TEST_F(WinRoad, AGoldLevelsCoinsFlyBeforeTheIcons) {
    Events().passState = [] { return 2; };
    IconLandsAfter(MainIconServices::kPassMessage, 0.2f);
    Win(300);
    Play(5);
    const std::vector<std::string> names = Names();
    const auto position = [&names](std::string_view what) { return std::ranges::find(names, what) - names.begin(); };
    EXPECT_LT(position("Message_Map_return_current_level"), position("Message_Main_Collect_Animation_Start"));
    EXPECT_LT(position("Message_Main_Collect_Animation_Start"), position("Message_PassCheck_Item_collect"));
    EXPECT_EQ(names.back(), "next level offered");
    EXPECT_FALSE(Blocked());
}

TEST_F(WinRoad, AWinThatGoesStraightIntoTheNextLevelStopsAtTheRefreshAndLetsGoOfTheBlocker) {
    // With the third argument true the road still waits for the home page, refreshes the buttons
    // and reports the return, but no icons or popups follow. The blocker has to be let go on this
    // branch itself, as nothing of the later road runs to do it.
    Win(0, true);
    Play(1.6);
    EXPECT_THAT(Names(), ElementsAre("home page animates", "Message_Map_Refresh_Butten10 10",
                                     "Message_Map_Refresh_Butten11 11", "Message_Map_return_current_level"));
    EXPECT_FALSE(Blocked());

    // The next road takes the blocker afresh and lets go of it once.
    Win();
    Play(1.6);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(app::OccludeUIForm::ShowTimes(), 0);
}

TEST_F(WinRoad, TheMagmaChallengeShowsItsVictoryBeforeTheHomePageOnlyForTheNewestLevel) {
    std::vector<int> shown;
    std::function<void()> closeMagma;
    Events().magmaState = [] { return 2; };
    // The hook refers to this test's locals, so it may only run while the test body does. It
    // stores `close` instead of calling it, which keeps the magma screen open until the test
    // closes it.
    Events().showMagmaProgress = [&](std::function<void()> close, int victoryOrFail) {
        shown.push_back(victoryOrFail);
        closeMagma = std::move(close);
    };
    Win();
    EXPECT_THAT(shown, ElementsAre(HomeScreenProcessServices::kMagmaVictory));
    EXPECT_THAT(Names(), IsEmpty()) << "the home page waits for the magma screen";
    closeMagma();
    EXPECT_THAT(Names(), ElementsAre("home page animates"));

    // `Win` passes `InNewLevel` on, so this road is a replay although the magma run is still open.
    // Without the clearing, the first road's entry would stay in front.
    Current().InNewLevel = false;
    moments.clear();
    Win();
    EXPECT_EQ(shown.size(), 1u) << "a replayed level";
    EXPECT_THAT(Names(), ElementsAre("home page animates"));
}

TEST_F(WinRoad, ASoftRestartLeavesOneListenerForEachMessage) {
    // The fixture has run these steps once already, so this is their second run. An `Init` that
    // added without replacing would leave two listeners for a message and eight warnings instead
    // of four.
    for (const char* step : {"MainIconServices.Init", "HomeScreenProcessServices.Init", "FailureCollectTips.Init"})
        app::ServiceCatalogue::Run(step);
    EXPECT_EQ(app::MessageCenter::ListenerCount(meta::home::kMainIconServicesMessage), 1);
    EXPECT_EQ(app::MessageCenter::ListenerCount(meta::home::kMainIconServicesEndMessage), 1) << "the road's own";
    EXPECT_EQ(Tips()._List.size(), 4u);
}

// A player who has just lost level 10, a hard one. The magma screen is only recorded and stays
// open until the test calls `closeMagma`, so that what waits for it can be seen.
class LossRoad : public HomeSession {
protected:
    LossRoad() {
        ReachLevel(11);
        Current().InLevel = 10;
        Current().LevelEnum = app::LevelBtnEnum::Hard;
        Events().magmaOldState = [this] { return magmaWhenEntered; };
        Events().showMagmaProgress = [this](std::function<void()> close, int victoryOrFail) {
            magmaScreens.push_back(victoryOrFail);
            closeMagma = std::move(close);
        };
    }

    int magmaWhenEntered = 0;
    std::vector<int> magmaScreens;
    std::function<void()> closeMagma;
};

TEST_F(LossRoad, TheRetryPopupFollowsTheMagmaFailureScreenOnlyWhenTheRunWasOpenAtTheNewestLevel) {
    struct Case {
        int magmaWhenEntered;
        bool newestLevel;
        bool magmaScreen;
    };
    // Only the first row meets both conditions, a run in state 2 on entry and the newest level.
    // The second row breaks the level condition, the third and fourth the state, with 0 and 1.
    const Case cases[] = {{2, true, true}, {2, false, false}, {0, true, false}, {1, true, false}};
    for (const Case& test : cases) {
        magmaWhenEntered = test.magmaWhenEntered;
        magmaScreens.clear();
        // The retry popup of the case before must be gone, or `IsShown` would report it for this
        // one.
        Forms()->CloseALLUIForms(false);
        Play(0.5);
        Return().FailProcess(test.newestLevel);
        Play(0.5);
        const std::string what = std::to_string(test.magmaWhenEntered) + (test.newestLevel ? " newest" : " older");
        EXPECT_EQ(!magmaScreens.empty(), test.magmaScreen) << what;
        EXPECT_EQ(IsShown("LevelRestartUIForm"), !test.magmaScreen) << what;
        if (test.magmaScreen) {
            EXPECT_THAT(magmaScreens, ElementsAre(HomeScreenProcessServices::kMagmaFail));
            closeMagma();
            Play(0.5);
            EXPECT_TRUE(IsShown("LevelRestartUIForm")) << what;
        }
        EXPECT_FALSE(Blocked()) << "a loss takes no blocker";
    }
}

/// The events whose progress a give-up would lose, each set by the test.
class GiveUp : public HomeSession {
protected:
    GiveUp() {
        auto& e = Events();
        e.magmaState = [this] { return magmaOpen ? 2 : 0; };
        e.magmaLevel = [this] { return magmaWins; };
        e.signedInUserId = [this] { return user; };
        e.balloonState = [this] { return balloonOpen ? 2 : 0; };
        e.balloonPersonLevel = [this](const std::string& key) -> std::optional<int> {
            // The own entry is found under the hash of the user id, not the id itself. Another
            // key, or no level set, gives no entry, which is not the same as an entry at level 0.
            if (key != meta::home::Md5Hex("player-7") || !balloonLevel) return std::nullopt;
            return balloonLevel;
        };
        e.thirdOrderRecordStage = [this] {
            // Counts the questions put to the two lowest warnings, the streak and the collect
            // event. It shows that a warning was not asked at all, which the list of chosen texts
            // cannot tell.
            ++judged;
            return streak;
        };
        e.collectState = [this] {
            ++judged;
            return collectOpen ? 1 : 0;
        };
        e.collectNowNum = [this] { return collected; };
        e.collectId = [this] { return collectedKind; };
        Current().InNewLevel = true;
    }

    // Builds the choice anew on each call, so it follows the fields as they are now, and keeps the
    // order in which `GetShow` gives the warnings.
    std::vector<int> Chosen() {
        Tips().InitPopUp();
        std::vector<int> texts;
        for (const auto& warning : Tips().GetShow()) texts.push_back(warning.Language());
        return texts;
    }

public:
    /// Nothing running, on the newest level.
    void Reset() {
        magmaOpen = balloonOpen = collectOpen = false;
        magmaWins = collected = judged = 0;
        collectedKind = 3;
        user.reset();
        balloonLevel.reset();
        streak.reset();
        Current().InNewLevel = true;
    }

    // Public because the case lambdas reach these through a `GiveUp&`, and C++ lets a derived test
    // class use protected non-static members only through its own type.
    bool magmaOpen = false, balloonOpen = false, collectOpen = false;
    int magmaWins = 0, collected = 0, collectedKind = 3, judged = 0;
    std::optional<std::string> user;
    std::optional<int> balloonLevel, streak;
};

TEST_F(GiveUp, AtMostTwoWarningsShowHighestFirstAndTheRestAreNotAsked) {
    // All four warnings apply, ranked balloon, magma, streak, collect, and the first two fill the
    // places. Each one taken away further down lets the next move up.
    magmaOpen = true, magmaWins = 2;
    user = "player-7", balloonOpen = true, balloonLevel = 3;
    streak = 2;
    collectOpen = true, collected = 4;
    EXPECT_THAT(Chosen(), ElementsAre(FailureCollectTips::kBalloonText, FailureCollectTips::kMagmaText));
    EXPECT_EQ(judged, 0) << "the streak and the collect event are not asked";

    balloonOpen = false;
    EXPECT_THAT(Chosen(), ElementsAre(FailureCollectTips::kMagmaText, FailureCollectTips::kThirdOrderText));
    magmaOpen = false;
    collectedKind = 7;
    EXPECT_THAT(Chosen(), ElementsAre(FailureCollectTips::kThirdOrderText, FailureCollectTips::kCollectSecondKindText));
    // A streak of 0 is a record with nothing to lose, so it drops out. Kind 6 then gets the first
    // collect text, where kind 7 got the second.
    streak = 0;
    collectedKind = 6;
    EXPECT_THAT(Chosen(), ElementsAre(FailureCollectTips::kCollectText));
    collected = 0;
    EXPECT_THAT(Chosen(), IsEmpty()) << "nothing to lose: the give-up goes straight on";
    EXPECT_EQ(Tips().GetShowCount(), 0);
}

TEST_F(GiveUp, EachWarningAppliesOnlyWhenItsProgressIsReallyAtStake) {
    struct Case {
        const char* what;
        std::function<void(GiveUp&)> set;
        std::vector<int> chosen;
    };
    // The first row is the balloon warning with all it needs, and the three after it each lack one
    // thing: the sign-in, the own entry, a level above 0. The later rows do the same for the
    // magma, streak and collect warnings, whose full cases are in the test above.
    const Case cases[] = {
        {"a balloon climb, signed in",
         [](GiveUp& t) { t.user = "player-7", t.balloonOpen = true, t.balloonLevel = 1; },
         {FailureCollectTips::kBalloonText}},
        {"a balloon climb, not signed in", [](GiveUp& t) { t.balloonOpen = true, t.balloonLevel = 1; }, {}},
        {"a balloon race without an own entry", [](GiveUp& t) { t.user = "player-7", t.balloonOpen = true; }, {}},
        {"a balloon race not climbed yet",
         [](GiveUp& t) { t.user = "player-7", t.balloonOpen = true, t.balloonLevel = 0; },
         {}},
        {"a magma run without wins", [](GiveUp& t) { t.magmaOpen = true; }, {}},
        {"a magma run on an older level",
         [](GiveUp& t) {
             t.magmaOpen = true, t.magmaWins = 3;
             t.Current().InNewLevel = false;
         },
         {}},
        {"no streak record", [](GiveUp&) {}, {}},
        {"a collect event with nothing collected", [](GiveUp& t) { t.collectOpen = true; }, {}},
    };
    for (const Case& test : cases) {
        Reset();
        test.set(*this);
        EXPECT_EQ(Chosen(), test.chosen) << test.what;
    }
}

TEST_F(GiveUp, TheWarningScreensIconsReachTheChosenWarningsAndASoftRestartKeepsFour) {
    magmaOpen = true, magmaWins = 1;
    Tips().InitPopUp();
    std::vector<int> icons;
    // All four priorities get an action, also those not chosen. Only the magma one runs, as it
    // alone is in `GetShow`.
    for (const int priority : {FailureCollectTips::kMagmaPriority, FailureCollectTips::kBalloonPriority,
                               FailureCollectTips::kThirdOrderPriority, FailureCollectTips::kCollectPriority})
        Tips().SetTurnOn(priority, [&icons, priority] { icons.push_back(priority); });
    for (const auto& warning : Tips().GetShow()) warning.TurnOn();
    EXPECT_THAT(icons, ElementsAre(FailureCollectTips::kMagmaPriority));

    app::ServiceCatalogue::Run("FailureCollectTips.Init");
    EXPECT_EQ(Tips()._List.size(), 4u);
    EXPECT_THAT(Chosen(), ElementsAre(FailureCollectTips::kMagmaText)) << "once, not twice";
}

}  // namespace

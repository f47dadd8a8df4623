// The hot-air-balloon race against the local backend: joining, climbing with wins in a row, falling with a loss,
// winning, losing to a rival, the end of the window, and paying the winner once.

#include <gmock/gmock.h>

#include "app/core/language/language_mgr.h"
#include "app/ui/dialogs/error_prompt_ui_form.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "balloon_session.h"
#include "engine/assets/templates.h"
#include "engine/ui/text.h"
#include "meta/home_host.h"
#include "support/log_capture.h"

namespace {

using meta::competitions::HotAirBalloonLevelFrontItem;
using meta::competitions::HotAirBalloonStartUIForm;
using meta::competitions::HotAirBalloonUIForm;
using meta::competitions::PersonHotAirBalloonData;

// Adds to the session the ways into a race that the tests share: joined with rivals through
// JoinWithRivals(), or with the join's answer held back through JoinHeld(). It also watches the
// log for the length of a test.
class BalloonRace : public BalloonSession {
protected:
    // Runs after the test body while `log` is still alive, since members are destroyed after the
    // destructor's body. EXPECT is used because gtest's ASSERT macros cannot return from a
    // destructor. An empty log passes.
    ~BalloonRace() override {
        // The group service says when a join's time-out has passed; nothing else may go wrong.
        for (const std::string& error : log.errors) EXPECT_EQ(error, "3秒后调用");
    }

    /// The race offered and its start form's play pressed, the backend holding its answer.
    engine::Ref<HotAirBalloonStartUIForm> JoinHeld() {
        // Returns null if the start form did not open, so callers assert the result. They also
        // have to set holdReplies back to false, or the answer stays held.
        Race().Open();
        const auto start = HotAirBalloonStartUIForm::Open(nullptr);
        if (!start) return nullptr;
        Play(0.5);
        // Set before the tap, because the tap is what sends the join.
        holdReplies = true;
        home_session::Tap(*start->_play);
        return start;
    }

    /// The race offered, the rivals in it, and the player joined.
    void JoinWithRivals() {
        // A failure here leaves only this helper, and the calling test goes on without a joined
        // race.
        ASSERT_TRUE(Race().IsOpen());
        Race().Open();
        RivalsJoin();
        bool joined = false;
        Race().Joined([&] { joined = true; });
        // The join is answered later, so the flag set by the callback is what tells that the
        // player is in.
        Await([&] { return joined; });
    }

    static bool Shown(std::string_view form) {
        const std::vector<std::string> shown = app::UIMgr::GetInstance()->CurrentShowUIFormNames();
        // Looks by name among the forms shown now, for forms the test holds no reference to.
        return std::ranges::find(shown, form) != shown.end();
    }
    /// The lane of the race screen's current layout that shows the racer.
    static engine::Ref<meta::competitions::HotAirBalloonItem> LaneOf(const HotAirBalloonUIForm& race, const std::string& id) {
        // Gives null when no lane shows the racer, so the caller checks before using it.
        for (const auto& lane : race._HotAirBalloonItem1)
            if (lane->UserId() == id) return lane;
        return nullptr;
    }

    LogCapture log;
    // False for a null form, and also false when the form's own flag is on but a parent is hidden.
    static bool IsShowing(const engine::Ref<app::BaseUIForm>& form) { return form && form->GetNode()->ActiveInHierarchy(); }
};

// Follows one player through a whole race: two wins, a replay, a loss, three wins in a row, the
// claim, and then the stage of the next races.
TEST_F(BalloonRace, WinsInARowLiftTheBalloonALossDropsItAndTheWinnerIsPaidOnce) {
    ASSERT_TRUE(Race().IsOpen());
    Race().Open();
    EXPECT_EQ(Record().hotAirBalloonEnum, State::NotJoined);
    EXPECT_EQ(Record().startTime.UnixMilliseconds(), kWindowStart);
    EXPECT_EQ(Record().endTime.UnixMilliseconds(), kWindowEnd);
    EXPECT_EQ(Record().Stage, 0);
    RivalsJoin();
    bool joined = false;
    Race().Joined([&] { joined = true; });
    Await([&] { return joined; });
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Open);
    // The player plus the rivals, who joined before.
    EXPECT_EQ(Record().PersonHotAirBalloonData.Count(), 1 + kRivals);
    EXPECT_TRUE(Record().PersonHotAirBalloonData.Contains(Own()));

    Win();
    Win();
    EXPECT_EQ(GroupCount(), 2);
    // The argument marks a win on a level already passed, so the count of two must not become
    // three, which would end the race.
    Win(false);
    EXPECT_EQ(GroupCount(), 2) << "a replayed level keeps the streak and sends nothing";
    EXPECT_EQ(Record().HotAirBalloonLevel, 2);
    Lose();
    EXPECT_EQ(GroupCount(), 0) << "a loss drops the balloon to the ground";
    // The loss put the count back to 0, so three new wins are needed to reach the top; the two
    // from before do not help.
    for (int win = 0; win < 3; ++win) Win();
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Receive);
    EXPECT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
    EXPECT_TRUE(Race().IsEndPopUp());
    EXPECT_EQ(Race().CrownNum(), 1);

    // Taken before the first claim, so a second payment would show as 600 instead of 300.
    const int before = Coins();
    EXPECT_EQ(Race().ClaimPrize(), kGiftOfStage1);
    EXPECT_EQ(Race().ClaimPrize(), 0) << "a second claim pays nothing";
    EXPECT_EQ(Coins(), before + 300);
    // Checked in the saved record, since that is what a restart would read.
    EXPECT_EQ(Saved().hotAirBalloonEnum, State::None);
    EXPECT_EQ(Saved().Stage, 1);

    // The next race of the same window is the next stage; a later window starts again at stage 0.
    ASSERT_TRUE(Race().IsOpen());
    Race().Open();
    EXPECT_EQ(Record().Stage, 1);
    // The open offer belongs to the old window, and the clock now stands an hour into the next
    // one. The offer is still there at the restart and goes once time has run in Play(1.5).
    RestartBalloon(kNextWindowStart + kHour);
    EXPECT_EQ(Record().hotAirBalloonEnum, State::NotJoined) << "an offer of the ended window stays until its timer";
    Play(1.5);
    EXPECT_EQ(Record().hotAirBalloonEnum, State::None);
    ASSERT_TRUE(Race().IsOpen());
    Race().Open();
    EXPECT_EQ(Record().Stage, 0);
    EXPECT_EQ(Record().startTime.UnixMilliseconds(), kNextWindowStart);
}

// Both ends of a window count as open: the table tests the first and the last instant, and a
// moment in the pause after each window.
TEST_F(BalloonRace, ARaceIsOfferedInsideAWindowAndNotInThePauseBetween) {
    struct Moment {
        const char* when;
        std::int64_t at;
        bool open;
    };
    const Moment moments[] = {
        {"Monday at midnight, as the window opens", kWindowStart, true},
        {"Thursday at midnight, the window's last instant", kWindowEnd, true},
        {"Thursday morning, in the pause", kWindowEnd + 6 * kHour, false},
        {"Thursday noon, as the next window opens", kNextWindowStart, true},
        {"Sunday noon, the next window's last instant", kNextWindowStart + 72 * kHour, true},
        {"Sunday evening, in the pause", kNextWindowStart + 78 * kHour, false},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.when);
        // Starts again at each moment, so the answer comes from the clock.
        RestartBalloon(moment.at);
        EXPECT_EQ(Race().IsOpen(), moment.open);
    }
    // An instant the table has just shown to be open, so a refusal now can come from the level
    // alone.
    RestartBalloon(kNextWindowStart);
    ReachLevel(14);
    EXPECT_FALSE(Race().IsOpen()) << "below the table's opening level";
}

// Ranks by count first and by time second, then lets a rival and the player both reach three to
// see who is judged the winner.
TEST_F(BalloonRace, TheFirstRacerAtTheTargetWinsAndEqualCountsRankByWhoGotThereFirst) {
    JoinWithRivals();
    Win();
    Win();
    // The same count as the player's two, but reached earlier, so the tie goes to the rival.
    RivalAt(0, 2, 30);
    Settle();
    bool queried = false;
    Race().Query([&] { queried = true; });
    Await([&] { return queried; });
    EXPECT_EQ(Race().NewRanking(Own()), 2) << "the rival got to two earlier";
    // The group's members are keyed by the MD5 of the account id, so a rival's plain id has to be
    // hashed first.
    EXPECT_EQ(Race().NewRanking(meta::home::Md5Hex(rivals[0])), 1);
    // An id outside the group ranks one place behind its last member: the player and the rivals,
    // plus one.
    EXPECT_EQ(Race().NewRanking(std::string("nobody")), 1 + 1 + kRivals);

    RivalAt(1, 3, 1);
    // The player's third win, made when a rival already stands at three. The win that would have
    // taken the race finds it lost, and the stored count stays at two.
    Win();
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Receive);
    EXPECT_EQ(Record().hotAirBalloonResultEnum, Result::Fail) << "a rival was at the top first";
    EXPECT_EQ(GroupCount(), 2) << "a decided race stores nothing more";
    Race().End();
    EXPECT_EQ(Saved().hotAirBalloonEnum, State::None);
    EXPECT_EQ(Saved().Stage, 0) << "a lost race keeps its stage";
}

TEST_F(BalloonRace, RivalsTiedOnCountAndTimeRankByTheirPlaceInTheGroup) {
    JoinWithRivals();
    // Same count and same time on purpose, so that neither of the two rules can separate the
    // rivals.
    RivalAt(0, 1, 60);
    RivalAt(1, 1, 60);
    bool queried = false;
    Race().Query([&] { queried = true; });
    Await([&] { return queried; });
    const int first = Race().NewRanking(meta::home::Md5Hex(rivals[0]));
    const int second = Race().NewRanking(meta::home::Md5Hex(rivals[1]));
    // Which of the two comes first is left open; the smallest and largest place show that they
    // hold 1 and 2 between them. The player, with no win, follows as third.
    EXPECT_EQ(std::min(first, second), 1);
    EXPECT_EQ(std::max(first, second), 2) << "a tie is broken, never shared";
    EXPECT_EQ(Race().NewRanking(Own()), 3);
}

TEST_F(BalloonRace, AJoinThatAnswersAfterThreeSecondsShowsTheToastAndKeepsTheOffer) {
    const auto start = JoinHeld();
    ASSERT_TRUE(start);
    // Runs past the three-second limit with the answer still held; releasing it before this would
    // make it an ordinary join.
    Play(3.5);
    holdReplies = false;
    Await([] { return Shown("ErrorPromptUIForm"); });
    EXPECT_EQ(Record().hotAirBalloonEnum, State::NotJoined);
    EXPECT_FALSE(IsShowing(start)) << "the start form closes through its own close";
    // ActiveSelf reads the button's own flag, so it can be true although the closed form around it
    // is hidden. The form is thus ready for another press when it opens again.
    EXPECT_TRUE(start->_play->ActiveSelf());
}

TEST_F(BalloonRace, AJoinAnsweredAfterItsRaceEndedJoinsNoRace) {
    // The race ends while its join is on the way, and the next one is offered: the answer opens neither.
    for (const bool offeredAgain : {false, true}) {
        SCOPED_TRACE(offeredAgain ? "another race offered" : "no race offered");
        ASSERT_TRUE(JoinHeld());
        // Well short of the three seconds, so the race ends while the join is still waiting and
        // not because of the time-out.
        Play(0.5);
        Race().End();
        if (offeredAgain) Race().Open();
        holdReplies = false;
        Await([] { return Shown("ErrorPromptUIForm"); });
        EXPECT_EQ(Record().hotAirBalloonEnum, offeredAgain ? State::NotJoined : State::None);
        // The group named in the late answer must not find its way into the record, whether that
        // is empty or holds the new offer.
        EXPECT_TRUE(Record().groupId.empty());
        EXPECT_FALSE(Shown("HotAirBalloonUIForm"));
        // Clears the toast and the offer, so the second round starts from no race and its wait
        // cannot be met by the first round's toast.
        app::UIMgr::GetInstance()->CloseUIForms("ErrorPromptUIForm");
        Race().End();
    }
}

TEST_F(BalloonRace, KillingTheGameMidLevelSendsZeroAtTheNextStart) {
    JoinWithRivals();
    Win();
    Win();
    EXPECT_EQ(GroupCount(), 2);
    // The level is entered and gets neither a win nor a loss before the restart. That unfinished
    // level counts as lost, so the streak of two falls to 0 both at the backend and in the
    // player's own entry.
    Enter();
    RestartBalloon();
    Settle();
    EXPECT_EQ(GroupCount(), 0);
    EXPECT_EQ(Record().PersonHotAirBalloonData.At(Own()).HotAirBalloonLevel, 0);
}

TEST_F(BalloonRace, TheWindowEndsWhileJoinedAndTheFinalQueryDecides) {
    JoinWithRivals();
    // The player ends at one and the rival at two, both short of the three needed, so the window
    // closes with no winner.
    Win();
    RivalAt(0, 2);
    // Five seconds before the end, still inside the window. Play(6) then crosses it with the game
    // running, so the end is met live and not found at a start.
    RestartBalloon(kWindowEnd - 5000);
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Open);
    Play(6);
    Settle();
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Receive);
    EXPECT_EQ(Record().hotAirBalloonResultEnum, Result::Fail) << "nobody reached the top in time";
    EXPECT_TRUE(Race().IsEndPopUp());
    Race().EndPopUp();
    // EndPopUp() reports the popup as shown, yet the saved field of the same name remains set.
    EXPECT_TRUE(Saved().EndPopUp) << "after the window the flag stays until the race is settled";
}

// Goes from a won race, through a restart after its window, to the claim, and then through a kill
// while the prize screen is open.
TEST_F(BalloonRace, AfterTheWindowAnUnclaimedWinHoldsTheBackKeyAndTheMaskUntilItIsClaimed) {
    JoinWithRivals();
    for (int win = 0; win < 3; ++win) Win();
    ASSERT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
    RestartBalloon(kWindowEnd + kHour);
    ASSERT_TRUE(Race().IsEndPopUp());

    int queueMoved = 0;
    meta::levelflow::Neighbours().homeQueue.balloonEndPopUp();
    meta::levelflow::Neighbours().homeQueue.showBalloonRace([&] { ++queueMoved; });
    const auto race = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonUIForm>();
    // Gives the screen time to play through to the prize before its buttons are looked at.
    Play(2.5);
    EXPECT_FALSE(race->_Close->ActiveSelf());
    EXPECT_FALSE(race->_Introduce->ActiveSelf());
    // Called directly, since the hidden close button cannot be tapped. The race screen has to stay
    // and the popup has to remain due, or the prize could be passed by.
    race->OnClose();  // the back key, or a press on the mask
    EXPECT_TRUE(IsShowing(race));
    EXPECT_TRUE(Race().IsEndPopUp());

    const engine::Ref<meta::competitions::HotAirBalloonItem> mine = LaneOf(*race, Own());
    ASSERT_TRUE(mine);
    // The claim button sits in the player's own lane, which is found by user id.
    ASSERT_TRUE(mine->_Claim->ActiveSelf());
    const int before = Coins();
    home_session::Tap(*mine->_Claim);
    EXPECT_FALSE(IsShowing(race));
    EXPECT_EQ(Coins(), before + 300);
    EXPECT_EQ(Saved().hotAirBalloonEnum, State::None) << "settled with the prize, before the prize screen closes";

    // Killed before the prize screen closes: nothing is paid again.
    ASSERT_TRUE(Shown("RewardUIForm2"));
    // The prize screen is still open here. The race was already settled in the save, so the
    // restart finds nothing due and a further claim returns 0.
    RestartBalloon();
    EXPECT_FALSE(Race().IsEndPopUp());
    EXPECT_EQ(Coins(), before + 300);
    EXPECT_EQ(Race().ClaimPrize(), 0);
}

TEST_F(BalloonRace, ARivalsBalloonArrivingFirstClosesTheRaceAndOffersTheNextAtTheSameStage) {
    JoinWithRivals();
    Win();
    RivalAt(0, 3, 5);
    // Opened while the race still runs; the query then brings in the rival's third level, and the
    // animation below plays the lost ending.
    const auto race = HotAirBalloonUIForm::Open(nullptr);
    bool queried = false;
    Race().Query([&] { queried = true; });
    Await([&] { return queried; });
    ASSERT_EQ(Record().hotAirBalloonResultEnum, Result::Fail);
    race->Animation();
    Play(2.5);
    // No one pressed anything: the lost race closes its screen by itself and opens the start form
    // for a new offer. The stage stays at 0 because it rises with a claimed win.
    EXPECT_FALSE(IsShowing(race));
    EXPECT_TRUE(Shown("HotAirBalloonStartUIForm"));
    EXPECT_EQ(Record().hotAirBalloonEnum, State::NotJoined);
    EXPECT_EQ(Record().Stage, 0);
}

TEST_F(BalloonRace, ALostRaceClosedBeforeTheRivalArrivesMovesTheQueueOnceAndOffersNothingAfter) {
    JoinWithRivals();
    Win();
    RivalAt(0, 3, 5);
    bool queried = false;
    Race().Query([&] { queried = true; });
    Await([&] { return queried; });
    ASSERT_TRUE(Race().IsEndPopUp());

    // The home screen's end popup settles the lost race as it shows it; the player leaves before the rival is up.
    int queueMoved = 0;
    // The steps follow the home queue: mark the popup, hand over the callback that moves the queue
    // on, settle the race, then show its screen.
    meta::levelflow::Neighbours().homeQueue.balloonEndPopUp();
    meta::levelflow::Neighbours().homeQueue.showBalloonRace([&] { ++queueMoved; });
    meta::levelflow::Neighbours().homeQueue.balloonEnd();
    const auto race = app::UIMgr::GetInstance()->ShowUIForms<HotAirBalloonUIForm>();
    // Short enough that the rival's balloon is still on its way when the close button is tapped.
    Play(0.3);
    home_session::Tap(*race->_Close);
    ASSERT_FALSE(IsShowing(race));
    EXPECT_EQ(queueMoved, 1);
    // As long as the test above needs for the rival to arrive and the start form to open, so a
    // step left running after the close would show itself here.
    Play(2.5);
    EXPECT_FALSE(Shown("HotAirBalloonStartUIForm")) << "nothing opens by itself after the screen was left";
    EXPECT_EQ(Record().hotAirBalloonEnum, State::None);
}

TEST_F(BalloonRace, ARivalAtTheTopAfterThePlayerWonLeavesTheClaimWaiting) {
    JoinWithRivals();
    for (int win = 0; win < 3; ++win) Win();
    ASSERT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
    // Reaches the top only after the player's victory was recorded, so it must not turn the result
    // into a loss.
    RivalAt(0, 3);
    // The race is decided: the screen asks nothing and plays what it holds.
    const auto race = HotAirBalloonUIForm::Open(nullptr);
    race->Animation();
    Play(2.5);
    // Unlike a lost race, a won one keeps its screen open, since the prize has still to be
    // claimed.
    EXPECT_TRUE(IsShowing(race));
    EXPECT_EQ(Record().hotAirBalloonEnum, State::Receive);
    EXPECT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
}

TEST_F(BalloonRace, WithNobodySignedInARunningRaceJudgesNothingAndRanksNobody) {
    JoinWithRivals();
    Win();
    RivalAt(0, 3);
    SignIn("");
    RestartBalloon();
    // Repeated after the restart, so the judgement below runs with nobody signed in whatever the
    // restart did about the account.
    SignIn("");
    Race().EndJudgment(Balloon::OwnId());
    // A rival stands at the top, yet without a player to judge for the result stays undecided.
    EXPECT_EQ(Record().hotAirBalloonResultEnum, Result::None);
    EXPECT_EQ(meta::levelflow::Neighbours().results.HotAirBalloonLevel(), 0);
    const auto race = HotAirBalloonUIForm::Open(nullptr);
    race->Animation();
    // Nothing is expected after this; the fixture's check of the log decides whether the screen
    // coped without a player.
    Play(2);
}

TEST_F(BalloonRace, ThePreLevelPanelShowsNoMoreRacersThanItHasRows) {
    meta::competitions::HotAirBalloonData crowded;
    crowded.hotAirBalloonEnum = State::Open;
    crowded.groupId = "g";
    crowded.endTime = app::DateTime::FromUnixMilliseconds(kWindowEnd);
    // Eight members, made to outnumber the panel's rows.
    for (int racer = 0; racer < 8; ++racer) {
        PersonHotAirBalloonData& member = crowded.PersonHotAirBalloonData["racer" + std::to_string(racer)];
        member.HotAirBalloonLevel = racer;
        member.UserNickName = "UmFjZXI=";
        member.HeadName = "head3";
    }
    // Written straight to the save, since the backend's group would not hold this many; the
    // restart then takes it up as a running race.
    app::DataMgr::SaveObjectData(Balloon::kSaveKey, crowded);
    SignIn("");
    RestartBalloon();
    SignIn("");
    const auto panel = app::ui_links::InstantiateTemplate("_hot_air_balloon_level_front");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(meta::levelflow::Neighbours().HotAirBalloonLevelFront(panel, [] {}));
    const auto item = panel->GetComponent<HotAirBalloonLevelFrontItem>();
    int shown = 0;
    // Adds 1 for a visible row and 0 for a hidden one, so the sum equals the row count when the
    // panel is full.
    for (const auto& row : item->_Head) shown += row->GetNode()->ActiveSelf();
    EXPECT_EQ(shown, static_cast<int>(item->_Head.size()));
    EXPECT_EQ(item->_Head.at(0)->_Level->text, "0/3");
}

// The smallest home form the icon can live in: one column with a vertical layout and the entrance
// as its single child.
constexpr std::string_view kIconHost = R"(
BalloonIconHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    icons:
      RectTransform: {anchor: [0, 1], pivot: [0, 1], size: [130, 600]}
      VerticalLayoutGroup: {spacing: 18, childAlignment: UpperCenter, controlChildWidth: false, controlChildHeight: false,
                            childForceExpandWidth: false, childForceExpandHeight: false}
      children:
        balloon: {extends: _hot_air_balloon_entrance}
)";

TEST_F(BalloonRace, TheIconShowsTheRaceAndAnswersEachReturnHomeOnce) {
    engine::Templates::Define(kIconHost, "balloon_icon_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("BalloonIconHost", "BalloonIconHost");
    const auto host = app::UIMgr::GetInstance()->ShowForm("BalloonIconHost");
    Play(0.2);
    // Found by path under the host, because the icon's node is hidden while no race is offered.
    const auto icon = host->GetNode()->Find("icons/balloon");
    const auto entrance = icon->GetComponent<meta::competitions::HotAirBalloonEntrance>();
    EXPECT_FALSE(icon->ActiveSelf()) << "no race, no icon";

    Race().Open();
    Play(0.2);
    EXPECT_TRUE(icon->ActiveSelf());
    EXPECT_TRUE(entrance->_RedDot->ActiveSelf()) << "a race waits to be joined";
    EXPECT_EQ(entrance->_Ranking->text, "");
    RivalsJoin();
    bool joined = false;
    Race().Joined([&] { joined = true; });
    Await([&] { return joined; });
    // The rival is at two and the player gets to one, which puts the player second.
    RivalAt(0, 2, 10);
    Win();
    Play(0.2);
    EXPECT_FALSE(entrance->_RedDot->ActiveSelf());
    EXPECT_EQ(entrance->_Ranking->text, "2");

    // After a counted win one icon flies in, and the return home hears of it once, as the icon shows.
    Heard heard({"Message_Main_Icon_Services"});
    app::MessageCenter::SendMessage(Balloon::kCollectMessage);
    // With an icon still to fly the answer has to wait; it comes within the second played next.
    EXPECT_TRUE(heard.Names().empty());
    Play(1);
    EXPECT_EQ(heard.Names().size(), 1u);
    // Entering a level leaves no counted win to show, so the next collect has nothing to fly in.
    Enter();
    app::MessageCenter::SendMessage(Balloon::kCollectMessage);
    EXPECT_EQ(heard.Names().size(), 2u) << "with nothing to fly it answers at once";
    Play(1);
    // The further second would reveal a delayed repeat of the answer given at once.
    EXPECT_EQ(heard.Names().size(), 2u);
}

TEST_F(BalloonRace, TheIconsFinishedMarkTakesUpANewLanguage) {
    engine::Templates::Define(kIconHost, "balloon_icon_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("BalloonIconHost", "BalloonIconHost");
    const auto host = app::UIMgr::GetInstance()->ShowForm("BalloonIconHost");
    // The icon was built before the race existed, so it has to pick up the join and the win while
    // on screen.
    JoinWithRivals();
    for (int win = 0; win < 3; ++win) Win();
    ASSERT_EQ(Record().hotAirBalloonResultEnum, Result::Victory);
    Play(0.2);
    const auto entrance =
        host->GetNode()->Find("icons/balloon")->GetComponent<meta::competitions::HotAirBalloonEntrance>();
    ASSERT_TRUE(entrance->_Finished->GetNode()->ActiveSelf());
    EXPECT_EQ(entrance->_Finished->text.Get(), "Claim!");
    // Changes the language with the icon already showing, and the text is compared without playing
    // any time or opening the form again.
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::FR);
    EXPECT_EQ(entrance->_Finished->text.Get(), "À récupérer !");
    EXPECT_TRUE(entrance->_Finished->GetNode()->ActiveSelf());
    // The language manager is a singleton that outlives the test, so English is put back for the
    // tests that follow.
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::EN);
}

}  // namespace

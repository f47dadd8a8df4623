// The home screen's popup queue: which popups a moment takes, in which order, and how the queue is worked off.

#include <gmock/gmock.h>

#include "app/core/data_mgr.h"
#include "app/ui/dialogs/comment_ui_form.h"
#include "app/ui/dialogs/confirm_ui_form.h"
#include "engine/assets/content.h"
#include "engine/ui/text.h"
#include "home_session.h"
#include "meta/home/home_messages.h"
#include "meta/home/member_key.h"
#include "support/log_capture.h"
#include "support/tracked_events.h"
#include "support/world_test.h"

ENGINE_COMPONENT(HomeStandInForm);

namespace {

using meta::home::PopUpServices;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Made into std::string once, since the registrations hold vectors of strings and InitPopUp is
// handed one.
const std::string kLM(meta::home::kLongMap), kILM(meta::home::kInitLongMap), kULM(meta::home::kUpdateLongMap),
    kReplay(meta::home::kReplay);

/// Registrations of a table: each opens by writing its name, and is due when the table says so.
struct Registration {
    const char* name;
    std::vector<std::string> positions;
    // The higher number opens first. 0, 998 and 999 are also special in that they take no place
    // under the cap.
    int priority;
    // An entry with this set is queued even when the position's cap is already used up.
    bool must;
    bool due = true;
};

// What a run leaves behind: the names in the order in which they opened, and a "name@position" for
// each time a judge was asked.
struct Built {
    std::vector<std::string> order;
    std::vector<std::string> judged;
};

// Runs a table through a queue of its own. The callbacks copy their entry but write to `built` by
// reference, which is sound because they are called only while this function runs. The openings
// here do not move the queue on themselves, so the loop stands in for the closing of each popup.
Built BuildQueue(const std::vector<Registration>& registrations, const std::string& position) {
    PopUpServices queue;
    Built built;
    for (const Registration& entry : registrations)
        queue.AddPopUp(
            entry.positions, entry.priority,
            [&built, entry](const std::string& at) {
                built.judged.push_back(std::string(entry.name) + "@" + at);
                return entry.due;
            },
            [&built, entry](const std::string&) { built.order.emplace_back(entry.name); }, entry.must);
    queue.InitPopUp(position);
    while (queue.IsPopUp()) queue.NextPopUp();
    return built;
}

using PopUpQueue = WorldTest;

TEST_F(PopUpQueue, PrioritiesCapsAndMustEntriesDecideWhatAMomentShows) {
    struct Case {
        const char* what;
        std::vector<Registration> registrations;
        std::string position;
        std::vector<std::string> order;
    };
    // The cap is filled in the order of registration, and only then is the queue sorted. In the
    // first case "low" (4) takes the single capped place after a win, "high" (5) finds it used,
    // and "must" (3) enters regardless, so the order is low, must. In the second, a and b fill the
    // two places, c is left out although its priority is the highest, and sorting gives b, a.
    const Case cases[] = {
        {"after a won level one capped entry, the first registered; must entries always",
         {{"low", {kLM}, 4, false}, {"high", {kLM}, 5, false}, {"must", {kLM}, 3, true}},
         kLM,
         {"low", "must"}},
        {"elsewhere two capped entries",
         {{"a", {kILM}, 4, false}, {"b", {kILM}, 5, false}, {"c", {kILM}, 6, false}},
         kILM,
         {"b", "a"}},
        {"0, 998 and 999 never count against the cap",
         {{"start", {kLM}, 999, false},
          {"end", {kLM}, 0, false},
          {"near", {kLM}, 998, false},
          {"capped", {kLM}, 5, false},
          {"over", {kLM}, 6, false}},
         kLM,
         {"start", "near", "capped", "end"}},
        {"equal priorities keep the order of registration",
         {{"first", {kULM}, 7, true}, {"second", {kULM}, 7, true}, {"top", {kULM}, 8, true}},
         kULM,
         {"top", "first", "second"}},
        {"entries not due take no place, and do not use the cap",
         {{"idle", {kLM}, 5, false, false}, {"due", {kLM}, 4, false}},
         kLM,
         {"due"}},
        {"an entry of several positions is found at each",
         {{"gift", {kLM, kILM, kReplay}, 9, true}, {"home", {kLM}, 3, true}},
         kReplay,
         {"gift"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(BuildQueue(test.registrations, test.position).order, test.order) << test.what;
}

TEST_F(PopUpQueue, AJudgeIsAskedOnlyForItsOwnPositionAndOnlyWhileTheQueueIsBuilt) {
    // "rate" is not registered for this position, so its judge must not run at all. "gift" is
    // asked once, while the queue is built, and not again when it opens.
    const Built built = BuildQueue({{"rate", {kLM}, 6, true}, {"gift", {kLM, kILM}, 9, true}}, kILM);
    EXPECT_THAT(built.judged, ElementsAre("gift@InitLongMap"));
    EXPECT_THAT(built.order, ElementsAre("gift"));

    PopUpServices empty;
    empty.InitPopUp(kLM);
    empty.NextPopUp();
    EXPECT_EQ(empty.GetPrepareList(), 0) << "an empty queue does nothing";
}

/// Every event, offer and competition of the game is due: the order of the shipped registrations.
class EverythingDue : public HomeSession {
protected:
    // Sets the hooks before a test builds a queue, as the judges are asked in InitPopUp. The
    // judges here say yes, and the openings write to `opened` in place of showing forms.
    EverythingDue() {
        ReachLevel(46);
        Current().InLevel = 45;  // the newest level, and one after which the game asks for a rating
        // Two launches, because the daily bonus and the turntable are not queued on the first.
        app::DataMgr::SaveObjectData(PopUpServices::kEnterGameNumKey, 2);
        auto& e = Events();
        const auto yes = [] { return true; };
        for (auto* judge : {&e.thirdOrderOpenStart,   &e.dailyBonusIsOpen,     &e.freeAdvertisingIsTurnOn,
                            &e.turntableIsPopUp,      &e.mysteryBoxIsOpen,     &e.beginnerPackIsOpen,
                            &e.endlessIsOpenActivity, &e.removeAdsIsTurnOn,    &e.specialGiftIsPopUp,
                            &e.collectIsPopUp,        &e.passIsPopUp,          &e.passIsEndPopUp,
                            &e.balloonIsOpen,         &e.balloonIsEndPopUp,    &e.magmaIsOpen,
                            &e.crownIsOpenActivity,   &e.crownIsEndOfActivity, &e.battleIsOpen,
                            &e.racingIsOpen,          &e.racingIsEnd})
            *judge = yes;
        // With this state the battle board joins the queue, with priority 30; tests that want it
        // out of the way set the hook to null.
        e.battleState = [] { return 4; };
        // Each opening notes its name, as the event's own popup would show; none of them closes here.
        const auto note = [this](const char* name) { return [this, name] { opened.emplace_back(name); }; };
        // For popups that are handed a close action. The action is kept, not called, so the queue
        // stands still until a test runs it or calls NextPopUp.
        const auto noteWithClose = [this](const char* name) {
            return [this, name](std::function<void()> close) {
                opened.emplace_back(name);
                closes.push_back(std::move(close));
            };
        };
        e.thirdOrderSetOpenActivity = note("third-order started");
        e.showDailyBonus = note("daily bonus");
        e.showFreeAdvertising = note("free adverts");
        e.showTurntable = note("turntable");
        e.showMysteryBox = note("mystery box");
        e.showBeginnerPack = note("beginner pack");
        // This opening and the collect one are handed an argument, which goes into the note, so
        // the expected lists check it too: "endless treasure popup", "collect intro 1".
        e.endlessShowUIFrom = [this](const std::string& from) { opened.push_back("endless treasure " + from); };
        e.removeAdsPopUp = note("remove adverts");
        e.showSpecialGift = note("special gift");
        e.showCollectIntroduce = [this](int page) { opened.push_back("collect intro " + std::to_string(page)); };
        e.showPassStart = note("pass start");
        e.showPassEnd = note("pass end");
        e.showBalloonStart = noteWithClose("balloon start");
        e.showBalloonRace = noteWithClose("balloon race");
        e.showMagmaStart = noteWithClose("magma start");
        e.showCrownStart = note("crown start");
        e.showCrownResult = note("crown result");
        e.showBattleStart = noteWithClose("battle start");
        e.showBattleBoard = [this](int tab, std::function<void()> close) {
            opened.push_back("battle board " + std::to_string(tab));
            closes.push_back(std::move(close));
        };
        e.showRacingStart = noteWithClose("racing start");
        // Called while the queue is built, not when a popup opens. It therefore leaves a note in
        // `opened` after InitPopUp, which the tests clear before they look at the openings.
        e.endlessInit = note("endless treasure reloaded");
    }

    /// Opens the queue's popups one after another, as each closing would.
    void WorkOff() {
        while (PopUps().IsPopUp()) PopUps().NextPopUp();
    }

    std::vector<std::string> opened;
    // The close actions in the order in which they were handed over, so back() belongs to the
    // popup that opened last.
    std::vector<std::function<void()>> closes;
};

TEST_F(EverythingDue, EachMomentTakesItsPopupsInTheOrderOfTheirPriorities) {
    // 23 entries, far more than the cap of one after a win, so the shipped ones are mostly
    // registered as must entries or with the free priorities. 11, the sign-in notice, is missing,
    // as no sign-in has been noted yet.
    const std::vector<int> afterAWin = {999, 31, 30, 29, 28, 27, 24, 22, 21, 20, 19, 18,
                                        16,  12, 10, 9,  8,  7,  6,  3,  2,  1,  0};
    PopUps().InitPopUp(kLM);
    EXPECT_THAT(QueuedPriorities(), ElementsAreArray(afterAWin));

    Current().IsFBLogin = 1;
    // Built over a queue from which nothing was opened. The expected list shows that InitPopUp
    // replaces the old entries and does not add to them.
    PopUps().InitPopUp(kILM);
    EXPECT_THAT(QueuedPriorities(),
                ElementsAre(999, 31, 30, 29, 28, 27, 24, 22, 21, 20, 19, 18, 16, 12, 11, 10, 9, 8, 7, 3, 2, 1))
        << "no rating and no new level at the start, but the sign-in notice; no home tutorial is due";

    // The retry screen takes just the special gift, 9. The next position takes the balloon race,
    // 31, and the end of the pass, 27.
    PopUps().InitPopUp(kReplay);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(9));
    PopUps().InitPopUp(kULM);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(31, 27));
}

TEST_F(EverythingDue, AfterAWinEachPopupOpensItsOwnFormAndTheNewLevelIsOfferedLast) {
    // Listens from before the queue is built, so that a message sent while the judges run would be
    // caught as well.
    Heard heard({"Message_Update_Level_Chest", "Message_PopUpLevel"});
    opened.clear();
    PopUps().InitPopUp(kLM);
    EXPECT_THAT(opened, ElementsAre("endless treasure reloaded")) << "the endless chain is reloaded by its judge";
    opened.clear();

    // One call, two notes: 999 has nothing to close, so it moves on by itself to the balloon race
    // at 31.
    PopUps().NextPopUp();
    EXPECT_THAT(opened, ElementsAre("third-order started", "balloon race"))
        << "the third-order start has no form and goes straight on";
    WorkOff();
    // Twenty names for 23 entries. The other three leave no note: the club race's settlement, 29,
    // has no reward here and passes on, the rating, 6, is the game's own form, and the new level,
    // 0, is a message.
    EXPECT_THAT(opened,
                ElementsAre("third-order started", "balloon race", "battle board 0", "crown result", "pass end",
                            "magma start", "balloon start", "battle start", "crown start", "racing start", "pass start",
                            "collect intro 1", "daily bonus", "beginner pack", "special gift", "endless treasure popup",
                            "remove adverts", "turntable", "free adverts", "mystery box"));
    EXPECT_TRUE(IsShown("CommentUIForm")) << "the rating, whose form is the game's own";
    EXPECT_THAT(heard.Names(), ElementsAre("Message_Update_Level_Chest", "Message_PopUpLevel"));
}

TEST_F(EverythingDue, APopupWhoseFormTheGameLacksMovesTheQueueOn) {
    // Only the openings are taken away. The judges still say yes, so both entries are queued and
    // the queue has to pass over them when their turn comes.
    Events().showCrownResult = nullptr;
    Events().showPassEnd = nullptr;
    PopUps().InitPopUp(kLM);
    opened.clear();
    PopUps().NextPopUp();  // the third-order start and the balloon race
    PopUps().NextPopUp();  // the battle board
    // This one call passes four places: 29 ends without a reward, 28 and 27 have no opening, and
    // 24 is the first that shows something.
    PopUps().NextPopUp();  // no crown result and no pass end: the magma start at once
    EXPECT_THAT(opened, ElementsAre("third-order started", "balloon race", "battle board 0", "magma start"));
    // The last action kept is the magma start's. Running it, with no call of NextPopUp here, must
    // bring up the next entry, 22.
    closes.back()();
    EXPECT_EQ(opened.back(), "balloon start") << "a close action moves the queue on";
}

TEST_F(EverythingDue, AClubRaceWithoutARewardEndsAndMovesOn) {
    int ended = 0;
    Events().racingEnd = [&ended] { ++ended; };
    Events().racingCompleteTeamTreasure = [] { return app::GiftContent{}; };
    // A judge that is null counts as not due. With 999, 31 and, through the next line, 30 gone,
    // the club race's settlement at 29 comes first.
    for (auto* judge : {&Events().thirdOrderOpenStart, &Events().balloonIsEndPopUp}) *judge = nullptr;
    Events().battleState = nullptr;
    PopUps().InitPopUp(kLM);
    opened.clear();
    PopUps().NextPopUp();  // the club race's settlement, 29, and then the crown result, 28
    EXPECT_EQ(ended, 1);
    EXPECT_THAT(opened, ElementsAre("crown result"));
}

TEST_F(EverythingDue, AClubRaceWithARewardIsPaidAndShownAndItsCloseMovesOn) {
    // The gift data service is made here because this test, unlike the one before, pays a reward
    // and shows it in a form.
    app::ServiceCatalogue::Create("GiftConfigureData");
    app::ServiceCatalogue::Run("GiftConfigureData.Init");
    app::GiftContent reward;
    reward[1] = {.typeID = 1, .Path = {}, .Reward = {}, .num = 250};
    Events().racingCompleteTeamTreasure = [reward] { return reward; };
    int ended = 0;
    Events().racingEnd = [&ended] { ++ended; };
    for (auto* judge : {&Events().thirdOrderOpenStart, &Events().balloonIsEndPopUp}) *judge = nullptr;
    Events().battleState = nullptr;
    using Member = meta::levelflow::NeighbourHooks::HomeQueueHooks::RacingMember;
    // The member list below holds hashes of user ids, so the player is found by hashing this id;
    // the third member is the match.
    Events().signedInUserId = [] { return std::string("player-7"); };
    // The numbers are chosen so that a mix-up shows in the report. The members' medals add up to
    // 95, while the club's count is 120, so the reported 120 must come from sumItemCount. One
    // member has 0 medals, which gives two useful users and one useless one out of three.
    Events().racingRecord = [] {
        return meta::levelflow::NeighbourHooks::HomeQueueHooks::RacingRecord{
            .racingActivityEnum = 4,
            .teamID = "club-9",
            .racingActivityNum = 40,
            .sumItemCount = 120,
            .level = 2,
            .teamMemberList = {Member{meta::home::Md5Hex("rival-1"), 55}, Member{meta::home::Md5Hex("rival-2"), 0},
                               Member{meta::home::Md5Hex("player-7"), 40}},
            .racingBoxCount = 3};
    };
    TrackedEvents tracked("settle_accounts_popup_club");
    const std::vector<std::string>& reported = tracked.details;
    // Read before the queue runs, so the check below measures the gain alone: the reward's 250.
    const int coins = Inventory().GetData(app::GameDataEnum::CION);
    PopUps().InitPopUp(kLM);
    opened.clear();
    PopUps().NextPopUp();
    Play(0.5);
    EXPECT_EQ(ended, 1);
    // The player's level, the race, the club, its medals and the goal of race level 2; the player is third of the
    // members, two of whom won medals, and the race has three chests.
    EXPECT_THAT(reported, ElementsAre("dungeon_id=46,activity_name=RacingActivityServices,server_club_id=club-9,"
                                      "medal_count=40,medal_count_club=120,medal_upper_limit=220,activity_level=3,"
                                      "activity_level_club=-1,all_user_count=3,useful_user_count=2,"
                                      "useless_user_count=1"));
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::CION), coins + 250);
    EXPECT_TRUE(IsShown("RewardUIForm2"));
    EXPECT_THAT(opened, IsEmpty()) << "the crown result waits for the reward to close";
}

// Starts with a player at level 30 and no event due, so a queue holds just the entries that a test
// makes due, and whole lists can be compared.
class QueueRules : public HomeSession {
protected:
    QueueRules() { ReachLevel(30); }
};

TEST_F(QueueRules, TheDailyBonusAndTheTurntableWaitForTheSecondLaunchAndTheTurntableForItsLevel) {
    Events().dailyBonusIsOpen = [] { return true; };
    Events().turntableIsPopUp = [] { return true; };
    struct Case {
        int launches;
        int level;
        std::vector<int> queued;
    };
    // The first row is a first launch, where neither shows although both events are open. The
    // other rows frame the turntable's level: at 13 only the daily bonus, 12, is queued, at 14 the
    // turntable, 3, joins it.
    const Case cases[] = {{1, 30, {}}, {2, 30, {12, 3}}, {2, 13, {12}}, {5, 14, {12, 3}}};
    for (const Case& test : cases) {
        app::DataMgr::SaveObjectData(PopUpServices::kEnterGameNumKey, test.launches);
        ReachLevel(test.level);
        // Level 1 is neither the newest level won nor on the rating list, so 0 and 6 stay out of
        // the expected lists.
        Current().InLevel = 1;  // no new level
        PopUps().InitPopUp(kLM);
        EXPECT_EQ(QueuedPriorities(), test.queued) << test.launches << " launches, level " << test.level;
    }
}

TEST_F(QueueRules, TheRatingAsksAfterTheListedLevelsUntilThePlayerHasRated) {
    struct Case {
        int rated;
        int level;
        bool asks;
    };
    // The shipped list: 12;28;45;70.
    const Case cases[] = {{0, 12, true}, {0, 28, true}, {0, 13, false}, {12, 28, false}, {0, 71, false}};
    for (const Case& test : cases) {
        app::DataMgr::SaveObjectData(app::CommentUIForm::kRatedLevelKey, test.rated);
        Current().InLevel = test.level;
        PopUps().InitPopUp(kLM);
        // Compares the whole queue with a single 6. That works because none of these levels is 29,
        // the one just below the reached level 30, which would add the new level's 0.
        EXPECT_EQ(QueuedPriorities() == std::vector<int>{6}, test.asks) << test.rated << " " << test.level;
        PopUps().InitPopUp(kILM);
        EXPECT_THAT(QueuedPriorities(), IsEmpty()) << "never at the start";
    }
}

TEST_F(QueueRules, ARatingListThatDoesNotReadIsLoggedAndNeverAsks) {
    // Swaps in a broken rating table and reads the others from the shipped content, so that
    // nothing else changes for the queue.
    app::ExcelMgr::GetInstance().LoadData([](const app::tables::TableName& name) -> std::optional<std::string> {
        if (name.File() == app::tables::RateUs::Sheet1::kTable.File()) return "id,OpenLevels\n1,12;twenty\n";
        return engine::Content::Read(name.File());
    });
    // Level 12 is the part of "12;twenty" that does read. It must not ask either: one bad number
    // drops the whole list.
    Current().InLevel = 12;
    // Made after the tables are loaded and before the queue is built, so the one error it holds
    // comes from the judge reading the list.
    LogCapture log;
    PopUps().InitPopUp(kLM);
    EXPECT_THAT(QueuedPriorities(), IsEmpty());
    EXPECT_THAT(log.errors, ElementsAre(testing::HasSubstr("评价界面配置错误")));
}

TEST_F(QueueRules, TheSpecialGiftsFirstOfferShowsAtHomeButOnlyItsRepeatsOnTheRetryScreen) {
    // Only the hook for the first offer says yes here. At home that is enough; the retry screen
    // goes by specialGiftIsPopUp, which is set further down.
    Events().specialGiftIsFirshPopUp = [] { return true; };
    PopUps().InitPopUp(kILM);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(9));
    PopUps().InitPopUp(kReplay);
    EXPECT_THAT(QueuedPriorities(), IsEmpty());
    Events().specialGiftIsPopUp = [] { return true; };
    PopUps().InitPopUp(kReplay);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(9));
}

TEST_F(QueueRules, TheNewLevelIsOfferedOnlyWhenTheNewestLevelWasWon) {
    Heard heard({"Message_PopUpLevel"});
    // The player has reached level 30, so 29 is the newest level that can have been won. It is not
    // on the rating list, which leaves 0 as the single entry.
    Current().InLevel = 29;
    PopUps().InitPopUp(kLM);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(0));
    PopUps().NextPopUp();
    EXPECT_EQ(heard.Names().size(), 1u);
    Current().InLevel = 12;
    // Level 12 is on the rating list. Marking the player as having rated keeps 6 out, so an empty
    // queue speaks for the new level alone.
    app::DataMgr::SaveObjectData(app::CommentUIForm::kRatedLevelKey, 12);
    PopUps().InitPopUp(kLM);
    EXPECT_THAT(QueuedPriorities(), IsEmpty()) << "a replayed level";
}

TEST_F(QueueRules, TheSignInNoticeShowsOnceAndClosingItOpensTheNextPopup) {
    Current().IsFBLogin = 1;
    int mysteryBoxes = 0;
    // A second popup, with the lowest priority but one, stands behind the notice to show whether
    // closing it moves the queue on.
    Events().mysteryBoxIsOpen = [] { return true; };
    Events().showMysteryBox = [&mysteryBoxes] { ++mysteryBoxes; };
    PopUps().InitPopUp(kILM);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(11, 1));
    PopUps().NextPopUp();
    Play(0.5);
    const auto notice = Forms()->GetCurrentShowUIForm("ConfirmUIForm");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->GetNode()->Find("window/ribbon/title")->GetComponent<engine::Text>()->text,
              app::LanguageMgr::GetInstance().GetLanguageStr(PopUpServices::kSignInTitle));
    // The mark is cleared as the notice shows, not as it closes; this is what keeps the notice out
    // of the queue built at the end.
    EXPECT_EQ(Current().IsFBLogin, 0);
    EXPECT_EQ(mysteryBoxes, 0);

    notice->OnClose();  // a tap on the mask
    Play(0.5);
    EXPECT_FALSE(IsShown("ConfirmUIForm"));
    EXPECT_EQ(mysteryBoxes, 1) << "every closing confirm dialog moves the queue on";
    PopUps().InitPopUp(kILM);
    EXPECT_THAT(QueuedPriorities(), ElementsAre(1)) << "the notice only once";
}

/// The racing start sends a player without a team to the team page, and the queue waits for the home page.
class AwayFromHome : public HomeSession {
protected:
    // Queues three popups, 19, 16 and 12, and opens the first. Its opening leaves for the team
    // page, so each test begins with the queue held and two entries waiting.
    AwayFromHome() {
        ReachLevel(30);
        Events().racingIsOpen = [] { return true; };
        Events().showRacingStart = [this](std::function<void()> close) {
            opened.emplace_back("racing start");
            racingClose = std::move(close);
            // First the request to change the page, then the report that the tab bar would send.
            // No tab bar runs in this test, and it is the report that tells the queue where the
            // player is.
            app::MessageCenter::SendMessage(meta::home::kNavigationSetPageMessage, meta::home::kTeamPage);
            TabBarChose(meta::home::kTeamPage);
        };
        Events().collectIsPopUp = [] { return true; };
        Events().showCollectIntroduce = [this](int) { opened.emplace_back("collect intro"); };
        Events().dailyBonusIsOpen = [] { return true; };
        Events().showDailyBonus = [this] { opened.emplace_back("daily bonus"); };
        app::DataMgr::SaveObjectData(PopUpServices::kEnterGameNumKey, 2);
        PopUps().InitPopUp(kILM);
        PopUps().NextPopUp();
    }

    /// What the tab bar reports as a page is chosen.
    static void TabBarChose(int page) {
        // The message carries the page counted from zero, while the page constants count from one,
        // hence the minus one.
        app::MessageCenter::SendMessage(PopUpServices::kMainEndDragItemMessage, page - 1);
    }

    std::vector<std::string> opened;
    std::function<void()> racingClose;
};

TEST_F(AwayFromHome, NothingElseOpensOnTheTeamPageAndATapOnTheHomeTabGoesOnWithOnePopup) {
    ASSERT_THAT(opened, ElementsAre("racing start"));
    EXPECT_TRUE(PopUps().IsHeldAway());
    // Two calls arrive while the player is away. Neither may open a popup, and neither may use up
    // an entry: both remaining ones are still counted below.
    racingClose();         // the racing start closes on the team page
    PopUps().NextPopUp();  // and some dialog of the team page as well
    EXPECT_THAT(opened, ElementsAre("racing start"));
    EXPECT_EQ(PopUps().GetPrepareList(), 2);
    Play(1);

    // The home tab: the tab bar's arrival call comes before the page is chosen.
    PopUps().NextPopUp();
    TabBarChose(meta::home::kHomePage);
    EXPECT_THAT(opened, ElementsAre("racing start", "collect intro"));
    EXPECT_FALSE(PopUps().IsHeldAway());
}

TEST_F(AwayFromHome, ADragBackHomeGoesOnOnceThePageHasSettled) {
    // The same kind of early call, but here a second passes and another page is chosen before the
    // home page. By then it no longer counts, and the queue waits for the tab bar's own call.
    racingClose();  // the racing start closes on the team page
    Play(1);
    TabBarChose(meta::home::kSettingsPage);
    TabBarChose(meta::home::kHomePage);  // the drag ends on the home page
    EXPECT_THAT(opened, ElementsAre("racing start")) << "the call made while away is not answered twice";
    PopUps().NextPopUp();  // the tab bar, once the page has settled
    EXPECT_THAT(opened, ElementsAre("racing start", "collect intro"));
    // Back home the queue works as usual again: one call, one popup.
    PopUps().NextPopUp();
    EXPECT_THAT(opened, ElementsAre("racing start", "collect intro", "daily bonus"));
}

TEST_F(AwayFromHome, AfterASoftRestartTheStartsQueueHearsThePagesAgain) {
    // This also drops the queue's own listener for page changes. InitPopUp has to put it back;
    // without it the queue would not notice the move to the team page, and IsHeldAway would be
    // false below.
    app::MessageCenter::ClearALLMsgListener();  // as the soft restart does; the queue's service is not started again
    opened.clear();
    PopUps().InitPopUp(kILM);
    PopUps().NextPopUp();
    ASSERT_THAT(opened, ElementsAre("racing start"));
    EXPECT_TRUE(PopUps().IsHeldAway());
    // Made while away, directly before the home page is chosen, so the one popup after it shows
    // that the return is heard as well as the leaving.
    PopUps().NextPopUp();
    TabBarChose(meta::home::kHomePage);
    EXPECT_THAT(opened, ElementsAre("racing start", "collect intro"));
}

}  // namespace

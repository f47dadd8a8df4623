/*
 * Plays the shop and advert offers as a player meets them and checks what is offered, paid out and
 * saved. The usual path is to reach a level, open an offer through the hooks of the home queue or
 * the results, tap its popup and answer the store, then let time pass and read the service's
 * state. Pass tests the timers of a running game, RestartOffers what a new start makes of the
 * saved data. The numbers checked come from the shipped tables, so a change to those tables can
 * call for a change here.
 */
#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/data_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/message_center.h"
#include "app/core/time_mgr.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "support/log_capture.h"
#include "home_host.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/monetisation/offers/free_advertising_ui_form.h"
#include "offers_session.h"

namespace {

using meta::monetisation::BeginnerPackDate;
using meta::monetisation::BeginnerPackEnum;
using meta::monetisation::BeginnerPackServices;
using meta::monetisation::FreeAdvertisingServices;
using meta::monetisation::FreeAdvertisingUIForm;
using meta::monetisation::SpecialGiftBagActivityStatus;
using meta::monetisation::SpecialGiftBagGamePlayerEnum;
using meta::monetisation::SpecialGiftBagServices;
using meta::monetisation::WinCoinADSServices;

// Times are in seconds, the unit that Pass and RestartOffers take.
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;
// The shipped settings that these sessions play by.
constexpr int kPackLevel = 8;
// Open for 172800 seconds, then cooling for 259200: a pack that nobody buys comes round again
// after five days.
constexpr double kPackOpen = 2 * kDay;
constexpr double kPackCooling = 3 * kDay;
constexpr int kPackCoins = 3000;
constexpr int kBagLevel = 20;
constexpr double kBagStage = kDay;
constexpr int kLadderLevel = 10;
// The wait that the ladder's test plays between two videos.
constexpr double kLadderCoolDown = 1300;
constexpr int kWinCoinLevel = 7;
// The offer is given once more than this in a day, so six times.
constexpr int kWinCoinDayLimit = 5;

// Reads the saved record rather than the service's memory, so a check on it tells what the next
// start will find.
BeginnerPackDate SavedPack() {
    return app::DataMgr::GetObjectData<BeginnerPackDate>(BeginnerPackServices::kSaveKey);
}

// ---- the beginner pack ----

TEST_F(OffersSession, TheBeginnerPackIsOfferedOnceARunAndCoolsFromTheEndOfItsOpenStage) {
    ReachLevel(kPackLevel - 1);
    // One level short, the hook says no; the level is judged at the time of asking, so no restart
    // is needed after reaching it.
    EXPECT_FALSE(Queue().beginnerPackIsOpen());
    ReachLevel(kPackLevel);
    ASSERT_TRUE(Queue().beginnerPackIsOpen());
    Queue().beginnerPackOpenActivity();
    Queue().showBeginnerPack();
    EXPECT_TRUE(IsShown("BeginnerPackUIForm"));
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Open);
    // The hook tells whether to raise the popup now, not whether the pack is on sale: it turns
    // false after one showing while the state stays Open.
    EXPECT_FALSE(Queue().beginnerPackIsOpen()) << "once a run";
    // Every later time in this test is measured from this start, which has to survive the
    // restarts.
    const app::DateTime opened = SavedPack().dateTime;

    RestartOffers(kHour);
    EXPECT_TRUE(Queue().beginnerPackIsOpen()) << "still open, and not yet offered in this run";
    Queue().beginnerPackOpenActivity();
    EXPECT_EQ(SavedPack().dateTime, opened) << "an open pack keeps its start";

    // The open stage ends while the game is closed: the cooling stage runs from its end, not from the next start.
    RestartOffers(kPackOpen);
    // This start comes 2 days and 1 hour after the opening, so the open stage ended an hour ago
    // with no timer running to notice it.
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Cooling);
    // The saved time now marks the start of the cooling stage: exactly two days after the opening,
    // not the hour later at which the game came back.
    EXPECT_EQ(SavedPack().dateTime, opened + app::TimeSpan::FromSeconds(kPackOpen));
    EXPECT_FALSE(Queue().beginnerPackIsOpen());
    // One hour of the cooling is already gone, so this lands one minute past its end, 5 days after
    // the opening. Had the cooling been counted from the previous start, it would still have 59
    // minutes to run here and the state would be Cooling.
    RestartOffers(kPackCooling - kHour + 60);
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::None);
    EXPECT_TRUE(Queue().beginnerPackIsOpen());
}

TEST_F(OffersSession, ACancelledPackStaysOnOfferAndABoughtOneIsGrantedOnceAndStaysBought) {
    ReachLevel(kPackLevel);
    Queue().beginnerPackOpenActivity();
    Queue().showBeginnerPack();
    // The base for all coin checks below, across the cancel, the purchase and the restart.
    const int coins = Coins();
    Tap(Find("BeginnerPackUIForm", "window/content/buy"));
    Store("cancel");
    EXPECT_EQ(Coins(), coins);
    // A cancel leaves the popup up, so the same button can be tapped again for the second try.
    EXPECT_TRUE(IsShown("BeginnerPackUIForm"));
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Open);

    Tap(Find("BeginnerPackUIForm", "window/content/buy"));
    Store("buy");
    EXPECT_EQ(Coins(), coins + kPackCoins);
    // The purchase closes the offer and puts the reward screen in its place.
    EXPECT_FALSE(IsShown("BeginnerPackUIForm"));
    EXPECT_TRUE(IsShown("RewardUIForm2"));
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Bought);

    // The open stage's timer still comes due, and leaves a bought pack alone.
    Pass(kPackOpen + 60);
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Bought);
    // Five more days cover the open and the cooling stage together. Bought is not a timed state,
    // so no start leads out of it, and the unchanged coins show that the start does not grant the
    // gift again.
    RestartOffers(kPackOpen + kPackCooling);
    EXPECT_EQ(Pack().GetBeginnerPackEnum(), BeginnerPackEnum::Bought);
    EXPECT_FALSE(Queue().beginnerPackIsOpen());
    EXPECT_EQ(Coins(), coins + kPackCoins);
}

// ---- the special gift bag ----

class GiftBagSession : public OffersSession {
protected:
    // Runs after the offers have started, so the services had their Init at a lower level;
    // StartBag restarts them for that reason.
    GiftBagSession() {
        ReachLevel(kBagLevel);
    }
    static meta::levelflow::NeighbourHooks& hooks() { return meta::levelflow::Neighbours(); }
    // Restarts so that the bag's Init sees the level reached, then asks and starts as a home
    // screen would. Call it before Gear or Gears, which look at an open stage.
    void StartBag() {
        RestartOffers();
        ASSERT_TRUE(hooks().SpecialGiftBagIsStart());
        hooks().specialGiftBagStartActivct();
    }
    static int Gear() { return static_cast<int>(Bag().GetSpecialGiftBagGearEnum()); }
    static SpecialGiftBagActivityStatus Status() { return Bag().Data().specialGiftBagActivityStatus; }
    /// The gears of the next open stages, each followed by its cooling stage, the game running throughout.
    static std::vector<int> Gears(int stages) {
        // The first stage must be open at the call, and the stage after the last cooling is open
        // at the return. Each Pass overshoots by about two seconds, so the twelve stages of the
        // longest walk drift by some 48 seconds, far too little to miss a stage of a day.
        std::vector<int> gears;
        for (int stage = 0; stage < stages; ++stage) {
            // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a
            // value. A wrong stage is reported and the walk goes on, so the list has one entry for
            // each stage asked for.
            EXPECT_EQ(Status(), SpecialGiftBagActivityStatus::Open) << "stage " << stage;
            gears.push_back(Gear());
            Pass(kBagStage);
            EXPECT_EQ(Status(), SpecialGiftBagActivityStatus::Cooling) << "stage " << stage;
            Pass(kBagStage);
        }
        return gears;
    }
};

TEST_F(GiftBagSession, APlayerWhoNeverPaidIsOfferedGearTwoThreeTimesThenGearOne) {
    // The fixture already stands at the bag's level, so the player is put one level back to see
    // the bag closed.
    ReachLevel(kBagLevel - 1);
    RestartOffers();
    EXPECT_FALSE(hooks().SpecialGiftBagIsStart());
    ReachLevel(kBagLevel);
    StartBag();
    // Seven stages are fourteen days of play. They show that the gear steps down after the third
    // stage and does not climb back later.
    EXPECT_EQ(Gears(7), (std::vector<int>{2, 2, 2, 1, 1, 1, 1}));
}

TEST_F(GiftBagSession, StagesOfNoTimeLeaveTheBagClosedWithOneLineRatherThanOpeningStagesForEver) {
    // Stands before the reload, so the lines logged from the loading onwards are all caught.
    const LogCapture log;
    // Loads every table again from the shipped text and changes one row on the way, so the bag's
    // settings differ from the shipped ones in nothing else.
    app::ExcelMgr::GetInstance().LoadData([](const app::tables::TableName& name) {
        std::optional<std::string> text = engine::Content::Read(name.File());
        if (text && name.File() == app::tables::Common::Sheet1::kTable.File()) {
            // The newline in front ties the match to the start of a row. The search for the row's
            // end begins one character later, past that same newline, and the newline that ends
            // the row is left out of the replacement, so the next row keeps its own line. The row
            // has to exist, as replace throws when its position is past the end.
            const std::size_t row = text->find("\nSpecialGiftBagTime,");
            text->replace(row, text->find('\n', row + 1) - row, "\nSpecialGiftBagTime,,0,0");
        }
        return text;
    });
    EXPECT_FALSE(hooks().SpecialGiftBagIsStart());
    // A home screen that starts it all the same finds it closed, and time passing opens nothing.
    hooks().specialGiftBagStartActivct();
    Pass(kBagStage);
    EXPECT_NE(Status(), SpecialGiftBagActivityStatus::Open);
    // The hook was asked, the bag started and a day played, and still the row is reported once,
    // not each time its setting is needed.
    EXPECT_EQ(std::ranges::count_if(log.errors,
                                    [](const std::string& line) {
                                        return line.find("tables/Common/Sheet1.csv: the row \"SpecialGiftBagTime\"") !=
                                               line.npos;
                                    }),
              1);
}

TEST_F(GiftBagSession, APayerAtGearThreesPriceStartsAtGearFourOrFiveAndStepsDownToNoLessThanThree) {
    // Set before the bag starts, because the gear of the first stage is worked out from the
    // highest payment.
    app::GameTrackData::MaxPayAmount.Set(2.99f);
    StartBag();
    const std::vector<int> gears = Gears(12);
    // A draw decides between 4 and 5, so the expected list is built from the gear that came up.
    const int first = gears[0];
    ASSERT_TRUE(first == 4 || first == 5) << first;
    // Three stages at the first gear, four one lower, four two lower, then 3, with 3 as the floor
    // throughout. From 5 this gives 5 5 5 4 4 4 4 3 3 3 3 3, from 4 it gives 4 4 4 and nine times
    // 3.
    const std::vector<int> expected{first, first, first, std::max(first - 1, 3), std::max(first - 1, 3),
                                    std::max(first - 1, 3), std::max(first - 1, 3), std::max(first - 2, 3),
                                    std::max(first - 2, 3), std::max(first - 2, 3), std::max(first - 2, 3), 3};
    EXPECT_EQ(gears, expected);
}

TEST_F(GiftBagSession, GearsFollowPricesInWholeCents) {
    struct Paid {
        float maxPay;
        int gear;
    };
    // Amounts such as 0.99 and 2.99 have no exact float form, so comparing them as they are could
    // fall on the wrong side of a price; as 99 and 299 cents they compare exactly. The values 0
    // and 60 test the ends, where the gear stays within 1 to 7.
    for (const Paid& paid : {Paid{0, 1}, Paid{0.99f, 1}, Paid{1.0f, 2}, Paid{2.99f, 3}, Paid{49.99f, 7}, Paid{60, 7}}) {
        app::GameTrackData::MaxPayAmount.Set(paid.maxPay);
        EXPECT_EQ(SpecialGiftBagServices::PayGear(), paid.gear) << paid.maxPay;
    }
    struct Cancelled {
        std::int64_t cents;
        int gear;
    };
    // The nearest price wins. Gear 3 costs 299 and 249 lies midway to gear 2, which puts gear 2 at
    // 199: 180 is 19 cents away from it and gets gear 2, while 120 is 79 away and falls to gear 1.
    // Prices off either end, 50 and 9900, take the end gears.
    for (const Cancelled& cancel : {Cancelled{50, 1}, Cancelled{99, 1}, Cancelled{120, 1}, Cancelled{180, 2},
                                    Cancelled{299, 3}, Cancelled{350, 3}, Cancelled{450, 4}, Cancelled{9900, 7}})
        EXPECT_EQ(SpecialGiftBagServices::CancelledPriceGear(cancel.cents), cancel.gear) << cancel.cents;
    // Just between gears 2 and 3, the draw decides, and only between those two.
    std::array<int, 8> drawn{};
    // Indexed by gear, so place 0 stays empty. Were the draw even, 200 draws would miss one side
    // about once in 2 to the power of 199 runs, so the two checks for more than 0 do not fail by
    // chance.
    for (int draw = 0; draw < 200; ++draw) ++drawn[SpecialGiftBagServices::CancelledPriceGear(249)];
    EXPECT_GT(drawn[2], 0);
    EXPECT_GT(drawn[3], 0);
    // The two add up to all the draws, so no other gear came up.
    EXPECT_EQ(drawn[2] + drawn[3], 200);
}

TEST_F(GiftBagSession, ACancelledPriceSetsTheNextStageAndEveryStageEndsOnItsOwnTimer) {
    StartBag();
    ASSERT_EQ(Gear(), 2);
    // Listens from before the purchase, so the message of the cancel is caught; exactly one must
    // come.
    Heard heard{"Message_Update_fail"};
    // The player backs out of a dearer product somewhere else in the game; the stage open now stays as it is.
    app::GetService<meta::monetisation::InAppPurchaseServices>()->BuyProduct("zodoz.special.5", nullptr);
    Store("cancel");
    ASSERT_EQ(heard.Names().size(), 1u);
    EXPECT_EQ(Gear(), 2);
    // The cancel is only noted in the bag's data for now, which is why the gear above has not
    // changed.
    EXPECT_EQ(Bag().Data().recordSpecialGiftBagGamePlayerEnum, SpecialGiftBagGamePlayerEnum::Fail);

    // The cancelled stage and the ones after it offer the gear of that price, each ending on time in a running game.
    EXPECT_EQ(Gears(3), (std::vector<int>{2, 5, 5}));

    // Bought in a cancelled stage: the cooling stage that follows ends on time too.
    ASSERT_EQ(Status(), SpecialGiftBagActivityStatus::Open);
    // The walk stopped at the end of the third cooling stage, so a fourth stage has just opened,
    // and its bag is the one bought here.
    Queue().showSpecialGift();
    const int coins = Coins();
    Tap(Find("SpecialGiftBagUIForm", "window/content/buy"));
    Store("buy");
    EXPECT_EQ(Coins(), coins + 12000);
    EXPECT_FALSE(IsShown("SpecialGiftBagUIForm"));
    EXPECT_TRUE(IsShown("RewardUIForm2"));
    EXPECT_EQ(Status(), SpecialGiftBagActivityStatus::Cooling);
    // The purchase came seconds into the open stage. One day later the next stage is open, so the
    // cooling counts from the purchase; counted from the planned end of the open stage it would
    // have a day left.
    Pass(kBagStage);
    EXPECT_EQ(Status(), SpecialGiftBagActivityStatus::Open);
}

TEST_F(GiftBagSession, TheNextPopupWaitsUntilTheBoughtBagsRewardsHaveFlown) {
    StartBag();
    // The bag is bought from the queue of the start, and another popup waits behind it.
    meta::home::PopUpServices& popUps = *app::GetService<meta::home::PopUpServices>();
    // Counts the openings rather than noting that one happened, so a popup opened twice is noticed
    // too.
    int nextOpened = 0;
    const std::string position = "BagThenNext";
    // The entry with 9 comes before the one with 5. Both conditions say yes, so it is the order
    // and the wait for the rewards that hold the second one back.
    popUps.AddPopUp({position}, 9, [](const std::string&) { return true; },
                    [](const std::string&) { Queue().showSpecialGift(); }, true);
    popUps.AddPopUp({position}, 5, [](const std::string&) { return true; },
                    [&nextOpened](const std::string&) { ++nextOpened; }, true);
    // InitPopUp builds the queue for this place, and NextPopUp opens its first entry, the bag.
    popUps.InitPopUp(position);
    popUps.NextPopUp();
    Play(0.5);
    Tap(Find("SpecialGiftBagUIForm", "window/content/buy"));
    Store("buy");
    ASSERT_FALSE(IsShown("SpecialGiftBagUIForm"));
    ASSERT_TRUE(IsShown("RewardUIForm2"));

    // Three seconds without a tap: the reward screen does not close by itself, and the queue must
    // not take the closed bag as its cue to go on.
    Play(3);
    EXPECT_EQ(nextOpened, 0) << "nothing opens over the reward screen while it waits for its tap";
    EXPECT_TRUE(popUps.IsWaitingForReward());
    Tap(Find("RewardUIForm2", "tap"));
    bool flew = false;
    // Goes frame by frame, so an opening in the middle of the flight is caught and not only one
    // that lasts. At most 600 frames, ten seconds, are played, so a form that never closes fails
    // the check after the loop instead of hanging the test.
    for (int frame = 0; frame < 600 && (IsShown("RewardUIForm2") || IsShown("RewardAnimationUIForm2")); ++frame) {
        flew = flew || IsShown("RewardAnimationUIForm2");
        ASSERT_EQ(nextOpened, 0) << "nor over the items' flight, frame " << frame;
        Play(1.0 / 60);
    }
    // Without a flight the loop could have ended as soon as the reward screen closed, and would
    // have proved nothing about waiting for it.
    EXPECT_TRUE(flew);
    EXPECT_FALSE(IsShown("RewardUIForm2") || IsShown("RewardAnimationUIForm2"));
    Play(0.2);
    EXPECT_EQ(nextOpened, 1) << "once the rewards are home, the next popup opens, once";
    // One more second shows that the popup is not opened a second time.
    Play(1);
    EXPECT_EQ(nextOpened, 1);
    EXPECT_FALSE(popUps.IsWaitingForReward());
}

TEST_F(OffersSession, AQueueBuiltAgainForAPlaceHoldsWhatWasRegisteredForItSinceAndOnlyThat) {
    // The home page builds its own queue in every frame while nothing waits in it; each build judges the popups of
    // its place as they are registered then.
    meta::home::PopUpServices& popUps = *app::GetService<meta::home::PopUpServices>();
    std::vector<std::string> judged;
    // Makes a condition that notes its name and refuses. Nothing is ever queued, so the empty open
    // actions are never called, and the list shows who was asked and in what order. The name is
    // captured by copy, since the parameter is gone when the condition runs.
    const auto judge = [&judged](const std::string& name) {
        return [&judged, name](const std::string&) {
            judged.push_back(name);
            return false;
        };
    };
    // Registered for two places, so it is judged in the builds of both.
    popUps.AddPopUp({"Here", "There"}, 3, judge("first"), {}, true);
    popUps.InitPopUp("Here");
    popUps.InitPopUp("Here");
    popUps.AddPopUp({"There"}, 2, judge("elsewhere"), {}, true);
    popUps.AddPopUp({"Here"}, 1, judge("later"), {}, true);
    popUps.InitPopUp("Here");
    popUps.InitPopUp("There");
    // Build by build: Here asks first, Here again asks first, Here after the new entries asks
    // first and later, There asks first and elsewhere. The higher number is asked first, entries
    // of the other place are skipped, and a repeated build does not add an entry twice.
    EXPECT_EQ(judged, (std::vector<std::string>{"first", "first", "first", "later", "first", "elsewhere"}));
    EXPECT_EQ(popUps.GetPrepareList(), 0);
}

TEST_F(GiftBagSession, TheFirstStageShowsThePopupAtOnceAndThenLevelResultsBringItBack) {
    StartBag();
    // Two hooks share the popup: this one speaks for the first showing after the start, and the
    // other for the showings that level results bring about.
    EXPECT_TRUE(Queue().specialGiftIsFirshPopUp());
    EXPECT_FALSE(Queue().specialGiftIsPopUp());
    Queue().specialGiftPopUp();
    EXPECT_FALSE(Queue().specialGiftIsFirshPopUp());

    app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage);
    app::MessageCenter::SendMessage(meta::levelflow::kFailMessage);
    // The cancel of a product that the catalogue does not know is no level result, and says nothing of a price.
    app::MessageCenter::SendMessage(meta::monetisation::InAppPurchaseServices::kFailMessage);
    // Two level results have been heard, a win and a loss, which both count. Had the purchase
    // message counted as a third, the popup would already be due here.
    EXPECT_FALSE(Queue().specialGiftIsPopUp());
    EXPECT_EQ(Bag().Data().recordSpecialGiftBagGamePlayerEnum, SpecialGiftBagGamePlayerEnum::None);
    // The third level result makes the popup due.
    app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage);
    EXPECT_TRUE(Queue().specialGiftIsPopUp());
}

// ---- a purchase that outlives its popup ----

/// An offer's popup whose purchase the store completes only after a soft restart took every form away.
struct OfferBoughtLate {
    const char* name;
    std::string_view form;
    // Plain function pointers are enough, because the lambdas that fill them capture nothing.
    void (*open)();
    int coins;
    // Tells whether the offer has ended as a bought one, which each service records in its own
    // way.
    bool (*bought)();
};

// GoogleTest finds this through the type's namespace and uses it to name the parameter in its
// messages; without it, it would print the struct's raw bytes.
void PrintTo(const OfferBoughtLate& offer, std::ostream* out) {
    *out << offer.name;
}

class PopupGoneBeforeThePurchaseEnds : public OffersSession, public testing::WithParamInterface<OfferBoughtLate> {
public:
    // Public, as the instantiation below calls it from outside the class. The lambdas stand inside
    // a member, so they may still use the session's protected helpers.
    static std::vector<OfferBoughtLate> Offers() {
        return {
            {.name = "BeginnerPack",
             .form = "BeginnerPackUIForm",
             .open =
                 [] {
                     ReachLevel(kPackLevel);
                     Queue().beginnerPackOpenActivity();
                     Queue().showBeginnerPack();
                 },
             .coins = kPackCoins,
             .bought = [] { return Pack().GetBeginnerPackEnum() == BeginnerPackEnum::Bought; }},
            // The first stage of a player who never paid offers gear 2.
            {.name = "SpecialGiftBag",
             .form = "SpecialGiftBagUIForm",
             .open =
                 [] {
                     ReachLevel(kBagLevel);
                     meta::levelflow::Neighbours().specialGiftBagStartActivct();
                     Queue().showSpecialGift();
                 },
             .coins = 1800,
             .bought =
                 [] {
                     // A stage that ran out by its timer is Cooling as well, so maxRound at 0 is
                     // asked for too.
                     const auto& bag = Bag().Data();
                     return bag.specialGiftBagActivityStatus == SpecialGiftBagActivityStatus::Cooling &&
                            bag.maxRound == 0;
                 }},
        };
    }

protected:
    /// What the soft restart does to this session: the bus, every form and the clock's timers go, and the services
    /// that hold the player's state start again. The purchase service and the store run on.
    static void SoftRestart() {
        // The bus is emptied before the Inits, so the listeners that an Init adds stay on it.
        app::MessageCenter::ClearALLMsgListener();
        // Forms and timers go first and the Inits follow; in the other order, clearing the timers
        // would also take those that the services had just set.
        for (const char* step : {"UIMgr.CloseAndDestroyAllForms", "TimeMgr.ClearTimers", "GiftConfigureData.Init",
                                 "BeginnerPackServices.Init", "FreeAdvertisingServices.Init", "WinCoinADSServices.Init",
                                 "SpecialGiftBagServices.Init"})
            ASSERT_TRUE(app::ServiceCatalogue::Run(step)) << step;
        Play(engine::Time::kStep);
    }
};

TEST_P(PopupGoneBeforeThePurchaseEnds, StillGrantsThePaidGiftOnceAndEndsTheOffer) {
    const OfferBoughtLate& offer = GetParam();
    offer.open();
    ASSERT_TRUE(IsShown(offer.form));
    const int coins = Coins();
    // Leaves the purchase waiting at the store's sheet, the point at which the restart has to
    // strike.
    Tap(Find(offer.form, "window/content/buy"));
    Play(engine::Time::kStep);
    ASSERT_TRUE(Sheet()) << "the store asks";

    SoftRestart();
    ASSERT_FALSE(IsShown(offer.form));
    // The store answers when the popup that asked is gone, so the gift and the end of the offer
    // cannot depend on that form.
    Store("buy");
    EXPECT_EQ(Coins(), coins + offer.coins) << "paid, so granted";
    EXPECT_TRUE(offer.bought());
    EXPECT_TRUE(IsShown("RewardUIForm2")) << "the player sees what the purchase brought";
    EXPECT_FALSE(IsShown(offer.form));
    // The loading screen counts its showings. The purchase has to give back the one it took even
    // though its popup is gone, or the screen would stay over the game.
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);

    // The verification comes a second later and grants nothing more; the next start finds the gift and the offer's
    // end kept.
    Pass(2);
    EXPECT_EQ(Coins(), coins + offer.coins);
    RestartOffers();
    EXPECT_EQ(Coins(), coins + offer.coins);
    EXPECT_TRUE(offer.bought());
}

INSTANTIATE_TEST_SUITE_P(Offers, PopupGoneBeforeThePurchaseEnds,
                         testing::ValuesIn(PopupGoneBeforeThePurchaseEnds::Offers()),
                         [](const testing::TestParamInfo<OfferBoughtLate>& info) {
                             // Becomes part of the test's name, so it must be unique in the suite
                             // and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// ---- the free-rewards ladder ----

class LadderSession : public OffersSession {
protected:
    LadderSession() {
        // The answer of the adverts is set before a video can be asked for. The advert service is
        // given the level separately from ReachLevel, and 2.5 seconds are played before a test
        // begins.
        Script("advert", "watch");
        ReachLevel(kLadderLevel);
        app::GetService<meta::monetisation::AdvertisingServices>()->SetLevel(kLadderLevel);
        Play(2.5);
    }
    static void OpenLadder() {
        Queue().freeAdvertisingOpen();
        Queue().freeAdvertisingTurnOn();
        Queue().showFreeAdvertising();
    }
    /// Watches the next video from the ladder, and waits for the coins' flight.
    static void WatchStep() {
        // Each step closes the popup, so it is raised again here. The coins are checked only after
        // the six seconds, when the video and the flight are over.
        Queue().showFreeAdvertising();
        Tap(Find("FreeAdvertisingUIForm", "window/content/watch"));
        Play(6);
    }
};

TEST_F(LadderSession, TheLadderIsOfferedOnceAndItsFifthVideoGivesTheStepGiftThenTheGrandGift) {
    ReachLevel(kLadderLevel - 1);
    EXPECT_FALSE(Queue().freeAdvertisingIsTurnOn());
    ReachLevel(kLadderLevel);
    ASSERT_TRUE(Queue().freeAdvertisingIsTurnOn());
    OpenLadder();
    EXPECT_FALSE(Queue().freeAdvertisingIsTurnOn());
    ASSERT_TRUE(IsShown("FreeAdvertisingUIForm"));
    // The total for all five steps, announced before the first video.
    EXPECT_EQ(Find("FreeAdvertisingUIForm", "window/content/total/count")->GetComponent<engine::Text>()->text, "580");

    const int coins = Coins();
    const int bombs = Inventory().GetData(app::GameDataEnum::BOMB);
    std::vector<int> earned;
    // The steps take about 4 times 1302 plus 5 times 6 seconds, near 87 minutes, and have to fit
    // into one day, as midnight sets the count back to 0.
    for (int step = 1; step <= FreeAdvertisingServices::kSteps; ++step) {
        WatchStep();
        earned.push_back(Coins() - coins);
        EXPECT_FALSE(IsShown("FreeAdvertisingUIForm")) << "each step ends the ladder's popup";
        // The grand gift must not come early, and the cool-down is waited out only where another
        // step follows.
        if (step < FreeAdvertisingServices::kSteps) {
            EXPECT_EQ(Inventory().GetData(app::GameDataEnum::BOMB), bombs);
            Pass(kLadderCoolDown);
        }
    }
    // These are running totals: the steps pay 50, 80, 100, 150 and 200, and the last total is the
    // 580 that the popup announced.
    EXPECT_EQ(earned, (std::vector<int>{50, 130, 230, 380, 580}));
    EXPECT_EQ(Ladder().GetRewardNum(), 5);
    EXPECT_EQ(Inventory().GetData(app::GameDataEnum::BOMB), bombs + 1) << "the grand gift";
    EXPECT_TRUE(IsShown("RewardUIForm"));

    // The next day the ladder starts again, at midnight in a running game.
    const app::DateTime now = Now();
    // One second past midnight: at 21:00 this passes 10801 seconds. The tests below that wait for
    // midnight use the same sum.
    Pass((FreeAdvertisingServices::MidnightAfter(now) - now).TotalSeconds() + 1);
    EXPECT_EQ(Ladder().GetRewardNum(), 0);
}

TEST_F(LadderSession, AVideoThatPaysAfterMidnightPaysTheLaddersNextStepButCountsNothingToday) {
    OpenLadder();
    // The popup is held open across midnight, and the reward is then called on it directly, as if
    // its video ended only now.
    const engine::Ref<FreeAdvertisingUIForm> ladder = Shown<FreeAdvertisingUIForm>("FreeAdvertisingUIForm");
    ASSERT_TRUE(ladder);
    const app::DateTime now = Now();
    Pass((FreeAdvertisingServices::MidnightAfter(now) - now).TotalSeconds() + 1);
    const int coins = Coins();
    ladder->Reward();
    Play(6);
    // No step had been taken, so the next one is the first and pays 50. The count stays at 0, so
    // the new day keeps all its steps.
    EXPECT_EQ(Coins(), coins + 50);
    EXPECT_EQ(Ladder().GetRewardNum(), 0);
}

// ---- the win-coin advert offer ----

TEST(WinCoinDraws, WeightsFiftyThirtyTwentyDrawFiftyOneThirtyAndNineteenInAHundred) {
    std::array<int, 3> rows{};
    for (int draw = 0; draw < 100; ++draw)
        if (const std::optional<int> row = WinCoinADSServices::RowForDraw({50, 30, 20}, draw)) ++rows[*row];
    // The upper bound of each row is inclusive: draws 0 to 50 give the first row, 51 to 80 the
    // second and 81 to 99 the third, hence 51, 30 and 19.
    EXPECT_EQ(rows, (std::array<int, 3>{51, 30, 19}));
    EXPECT_FALSE(WinCoinADSServices::RowForDraw({0, 0, 0}, 1));
    // A draw of 0 would meet an inclusive bound of 0, so it is checked apart from the draw of 1.
    EXPECT_FALSE(WinCoinADSServices::RowForDraw({0, 0, 0}, 0));
    // A row that the table gives no weight is never drawn, not even by a draw of 0.
    EXPECT_EQ(WinCoinADSServices::RowForDraw({0, 50, 50}, 0), 1);
}

TEST_F(OffersSession, TheWinCoinOfferGivesOneOverItsDailyLimitAndALaterDayStartsAfresh) {
    // Looks the hooks up at each call and returns a reference, so the checks after a restart ask
    // the hooks of that run and copy nothing.
    const auto results = []() -> const auto& { return meta::levelflow::Neighbours().results; };
    ReachLevel(kWinCoinLevel - 1);
    EXPECT_FALSE(results().WinCoinAdsIsShow());
    ReachLevel(kWinCoinLevel);
    const int coins = Coins();
    int offered = 0;
    int ended = 0;
    // The second condition ends the loop after ten offers should the limit never take hold; the
    // count check below then fails.
    while (results().WinCoinAdsIsShow() && offered < 2 * kWinCoinDayLimit) {
        const int gift = results().WinCoinAdsRewardsId();
        // The gift on offer is one of three, but the test always takes 131, worth 50 coins, so the
        // sum does not depend on the draw.
        ASSERT_TRUE(gift == 131 || gift == 132 || gift == 133) << gift;
        results().WinCoinAdsEarnRewards(131, [&] { ++ended; });
        ++offered;
    }
    // The offer is still made when the count has reached 5, so six gifts are given, worth 300
    // coins.
    EXPECT_EQ(offered, kWinCoinDayLimit + 1);
    EXPECT_EQ(Coins(), coins + 50 * offered);
    EXPECT_TRUE(IsShown("RewardUIForm"));

    RestartOffers(kHour);
    EXPECT_FALSE(results().WinCoinAdsIsShow()) << "the same day";
    // A start on a later day sets the count back without any midnight timer having run.
    RestartOffers(kDay);
    EXPECT_TRUE(results().WinCoinAdsIsShow()) << "a start on a later day";
    EXPECT_EQ(WinCoins().Data().num, 0);

    // At midnight in a running game as well.
    results().WinCoinAdsEarnRewards(131, nullptr);
    ASSERT_EQ(WinCoins().Data().num, 1);
    const app::DateTime now = Now();
    Pass((FreeAdvertisingServices::MidnightAfter(now) - now).TotalSeconds() + 1);
    EXPECT_EQ(WinCoins().Data().num, 0);
}

// ---- the home-screen icons ----

constexpr std::string_view kIconHost = R"(
OffersIconHost:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    icons:
      RectTransform: {size: [120, 600]}
      VerticalLayoutGroup: {spacing: 18, childAlignment: UpperCenter, controlChildWidth: false, controlChildHeight: false,
                            childForceExpandWidth: false, childForceExpandHeight: false}
      children:
        pack: {extends: _beginner_pack_entrance}
        bag: {extends: _special_gift_bag_entrance}
        ladder: {extends: _free_advertising_entrance}
)";

TEST_F(OffersSession, EachOfferShowsItsIconOnlyWhileItIsOpenToThePlayer) {
    // The template has to be defined and its path registered before ShowForm can find the form by
    // name.
    engine::Templates::Define(kIconHost, "offers_icon_host.yaml");
    app::UIMgr::GetInstance()->AddFormPath("OffersIconHost", "OffersIconHost");
    const engine::Ref<app::BaseUIForm> host = app::UIMgr::GetInstance()->ShowForm("OffersIconHost");
    ASSERT_TRUE(host);
    Play(0.1);
    const auto shown = [&](std::string_view icon) { return host->GetNode()->Find(icon)->ActiveSelf(); };
    EXPECT_FALSE(shown("icons/pack"));
    EXPECT_FALSE(shown("icons/bag"));
    EXPECT_FALSE(shown("icons/ladder"));

    // The bag asks for the highest level of the three offers, 20 against 8 and 10, so one step
    // makes all of them available.
    ReachLevel(kBagLevel);
    Queue().beginnerPackOpenActivity();
    meta::levelflow::Neighbours().specialGiftBagStartActivct();
    Queue().freeAdvertisingOpen();
    Queue().freeAdvertisingTurnOn();
    // A little over a second, so a label that counts whole seconds has had time to be written
    // before it is read.
    Play(1.1);
    EXPECT_TRUE(shown("icons/pack"));
    EXPECT_TRUE(shown("icons/bag"));
    EXPECT_TRUE(shown("icons/ladder"));
    EXPECT_NE(host->GetNode()->Find("icons/pack/time")->GetComponent<engine::Text>()->text, "00:00");

    // The bag's stage ends, and the pack is bought.
    Pass(kBagStage);
    // One day ends the bag's stage but not the pack's two days, so the pack's icon goes only with
    // the purchase below.
    EXPECT_FALSE(shown("icons/bag"));
    // Ends the offer directly, without the popup or the store.
    Pack().OnPurchaseCompleted();
    EXPECT_FALSE(shown("icons/pack"));
    // The icons stand in a vertical layout, and two of them have just gone. The frames let the
    // ladder's icon settle, since Tap reads its place once.
    Play(0.1);
    Tap(host->GetNode()->Find("icons/ladder"));
    EXPECT_TRUE(IsShown("FreeAdvertisingUIForm"));

    // The day's five steps taken, the ladder's icon waits for midnight.
    for (int step = 0; step < FreeAdvertisingServices::kSteps; ++step) Ladder().AddRewardNum();
    EXPECT_FALSE(shown("icons/ladder"));
    const app::DateTime now = Now();
    Pass((FreeAdvertisingServices::MidnightAfter(now) - now).TotalSeconds() + 1);
    EXPECT_TRUE(shown("icons/ladder"));
}

}  // namespace

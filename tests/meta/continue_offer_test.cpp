// The continue offer after the moves run out: what coin continues cost, the advert continues that a player may watch
// each day and in each attempt, and the offer's pages with their dots.

#include <cstdlib>

#include <gmock/gmock.h>

#include "app/core/analytics/game_track_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/rewards/reward_ui_form2.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "level_flow_session.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/level_resurrecl_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_resurrecl_ui_form.h"
#include "platform/desktop.h"
#include "platform/overlay.h"
#include "support/log_capture.h"
#include "support/renderers.h"

namespace {

using app::GameDataEnum;
using meta::levelflow::EliminateGameFinishData;
using meta::levelflow::LevelResurreclServices;
using meta::levelflow::LevelResurreclUIForm;
using meta::levelflow::Neighbours;
using testing::ElementsAre;

// The tests check these messages in the order they are sent. The position given to Payload counts
// along the names a Heard was made with, from 0, so in a list of resurrection, consume and finish
// the finish data is number 2.
constexpr const char* kFinish = "MESSAGE_FINISH_ELIMINATE_GAME";
constexpr const char* kResurrection = "Message_Update_Resurrection";
constexpr const char* kFail = "Message_Update_Fail";
constexpr const char* kConsume = "Message_Update_Level_Strategy_Consume";
// This must cover all eight coin continues of the price test, which never tops the purse up. The
// advert test also compares the balance with this exact figure, so nothing else in the setup may
// add coins.
constexpr int kPurse = 100'000;

/// A player at level 60 who has just run out of moves on it, with coins to spare, an advert service that has a video
/// ready and a shop that only notes that it was opened.
class ContinueOffer : public LevelFlowSession {
protected:
    // With the country set to GB this level falls in the band from 55 to 149, whose allowance is
    // five advert continues a day. The purchase test counts on that figure.
    static constexpr int kLevel = 60;

    ContinueOffer() { Prepare(); }

    // The level and the country are set before the services start, because the allowance is worked
    // out from them. A test that changes either one later has to call Modify on the limits. The
    // look tests run this a second time, after they have replaced the world.
    void Prepare() {
        ReachLevel(kLevel);
        Country("GB");
        StartServices();
        // The first daily reset, due at once for a player who never watched one.
        Play(2);
        Inventory().AddData(GameDataEnum::CION, kPurse, "test");
        // The entry name and the flag are joined into one string, so a single comparison checks
        // both which form asked for the shop and that it asked from within a level.
        app::ui_links::SetShopOpener([this](std::string_view entry, bool inLevel) {
            shops.push_back(std::string(entry) + (inLevel ? " in level" : ""));
        });
        // The reward callback runs inside the call, so a test can check the result straight after
        // the tap. The switch is read at the time of the call and not when the service is set,
        // which lets a test turn it off after the fixture is built.
        app::ui_links::SetVideoService([this](std::string_view placement, std::function<void()> onReward) {
            adverts.emplace_back(placement);
            if (watchAdverts) onReward();
        });
        // Only the placement "revive" has a video. An offer that asked under another name would
        // show no advert button, so the tests that expect the button also check the name.
        Neighbours().continueHasVideo = [](std::string_view placement) { return placement == "revive"; };
    }

    /// The services and forms that the offer reaches, as the boot makes them, and the core, loaded.
    void StartServices() {
        core::Eliminate& board = core::Eliminate::Instance();
        // The core is loaded only if it has no manager yet, as this method also runs after a
        // restart. Loading reports its progress over several world steps. The flag is shared with
        // the callback, which may be kept beyond this block, and once true it stays true whatever
        // later reports say.
        if (!board.GetManager()) {
            const auto loaded = std::make_shared<bool>(false);
            board.InitialEliminate(core::LoadingProgress::Unowned([loaded](float, bool done) { *loaded = *loaded || done; }));
            while (!*loaded) engine::World::Step();
        }
        auto& services = app::ServiceMgr::Instance();
        services.Register(std::make_unique<app::GiftConfigureData>())->Init();
        services.Register(std::make_unique<meta::home::FailureCollectTips>());
        services.Register(std::make_unique<meta::home::HomeScreenProcessServices>());
        services.Register(std::make_unique<meta::home::PopUpServices>());
        app::ServiceCatalogue::Create("LevelResurreclServices");
        app::ServiceCatalogue::Run("LevelResurreclServices.Init");
        app::UIMgr::GetInstance()->AddFormPath("LevelResurreclUIForm", "UI/Forms/LevelResurreclUIForm");
        // Every other form as the game knows it, for what the offer's neighbours open.
        const auto rows = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&rows);
        // The entry message goes out last, when the services made above exist to hear it.
        Enter(kLevel);
    }

    /// A new entry into a level, as the core bridge makes it.
    static void Enter(int level) {
        // The two counters start from different bases. CoinResurrec is the number of the next coin
        // continue and so picks the price row, which makes it 1 at the start, while ADResurrec
        // counts the advert continues already used. Everything is set before the message is sent,
        // so that a listener reads the new attempt and not the last one.
        app::TemporaryData& play = app::TemporaryData::Instance();
        play.InLevel = level;
        play.InNewLevel = true;
        play.IsInLevel = true;
        play.CoinResurrec = 1;
        play.ADResurrec = 0;
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, true);
    }

    static void Country(std::string code) {
        // Defining the function again replaces the answer, but a limit that has already been
        // worked out changes only once it is worked out again.
        engine::Native::Define("UtilityPlugin", "getGeo", [code](const engine::Native::Arguments&) { return code; });
    }

    /// The moves have run out: the bridge opens the offer.
    static engine::Ref<LevelResurreclUIForm> Lose() {
        // Some tests call this while an earlier offer is still open. They rely on Init to build
        // the offer from the present state, such as whether a video is ready or an advert continue
        // is left in this attempt.
        const auto offer = app::UIMgr::GetInstance()->ShowUIForms<LevelResurreclUIForm>();
        offer->Init();
        Play(0.2);
        return offer;
    }
    static bool OfferShown() {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm("LevelResurreclUIForm") != nullptr;
    }
    static engine::Ref<engine::Node> Part(const engine::Ref<LevelResurreclUIForm>& offer, std::string_view path) {
        return offer->GetNode()->Find(path);
    }
    static bool AdvertButtonShown(const engine::Ref<LevelResurreclUIForm>& offer) {
        // The whole hierarchy is asked, so the button also counts as hidden when a node above it
        // is switched off.
        return Part(offer, "window/content/buttons/advert/button")->ActiveInHierarchy();
    }
    static void Tap(const engine::Ref<engine::Node>& node) {
        // The tap goes through the engine's input at a point on the screen and does not call the
        // button's handler. The point is taken once, so press and release land on the same spot
        // even if the button moves or scales when pressed. The step between them lets the engine
        // see the press before the release.
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        Play(0.05);
    }
    static void TapCoins(const engine::Ref<LevelResurreclUIForm>& offer) {
        Tap(Part(offer, "window/content/buttons/coins/button"));
    }
    static void TapAdvert(const engine::Ref<LevelResurreclUIForm>& offer) {
        Tap(Part(offer, "window/content/buttons/advert/button"));
    }
    static int Coins() { return Inventory().GetData(GameDataEnum::CION); }
    static int Price(int row) {
        // The row's key is built from its number: row 3 is "ContinuousFail3". The tests ask for
        // rows 1 to 7 only, and the cap for later continues has to be applied by the caller.
        return app::ExcelMgr::GetInstance().Get<app::tables::Common::Sheet1>("ContinuousFail" + std::to_string(row))->Consume;
    }
    // The service is looked up on each call and never kept, so after a restart the tests get the
    // newly made one.
    static LevelResurreclServices& Limits() { return *app::GetService<LevelResurreclServices>(); }

    std::vector<std::string> shops;
    std::vector<std::string> adverts;
    // True stands for a player who watches to the end and earns the reward, false for one who
    // closes the advert early, when the callback never runs.
    bool watchAdverts = true;
};

TEST_F(ContinueOffer, EachCoinContinueCostsTheNextPriceAndTheEighthCostsAsTheSeventh) {
    ASSERT_LT(Price(1), Price(7)) << "prices rise with each continue";
    int coins = Coins();
    // The loop never enters the level again, so all eight continues belong to one attempt and the
    // counter runs from 1 to 9. The price row stops at 7: for the eighth continue min(8, 7) gives
    // 7.
    for (int continueNumber = 1; continueNumber <= 8; ++continueNumber) {
        SCOPED_TRACE(continueNumber);
        const int row = std::min(continueNumber, 7);
        const auto offer = Lose();
        EXPECT_EQ(offer->CoinPrice(), Price(row));
        const int items = LevelResurreclUIForm::PriceGift(row)->Content->Count();
        EXPECT_FLOAT_EQ(Part(offer, "window/content/gifts/row/moves")->LocalScale().x, items == 1 ? 1.0f : 0.7f)
            << "moves alone show at full size";
        EXPECT_EQ(Part(offer, "window/content/buttons/coins/button/price")->GetComponent<engine::Text>()->text,
                  std::to_string(Price(row)));

        // The listener is made after the offer has opened, so it records only what the tap brings
        // about.
        Heard heard{kResurrection, kConsume, kFinish};
        TapCoins(offer);
        EXPECT_EQ(Coins(), coins - Price(row));
        coins = Coins();
        EXPECT_FALSE(OfferShown());
        EXPECT_EQ(app::TemporaryData::Instance().CoinResurrec, continueNumber + 1);
        EXPECT_THAT(heard.Names(), ElementsAre(kResurrection, kConsume, kFinish)) << "every price row gives moves";
        EXPECT_FALSE(heard.Payload<bool>(0)) << "a coin continue";
        EXPECT_FALSE(heard.Payload<EliminateGameFinishData>(2).UtterFailed()) << "the attempt goes on";
    }
    EXPECT_EQ(app::GameTrackData::ResurrecTimes.Get(), 8);
}

TEST_F(ContinueOffer, TooFewCoinsOpenTheShopOverTheOfferAndChangeNothing) {
    // AddData takes a change and not a new balance, so the amount is negative here. If the first
    // price were 900, then 900 - 1 - 100,000 = -99,101 would leave 899 coins, one short of the
    // price.
    Inventory().AddData(GameDataEnum::CION, Price(1) - 1 - Coins(), "test");
    const auto offer = Lose();
    Heard heard{kResurrection, kConsume, kFinish};
    TapCoins(offer);
    EXPECT_THAT(shops, ElementsAre("LevelResurreclUIForm in level"));
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(Coins(), Price(1) - 1);
    EXPECT_EQ(app::TemporaryData::Instance().CoinResurrec, 1);
    EXPECT_TRUE(heard.Names().empty());
}

TEST_F(ContinueOffer, TheBackKeyAndTheMaskLeaveTheOfferOpen) {
    const auto offer = Lose();
    Heard heard{kFinish};
    // OnClose is called directly in place of the key or the mask. The offer must ignore it,
    // because closing here without an answer would leave the attempt neither continued nor ended.
    offer->OnClose();
    Play(0.1);
    EXPECT_TRUE(OfferShown());
    EXPECT_TRUE(heard.Names().empty());
}

TEST_F(ContinueOffer, GivingUpEndsTheAttemptOnce) {
    const auto offer = Lose();
    Heard heard{kFail, kFinish};
    Tap(Part(offer, "window/close"));
    EXPECT_FALSE(OfferShown());
    // This stops the test on a mismatch, since the payloads read below exist only if both messages
    // came. The exact list also shows that each was sent once, the fail before the finish.
    ASSERT_THAT(heard.Names(), ElementsAre(kFail, kFinish));
    const auto fail = heard.Payload<meta::levelflow::EliminateFailData>(0);
    EXPECT_EQ(fail.Level, kLevel);
    EXPECT_TRUE(fail.ClearanceNewLevel) << "the highest level was lost";
    EXPECT_TRUE(heard.Payload<EliminateGameFinishData>(1).UtterFailed());
    // The retry popup opened after the offer closed, so the board stays still beneath it.
    EXPECT_TRUE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("LevelRestartUIForm"));
    EXPECT_FALSE(core::Eliminate::Instance().GetManager()->enableInteraction);
}

TEST_F(ContinueOffer, TheAdvertContinueGivesEveryItemOfItsGiftAsMovesOncePerAttempt) {
    core::Eliminate& board = core::Eliminate::Instance();
    // A level has to be on the board here, because the test reads the moves left from the core
    // before and after the continue. The game data still say level 60, though the board shows
    // level 7.
    ASSERT_EQ(board.Show(7, 1, core::LevelDifficulty::NotSet), core::LoadingState::OK);
    Play(1);
    const int moves = board.GetInteractionLeftCount();
    auto offer = Lose();
    ASSERT_TRUE(AdvertButtonShown(offer));
    Heard heard{kResurrection, kConsume, kFinish};
    TapAdvert(offer);
    EXPECT_THAT(adverts, ElementsAre("revive"));
    EXPECT_FALSE(OfferShown());
    EXPECT_THAT(heard.Names(), ElementsAre(kResurrection, kConsume, kFinish));
    EXPECT_TRUE(heard.Payload<bool>(0)) << "an advert continue";
    EXPECT_EQ(app::TemporaryData::Instance().ADResurrec, 1);
    EXPECT_EQ(board.GetInteractionLeftCount(), moves + 5) << "the shipped advert gift: the five moves that the offer promises";
    EXPECT_EQ(Coins(), kPurse);
    // Besides raising the counters, an advert continue saves a due time, which has to lie in the
    // future.
    EXPECT_GT(app::DataMgr::GetObjectData<app::DateTime>(LevelResurreclUIForm::kAdvertDueKey), Now());

    offer = Lose();
    EXPECT_FALSE(AdvertButtonShown(offer)) << "one advert continue per attempt";
    // The coin continue closes the second offer within the same attempt. Only the entry after it
    // starts a new attempt and gives the advert button back.
    TapCoins(offer);
    Enter(kLevel);
    EXPECT_TRUE(AdvertButtonShown(Lose())) << "the next attempt may have one again";
}

TEST_F(ContinueOffer, AnAdvertClosedEarlyLeavesTheOfferAndItsAllowance) {
    watchAdverts = false;
    const auto offer = Lose();
    TapAdvert(offer);
    EXPECT_TRUE(OfferShown());
    EXPECT_EQ(Limits().Data().dayNum, 0);
    // An empty hook has to count as no video.
    Neighbours().continueHasVideo = nullptr;
    EXPECT_FALSE(AdvertButtonShown(Lose())) << "no video ready, no advert button";
}

/// The daily allowance of advert continues by who plays: payers first, then the country, then the highest level.
struct AllowanceCase {
    const char* player;
    float paid;
    const char* country;
    int highest;
    int dailyLimit;
};

class AdvertAllowance : public ContinueOffer, public testing::WithParamInterface<AllowanceCase> {};

TEST_P(AdvertAllowance, ThePlayerMayWatchAsManyAdvertContinuesADayAsTheirRowAllows) {
    const AllowanceCase& player = GetParam();
    // The fixture has already worked out a limit for an unpaid level 60 player in GB. All three
    // inputs are replaced first, and Modify then works the limit out anew from them.
    Neighbours().payAmount = [paid = player.paid] { return paid; };
    Country(player.country);
    ReachLevel(player.highest);
    Limits().Modify();
    EXPECT_EQ(Limits().Data().dailyLimit, player.dailyLimit);
    EXPECT_EQ(Limits().Data().levelLimit, 1);

    // Advert continues, each in an attempt of its own, until the day's allowance is used.
    const int tries = player.dailyLimit == LevelResurreclServices::kNoDailyLimit ? 12 : player.dailyLimit;
    // For a player without a daily limit twelve tries are made, well above the largest counted
    // allowance of five. Each try needs an entry of its own, since the limit of one advert per
    // attempt would otherwise refuse the second.
    for (int watched = 0; watched < tries; ++watched) {
        Enter(player.highest);
        ASSERT_TRUE(Limits().IsAD()) << watched;
        Limits().AddAD();
    }
    // A new attempt is entered once more, so that a refusal can come only from the daily limit and
    // not from the one for the attempt.
    Enter(player.highest);
    EXPECT_EQ(Limits().IsAD(), player.dailyLimit == LevelResurreclServices::kNoDailyLimit);
    // This reads the saved data and not the service's memory, so it shows that every advert was
    // written out. The count goes on for players without a limit too, up to 12.
    EXPECT_EQ(app::DataMgr::GetObjectData<meta::levelflow::LevelResurreclData>(LevelResurreclServices::kSaveKey).dayNum,
              tries);
}

// The levels sit on both sides of each step: 54 gives three and 55 gives five, 149 still gives
// five and 150 has no limit. GB is not a listed country, so the level decides there, as it does
// when the country is empty.
INSTANTIATE_TEST_SUITE_P(
    Players, AdvertAllowance,
    testing::Values(AllowanceCase{"a payer in a listed country", 0.99f, "BR", 200, 1},
                    AllowanceCase{"a listed country, any case", 0, "br", 20, LevelResurreclServices::kNoDailyLimit},
                    AllowanceCase{"level 54", 0, "GB", 54, 3}, AllowanceCase{"level 55", 0, "GB", 55, 5},
                    AllowanceCase{"level 149", 0, "", 149, 5},
                    AllowanceCase{"level 150", 0, "GB", 150, LevelResurreclServices::kNoDailyLimit}),
    [](const testing::TestParamInfo<AllowanceCase>& info) {
        // GoogleTest takes no spaces or commas in these names, so only letters and digits are
        // kept: "level 54" becomes "level54". What is left must still differ between the cases.
        // The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char c : std::string(info.param.player))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST_F(ContinueOffer, APurchaseWhileTheGameRunsMakesThePlayerAPayerAtOnce) {
    EXPECT_EQ(Limits().Data().dailyLimit, 5);
    Neighbours().payAmount = [] { return 4.99f; };
    // Modify is not called here: the purchase message alone has to make the service work the limit
    // out again, from five down to one.
    app::MessageCenter::SendMessage(meta::levelflow::kPurchaseMessage);
    EXPECT_EQ(Limits().Data().dailyLimit, 1);
}

TEST_F(ContinueOffer, TheDailyAllowanceComesBackAtEveryMidnight) {
    // Level 20 in GB allows three adverts a day, which is why the loops below watch three.
    ReachLevel(20);
    Limits().Modify();
    // 10:00 in UTC+8: fourteen hours to midnight.
    for (int watched = 0; watched < 3; ++watched) {
        Enter(20);
        Limits().AddAD();
    }
    Enter(20);
    ASSERT_FALSE(Limits().IsAD());

    // The clock jumps over all but the last two seconds, which are then played so that timers that
    // have come due can run. For 13.9 hours that is 50,038 seconds jumped and 2 played, which
    // brings the time from 10:00 to about 23:54. The next 0.2 hours lead to about 00:06.
    const auto passDay = [](double hours) {
        engine::Time::AddPausedTime(hours * 3600 - 2);
        Play(2);
    };
    passDay(13.9);
    EXPECT_FALSE(Limits().IsAD()) << "before midnight";
    passDay(0.2);
    EXPECT_TRUE(Limits().IsAD()) << "after the first midnight";
    EXPECT_EQ(Limits().Data().dayNum, 0);

    for (int watched = 0; watched < 3; ++watched) {
        Enter(20);
        Limits().AddAD();
    }
    Enter(20);
    ASSERT_FALSE(Limits().IsAD());
    // A full day from about 00:06 crosses exactly one more midnight, so the reset must have been
    // set up again after it first ran.
    passDay(24);
    EXPECT_TRUE(Limits().IsAD()) << "the game ran on past a second midnight";
}

TEST_F(ContinueOffer, AMidnightPassedWhileTheGameWasAwayResetsAtTheNextStart) {
    ReachLevel(20);
    Limits().Modify();
    for (int watched = 0; watched < 3; ++watched) {
        Enter(20);
        Limits().AddAD();
    }
    // Twenty hours on from 10:00 is 06:00 the next day. No step is played between this jump and
    // the restart, so the old run gets no chance to do the reset itself.
    engine::Time::SetUnixMilliseconds(engine::Time::UnixMilliseconds() + 20LL * 3600 * 1000);
    RestartGame();
    StartServices();
    // The old count is still there right after the start, and the reset comes only in the seconds
    // played next. A check for 0 at this point would fail.
    EXPECT_EQ(Limits().Data().dayNum, 3) << "read back as saved";
    Play(2);
    EXPECT_EQ(Limits().Data().dayNum, 0);
    EXPECT_TRUE(Limits().IsAD());
}

/// The offer's pages, as the package and the pass offer them.
class ContinuePages : public ContinueOffer {
protected:
    // Both hooks are asked when the offer opens, so they have to be set before Lose is called.
    static void OfferPackage(bool open) {
        Neighbours().continuePackageOpen = [open] { return open; };
    }
    static void OfferPass(bool open) {
        Neighbours().continuePassItem = [open](engine::Ref<engine::Node>, int, std::function<void()>) { return open; };
    }
    static std::vector<bool> Dots(const engine::Ref<LevelResurreclUIForm>& offer) {
        std::vector<bool> dots;
        // Each dot's own switch is read, whether or not its parent is shown. The list is as long
        // as the form's list of dots, so hidden dots appear in it as false.
        for (const auto& dot : offer->Pages()->_Navigat)
            dots.push_back(dot->ActiveSelf());
        return dots;
    }
};

TEST_F(ContinuePages, ThePagesShowWhatIsOnOfferAndTheDotsCountThem) {
    struct Case {
        bool package, pass;
        int pages;
        std::vector<bool> dots;
    };
    for (const Case& on : {Case{false, false, 0, {false, false}}, Case{true, false, 1, {false, false}},
                           Case{false, true, 1, {false, false}}, Case{true, true, 2, {true, true}}}) {
        SCOPED_TRACE(testing::Message() << "package " << on.package << ", pass " << on.pass);
        OfferPackage(on.package);
        OfferPass(on.pass);
        const auto offer = Lose();
        const auto pages = offer->Pages();
        EXPECT_EQ(pages->GetShowPageNum(), on.pages);
        EXPECT_EQ(Part(offer, "window/content/pages/view")->ActiveSelf(), on.pages > 0);
        EXPECT_EQ(Dots(offer), on.dots);
        EXPECT_EQ(pages->_Page[0]->ActiveSelf(), on.package);
        if (on.pages == 2) {
            EXPECT_EQ(pages->_Page[0]->SiblingIndex(), 0) << "the package comes first";
            EXPECT_TRUE(pages->_Navigation->btnIconList[0]->IsSelected());
            EXPECT_FALSE(pages->_Navigation->btnIconList[1]->IsSelected());
            // The tap goes to the second dot's node, while the selection is read from the icons of
            // the navigation, which have to follow it.
            Tap(pages->_Navigat[1]);
            EXPECT_FALSE(pages->_Navigation->btnIconList[0]->IsSelected()) << "the dots follow a pressed dot";
            EXPECT_TRUE(pages->_Navigation->btnIconList[1]->IsSelected());
        }
        // Giving up closes this case's offer, and the new entry resets the attempt, so the next
        // case starts with nothing left over.
        offer->OnGiveUpGame();
        Enter(kLevel);
    }
}

TEST_F(ContinuePages, APackageWithoutItsGiftIsLeftOutAndNotCounted) {
    OfferPackage(true);
    OfferPass(true);
    // The reference matters: the gift has to go from the service's own table, and erasing it from
    // a copy would leave the offer as it was. The key is the product id found in shop row 21.
    auto& gifts = app::GetService<app::GiftConfigureData>()->_ShopExcelDataDic;
    gifts.erase(app::ExcelMgr::GetInstance().Get<app::tables::Shop::Sheet1>(21)->Propid);
    // The capture starts before the offer opens, as the error is logged while the pages are built.
    LogCapture log;
    const auto offer = Lose();
    EXPECT_THAT(log.errors, ElementsAre(testing::HasSubstr("无法找到Prop->21")));
    EXPECT_EQ(offer->Pages()->GetShowPageNum(), 1);
    EXPECT_FALSE(offer->Pages()->_Page[0]->ActiveSelf());
    EXPECT_EQ(Dots(offer), (std::vector<bool>{false, false})) << "one page has no dots";
}

TEST_F(ContinuePages, ThePackageShowsItsItemsByRowAndItsPurchaseContinues) {
    OfferPackage(true);
    std::vector<std::string> bought;
    std::function<void()> complete;
    // The hook keeps the callback and does not run it, so the test decides when the store reports
    // the purchase. Until then the offer has to stay open.
    Neighbours().continueBuyProduct = [&](std::string_view product, std::function<void()> onPurchased) {
        bought.emplace_back(product);
        complete = std::move(onPurchased);
    };
    const auto offer = Lose();
    const auto package = offer->Pages()->_ResurrectionActivityItem;
    // The shipped package: coins; a bomb and a missile; half an hour of unlimited bombs; five moves.
    EXPECT_EQ(package->RowCount(1), 1);
    EXPECT_EQ(package->RowCount(2), 2);
    EXPECT_EQ(package->RowCount(3), 1);
    EXPECT_EQ(package->StepRow(), 1) << "every row holds items, so the moves go to the first";
    EXPECT_EQ(package->_Price->text, "1.99 $");
    EXPECT_TRUE(package->_Discount->ActiveSelf());

    Heard heard{kConsume, kFinish};
    Tap(package->_Btn);
    EXPECT_THAT(bought, ElementsAre("zodoz.second_chance"));
    EXPECT_TRUE(OfferShown()) << "nothing happens before the store says it is bought";
    ASSERT_TRUE(complete);
    const int coins = Coins();
    complete();
    EXPECT_FALSE(OfferShown());
    EXPECT_EQ(Coins(), coins + 1500);
    EXPECT_GT(Inventory().GetData(GameDataEnum::UNLIMITEDBOMB), 0);
    ASSERT_THAT(heard.Names(), ElementsAre(kConsume, kFinish));
    EXPECT_FALSE(heard.Payload<EliminateGameFinishData>(1).UtterFailed());
}

/// The package bought as the game buys it, through the purchase service and the test store's sheet, over level 7 on
/// the board.
class PackageThroughTheStore : public ContinuePages {
protected:
    PackageThroughTheStore() {
        platform::InstallStoreAgent();
        app::ServiceCatalogue::Create("InAppPurchaseServices");
        app::ServiceCatalogue::Run("InAppPurchaseServices.Init");
        // The package is the only page here, so no swipe or dot is needed to reach its button.
        OfferPackage(true);
        OfferPass(false);
        Play(engine::Time::kStep);
    }

    static engine::Ref<engine::Node> Sheet() { return engine::Node::FindInScene("TestStore"); }
    // The ASSERT macros can be used only in functions that return void, and a failed one leaves
    // just this helper. The test itself goes on to its own checks.
    static void Store(const char* button) {
        ASSERT_TRUE(Sheet());
        ASSERT_TRUE(platform::overlay::Click(Sheet(), std::string("canvas/sheet/") + button));
        Play(engine::Time::kStep);
    }
    /// What the soft restart takes away under a purchase: the bus, every form, the level on the board and the clock's
    /// timers. The purchase service and the store run on.
    static void SoftRestart() {
        // The bus is emptied first, so nothing that the later steps may send reaches a listener
        // from before the restart.
        app::MessageCenter::ClearALLMsgListener();
        for (const char* step :
             {"UIMgr.CloseAndDestroyAllForms", "Eliminate.Close", "TimeMgr.ClearTimers", "GiftConfigureData.Init"})
            ASSERT_TRUE(app::ServiceCatalogue::Run(step)) << step;
        app::TemporaryData::Instance().IsInLevel = false;
        Play(engine::Time::kStep);
    }
    static int Count(GameDataEnum kind) { return Inventory().GetData(kind); }
};

// The shipped package: 1500 coins, a bomb, a missile, half an hour of unlimited bombs and five moves.
TEST_F(PackageThroughTheStore, APackagePaidOnceItsLevelHasGoneKeepsWhatHasAHomeOffTheBoardOnce) {
    struct Case {
        const char* name;
        bool softRestart;
    };
    // The restart case comes second, because it empties the bus and destroys the forms for
    // whatever would follow it. The inventory carries over from one case to the next, so each case
    // takes its own starting counts before it buys.
    for (const Case& on : {Case{"the offer over its level", false}, Case{"a soft restart closed both", true}}) {
        SCOPED_TRACE(on.name);
        core::Eliminate& board = core::Eliminate::Instance();
        ASSERT_EQ(board.Show(7, 1, core::LevelDifficulty::NotSet), core::LoadingState::OK);
        Play(1);
        const int moves = board.GetCurrentStepCount();
        const auto offer = Lose();
        const int coins = Coins(), bombs = Count(GameDataEnum::BOMB), missiles = Count(GameDataEnum::PLANES);
        Tap(offer->Pages()->_ResurrectionActivityItem->_Btn);
        ASSERT_TRUE(Sheet()) << "the store asks";
        // The restart falls between the store's question and the payment, while the sheet is still
        // open.
        if (on.softRestart) SoftRestart();

        // This has to come after the restart, which would have removed these listeners along with
        // the others.
        Heard heard{kConsume, kFinish};
        Store("buy");
        EXPECT_FALSE(OfferShown());
        EXPECT_EQ(Coins(), coins + 1500);
        EXPECT_GT(Count(GameDataEnum::UNLIMITEDBOMB), 0);
        const auto reward = app::UIMgr::GetInstance()->GetCurrentShowUIForm("RewardUIForm2");
        if (on.softRestart) {
            EXPECT_EQ(Count(GameDataEnum::BOMB), bombs + 1) << "a pre-level bomb for the next level";
            EXPECT_EQ(Count(GameDataEnum::PLANES), missiles + 1);
            EXPECT_THAT(heard.Names(), testing::IsEmpty()) << "no level to go on with";
            ASSERT_TRUE(reward) << "the player sees what the purchase brought";
            // The four are the coins, the bomb, the missile and the unlimited bombs. The five
            // moves have no use without a board and are not shown. Casting to a reference throws
            // if the form is of another type, so the test fails instead of reading a wrong object.
            EXPECT_EQ(dynamic_cast<app::RewardUIForm2&>(*reward).ShowNum(), 4) << "all but the moves";
        } else {
            EXPECT_EQ(board.GetCurrentStepCount(), moves + 5);
            EXPECT_EQ(Count(GameDataEnum::BOMB), bombs) << "the bomb is on the board, not also in the inventory";
            EXPECT_EQ(Count(GameDataEnum::PLANES), missiles);
            EXPECT_THAT(heard.Names(), ElementsAre(kConsume, kFinish));
            EXPECT_FALSE(reward);
        }

        // The verification comes a second later and grants nothing more.
        Play(2);
        EXPECT_EQ(Coins(), coins + 1500);
        EXPECT_EQ(Count(GameDataEnum::BOMB), bombs + (on.softRestart ? 1 : 0));
        if (reward) app::UIMgr::GetInstance()->CloseUIForms("RewardUIForm2");
        // After a soft restart the core may already be closed, so it is closed here only if it
        // still has a manager.
        if (board.GetManager()) board.Close();
        Enter(kLevel);
    }
}

/// A skin and a language of the offer on a phone.
struct OfferLookCase {
    engine::Vec2 screen;
    app::LevelBtnEnum skin;
    app::LanguageType language;
};

/// The offer over a lost level on phones of each size, in each skin and in the languages with the longest lines:
/// everything stays on the screen, every text fits its box and both renderers draw it alike. ZODOZ_SHOTS names a
/// folder for the PNGs.
class ContinueOfferLook : public ContinueOffer, public testing::WithParamInterface<OfferLookCase> {
protected:
    void OnPhone() {
        const OfferLookCase& phone = GetParam();
        // The fixture's constructor has already built a world with another screen. Replacing it
        // means that the data folder, the saved data, the game and the offer's services all have
        // to be set up again, in that order.
        world.reset();
        world.emplace(engine::WorldOptions{.screenSize = phone.screen, .unixMilliseconds = kStart,
                                           .localOffsetSeconds = kUtcPlus8});
        app::Settings().dataFolder = folder;
        app::DataMgr::Init();
        StartGame();
        Prepare();
        app::LanguageMgr::GetInstance().InitDicLauguageCache(phone.language);
        app::PlexiScreen::GetInstance();
        app::TemporaryData::Instance().LevelEnum = phone.skin;
    }
};

TEST_P(ContinueOfferLook, TheOfferFitsThePhoneOverTheLostBoard) {
    OnPhone();
    ASSERT_EQ(core::Eliminate::Instance().Show(7, 1, core::LevelDifficulty::NotSet), core::LoadingState::OK);
    Play(1);
    Neighbours().continuePackageOpen = [] { return true; };
    if (GetParam().skin == app::LevelBtnEnum::Hard) {
        // A later continue, with boosters beside its moves, and the pass on offer too.
        app::TemporaryData::Instance().CoinResurrec = 5;
        Neighbours().continuePassItem = [](engine::Ref<engine::Node>, int, std::function<void()>) { return true; };
    }
    const auto offer = Lose();
    Play(0.6);

    const engine::Vec2 screen = GetParam().screen;
    // The panel gives the left, right and lowest edges of the window, and the ribbon the highest
    // one.
    const engine::Rect window = engine::Pointer::ScreenRect(*Part(offer, "window/panel"));
    EXPECT_GT(window.min.x, 0);
    EXPECT_LT(window.max.x, screen.x);
    EXPECT_GT(window.min.y, 0);
    EXPECT_LT(engine::Pointer::ScreenRect(*Part(offer, "window/ribbon")).max.y, screen.y);
    EXPECT_TRUE(Part(offer, "window/content/goals/row/a")->ActiveSelf()) << "the lost level's goals";
    for (const auto& text : offer->GetNode()->GetComponentsInChildren<engine::Text>()) {
        if (text->text->empty()) continue;
        const engine::Rect box = engine::Pointer::ScreenRect(*text->GetNode());
        EXPECT_GT(box.min.x, 0) << text->text.Get();
        EXPECT_LT(box.max.x, screen.x) << text->text.Get();
        // Such a text shrinks until it fits its box and stops at its smallest size, where it may
        // still spill over. The size therefore has to stay above the minimum, and a text that only
        // just fits at the minimum fails too.
        if (text->bestFit) {
            EXPECT_GT(text->UsedFontSize(), text->minFontSize) << text->text.Get();
        }
    }
    // Skin, language and screen size all go into the name, so no case overwrites the pictures of
    // another.
    const std::string name = fmt::format("continue_{}_{}_{}x{}", static_cast<int>(GetParam().skin),
                                         app::NameOf(GetParam().language), screen.x, screen.y);
    ExpectRenderersAgree(name);
    if (const char* shots = std::getenv("ZODOZ_SHOTS"))
        engine::Display::OpenOffScreen()->Capture().SavePng(fmt::format("{}/{}.png", shots, name));
}

// Each skin appears once on each screen size. The Hard cases also show the pass and a later price
// row, so the fullest offer is tried on both the small and the large phone.
INSTANTIATE_TEST_SUITE_P(
    Phones, ContinueOfferLook,
    testing::Values(OfferLookCase{{540, 960}, app::LevelBtnEnum::Normal, app::LanguageType::EN},
                    OfferLookCase{{540, 960}, app::LevelBtnEnum::Hard, app::LanguageType::DE},
                    OfferLookCase{{540, 960}, app::LevelBtnEnum::SuperHard, app::LanguageType::RU},
                    OfferLookCase{{1080, 2400}, app::LevelBtnEnum::Normal, app::LanguageType::JP},
                    OfferLookCase{{1080, 2400}, app::LevelBtnEnum::Hard, app::LanguageType::EN},
                    OfferLookCase{{1080, 2400}, app::LevelBtnEnum::SuperHard, app::LanguageType::DE}));

}  // namespace

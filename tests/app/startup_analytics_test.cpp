// The analytics that the boot wires: launches and days, spending, home-page swipes, level ends, purchases, adverts.

#include <set>

#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/startup_analytics.h"
#include "app/core/analytics/tracker.h"
#include "app/core/analytics/tracker_adjust.h"
#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/core/temporary_data.h"
#include "app/core/time_mgr.h"
#include "device_session.h"
#include "small_level.h"
#include "support/log_capture.h"

namespace {

using app::GameTrackData;
using app::MessageCenter;
using app::StartupAnalytics;
using app::Tracker;
using app::analytics::ItemKind;

/// What the services above the core were asked for.
struct HookRecord {
    // Holds the values of each save with its `isUserData` flag. The ordered JSON type keeps keys
    // in the order they were written, which lets a test ask for the first key.
    std::vector<std::pair<nlohmann::ordered_json, bool>> saved;
    int shopStaysStarted = 0;
    int shopStaysStopped = 0;
    std::vector<std::string> interstitials;
};

// Boots the analytics on a test device whose stored data outlives a launch, so that one test can
// call `Boot` several times to play successive launches. The sent tokens also add up over those
// launches, while the hook record starts empty at each one.
class StartupAnalyticsTest : public DeviceSession {
protected:
    /// A launch as the boot runs it, with the attribution rows that let a test see events of its choice.
    void Boot(std::int64_t unixMilliseconds, std::vector<app::analytics::AdjustRow> rows = {}) {
        Launch(unixMilliseconds);
        hooks = {};
        app::AnalyticsHooks& wired = app::AnalyticsHooks::Current();
        wired.userSaveData = [this](const app::json::Json& values, bool isUserData) {
            // The app's JSON type differs from the test's, so the values cross over as text.
            hooks.saved.emplace_back(Json::parse(values.dump()), isUserData);
        };
        wired.startShopStay = [this] { ++hooks.shopStaysStarted; };
        wired.stopShopStay = [this] { ++hooks.shopStaysStopped; };
        // An interstitial is reported as ready for every page, so whether one is shown depends on
        // the analytics code alone.
        wired.hasInterstitial = [](std::string_view) { return true; };
        wired.showInterstitial = [this](std::string_view page) { hooks.interstitials.emplace_back(page); };
        GameTrackData::Initialize();
        Tracker::This().Initialize();
        Tracker::This().Adjust()->Load(rows);
        // The set only grows, so tokens sent by an earlier launch in the same test still pass the
        // filter in `Sent`.
        for (const app::analytics::AdjustRow& row : rows) watched.insert(row.adjustID);
        // The hooks, the tracker and its rows must be in place by now, because starting the
        // analytics already sends events, such as the install on a first launch.
        StartupAnalytics::Current().InitTrack();
        StartupAnalytics::Current().InitTrackAddMsgListener();
        StartupAnalytics::Current().InitTrack2();
    }

    // Announces a change of the inventory without making one. `num` is the signed change and
    // `oldNum` the amount before it, so -30 from 100 is reported as 70 afterwards.
    static void Spend(ItemKind kind, int num, int oldNum) {
        MessageCenter::SendMessage(StartupAnalytics::kInventoryMessage,
                                   app::GameDataChangedData{kind, num, "", oldNum});
    }

    /// The attribution tokens of the test's own rows, in order; the game's sheet sends its own beside them.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const std::string& token : Tokens())
            if (watched.contains(token)) sent.push_back(token);
        return sent;
    }

    /// The tokens of the rows made by `WithDetail`, for one event.
    std::vector<std::string> Seen(const std::string& event) const {
        // The equals sign is part of the prefix, so that one event name cannot match a longer one.
        // "Retainday=2" yields "2".
        std::vector<std::string> seen;
        for (const std::string& token : Sent())
            if (token.starts_with(event + "=")) seen.push_back(token.substr(event.size() + 1));
        return seen;
    }

    HookRecord hooks;
    std::set<std::string> watched;
};

TEST_F(StartupAnalyticsTest, LaunchesCountDaysAndStartEachDayAfresh) {
    const std::vector rows{Always("star_game_act", "install"), WithDetail("Retainday", "0"),
                           WithDetail("Retainday", "2"), Always("user_active", "active")};
    Boot(kMonday, rows);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"install", "active"})) << "a first launch is no return";
    const std::int64_t installed = GameTrackData::FirstLaunchDate.Get();
    EXPECT_EQ(installed, app::analytics::LocalNow().Ticks());
    EXPECT_EQ(GameTrackData::LaunchTimesDaily.Get(), 1);
    EXPECT_TRUE(GameTrackData::InstallFirstDay());

    // Three hours later is still the same calendar day: the daily count goes on to 2, and the
    // return is reported as day 0 after the install.
    Boot(kMonday + 3 * kHour, rows);
    EXPECT_EQ(Seen("Retainday"), std::vector<std::string>{"0"});
    EXPECT_EQ(GameTrackData::LaunchTimesDaily.Get(), 2) << "the same day goes on counting";

    // A value is planted so that its reset can be seen. The next launch comes 22 hours after the
    // first, which is a new calendar day but not yet a full day since the install: the daily
    // counters start again, while the retention day is still 0.
    GameTrackData::GoldConsumptionSumDaily.Set(80);
    Boot(kMonday + kDay - 2 * kHour, rows);  // 07:00 the next morning, less than a day after the last launch
    EXPECT_EQ(Seen("Retainday"), (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(GameTrackData::LaunchTimesDaily.Get(), 1);
    EXPECT_EQ(GameTrackData::GoldConsumptionSumDaily.Get(), 0);
    EXPECT_EQ(GameTrackData::LaunchTimes.Get(), 3);
    EXPECT_EQ(GameTrackData::FirstLaunchDate.Get(), installed) << "the first launch stays the first";

    Boot(kMonday + 2 * kDay, rows);
    EXPECT_EQ(Seen("Retainday"), (std::vector<std::string>{"0", "0", "2"}));
    EXPECT_EQ(GameTrackData::InstallDays(), 2);
    EXPECT_EQ(GameTrackData::LastLaunchDate(), app::analytics::LocalNow().Ticks());
}

TEST_F(StartupAnalyticsTest, TheFirstLaunchOfADayNotesTheVersionThePlayerCameInWith) {
    const std::vector rows{Always("2_loadingtime_more_act", "loaded")};
    const auto launch = [&](std::int64_t unixMilliseconds) {
        Boot(unixMilliseconds, rows);
        // ASSERT leaves only the lambda, not the test, so the checks after the call still run.
        ASSERT_TRUE(app::ServiceCatalogue::Run("StartGame.SaveEnterVersionOnFirstLaunchOfDay"));
    };
    launch(kMonday);
    EXPECT_EQ(Sent(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(app::DataMgr::GetObjectData<std::string>("Data_Enter_Version"), app::Settings().version);

    // An older version is planted because a second write of the current one could not be told from
    // no write. It must survive the later launch of the same day and be replaced on the next day.
    app::DataMgr::SaveObjectData<std::string>("Data_Enter_Version", "0.9.0");
    launch(kMonday + 3 * kHour);
    EXPECT_EQ(Sent().size(), 1u) << "the second launch of the day sends nothing";
    EXPECT_EQ(app::DataMgr::GetObjectData<std::string>("Data_Enter_Version"), "0.9.0");

    launch(kMonday + kDay);
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(app::DataMgr::GetObjectData<std::string>("Data_Enter_Version"), app::Settings().version);
}

TEST_F(StartupAnalyticsTest, EveryMinuteOnlineIsCountedAlsoAfterTheIntervalStartsAgain) {
    Boot(kMonday, {Always("online_time_value_daily", "minute"), Always("online_time_value_day", "first day")});
    const auto minutes = [](int count) {
        // Sixty frames make a second, so a minute takes 3600. The extra 150 frames, two and a half
        // seconds, carry the run safely past the last full minute: `minutes(2)` steps 7350 frames.
        for (int frame = 0; frame < count * 60 * 60 + 150; ++frame) engine::World::Step();
    };
    minutes(2);
    EXPECT_EQ(GameTrackData::OnlineTime.Get(), 2);
    app::TimeMgr::GetInstance()->ClearTimers();  // as the soft restart does, which then starts the count again
    StartupAnalytics::Current().StartOnlineMinutes();
    minutes(1);
    EXPECT_EQ(GameTrackData::OnlineTime.Get(), 3);
    EXPECT_EQ(GameTrackData::OnlineTimeDaily.Get(), 3);
    // Each minute sends both events, the daily one first, because the whole run falls on the day
    // of the install.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"minute", "first day", "minute", "first day", "minute", "first day"}));
}

TEST_F(StartupAnalyticsTest, AStoreFromBeforeKeptTheLastLaunchUnderTheFirstLaunchsKey) {
    Launch(kMonday);
    // Ticks are 100 nanoseconds long and `kDay` is in milliseconds, hence the factor of 10,000.
    // With no last launch stored, reading it falls back to the first launch's value. Once a last
    // launch is set it has a key of its own, and the first launch stays as it was.
    GameTrackData::FirstLaunchDate.Set(app::analytics::LocalNow().Ticks() - 2 * kDay * 10'000);
    EXPECT_EQ(GameTrackData::LastLaunchDate(), GameTrackData::FirstLaunchDate.Get());
    GameTrackData::SetLastLaunchDate(7);
    EXPECT_EQ(GameTrackData::LastLaunchDate(), 7);
    EXPECT_NE(GameTrackData::FirstLaunchDate.Get(), 7);
}

TEST_F(StartupAnalyticsTest, LaunchDatesOutsideTheCalendarCountAsNone) {
    const std::vector rows{Always("star_game_act", "install"), Always("user_active", "active")};
    // The dates are the nearest values outside the calendar, -1 and one past its last tick, and
    // the two ends of the integer range, where careless arithmetic on dates would overflow.
    for (const std::int64_t ticks : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                                     app::DateTime::kMaxTicks + 1, std::numeric_limits<std::int64_t>::max()}) {
        Launch(kMonday);
        GameTrackData::FirstLaunchDate.Set(ticks);
        GameTrackData::SetLastLaunchDate(ticks);
        EXPECT_EQ(GameTrackData::LastLaunchDate(), 0) << ticks;
        EXPECT_FALSE(GameTrackData::InstallWithin24Hours()) << ticks;
        // With such dates in the store, the boot behaves as on a first launch: it writes the
        // present time over the broken first date, and the days since the install are 0.
        Boot(kMonday + kHour, rows);
        EXPECT_EQ(GameTrackData::FirstLaunchDate.Get(), app::analytics::LocalNow().Ticks()) << ticks;
        EXPECT_EQ(GameTrackData::InstallDays(), 0) << ticks;
    }
}

TEST_F(StartupAnalyticsTest, CountsAtTheEndOfTheirRangeStayThereRatherThanOverflow) {
    const std::vector rows{Always("user_active", "active")};
    Launch(kMonday);
    GameTrackData::LaunchTimes.Set(std::numeric_limits<int>::max());
    GameTrackData::GoldConsumptionSum.Set(std::numeric_limits<int>::min());
    Boot(kMonday + kHour, rows);
    EXPECT_EQ(GameTrackData::LaunchTimes.Get(), std::numeric_limits<int>::max());
    // Adding stops at the limit but does not stick there: -5 leaves the lowest value as it is, and
    // a later +7 counts up from it.
    EXPECT_EQ(GameTrackData::GoldConsumptionSum.Add(-5), std::numeric_limits<int>::min());
    EXPECT_EQ(GameTrackData::GoldConsumptionSum.Add(7), std::numeric_limits<int>::min() + 7);
}

TEST_F(StartupAnalyticsTest, SpendingCoinsOutsideALevel) {
    Boot(kMonday, {WithDetail("cost_coin_value_daily", "30"), WithDetail("cost_coin_value_day", "30"),
                   Always("cost_coins_day0", "day0"), Always("dungeon_expend_coin", "in level")});
    for (int frame = 0; frame < 61; ++frame) engine::World::Step();  // a moment after the install
    Spend(ItemKind::CION, -30, 100);
    EXPECT_EQ(DataAgentEvents("resource_change"),
              std::vector<std::string>{"resource_id=CION,change_type=cost,change_num=-30,change_before=100,"
                                       "change_after=70,change_reason=,dungeon_id=1"});
    ASSERT_EQ(hooks.saved.size(), 1u);
    EXPECT_EQ(hooks.saved[0], std::make_pair(Json{{"PlayerCoin", 70}}, true));
    // The events for the install day go out before the daily one. The row for spending in a level
    // stays silent, since no level is being played. The sums count what was spent as a positive
    // 30, although the change was -30.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cost_coin_value_day=30", "day0", "cost_coin_value_daily=30"}));
    EXPECT_EQ(GameTrackData::GoldConsumptionSum.Get(), 30);

    // Three messages that must leave no trace: a change of zero, an item of kind NORMAL, and a
    // payload that is a plain number instead of a change record.
    Spend(ItemKind::CION, 0, 70);
    Spend(ItemKind::NORMAL, 5, 0);
    MessageCenter::SendMessage(StartupAnalytics::kInventoryMessage, 12);
    EXPECT_EQ(DataAgentEvents("resource_change").size(), 1u) << "no change, no kind, or no change record";
}

TEST_F(StartupAnalyticsTest, BoostersCountOncePerChangeWhateverItsSize) {
    Boot(kMonday, {WithDetail("level_tool_ck", "1"), WithDetail("front_tool_ck", "1"),
                   Always("cost_initems_hammer_act", "hammer"), Always("cost_preitems_plane_act", "cube")});
    // Two hammers used in one change still count as 1, both in the event's detail and in the
    // stored sum. The cube counts as a booster taken before the level, so it leaves the sum of
    // in-level boosters at 1.
    Spend(ItemKind::HAMMER, -2, 5);
    Spend(ItemKind::CUBE, -1, 1);
    Spend(ItemKind::LIFE, 1, 4);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"level_tool_ck=1", "hammer", "front_tool_ck=1", "cube"}));
    EXPECT_EQ(GameTrackData::LevelPropConsumptionSum.Get(), 1);
    // Gaining a life sends no attribution event, but the new amount is still saved.
    EXPECT_EQ(hooks.saved.back().first.begin().key(), "PlayerLife");
}

TEST_F(StartupAnalyticsTest, EachListenerHearsOnceAfterSoftRestarts) {
    Boot(kMonday);
    for (int restart = 0; restart < 2; ++restart) {
        // A soft restart drops every listener and registers them again. Doing so twice, and then
        // registering once more without clearing, must leave one listener per message, or each
        // change would be reported several times.
        MessageCenter::ClearALLMsgListener();
        StartupAnalytics::Current().InitTrackAddMsgListener();
    }
    StartupAnalytics::Current().InitTrackAddMsgListener();  // even without a clear in between
    for (const char* message :
         {StartupAnalytics::kInventoryMessage, StartupAnalytics::kHomePageMessage, StartupAnalytics::kLevelEndMessage})
        EXPECT_EQ(MessageCenter::ListenerCount(message), 1) << message;
    Spend(ItemKind::CION, -10, 50);
    EXPECT_EQ(DataAgentEvents("resource_change").size(), 1u);
}

TEST_F(StartupAnalyticsTest, SwipingToTheShopCountsTheStay) {
    Boot(kMonday);
    // Page 0 is the shop. Arriving there from page 2 starts a stay, the repeated 0 does not start
    // a second one, and moving on to page 3 stops it.
    for (const int page : {2, 0, 0, 3}) MessageCenter::SendMessage(StartupAnalytics::kHomePageMessage, page);
    EXPECT_EQ(hooks.shopStaysStarted, 1);
    EXPECT_EQ(hooks.shopStaysStopped, 1);
    EXPECT_EQ(DataAgentEvents("enter_store"), std::vector<std::string>{"enter=MainUIForm"});
    EXPECT_EQ(app::TemporaryData::Instance().ShopEnter, "MainUIForm");

    MessageCenter::ClearALLMsgListener();  // a soft restart forgets the page
    StartupAnalytics::Current().InitTrackAddMsgListener();
    MessageCenter::SendMessage(StartupAnalytics::kHomePageMessage, 3);
    EXPECT_EQ(hooks.shopStaysStopped, 1);
}

TEST_F(StartupAnalyticsTest, ALossSendsItsTwentyTwoDetailsToBothTrackers) {
    Boot(kMonday);
    std::string lossToken;  // the game's own attribution sheet has a token for a loss
    for (const auto& row : app::analytics::AdjustSheet())
        if (row.eventName == "dungeon_fail") lossToken = row.adjustID;
    ASSERT_FALSE(lossToken.empty());
    // The token comes from the game's sheet and not from a row of the test, so it has to be added
    // to the filter by hand for `Sent` to show it.
    watched.insert(lossToken);
    // The level has to be on show when the end is announced: its goal of 30 oranges is where
    // `target_total=30` comes from.
    tools::Game game;
    ASSERT_EQ(ShowSmallLevel(game), core::LoadingState::OK);
    app::TemporaryData& play = app::TemporaryData::Instance();
    play.IsInLevel = true;
    play.InLevel = 12;
    // These choices set `item_pre_1` and `item_pre_3` to True and leave the second False. The
    // boosters used below give 2 hammers in `item_in_1` and 1 shuffle in `item_in_4`, and one
    // revival by coins plus one by an advert make `revive_times=2`.
    const core::PrePropType chosen[] = {core::PrePropType::Bomb, core::PrePropType::Exchange};
    play.UpdatePreProState(chosen);
    for (const core::PropType used : {core::PropType::Hammer, core::PropType::Hammer, core::PropType::Shuffle})
        play.AddUseInProCount(used);
    play.CoinResurrec = 1;
    play.ADResurrec = 1;

    MessageCenter::SendMessage(StartupAnalytics::kLevelEndMessage,
                               app::EliminateGameFinishData{12, false, false, false});
    const std::vector<std::string> sent = DataAgentEvents("dungeon_fail");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0],
              "dungeon_id=12,dungeon_type=Normal,dungeon_branch=,dungeon_is_sub=,dungeon_stragety=0,"
              "dungeon_activity=,dungeon_activity_level=,strategy_accum=,prop_gen=,item_pre_1=True,item_pre_2=False,"
              "item_pre_3=True,item_in_1=2,item_in_2=0,item_in_3=0,item_in_4=1,target_left=0,fail_times=1,"
              "revive_times=2,success_times=0,target_total=30,is_utter_failed=False");
    EXPECT_EQ(Sent(), std::vector<std::string>{lossToken});
    EXPECT_TRUE(play.IsInLevel) << "a continue may still follow";
    EXPECT_TRUE(hooks.interstitials.empty()) << "no interstitial before the loss is final";
    EXPECT_EQ(GameTrackData::ContinueFailTimes.Get(), 1);
    EXPECT_EQ(DataAgentEvents("lv_finish_value_daily").size(), 0u) << "not the data agent's";

    // The last flag marks the loss as final. Only now does the player leave the level and see the
    // "fail" interstitial. Both ends count as lost, so the daily number of losses is 2.
    MessageCenter::SendMessage(StartupAnalytics::kLevelEndMessage,
                               app::EliminateGameFinishData{12, false, false, true});
    EXPECT_FALSE(play.IsInLevel);
    EXPECT_EQ(hooks.interstitials, std::vector<std::string>{"fail"});
    EXPECT_EQ(GameTrackData::LoseLevelTimesDaily.Get(), 2);
    EXPECT_EQ(UserProperties("trackUserSet").size(), 2u) << "the player's resources after each end";
}

TEST_F(StartupAnalyticsTest, AWinShowsTheInterstitialAndLeavesTheLevel) {
    Boot(kMonday);
    app::TemporaryData::Instance().IsInLevel = true;
    // The second value marks a win. A win is final without the last flag: the interstitial for
    // "success" appears at once, the level is left, and no loss is counted.
    MessageCenter::SendMessage(StartupAnalytics::kLevelEndMessage, app::EliminateGameFinishData{3, true, false, false});
    EXPECT_EQ(hooks.interstitials, std::vector<std::string>{"success"});
    EXPECT_FALSE(app::TemporaryData::Instance().IsInLevel);
    EXPECT_EQ(GameTrackData::LoseLevelTimes.Get(), 0);
}

class PurchaseAnalyticsTest : public StartupAnalyticsTest {
protected:
    // `Boot` runs first, and the two product hooks, which it does not wire, are added after it.
    // One product is known here, at 4.99, and any other id has no detail. The attribution hook
    // names the event "gem_pack", for which a row has been loaded.
    void SetUp() override {
        Boot(kMonday, {Always("pay_user", "payer"), Always("gem_pack", "gem_pack_bought")});
        app::AnalyticsHooks::Current().productDetail = [](std::string_view id) -> std::optional<app::ProductDetail> {
            if (id != "gems_499") return std::nullopt;
            return app::ProductDetail{"gems_499", 4.99f, "Gem pack", "$ 4.99", "USD"};
        };
        app::AnalyticsHooks::Current().productAdjustId = [](std::string_view) { return std::string("gem_pack"); };
        app::TemporaryData::Instance().PurchaseProductId = "gems_499";
        MessageCenter::AddMsgListener("Message_Update_Pag",
                                      app::ListenAs(this, "pag", [this](const app::Payload&) { ++announced; }));
    }

    // Plays one purchase through its three events in order: before completion, completed,
    // verified. The tests use type 0 for a free purchase and type 2 for a paid one.
    static void Buy(int purchaseType, int valid) {
        app::StoreAndAdvertEvents& store = app::StoreAndAdvertEvents::Current();
        app::PurchaseDetail detail;
        detail.productId = "gems_499";
        detail.orderId = "order-1";
        detail.purchaseType = purchaseType;
        detail.valid = valid;
        store.beforePurchaseCompleted.Emit("", detail);
        store.purchaseCompleted.Emit("", detail);
        store.verifyPurchaseCompleted.Emit("", detail);
    }

    int announced = 0;
};

TEST_F(PurchaseAnalyticsTest, AFreePurchaseIsReportedButNotCountedAsPaid) {
    Buy(0, 1);
    const std::vector<std::string> finished = DataAgentEvents("order_finish");
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_NE(finished[0].find("order_id=order-1,pay_type=USD,pay_amount=4.99,pay_reason=Gem pack,"
                               "pay_reason_name=gems_499,is_first_pay=True"),
              std::string::npos);
    EXPECT_NE(finished[0].find("is_true_pay=False,pay_method="), std::string::npos);
    // The product's own event is sent and the update is announced, but "payer" is missing and
    // nothing is saved for the backend, as no money was paid.
    EXPECT_EQ(Sent(), std::vector<std::string>{"gem_pack_bought"});
    EXPECT_TRUE(hooks.saved.empty());
    EXPECT_EQ(announced, 1);
}

TEST_F(PurchaseAnalyticsTest, APaymentReachesTheBackendInWholeCents) {
    Buy(2, 1);
    Buy(2, 1);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"gem_pack_bought", "payer", "gem_pack_bought", "payer"}));
    ASSERT_EQ(hooks.saved.size(), 2u);
    // The backend gets running totals in whole cents: two payments of 499 sum to 998, while the
    // largest single one stays 499. The flag is false here, unlike for the coin balance, which is
    // saved as user data.
    EXPECT_EQ(hooks.saved[1].first["sumPay"], 998);
    EXPECT_EQ(hooks.saved[1].first["maxPay"], 499);
    EXPECT_FALSE(hooks.saved[1].second);
    EXPECT_EQ(GameTrackData::PayTimes.Get(), 2);
    EXPECT_NE(DataAgentEvents("order_finish")[1].find("is_first_pay=False"), std::string::npos);
    // Revenue goes to the data agent in currency units. The price is a float, and 4.99f widened to
    // a double is not equal to 4.99, so this holds only if the amount is sent as the decimal
    // number.
    EXPECT_EQ(UserProperties("trackUserAdd").back()["total_revenue"], 4.99);
}

TEST_F(PurchaseAnalyticsTest, ALateVerificationBooksTheProductThatItNames) {
    // The next purchase has started, for a product of another price, before this one's verification arrives.
    app::TemporaryData::Instance().PurchaseProductId = "unknown";
    // The purchase detail names the product of 4.99 while the pending id has no price at all, so a
    // saved sum of 499 shows that the detail decides.
    Buy(2, 1);
    ASSERT_EQ(hooks.saved.size(), 1u);
    EXPECT_EQ(hooks.saved[0].first["sumPay"], 499);
    EXPECT_EQ(announced, 1);
}

TEST_F(PurchaseAnalyticsTest, FailuresAndCancellationsAreOrderFailures) {
    app::StoreAndAdvertEvents& store = app::StoreAndAdvertEvents::Current();
    store.purchaseCompleted.Emit("declined", {});
    // The failed completion carried an empty detail, so the product comes from the pending id,
    // which is still set for this cancellation. The last cancellation has an unknown product and
    // adds no record, hence two failures from three events.
    store.purchaseCanceled.Emit();
    app::TemporaryData::Instance().PurchaseProductId = "unknown";
    store.purchaseCanceled.Emit();
    const std::vector<std::string> failed = DataAgentEvents("order_fail");
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_TRUE(failed[0].ends_with(",errcode=declined"));
    EXPECT_TRUE(failed[1].ends_with(",errcode=Purchase Cancel"));
    EXPECT_EQ(announced, 0);
}

TEST_F(StartupAnalyticsTest, AdvertsAreCountedForAllNetworksAndForTheirOwn) {
    Boot(kMonday, {WithDetail("ad_admob", "1"), WithDetail("ad_all", "1"), WithDetail("ad_all", "2"),
                   WithDetail("ad_video", "1")});
    app::StoreAndAdvertEvents& adverts = app::StoreAndAdvertEvents::Current();
    app::AdSdkData interstitial;
    interstitial.name = "AdMob";
    interstitial.type = "interstitial";
    interstitial.page = "success";
    interstitial.score = 0.25;
    // Each advert shown is booked twice, under "all_ad" and under its network in lower case, so
    // "AdMob" is found as "admob". No row watches the second network, so its own event does not
    // appear among the tokens.
    adverts.adShown.Emit(interstitial);
    app::AdSdkData video = interstitial;
    video.name = "unity";
    video.type = "video";
    video.page = "revive";
    adverts.adShown.Emit(video);
    adverts.adClosed.Emit(interstitial);

    EXPECT_EQ(GameTrackData::GetAdTrackData("admob")->ShowInterstitialTimes, 1);
    EXPECT_EQ(GameTrackData::GetAdTrackData("all_ad")->ShowVideoTimes, 1);
    EXPECT_EQ(GameTrackData::GetAdTrackData("all_ad")->ShowInterstitialTimesDaily, 1);
    // Two scores of 0.25 add up to 0.5, which binary fractions hold exactly.
    EXPECT_DOUBLE_EQ(GameTrackData::WatchAdvertisingValueSum.Get(), 0.5);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"ad_all=1", "ad_admob=1", "ad_all=2", "ad_video=1"}));
    EXPECT_EQ(DataAgentEvents("ad_start"),
              (std::vector<std::string>{"dungeon_id=1,view_reason=success", "dungeon_id=1,view_reason=revive"}));
    // The interstitial alone was closed, so there is one end for two starts, and the two shows and
    // the close together make a single save.
    EXPECT_EQ(DataAgentEvents("ad_end"),
              std::vector<std::string>{"dungeon_id=1,view_reason=success,view_complete=True"});
    ASSERT_EQ(hooks.saved.size(), 1u);
    EXPECT_EQ(hooks.saved[0].first["sumWatchAd"], 1);
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/startup_analytics.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/gift_configure_data.h"
#include "app/core/message_center.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/native.h"
#include "level_flow_session.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/ad_revenue_tracker.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/crash_report_startup.h"
#include "meta/monetisation/in_app_purchase.h"
#include "meta/online/account.h"
#include "meta/online/server_service.h"
#include "platform/desktop.h"
#include "platform/overlay.h"
#include "support/log_capture.h"

namespace {

using meta::monetisation::AdSdkData;
using meta::monetisation::AdvertisingServices;
using meta::monetisation::InAppPurchaseeeEnum;
using meta::monetisation::InAppPurchaseServices;
using meta::monetisation::PurchaseDetail;

constexpr const char* kCoins = "zodoz.coins.1";
constexpr const char* kBiggerCoins = "zodoz.coins.2";

/// A player's game with the store and the adverts started as the boot starts them, on the desktop's stand-ins.
class MoneySession : public LevelFlowSession {
protected:
    MoneySession() { StartMoney(); }
    // The UI reaches the video service through a global link, which is cleared so that it does not
    // outlast this session.
    ~MoneySession() override { app::ui_links::SetVideoService(nullptr); }

    /// The stand-ins, the forms and the services of a new process.
    void StartMoney() {
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_US.UTF-8"});
        // The busy screen and the no-video notice, as the game knows them.
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::PlexiScreen::GetInstance();
        // All three services exist before the first Init step runs, so that a step can look up
        // another service.
        for (const char* name : {"GiftConfigureData", "InAppPurchaseServices", "AdvertisingServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "InAppPurchaseServices.Init", "AdvertisingServices.Init"})
            app::ServiceCatalogue::Run(step);
        Play(engine::Time::kStep);
    }

    static InAppPurchaseServices& Store() { return *app::GetService<InAppPurchaseServices>(); }
    static AdvertisingServices& Adverts() { return *app::GetService<AdvertisingServices>(); }
    /// A new process on the same data folder, `days` later by the device's calendar.
    void RestartMoney(int days) {
        // `days` may be 0 for a restart on the same day or negative for a device clock set back.
        // The game has to be started before the money services are put on top of it.
        Boot(engine::Time::UnixMilliseconds() + days * kDayMilliseconds, engine::Time::LocalOffsetSeconds());
        StartGame();
        StartMoney();
    }
    static constexpr std::int64_t kDayMilliseconds = 86'400'000;

    static void Script(std::string_view command, std::string word) {
        engine::Native::Call(platform::classes::Script, command, {std::move(word)});
    }
    static engine::Ref<engine::Node> Sheet() { return engine::Node::FindInScene("TestStore"); }

    /// Buys through the service and counts the gifts that the callback grants.
    void Buy(const std::string& productId) {
        Store().BuyProduct(productId, [this, productId](const std::string&, const PurchaseDetail& detail) {
            // Each entry pairs the product asked for with the product delivered, so a gift handed
            // to the wrong callback would show as two different ids.
            granted.push_back(productId + ":" + detail.productId);
        });
    }

    std::vector<std::string> granted;
};

TEST_F(MoneySession, TheStoreIsSetUpWithTheCatalogueProductsInOrder) {
    using meta::monetisation::StoreSetupText;
    // The text is "true", then "@" and the ids joined by "#" for each list that has entries. An
    // empty list adds no "@", so {} with {"s"} gives "true@s" and not "true@@s".
    EXPECT_EQ(StoreSetupText({}, {}), "true");
    EXPECT_EQ(StoreSetupText({"a", "b"}, {}), "true@a#b");
    EXPECT_EQ(StoreSetupText({}, {"s"}), "true@s");
    EXPECT_EQ(StoreSetupText({"a"}, {"s", "t"}), "true@a@s#t");

    const auto product = Store().GetProductDetail(kBiggerCoins);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->priceDisplay, "$ 4.99");
    EXPECT_EQ(product->productName, "Pile of coins");
    EXPECT_EQ(Store().GetProductAdjustID(kCoins), "p1c0a1");
    // An unknown product yields no detail and an empty adjust id, not an error.
    EXPECT_FALSE(Store().GetProductDetail("zodoz.nothing"));
    EXPECT_EQ(Store().GetProductAdjustID("zodoz.nothing"), "");
}

TEST_F(MoneySession, TwoTapsOnBuyStartOnePurchaseAndOnlyItsGiftIsGranted) {
    Buy(kCoins);
    // The second call comes while the first purchase is still running and is dropped: its callback
    // never runs, and the busy screen is counted once.
    Buy(kBiggerCoins);
    Play(engine::Time::kStep);
    EXPECT_EQ(Store().State(), InAppPurchaseeeEnum::Purchasing);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 1);
    ASSERT_TRUE(Sheet());

    ASSERT_TRUE(platform::overlay::Click(Sheet(), "canvas/sheet/buy"));
    Play(engine::Time::kStep);
    EXPECT_EQ(granted, (std::vector<std::string>{"zodoz.coins.1:zodoz.coins.1"}));
    EXPECT_EQ(Store().State(), InAppPurchaseeeEnum::NotPurchased);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

TEST_F(MoneySession, ACancelGrantsNothingReportsTheProductAndTheNextPurchaseWorks) {
    Heard heard{InAppPurchaseServices::kFailMessage.data()};
    Script("store", "cancel");
    Buy(kBiggerCoins);
    Play(engine::Time::kStep);
    EXPECT_TRUE(granted.empty());
    ASSERT_EQ(heard.Names(), (std::vector<std::string>{"Message_Update_fail"}));
    // The failure message carries the product that was being bought, so a listener can tell which
    // offer failed.
    EXPECT_EQ(heard.Payload<app::ProductDetail>(0).productId, kBiggerCoins);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);

    Script("store", "approve");
    Buy(kCoins);
    Play(engine::Time::kStep);
    EXPECT_EQ(granted, (std::vector<std::string>{"zodoz.coins.1:zodoz.coins.1"}));
}

TEST_F(MoneySession, ACompletionGrantsBeforeVerificationAndARepeatGrantsNothingMore) {
    std::vector<std::string> order;
    std::string completion;
    app::StoreAndAdvertEvents& events = app::StoreAndAdvertEvents::Current();
    events.purchaseCompleted.Add(
        engine::Action<std::string, PurchaseDetail>::Unowned([&](const std::string&, const PurchaseDetail& detail) {
            // The number of gifts granted so far is written into the entry, which proves that the
            // buyer's callback ran before this event was raised.
            order.push_back("completed with " + std::to_string(granted.size()) + " granted");
            // The detail is kept as JSON so that the same completion can be delivered a second
            // time below.
            completion = app::json::Write(detail).dump();
        }));
    events.verifyPurchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [&](const std::string&, const PurchaseDetail&) { order.push_back("verified"); }));
    Script("store", "approve");
    Buy(kCoins);
    Play(engine::Time::kStep);
    EXPECT_EQ(order, (std::vector<std::string>{"completed with 1 granted"}));
    // Verification answers later than the purchase: it is absent after one frame and present
    // within two seconds.
    Play(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"completed with 1 granted", "verified"}));

    // The agent says the same again, unasked: the gift of the purchase that ended is not granted twice.
    engine::Native::Deliver("InAppPurchase", "OnPurchaseCompletedEvent", completion);
    // The finished purchase has given up its callback, so the repeat finds nothing to grant. The
    // busy count also stays at 0 instead of dropping below it.
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

TEST_F(MoneySession, AnUnreadableCompletionEndsThePurchaseAsAFailure) {
    std::vector<std::string> errors;
    app::StoreAndAdvertEvents::Current().purchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [&](const std::string& error, const PurchaseDetail&) { errors.push_back(error); }));
    // Without a script word the purchase is still pending here, so the damaged text is the first
    // answer it gets.
    Buy(kCoins);
    Play(engine::Time::kStep);
    LogCapture log;
    engine::Native::Deliver("InAppPurchase", "OnPurchaseCompletedEvent", "{not a detail");
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(granted.empty());
    ASSERT_EQ(errors.size(), 1u);
    // Listeners are still told once, with a non-empty error. Without that ending the state would
    // stay Purchasing and the next purchase would be refused.
    EXPECT_NE(errors[0], "");
    EXPECT_EQ(Store().State(), InAppPurchaseeeEnum::NotPurchased);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

/// Adverts on the stand-in agent, which has the next advert of a kind ready two seconds after the last.
class AdvertSession : public MoneySession {
protected:
    static constexpr double kLoad = 2.5;

    AdvertSession() {
        // The level lies above the `openLevel` of 1 that Rule sets, and the wait outlasts the two
        // seconds an advert takes to load, so each test starts with adverts ready.
        Adverts().SetLevel(kLevel);
        Play(kLoad);
    }

    /// One placement of the rules, in place of the shipped sheet.
    static void Rule(const char* page, const char* cds, int frequency, int limit = -1) {
        app::tables::AdPlacementRow row;
        row.page = page;
        row.openLevel = 1;
        row.CDs = cds;
        row.frequency = frequency;
        row.TheDailyLimit = limit;
        row.Enabled = 1;
        // Placements are replaced by a list with this single row. The default limit of -1 means no
        // daily limit.
        Adverts().Strategy().UpdateAdStrategyData({&row});
    }

    void Watch(const std::string& page) {
        Adverts().ShowVideo(page, [this](const AdSdkData& adData) { rewards.push_back(adData.page); });
        Play(engine::Time::kStep);
    }

    static constexpr int kLevel = 40;
    std::vector<std::string> rewards;
};

TEST_F(AdvertSession, CoolDownsFollowTheNumberOfVideosWatchedToday) {
    Script("advert", "watch");
    Rule("spin", "0;30;60", 0);
    Watch("spin");
    // The cool-down is picked by the number watched today: 0 for none, 30 s after one, 60 s after
    // two. So 31 s are enough here, while after the second video 40 s are too few and 40 + 21 = 61
    // are enough.
    Play(31);
    ASSERT_TRUE(Adverts().HasVideo("spin"));
    Watch("spin");
    EXPECT_EQ(rewards, (std::vector<std::string>{"spin", "spin"}));
    EXPECT_EQ(Adverts().Strategy().Statistics("spin").ShowTimesToday, 2);

    Play(40);
    EXPECT_FALSE(Adverts().HasVideo("spin"));
    Play(21);
    EXPECT_TRUE(Adverts().HasVideo("spin"));
}

TEST_F(AdvertSession, CountsAndTimesOfADamagedSaveReadNoCoolDownPastTheListAndHoldNoVideoBackForLong) {
    using Limits = std::numeric_limits<std::int64_t>;
    Script("advert", "watch");
    // today's count and the last showing's ticks, as the save held them
    const std::pair<std::int64_t, std::int64_t> kCases[] = {
        {-5, 0}, {Limits::min(), 0}, {0, Limits::max()}, {1, Limits::min()}, {0, -1}, {1, Limits::max()}};
    for (const auto& [count, ticks] : kCases) {
        SCOPED_TRACE(fmt::format("{} shown, last at {}", count, ticks));
        app::DataMgr::SaveObjectData("AD_STATISTICS_DATA_spin", meta::monetisation::AdStatisticsData{
                                                                    .LastShowTicks = ticks, .ShowTimesToday = count});
        Rule("spin", "0;30;60", 0);
        // The rules are asked as a screen opens, and again once the longest cool-down has passed.
        Adverts().Strategy().HasVideo("spin");
        // One second more than the longest entry in the list, 60.
        Play(61);
        ASSERT_TRUE(Adverts().HasVideo("spin")) << "within the longest cool-down";
        Watch("spin");
        // A lower bound and not an exact number, because the cases start from different saved
        // counts.
        EXPECT_GE(Adverts().Strategy().Statistics("spin").ShowTimesToday, 1);
    }
}

TEST_F(AdvertSession, TheThirdOccasionOpensAnInterstitialBeforeItsCoolDown) {
    Script("advert", "watch");
    Rule("success", "120", 3);
    std::vector<bool> allowed;
    const auto occasion = [&] {
        // The occasion is reported before the question is asked, so it counts towards its own
        // answer.
        Adverts().OnAdvertisingWillDisplay("success");
        allowed.push_back(Adverts().HasInterstitial("success"));
    };
    occasion();
    Adverts().ShowInterstitial("success");
    Play(engine::Time::kStep);
    EXPECT_EQ(Adverts().Strategy().globalAdFrequency, 0);
    // Showing an interstitial set the count back to 0, so occasions one and two are refused and
    // the third is allowed. It comes about 30 s after the showing, well within the 120 s
    // cool-down, so the frequency of 3 alone opens it.
    for (int i = 0; i < 3; ++i) {
        Play(10);
        occasion();
    }
    EXPECT_EQ(allowed, (std::vector<bool>{true, false, false, true}));
}

TEST_F(AdvertSession, AVideoClosedEarlyGivesNoRewardAndCountsNothing) {
    Script("advert", "close");
    Watch("revive");
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(Adverts().Strategy().Statistics("revive").ShowTimesToday, 0);

    // Without a video ready the notice opens instead and nothing is granted.
    Script("advert", "none");
    Watch("revive");
    EXPECT_TRUE(rewards.empty());
    EXPECT_TRUE(app::UIMgr::GetInstance()->GetCurrentShowUIForm("FailUIForm"));
}

TEST_F(AdvertSession, ARemoveAdsOwnerGetsNoInterstitialButStillVideos) {
    int shown = 0;
    app::StoreAndAdvertEvents::Current().adShown.Add(
        engine::Action<AdSdkData>::Unowned([&](const AdSdkData&) { ++shown; }));
    Script("advert", "watch");
    Inventory().AddData(app::GameDataEnum::REMOVEADS, 1, "test");
    EXPECT_FALSE(Adverts().HasInterstitial("pause"));
    Adverts().ShowInterstitial("pause");
    Play(engine::Time::kStep);
    EXPECT_EQ(shown, 0);

    EXPECT_TRUE(Adverts().HasVideo("revive"));
    // The UI's advert button goes through the same service.
    bool rewarded = false;
    app::ui_links::ShowVideo("revive", [&] { rewarded = true; });
    Play(engine::Time::kStep);
    EXPECT_TRUE(rewarded);
    // The single showing is the video's; the interstitial refused above added none.
    EXPECT_EQ(shown, 1);
}

TEST_F(AdvertSession, AgentEventsTakeThePlacementOfTheLastShowCall) {
    std::vector<std::string> heard;
    meta::monetisation::Advertising::OnVideoRewarded().Add(
        engine::Action<AdSdkData>::Unowned([&](const AdSdkData& adData) { heard.push_back("video:" + adData.page); }));
    meta::monetisation::Advertising::OnAdClosed().Add(
        engine::Action<AdSdkData>::Unowned([&](const AdSdkData& adData) { heard.push_back("closed:" + adData.page); }));
    // This call leaves "pause" as the current placement, which the reward event then carries
    // although its own text has an empty page.
    meta::monetisation::Advertising::ShowInterstitial("pause");
    LogCapture log;
    for (const char* text :
         {R"({"type":"video","page":"","eventType":5})", R"({"type":"other","page":"","eventType":6})",
          R"({"type":"video","page":"","eventType":2})", R"({"type":"video","page":"","eventType":3})", "{broken",
          "   "})
        engine::Native::Deliver("AdSdk", "OnAdEvent", text);
    EXPECT_EQ(heard, (std::vector<std::string>{"video:pause", "closed:"}));
    // Two of the texts are not JSON, but just one error is logged: blank text is passed over
    // quietly.
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(AdvertSession, TodaysCountsGoBackToZeroAtTheFirstStartOfALaterDay) {
    Script("advert", "watch");
    Watch("spin");
    ASSERT_EQ(Adverts().Strategy().Statistics("spin").ShowTimesToday, 1);
    // Each call restarts from the state the one before it left, so the order of the checks below
    // matters.
    const auto shownToday = [this](int days) {
        RestartMoney(days);
        return Adverts().Strategy().Statistics("spin").ShowTimesToday;
    };
    EXPECT_EQ(shownToday(0), 1) << "the same day";
    EXPECT_EQ(shownToday(1), 0) << "the next day";
    Adverts().SetLevel(kLevel);
    Play(kLoad);
    Script("advert", "watch");
    Watch("spin");
    // A day earlier than the saved start is not a later day, so the count of 1 is kept. Otherwise
    // moving the clock back would clear the daily counts.
    EXPECT_EQ(shownToday(-1), 1) << "the device clock moved back a day";
    // Stored before the restart, so that the next start compares its date with the lowest possible
    // number.
    app::DataMgr::SaveObjectData(meta::monetisation::DefaultAdStrategy::kLaunchDateKey,
                                 std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(shownToday(0), 0) << "a start date that a damaged save holds";
}

TEST(AdvertRules, ACoolDownTextThatCannotBeReadIsASingleZero) {
    app::tables::AdPlacementRow row;
    row.TheDailyLimit = -1;
    LogCapture log;
    // One unreadable part spoils the whole text: "10;;20" does not give {10, 20} but {0}, as a
    // trailing separator, a letter and an empty text do.
    for (const char* text : {"", "30;", "a;10", "10;;20"}) {
        row.CDs = text;
        EXPECT_EQ(meta::monetisation::AdStrategyData::FromRow(row).CDs, std::vector<int>{0}) << text;
    }
    // Blanks around a number and a leading plus sign are accepted.
    row.CDs = " 0; 30 ;+60";
    EXPECT_EQ(meta::monetisation::AdStrategyData::FromRow(row).CDs, (std::vector<int>{0, 30, 60}));
    row.CDs = "0;30;60";
    // A value of 2 does not switch the rule on, although it is not zero.
    row.Enabled = 2;
    const auto rule = meta::monetisation::AdStrategyData::FromRow(row);
    EXPECT_EQ(rule.CDs, (std::vector<int>{0, 30, 60}));
    // Past the end of the list the last entry holds, so a fifth video waits 60 s like the second.
    EXPECT_EQ(rule.CoolDown(5), 60);
    EXPECT_EQ(rule.TheDailyLimit, meta::monetisation::AdStrategyData::kNoLimit);
    EXPECT_FALSE(rule.Enable);
}

}  // namespace

namespace {

using meta::monetisation::CrashReportStartup;
using meta::monetisation::GoogleTachiEventTracker;
using Json = nlohmann::ordered_json;

/// What the app-analytics client was told, one line a call, in order.
std::vector<Json> ClientCalls(const std::filesystem::path& folder) {
    // The client is told to flush first, so that its latest calls are in the file. The file is
    // read from the start each time, so the result also holds calls seen by earlier reads and
    // those from before a restart.
    engine::Native::Call(platform::classes::Script, "flush");
    std::vector<Json> lines;
    std::ifstream stream(folder / std::string(platform::files::Analytics));
    for (std::string line; std::getline(stream, line);) lines.push_back(Json::parse(line));
    return lines;
}

std::vector<std::string> RevenueEvents(const std::filesystem::path& folder) {
    std::vector<std::string> events;
    for (const Json& line : ClientCalls(folder))
        if (line.contains("event")) events.push_back(line["event"].get<std::string>() + " " + line["params"].dump());
    return events;
}

std::vector<std::string> CrashLines(const std::filesystem::path& folder, std::string_view call) {
    std::vector<std::string> texts;
    for (const Json& line : ClientCalls(folder))
        if (line.value("call", "") == call) texts.push_back(line.value("text", ""));
    return texts;
}

float StepRemainder(std::size_t step) {
    // The step is found by position, and `at` throws if there is none. The sum is a float, hence
    // the tolerance of 1e-7 in the tests.
    return GoogleTachiEventTracker::Remainder(GoogleTachiEventTracker::This().AdDisplayTrackDataList().at(step));
}

TEST(AdvertRevenue, AnImpressionIsRoundedOntoStepsOfRevenuePerThousand) {
    // An impression counts as the middle of its step per thousand: 0.0123 is 12.3 per thousand,
    // between 12 and 13, so 12.5 and thus 0.0125. High revenue is capped, 250 per thousand
    // counting as 100, and zero or less counts as the lowest step's middle.
    const std::pair<double, double> cases[] = {
        {0.0123, 0.0125},  {0.03, 0.0305},      {0.25, 0.1},   {0.1, 0.1005},
        {0.0005, 0.00055}, {0.00005, 0.000055}, {0, 0.000005}, {-1, 0.000005},
    };
    for (const auto& [revenue, counted] : cases)
        EXPECT_NEAR(GoogleTachiEventTracker::GetAddValue(revenue), counted, 1e-12) << revenue;
    // Digits are cut off towards zero; rounding down would give -2.8.
    EXPECT_EQ(GoogleTachiEventTracker::TruncateToNDecimalPlaces(-2.78, 1), -2.7);
}

TEST_F(AdvertSession, AShownAdvertsRevenueSendsEachStepOnceItIsPassedAndKeepsTheRest) {
    // Tracking is started before the event, so that the advert's revenue reaches the step sums.
    app::StartupAnalytics::Current().InitTrack2();
    engine::Native::Deliver("AdSdk", "OnAdEvent", R"({"type":"video","page":"revive","score":0.0123,"eventType":7})");
    EXPECT_EQ(RevenueEvents(folder),
              std::vector<std::string>{R"(Total_Ads_Revenue_001 {"currency":"USD","value":0.01})"});
    // The impression counts as 0.0125, which passes the first step of 0.01 once and leaves 0.0025.
    // The other steps are larger and keep the full 0.0125.
    EXPECT_NEAR(StepRemainder(0), 0.0025, 1e-7);
    for (std::size_t step = 1; step < 5; ++step) EXPECT_NEAR(StepRemainder(step), 0.0125, 1e-7) << step;

    // The sums outlive the process.
    RestartMoney(0);
    EXPECT_NEAR(StepRemainder(0), 0.0025, 1e-7);
    app::AnalyticsHooks::Current().adRevenue(0.0123);
    EXPECT_EQ(RevenueEvents(folder).size(), 2u);
    // 0.0025 kept from the last run and another 0.0125 make 0.015: one more event goes out and
    // 0.005 stays.
    EXPECT_NEAR(StepRemainder(0), 0.005, 1e-7);
    EXPECT_NEAR(StepRemainder(1), 0.025, 1e-7);
}

TEST_F(MoneySession, EachStepKeepsItsOwnSumAndALargeSumSendsAStepSeveralTimes) {
    // Each 0.03 counts as 0.0305. The first step sends three events and keeps 0.0005, then reaches
    // 0.031 and sends three more. The second step reaches 0.061, sends once at 0.05 and keeps
    // 0.011, while the third only adds up.
    for (int impression = 0; impression < 2; ++impression) GoogleTachiEventTracker::This().OnAdDisplay(0.03);
    std::map<std::string, int> sent;
    for (const Json& line : ClientCalls(folder))
        if (line.contains("event")) ++sent[line["event"]];
    EXPECT_EQ(sent, (std::map<std::string, int>{{"Total_Ads_Revenue_001", 6}, {"Total_Ads_Revenue_005", 1}}));
    EXPECT_NEAR(StepRemainder(1), 0.011, 1e-7);
    EXPECT_NEAR(StepRemainder(2), 0.061, 1e-7);
}

TEST_F(MoneySession, CrashReportsStartWhenTheClientIsReadyAndCarryTheGamesLogLines) {
    const engine::Ref<CrashReportStartup> crash = CrashReportStartup::Create();
    EXPECT_EQ(CrashReportStartup::Create(), crash) << "placed once";
    Play(engine::Time::kStep);
    EXPECT_FALSE(crash->IsReporting()) << "the dependency check answers later";
    // The answer to the dependency check arrives in this second frame, and only then does
    // reporting begin.
    Play(engine::Time::kStep);
    ASSERT_TRUE(crash->IsReporting());
    std::vector<std::string> calls;
    for (const Json& line : ClientCalls(folder)) calls.push_back(line.value("call", "") + line.value("text", ""));
    EXPECT_EQ(calls, (std::vector<std::string>{"checkAndFixDependencies", "createDefaultApp",
                                               "setReportUncaughtExceptionsAsFatalTrue",
                                               "setAnalyticsCollectionEnabledTrue"}));

    engine::Log::Info("a plain line");
    engine::Log::Warning("a warning");
    {
        LogCapture expected;
        engine::Log::Error("a fault");
    }
    crash->OnLogMessageReceived("a throw", "at Frame()", CrashReportStartup::LogType::Exception);
    std::thread worker([] { engine::Log::Info("from a worker"); });
    // The worker has finished before the frame is played, so its line is waiting to be passed on,
    // and it comes after the main thread's lines.
    worker.join();
    Play(engine::Time::kStep);
    std::vector<std::string> lines;
    // The game logs lines of its own as well, so only those written by this test are picked out.
    // Plain lines carry no prefix, the others name their kind, and a stack trace is a line by
    // itself.
    for (const std::string& line : CrashLines(folder, "log"))
        if (line.find("a ") == 0 || line.find(": a ") != line.npos || line.find("at Frame") == 0 ||
            line.find("worker") != line.npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a plain line", "Warning: a warning", "Log: a fault",
                                               "Exception: a throw", "at Frame()", "from a worker"}));

    crash->SetUserId("");
    crash->SetUserId("u-7");
    // The empty id was not passed on to the client.
    EXPECT_EQ(CrashLines(folder, "setUserId"), std::vector<std::string>{"u-7"});
    // The soft restart clears the bus; the reports listen for the next user again.
    app::MessageCenter::ClearALLMsgListener();
    Play(engine::Time::kStep);
    // Exactly one listener: it came back within a frame of the clearing and was not added twice.
    EXPECT_EQ(app::MessageCenter::ListenerCount("Message_User_Id_Update"), 1);
    // A new user is reported by its member key: the user id itself is the player's only credential.
    meta::online::UserInfo user;
    user.Userid = "u-8";
    meta::online::Account::SetLastLoggedInUserInfo(user);
    EXPECT_EQ(CrashLines(folder, "setUserId"),
              (std::vector<std::string>{"u-7", meta::online::ServerService::GetMd5FromString("u-8")}));
}

TEST_F(MoneySession, WithoutItsDependenciesCrashReportingStaysOff) {
    // The replacement is defined before the startup object is created, since that object makes the
    // call. The answer goes by message to the object's node name, and the returned text is left
    // empty.
    engine::Native::Define(platform::classes::Analytics, "checkAndFixDependencies",
                           [](const engine::Native::Arguments&) {
                               engine::Native::SendMessage("CrashReportStartup", "OnDependencyStatus", "Missing");
                               return std::string();
                           });
    LogCapture log;
    const engine::Ref<CrashReportStartup> crash = CrashReportStartup::Create();
    Play(engine::Time::kStep);
    // Two frames, as many as a successful check needs, so that reporting being off is not just an
    // answer still on its way.
    Play(engine::Time::kStep);
    EXPECT_FALSE(crash->IsReporting());
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Missing"), std::string::npos);
    // Logged after the refusal, to show that game lines are not forwarded while reporting is off.
    engine::Log::Info("unreported");
    EXPECT_TRUE(CrashLines(folder, "log").empty());
}

}  // namespace

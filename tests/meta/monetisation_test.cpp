#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/gift_configure_data.h"
#include "app/core/temporary_data.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/native.h"
#include "level_flow_session.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/in_app_purchase.h"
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
    ~MoneySession() override { app::ui_links::SetVideoService(nullptr); }

    /// The stand-ins, the forms and the services of a new process.
    void StartMoney() {
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_US.UTF-8"});
        // The busy screen and the no-video notice, as the game knows them.
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::PlexiScreen::GetInstance();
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
            granted.push_back(productId + ":" + detail.productId);
        });
    }

    std::vector<std::string> granted;
};

TEST_F(MoneySession, TheStoreIsSetUpWithTheCatalogueProductsInOrder) {
    using meta::monetisation::StoreSetupText;
    EXPECT_EQ(StoreSetupText({}, {}), "true");
    EXPECT_EQ(StoreSetupText({"a", "b"}, {}), "true@a#b");
    EXPECT_EQ(StoreSetupText({}, {"s"}), "true@s");
    EXPECT_EQ(StoreSetupText({"a"}, {"s", "t"}), "true@a@s#t");

    const auto product = Store().GetProductDetail(kBiggerCoins);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->priceDisplay, "$ 4.99");
    EXPECT_EQ(product->productName, "Pile of coins");
    EXPECT_EQ(Store().GetProductAdjustID(kCoins), "p1c0a1");
    EXPECT_FALSE(Store().GetProductDetail("zodoz.nothing"));
    EXPECT_EQ(Store().GetProductAdjustID("zodoz.nothing"), "");
}

TEST_F(MoneySession, TwoTapsOnBuyStartOnePurchaseAndOnlyItsGiftIsGranted) {
    Buy(kCoins);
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
    events.purchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [&](const std::string&, const PurchaseDetail& detail) {
            order.push_back("completed with " + std::to_string(granted.size()) + " granted");
            completion = app::json::Write(detail).dump();
        }));
    events.verifyPurchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [&](const std::string&, const PurchaseDetail&) { order.push_back("verified"); }));
    Script("store", "approve");
    Buy(kCoins);
    Play(engine::Time::kStep);
    EXPECT_EQ(order, (std::vector<std::string>{"completed with 1 granted"}));
    Play(2.0);
    EXPECT_EQ(order, (std::vector<std::string>{"completed with 1 granted", "verified"}));

    // The agent says the same again, unasked: the gift of the purchase that ended is not granted twice.
    engine::Native::Deliver("InAppPurchase", "OnPurchaseCompletedEvent", completion);
    EXPECT_EQ(granted.size(), 1u);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

TEST_F(MoneySession, AnUnreadableCompletionEndsThePurchaseAsAFailure) {
    std::vector<std::string> errors;
    app::StoreAndAdvertEvents::Current().purchaseCompleted.Add(engine::Action<std::string, PurchaseDetail>::Unowned(
        [&](const std::string& error, const PurchaseDetail&) { errors.push_back(error); }));
    Buy(kCoins);
    Play(engine::Time::kStep);
    LogCapture log;
    engine::Native::Deliver("InAppPurchase", "OnPurchaseCompletedEvent", "{not a detail");
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_TRUE(granted.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0], "");
    EXPECT_EQ(Store().State(), InAppPurchaseeeEnum::NotPurchased);
    EXPECT_EQ(app::GlobalLoadingUIForm::ShowTimes(), 0);
}

/// Adverts on the stand-in agent, which has the next advert of a kind ready two seconds after the last.
class AdvertSession : public MoneySession {
protected:
    static constexpr double kLoad = 2.5;

    AdvertSession() {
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

TEST_F(AdvertSession, TheThirdOccasionOpensAnInterstitialBeforeItsCoolDown) {
    Script("advert", "watch");
    Rule("success", "120", 3);
    std::vector<bool> allowed;
    const auto occasion = [&] {
        Adverts().OnAdvertisingWillDisplay("success");
        allowed.push_back(Adverts().HasInterstitial("success"));
    };
    occasion();
    Adverts().ShowInterstitial("success");
    Play(engine::Time::kStep);
    EXPECT_EQ(Adverts().Strategy().globalAdFrequency, 0);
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
    EXPECT_EQ(shown, 1);
}

TEST_F(AdvertSession, AgentEventsTakeThePlacementOfTheLastShowCall) {
    std::vector<std::string> heard;
    meta::monetisation::Advertising::OnVideoRewarded().Add(
        engine::Action<AdSdkData>::Unowned([&](const AdSdkData& adData) { heard.push_back("video:" + adData.page); }));
    meta::monetisation::Advertising::OnAdClosed().Add(
        engine::Action<AdSdkData>::Unowned([&](const AdSdkData& adData) { heard.push_back("closed:" + adData.page); }));
    meta::monetisation::Advertising::ShowInterstitial("pause");
    LogCapture log;
    for (const char* text : {R"({"type":"video","page":"","eventType":5})", R"({"type":"other","page":"","eventType":6})",
                             R"({"type":"video","page":"","eventType":2})", R"({"type":"video","page":"","eventType":3})",
                             "{broken", "   "})
        engine::Native::Deliver("AdSdk", "OnAdEvent", text);
    EXPECT_EQ(heard, (std::vector<std::string>{"video:pause", "closed:"}));
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(AdvertSession, TodaysCountsGoBackToZeroAtTheFirstStartOfALaterDay) {
    Script("advert", "watch");
    Watch("spin");
    ASSERT_EQ(Adverts().Strategy().Statistics("spin").ShowTimesToday, 1);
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
    EXPECT_EQ(shownToday(-1), 1) << "the device clock moved back a day";
}

TEST(AdvertRules, ACoolDownTextThatCannotBeReadIsASingleZero) {
    app::tables::AdPlacementRow row;
    row.TheDailyLimit = -1;
    LogCapture log;
    for (const char* text : {"", "30;", "a;10", "10;;20"}) {
        row.CDs = text;
        EXPECT_EQ(meta::monetisation::AdStrategyData::FromRow(row).CDs, std::vector<int>{0}) << text;
    }
    row.CDs = "0;30;60";
    row.Enabled = 2;
    const auto rule = meta::monetisation::AdStrategyData::FromRow(row);
    EXPECT_EQ(rule.CDs, (std::vector<int>{0, 30, 60}));
    EXPECT_EQ(rule.CoolDown(5), 60);
    EXPECT_EQ(rule.TheDailyLimit, meta::monetisation::AdStrategyData::kNoLimit);
    EXPECT_FALSE(rule.Enable);
}

}  // namespace

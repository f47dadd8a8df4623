/*
 * Turns game, shop and advert activity into saved counters and analytics events. `InitTrack` must
 * come first: it loads the attribution marks and creates the trackers, and an event sent before
 * that reaches no tracker. Later control comes in from outside, through an interval timer, the
 * message-bus listeners and the purchase and advert callbacks. A handler typically updates
 * counters in `GameTrackData`, reads `TemporaryData` or the core for context, and sends positional
 * texts through `Tracker`. Other services are reached through optional functions in
 * `AnalyticsHooks`, tested before they are called. A purchase passes through several handlers,
 * which share `PayTimes` and the coin count stored before payment.
 */
#include "app/core/analytics/startup_analytics.h"

#include <cmath>
#include <cstdlib>

#include "app/core/analytics/analytics_links.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/analytics/tracker_extension.h"
#include "app/core/temporary_data.h"
#include "core/controller/eliminate.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app {
namespace {

using analytics::ItemKind;
using TrackerExtension::Text;

// Index of the shop in the int that `kHomePageMessage` carries. `homePage` uses -1 for "no page
// yet", so it can never be mistaken for the shop.
constexpr int kShopPage = 0;
constexpr int kPaidPurchase = 1;
/// What "Message_Update_Level_Strategy_Consume" carries for a payment: the level strategy's end by purchase.
constexpr int kLevelStrategyPay = 3;
constexpr const char* kShopFromHome = "MainUIForm";
constexpr const char* kPurchaseCancelled = "Purchase Cancel";
constexpr const char* kWinPlacement = "success";
constexpr const char* kLossPlacement = "fail";

/// What the core knows of the level on show; the defaults when none is.
struct LevelFacts {
    core::LevelBasicInfor basic;
    core::DynamicStrategyInfo strategy;
    int targetTotal = 0;
    int targetLeft = 0;
};

// Takes a snapshot at the time of the call. If a read throws, the fields not yet read keep their
// defaults, so the caller's event still goes out with every position filled.
LevelFacts ReadLevelFacts() {
    LevelFacts facts;
    try {
        const core::Eliminate& eliminate = core::Eliminate::Instance();
        facts.basic = eliminate.GetLevelBasicInfor();
        facts.strategy = eliminate.GetDynamicStratrgyInfo();
        facts.targetTotal = eliminate.GetTargetTotalCount();
        facts.targetLeft = eliminate.GetCurrentTargetCount();
    } catch (const std::exception&) {
        // The core was never set up: no level is on show.
    }
    return facts;
}

// The names are indexed by the enumerator's value, so their order must follow that of
// `core::LevelDifficulty`. A value of 1 gives "Hard"; 4 or more gives "NotSet", and so does a
// negative one, which turns into a huge index when cast to `size_t`.
const char* DifficultyName(core::LevelDifficulty difficulty) {
    static constexpr const char* kNames[] = {"Normal", "Hard", "SuperHard", "NotSet"};
    const auto index = static_cast<std::size_t>(difficulty);
    return index < std::size(kNames) ? kNames[index] : "NotSet";
}

Tracker& Track() {
    return Tracker::This();
}

TemporaryData& Play() {
    return TemporaryData::Instance();
}

int Coins() {
    return analytics::ItemCount(ItemKind::CION);
}

std::string PlayedLevel() {
    return Text(Play().InLevel);
}

std::string HighestLevel() {
    return Text(analytics::HighestLevel());
}

/// The product of the purchase under way, as the store knows it.
std::optional<ProductDetail> BoughtProduct() {
    return AnalyticsHooks::Current().Product(Play().PurchaseProductId.value_or(""));
}

// Without the hook the values are dropped silently. Coin and life balances go with `isUserData`
// true, payment and advert totals with false.
void SaveToServer(const json::Json& values, bool isUserData) {
    if (const auto& save = AnalyticsHooks::Current().userSaveData) save(values, isUserData);
}

bool IsFrontProp(ItemKind kind) {
    return kind == ItemKind::BOMB || kind == ItemKind::CUBE || kind == ItemKind::PLANES;
}

bool IsLevelProp(ItemKind kind) {
    return kind == ItemKind::HAMMER || kind == ItemKind::HORIZ || kind == ItemKind::VERT || kind == ItemKind::DICE;
}

/// The event of spending one booster, by kind; none for the others.
const char* SpendingEvent(ItemKind kind) {
    switch (kind) {
        case ItemKind::BOMB: return "cost_preitems_bomb_act";
        case ItemKind::CUBE: return "cost_preitems_plane_act";
        case ItemKind::PLANES: return "cost_preitems_same_act";
        case ItemKind::HAMMER:
        case ItemKind::HORIZ: return "cost_initems_hammer_act";
        case ItemKind::VERT: return "cost_initems_cross_act";
        case ItemKind::DICE: return "cost_initems_dice_act";
        default: return nullptr;
    }
}

// Binds a member function to the name it is registered under. `InitTrackAddMsgListener` relies on
// the same `self` and `name` giving the same key, by which it removes an earlier registration.
Listener Named(StartupAnalytics* self, void (StartupAnalytics::*method)(const Payload&), std::string_view name) {
    return ListenAs(self, name, [self, method](const Payload& payload) { (self->*method)(payload); });
}

}  // namespace

StartupAnalytics& StartupAnalytics::Current() {
    return engine::World::Shared<StartupAnalytics>();
}

void StartupAnalytics::InitTrack() {
    GameTrackData::Initialize();
    Track().Initialize();
    // Must run before `SetLastLaunchDate` below, since it compares the previous launch with now.
    // It must also precede the writing of `FirstLaunchDate`: while the last launch has no key of
    // its own it is read from that one, and a new install would seem to have launched before.
    AddAppLaunchTimes();
    const std::int64_t first = GameTrackData::FirstLaunchTicks();
    const std::int64_t now = analytics::LocalNow().Ticks();
    // Zero means no usable first launch is stored, so this launch becomes the first. When the
    // stored ticks equal now or lie ahead of it, as after the clock was set back, neither branch
    // runs and no day count is sent.
    if (first == 0) {
        GameTrackData::FirstLaunchDate.Set(now);
        Track().TrackEvent("star_game_act", {Text(now)});
    } else if (first < now) {
        // Integer division counts full 24-hour spans, not calendar days: 47 hours after the first
        // launch gives "1", and 48 hours gives "2".
        Track().TrackEvent("Retainday", {Text((now - first) / TimeSpan::kTicksPerDay)});
    }
    Track().TrackEvent("user_active");
    GameTrackData::SetLastLaunchDate(now);
    StartOnlineMinutes();
    TrackerExtension::TrackUserSource(Track());
    // Asked only after `FirstLaunchDate` has been set above, so that the very first launch is
    // judged by its own date. The count already includes this launch.
    if (GameTrackData::InstallFirstDay())
        Track().TrackEvent("launch_times_reach_day0", {Text(GameTrackData::LaunchTimes.Get())});
}

void StartupAnalytics::AddAppLaunchTimes() {
    GameTrackData::LaunchTimes.Add(1);
    const DateTime last(GameTrackData::LastLaunchDate());
    const DateTime now = analytics::LocalNow();
    // The calendar day decides, not the time elapsed. A launch at 23:50 followed by one at 00:10
    // resets after twenty minutes, while 09:00 and 21:00 on the same day do not. No earlier launch
    // means ticks of 0, which lie before today and therefore reset too. If the clock was set back,
    // `last` lies after `now` and nothing is reset.
    if (last < now.Date() || now - last >= TimeSpan::FromDays(1)) {
        GameTrackData::ResetDailyDatas();
        engine::Log::Info("清理每日数据");
    }
    // Added after the reset so that the day's first launch counts: 4 launches yesterday become 0
    // and then 1. Added before it, this launch would be wiped with the old ones.
    GameTrackData::LaunchTimesDaily.Add(1);
}

void StartupAnalytics::StartOnlineMinutes() {
    // The callback captures `this` and no handle is kept, so this class cannot stop the timer
    // itself.
    analytics::StartInterval(kOnlineMinuteSeconds, [this] { OnOnlineMinute(); });
}

// Each tick adds 1 to both counters, which are therefore in minutes only while
// `kOnlineMinuteSeconds` stays 60. `InitTrack` starts the timer after the daily reset, so a new
// day's minutes are not cleared with the old.
void StartupAnalytics::OnOnlineMinute() {
    GameTrackData::OnlineTimeDaily.Add(1);
    GameTrackData::OnlineTime.Add(1);
    Track().TrackEvent("online_time_value_daily");
    if (GameTrackData::InstallWithin24Hours()) Track().TrackEvent("online_time_value_day");
}

void StartupAnalytics::InitTrackAddMsgListener() {
    // Both shop fields are reset together. With `homePage` at -1 the first page message always
    // counts as a change, and a shop stay from before a soft restart is not stopped by the first
    // swipe after it.
    homePage = -1;
    shopStayRunning = false;
    const std::pair<const char*, void (StartupAnalytics::*)(const Payload&)> listeners[] = {
        {kInventoryMessage, &StartupAnalytics::OnInventoryChanged},
        {kHomePageMessage, &StartupAnalytics::OnHomePageShown},
        {kLevelEndMessage, &StartupAnalytics::OnLevelFinished},
    };
    for (const auto& [message, method] : listeners) {
        // Built before the removal loop because its key is what the loop removes by; it is moved
        // into the bus only afterwards.
        Listener listener = Named(this, method, message);
        // Whoever calls this twice without clearing the bus still has each listener once.
        for (int before = -1; before != MessageCenter::ListenerCount(message);) {
            // Removes until a pass leaves the count unchanged. If each pass takes one of two old
            // registrations, the count goes 2, 1, 0 and one more pass finds nothing. Starting at
            // -1 forces at least one pass, and listeners under other keys stay and do not keep the
            // loop going.
            before = MessageCenter::ListenerCount(message);
            MessageCenter::RemoveMsgListener(message, listener.key);
        }
        MessageCenter::AddMsgListener(message, std::move(listener));
    }
}

void StartupAnalytics::OnInventoryChanged(const Payload& payload) {
    const std::optional<analytics::InventoryChange> change = analytics::ReadInventoryChange(payload);
    // A payload that does not hold an inventory change, or one that changes nothing, is ignored,
    // so from here on `num` is either a gain or a cost.
    if (!change || change->num == 0) return;
    const ItemKind kind = change->kind;
    const int num = change->num;
    if (kind != ItemKind::NORMAL) {
        // `num` keeps its sign and the balance after the change is worked out from it: 100 coins
        // with a change of -30 report "cost", "-30", "100", "70". The empty text holds a position.
        // The last detail is the level being played, or the highest one when the player is outside
        // a level.
        Track().TrackEvent("resource_change",
                           {std::string(analytics::ItemName(kind)), num > 0 ? "get" : "cost", Text(num),
                            Text(change->oldNum), Text(num + change->oldNum), "",
                            Play().IsInLevel ? PlayedLevel() : HighestLevel()});
        // Lives are reported as the store holds them: a gain past the most lives is capped there.
        if (kind == ItemKind::CION) SaveToServer({{"PlayerCoin", num + change->oldNum}}, true);
        if (kind == ItemKind::LIFE) SaveToServer({{"PlayerLife", analytics::ItemCount(ItemKind::LIFE)}}, true);
    }
    // What follows concerns spending only; a gain ends here.
    if (num >= 0) return;
    const int spent = std::abs(num);
    if (kind == ItemKind::CION) {
        // `Add` returns the total including this spending, so the events below carry it without
        // reading the store again. A cost of 30 on a sum of 200 reports "230".
        const int sum = GameTrackData::GoldConsumptionSum.Add(spent);
        const int daily = GameTrackData::GoldConsumptionSumDaily.Add(spent);
        if (GameTrackData::InstallWithin24Hours()) Track().TrackEvent("cost_coin_value_day", {Text(sum)});
        if (GameTrackData::InstallFirstDay()) Track().TrackEvent("cost_coins_day0");
        Track().TrackEvent("cost_coin_value_daily", {Text(daily)});
        if (Play().IsInLevel) {
            const LevelFacts facts = ReadLevelFacts();
            Track().TrackEvent("dungeon_expend_coin",
                               {PlayedLevel(), DifficultyName(facts.basic.difficulty), "", "",
                                Text(facts.strategy.level), "", "", "", Text(facts.basic.retryTimes), Text(spent)});
        }
    }
    if (IsFrontProp(kind)) {
        Track().TrackEvent("front_tool_ck", {Text(GameTrackData::FrontPropConsumptionSum.Add(1))});
    } else if (IsLevelProp(kind)) {
        Track().TrackEvent("level_tool_ck", {Text(GameTrackData::LevelPropConsumptionSum.Add(1))});
    }
    if (const char* event = SpendingEvent(kind)) Track().TrackEvent(event);
}

void StartupAnalytics::OnHomePageShown(const Payload& payload) {
    const int* shown = std::any_cast<int>(&payload);
    // The same page shown again is ignored, so staying on the shop page neither restarts the stay
    // timer nor sends "enter_store" twice.
    if (!shown || *shown == homePage) return;
    const AnalyticsHooks& hooks = AnalyticsHooks::Current();
    if (*shown == kShopPage) {
        if (hooks.startShopStay) hooks.startShopStay();
        shopStayRunning = true;
        Play().ShopEnter = kShopFromHome;
        // Going from page 1 to the shop and on to page 2 starts the stay on the first message and
        // stops it on the second. `homePage` is updated last because the test for leaving needs
        // the page before.
        Track().TrackEvent("enter_store", {kShopFromHome});
    } else if (homePage == kShopPage && shopStayRunning) {
        if (hooks.stopShopStay) hooks.stopShopStay();
        shopStayRunning = false;
    }
    homePage = *shown;
}

void StartupAnalytics::OnLevelFinished(const Payload& payload) {
    const auto* finish = std::any_cast<EliminateGameFinishData>(&payload);
    if (!finish) return;
    const AnalyticsHooks& hooks = AnalyticsHooks::Current();
    // Answers false when the hook is not set, so an absent advert service behaves like one with
    // nothing to show.
    const auto hasInterstitial = [&hooks](const char* page) {
        return hooks.hasInterstitial && hooks.hasInterstitial(page);
    };
    if (finish->IsWin()) {
        if (hooks.advertisingWillDisplay) hooks.advertisingWillDisplay(kWinPlacement);
        if (hasInterstitial(kWinPlacement)) {
            if (hooks.showInterstitial) hooks.showInterstitial(kWinPlacement);
            if (hooks.removeAdsAddNum) hooks.removeAdsAddNum();
        }
    } else {
        // Runs for every loss, including one that a continue may still turn round, and before the
        // advert hooks are told, so the counters and "dungeon_fail" do not depend on adverts.
        LoseGame(finish->UtterFailed());
        if (hooks.advertisingWillDisplay) hooks.advertisingWillDisplay(kLossPlacement);
        engine::Log::Info("游戏失败");
        // The interstitial is shown only for a final loss, while `advertisingWillDisplay` above
        // hears of every loss.
        if (hasInterstitial(kLossPlacement) && finish->UtterFailed() && hooks.showInterstitial)
            hooks.showInterstitial(kLossPlacement);
    }
    // A loss that a continue may still turn round leaves the player in the level.
    if (finish->IsWin() || finish->UtterFailed()) Play().IsInLevel = false;
    TrackerExtension::TrackUserResources(Track());
}

void StartupAnalytics::LoseGame(bool isUtterFailed) {
    GameTrackData::LoseLevelTimes.Add(1);
    GameTrackData::LoseLevelTimesDaily.Add(1);
    // A loss ends the winning streak and lengthens the losing one. Both are written before
    // `TrackFinishLevelEvent` and "dungeon_fail" are sent.
    GameTrackData::ContinueWinTimes.Set(0);
    GameTrackData::ContinueFailTimes.Add(1);
    TrackerExtension::TrackFinishLevelEvent(Track());
    const LevelFacts facts = ReadLevelFacts();
    const TemporaryData& play = Play();
    using core::PrePropType;
    using core::PropType;
    // The details are read by position, so the empty texts must stay in place. Targets collected
    // are the total less those left: 30 and 12 give "18". Resurrections by coins and by adverts
    // are added into one number.
    Track().TrackEvent("dungeon_fail",
                       {PlayedLevel(),
                        DifficultyName(facts.basic.difficulty),
                        "",
                        "",
                        Text(facts.strategy.level),
                        "",
                        "",
                        "",
                        "",
                        Text(play.IsUsePrePro(PrePropType::Bomb)),
                        Text(play.IsUsePrePro(PrePropType::Missle)),
                        Text(play.IsUsePrePro(PrePropType::Exchange)),
                        Text(play.GetUseInProCount(PropType::Hammer)),
                        Text(play.GetUseInProCount(PropType::Horizon)),
                        Text(play.GetUseInProCount(PropType::Vertical)),
                        Text(play.GetUseInProCount(PropType::Shuffle)),
                        Text(facts.targetTotal - facts.targetLeft),
                        Text(facts.basic.failTimes),
                        Text(play.CoinResurrec + play.ADResurrec),
                        Text(facts.basic.retryTimes),
                        Text(facts.targetTotal),
                        Text(isUtterFailed)});
}

void StartupAnalytics::InitTrack2() {
    // A second run would add every callback again and count each purchase and advert twice, so the
    // flag is set before the first one is added.
    if (storeHooked) return;
    storeHooked = true;
    StoreAndAdvertEvents& events = StoreAndAdvertEvents::Current();
    using Detail = engine::Action<std::string, PurchaseDetail>;
    using Advert = engine::Action<AdSdkData>;
    events.beforePurchaseCompleted.Add(Detail::Unowned(
        [this](const std::string& error, const PurchaseDetail& detail) { OnBeforePurchaseCompleted(error, detail); }));
    events.purchaseCompleted.Add(Detail::Unowned(
        [this](const std::string& error, const PurchaseDetail& detail) { OnPurchaseCompleted(error, detail); }));
    events.verifyPurchaseCompleted.Add(Detail::Unowned(
        [this](const std::string& error, const PurchaseDetail& detail) { OnVerifyPurchaseCompleted(error, detail); }));
    events.purchaseCanceled.Add(engine::Callback::Unowned([this] { OnPurchaseCanceled(); }));
    events.adShown.Add(Advert::Unowned([this](const AdSdkData& adData) { OnAdShow(adData); }));
    events.adClosed.Add(Advert::Unowned([this](const AdSdkData& adData) { OnAdClosed(adData); }));
    events.adClicked.Add(Advert::Unowned([this](const AdSdkData& adData) { OnAdClicked(adData); }));
}

void StartupAnalytics::OnBeforePurchaseCompleted(const std::string& error, const PurchaseDetail& detail) {
    if (!error.empty()) return;
    // The one place in this class where `PayTimes` rises. `order_finish` and `order_fail` test it
    // for 1 to mark a first purchase, so counting a purchase again elsewhere would falsify that
    // mark.
    GameTrackData::PayTimes.Add(1);
    const int coins = Coins();
    // Kept for `OnVerifyPurchaseCompleted`, which reports it next to the coins held at that
    // moment.
    Play().CoinCountBeforePay = coins;
    Track().TrackEvent("coins_current_pay_value", {Text(coins)});
    const auto& adjustId = AnalyticsHooks::Current().productAdjustId;
    const std::string token = adjustId ? adjustId(detail.productId) : std::string();
    if (!token.empty()) Track().TrackEvent(token);
}

void StartupAnalytics::TrackOrderFail(const ProductDetail& product, const std::string& error) {
    Track().TrackEvent("order_fail", {Text(product.price), product.productName, product.productId,
                                      Text(GameTrackData::PayTimes.Get() == 1), Text(Coins()), PlayedLevel(),
                                      Text(GameTrackData::ContinueWinTimes.Get()),
                                      Text(GameTrackData::ContinueFailTimes.Get()),
                                      Text(analytics::SecondsSinceStart()), error});
}

// Only failures are reported here. A completed purchase is counted in `OnBeforePurchaseCompleted`
// and booked in `OnVerifyPurchaseCompleted`.
void StartupAnalytics::OnPurchaseCompleted(const std::string& error, const PurchaseDetail&) {
    const std::optional<ProductDetail> product = BoughtProduct();
    if (product && !error.empty()) TrackOrderFail(*product, error);
}

void StartupAnalytics::OnPurchaseCanceled() {
    const std::optional<ProductDetail> product = BoughtProduct();
    if (product) TrackOrderFail(*product, kPurchaseCancelled);
}

void StartupAnalytics::OnVerifyPurchaseCompleted(const std::string& error, const PurchaseDetail& detail) {
    // A verification may arrive after a later purchase has started: it books the product that it names.
    const std::optional<ProductDetail> product =
        detail.productId.empty() ? BoughtProduct() : AnalyticsHooks::Current().Product(detail.productId);
    if (!product || !error.empty()) return;
    const float price = product->price;
    // Comes before the server save below, which reads the totals back. A first payment of 3.99
    // saves `sumPay` 399 and `maxPay` 399; a second of 0.99 makes them 498 and 399.
    GameTrackData::AddPayment(price);
    // Decides over "pay_user", "active_py", the server save and `TrackUserPay`. "order_finish" is
    // sent either way and carries the result as its "True" or "False".
    const bool paid = detail.purchaseType != 0 && detail.valid == kPaidPurchase;
    const std::string priceText = Text(price);
    Track().TrackEvent("order_finish",
                       {detail.orderId, product->priceCurrencyCode, priceText, product->productName,
                        product->productId, Text(GameTrackData::PayTimes.Get() == 1), Text(Coins()),
                        Text(Play().CoinCountBeforePay), Play().ShopEnter, PlayedLevel(), "",
                        Text(GameTrackData::ContinueWinTimes.Get()), Text(GameTrackData::ContinueFailTimes.Get()),
                        Text(analytics::SecondsSinceStart()), Text(paid), ""});
    if (Play().IsInLevel) {
        const LevelFacts facts = ReadLevelFacts();
        Track().TrackEvent("dungeon_pay", {PlayedLevel(), "", "", "", Text(facts.strategy.level), "", "", "",
                                           product->productName, product->productId, Text(facts.basic.retryTimes),
                                           priceText});
    }
    if (paid) {
        Track().TrackEvent("pay_user");
        Track().TrackEvent("active_py");
        SaveToServer({{"sumPay", GameTrackData::PayAmountCents()},
                      {"lastPayTime", analytics::TimeStamp()},
                      {"maxPay", GameTrackData::Cents(GameTrackData::MaxPayAmount.Get())}},
                     false);
        TrackerExtension::TrackUserPay(Track(), TrackerExtension::Decimal(price));
    }
    // Sent last, so that listeners find the payment already booked, and sent whether or not `paid`
    // holds.
    MessageCenter::SendMessage("Message_Update_Pag", detail);
    MessageCenter::SendMessage("Message_Update_Level_Strategy_Consume", kLevelStrategyPay);
}

void StartupAnalytics::OnAdShow(const AdSdkData& adData) {
    GameTrackData::WatchAdvertisingValueSum.Add(adData.score);
    std::string network = adData.name;
    // The network keys are lower case, so "AdMob" has to become "admob" to be found. The cast to
    // `unsigned char` is needed because `tolower` is undefined for negative values other than
    // `EOF`.
    for (char& letter : network) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::optional<AdTrackData> all = GameTrackData::GetAdTrackData(GameTrackData::kAllAds);
    std::optional<AdTrackData> own = GameTrackData::GetAdTrackData(network);
    // Raises the total and the daily field, chosen by member pointers, in both records. A Facebook
    // video with 7 in all and 2 of its own gives 8 and 3; a network without a key of its own
    // changes only the common record.
    const auto count = [&](int AdTrackData::*total, int AdTrackData::*daily) {
        for (std::optional<AdTrackData>* record : {&all, &own}) {
            if (!*record) continue;
            ++((**record).*total);
            ++((**record).*daily);
        }
    };
    if (adData.IsInterstitial()) {
        count(&AdTrackData::ShowInterstitialTimes, &AdTrackData::ShowInterstitialTimesDaily);
        Track().TrackEvent("ad_click_button", {PlayedLevel(), adData.page});
    } else if (adData.IsVideo()) {
        count(&AdTrackData::ShowVideoTimes, &AdTrackData::ShowVideoTimesDaily);
        // Read after `count`, so the total sent includes this video. `all` can be dereferenced
        // because "all_ad" is itself one of the network keys.
        SaveToServer({{"sumWatchAd", all->ShowVideoTimes}, {"lastWatchAdTime", analytics::TimeStamp()}}, false);
    }
    // `count` changed only local copies; without these writes the impression would be lost. They
    // come before `TrackShowAdvertising`, so the saved records are up to date when it runs.
    GameTrackData::SaveAdTrackData(GameTrackData::kAllAds, *all);
    if (own) GameTrackData::SaveAdTrackData(network, *own);
    TrackerExtension::TrackShowAdvertising(Track(), adData);
    Track().TrackEvent("ad_start", {HighestLevel(), adData.page});
    if (const auto& revenue = AnalyticsHooks::Current().adRevenue) revenue(adData.score);
}

void StartupAnalytics::OnAdClosed(const AdSdkData& adData) {
    // The third detail is "True" for an interstitial and empty, not "False", for other adverts.
    Track().TrackEvent("ad_end", {HighestLevel(), adData.page, adData.IsInterstitial() ? "True" : ""});
}

void StartupAnalytics::OnAdClicked(const AdSdkData& adData) {
    Track().TrackEvent("ad_tap", {HighestLevel(), adData.page});
}

StoreAndAdvertEvents& StoreAndAdvertEvents::Current() {
    return engine::World::Shared<StoreAndAdvertEvents>();
}

AnalyticsHooks& AnalyticsHooks::Current() {
    return engine::World::Shared<AnalyticsHooks>();
}

}  // namespace app

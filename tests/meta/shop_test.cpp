/*
 * Checks which cells the shop lists, how they are filled, and what buying, cancelling or verifying
 * a payment does to the player's goods and to the remove-ads and VIP offers. Most cases open the
 * shop or a popup through ShopSession, press a widget or send a message, then read the cells, the
 * inventory and the saved data. Listing rules and icon places are also checked directly, from
 * tables of small cases. ShopContinue adds a lost level, to follow a player from the continue
 * offer into the shop and back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/analytics/game_track_data.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/gift_configure_data.h"
#include "app/core/temporary_data.h"
#include "app/ui/text_effects.h"
#include "engine/assets/templates.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/offers/remove_ads_forms.h"
#include "platform/overlay.h"
#include "core/controller/eliminate.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/main_ui_form.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/screens/level_resurrecl_ui_form.h"
#include "shop_session.h"
#include "support/log_capture.h"

namespace {

using meta::monetisation::IconPosEnum;
using meta::monetisation::RemoveAdsEnum;
using meta::monetisation::ShopBigItem;
using meta::monetisation::ShopSmallItem;
using meta::monetisation::ShopUIForm;

// A missing node reads as "(none)", so the comparison fails with a clear text. A node that is
// found must carry a Text.
std::string TextOf(const engine::Ref<engine::Node>& cell, std::string_view path) {
    const auto node = cell->Find(path);
    return node ? node->GetComponent<engine::Text>()->text.Get() : "(none)";
}

// False both for a hidden node and for an absent one; a node under a hidden parent counts as
// hidden too.
bool ActiveAt(const engine::Ref<engine::Node>& cell, std::string_view path) {
    const auto node = cell->Find(path);
    return node && node->ActiveInHierarchy();
}

/// The icons shown in a slot of a large card.
int IconsAt(const engine::Ref<engine::Node>& cell, std::string_view slot) {
    // Icons that are switched off stay among the children, so the active ones are added up instead
    // of taking the child count.
    int shown = 0;
    for (const auto& icon : cell->Find(std::string(slot) + "/icons")->Children()) shown += icon->ActiveInHierarchy();
    return shown;
}

TEST_F(ShopSession, TheShopListsItsOfferCardsThenItsCoinPacksWithTheirPrices) {
    const auto shop = OpenShop();
    ASSERT_TRUE(shop);
    // Of the two first-purchase offers of one group only the first shows; no VIP cell while the pass is not offered.
    EXPECT_EQ(ShownRows(*shop), (std::vector<int>{15, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(shop->VipCells().empty());
    // Cells stand in the order of the rows above: large cell 0 is row 15 and large cell 1 is row
    // 11.
    EXPECT_EQ(TextOf(shop->BigCells()[1], "buy/label"), "$ 4.99");
    EXPECT_EQ(TextOf(shop->BigCells()[1], "coins/amount"), "2000");
    EXPECT_EQ(TextOf(shop->BigCells()[1], "title"), "Starter Bundle");
    EXPECT_EQ(TextOf(shop->SmallCells()[0], "buy/label"), "$ 1.99");
    EXPECT_EQ(TextOf(shop->SmallCells()[0], "amount/count"), "1000");
    EXPECT_EQ(TextOf(shop->BigCells()[0], "discount/label"), "50% OFF");
    // Row 11 has no discount, so its badge must be off, not merely empty.
    EXPECT_FALSE(ActiveAt(shop->BigCells()[1], "discount"));
    // Over a level the shop shows its close button, and reports where it was opened from.
    EXPECT_TRUE(ActiveAt(shop->GetNode(), "bg/header/close"));
    EXPECT_EQ(app::TemporaryData::Instance().ShopEnter, "LevelResurreclUIForm");
}

/// The words of the shop's cards (titles, badges, discounts) and their figures (prices, amounts), cell by cell.
struct CardTexts {
    // Three words and two figures for a large cell, two figures for a small one. Five large and
    // six small cells give 15 words and 22 figures, and words[0] is the first card's title.
    std::vector<std::string> words, figures;
    explicit CardTexts(const ShopUIForm& shop) {
        for (const auto& cell : shop.BigCells()) {
            for (const char* path : {"title", "mark/label", "discount/label"}) words.push_back(TextOf(cell, path));
            for (const char* path : {"buy/label", "coins/amount"}) figures.push_back(TextOf(cell, path));
        }
        for (const auto& cell : shop.SmallCells())
            for (const char* path : {"buy/label", "amount/count"}) figures.push_back(TextOf(cell, path));
    }
};

// Compares three readings of the same page: in English, after the switch to Russian, and after a
// full refill in Russian.
TEST_F(ShopSession, TheMainScreensShopPageSpeaksANewLanguageAsIfFilledInIt) {
    const auto main = Forms()->ShowUIForms<meta::home::MainUIForm>("MainUIForm");
    Play(0.5);
    const auto shop = main->GetNode()->Find("pager/content/shop")->GetComponent<ShopUIForm>();
    ASSERT_TRUE(shop);
    ASSERT_FALSE(shop->BigCells().empty());
    // Holds copies of the strings, so the switch below cannot change what was read here.
    const CardTexts english(*shop);
    EXPECT_EQ(english.words[0], "First Purchase Special");

    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::RU);
    const CardTexts switched(*shop);
    EXPECT_EQ(switched.words[0], "Подарок за первую покупку");
    EXPECT_EQ(TextOf(shop->BigCells()[0], "discount/label"), "Скидка 50%");
    EXPECT_EQ(switched.figures, english.figures) << "prices and amounts stay as they were";
    // A rebuild fills the cells from their rows again. Equal words before and after it show that
    // the switch in place missed none of them.
    app::MessageCenter::SendMessage(ShopUIForm::kRebuildMessage);
    EXPECT_EQ(CardTexts(*shop).words, switched.words) << "the cards read as if filled in the new language";
    // The language lives in a shared instance, so it is put back to the one the fixture started
    // with.
    app::LanguageMgr::GetInstance().UpdateLauguageCache(app::LanguageType::EN);
}

TEST_F(ShopSession, ACoinPackIsBoughtOnceThroughTheStoreSheetAndACancelGrantsNothing) {
    const auto shop = OpenShop();
    const int before = Coins();
    const auto pack = shop->SmallCells()[0]->Find("buy");
    // The second tap comes while the first purchase is still open. The coins below must rise by
    // 1000, not 2000.
    TapInShop(pack);
    TapInShop(pack);
    ASSERT_TRUE(Sheet());
    ASSERT_TRUE(platform::overlay::Click(Sheet(), "canvas/sheet/buy"));
    Play(0.5);
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_TRUE(Forms()->GetCurrentShowUIForm("RewardUIForm2"));
    // The reward form would lie over the shop and take the next tap.
    Forms()->CloseUIForms("RewardUIForm2");

    TapInShop(shop->SmallCells()[1]->Find("buy"));
    ASSERT_TRUE(platform::overlay::Click(Sheet(), "canvas/sheet/cancel"));
    Play(0.5);
    EXPECT_EQ(Coins(), before + 1000);
    // Coin packs can be bought again and again, so the bought one keeps its cell: still 5 large
    // and 6 small.
    EXPECT_EQ(ShownRows(*shop).size(), 11u);
}

TEST_F(ShopSession, ABoughtOneTimeOfferMakesWayForTheNextOfItsGroupForGood) {
    Script("store", "approve");
    auto shop = OpenShop();
    TapInShop(shop->BigCells()[0]->Find("buy"));
    Play(0.5);
    // Row 16 takes the place of row 15 from the same group, so the number of cells stays 11.
    EXPECT_EQ(ShownRows(*shop).front(), 16);
    EXPECT_EQ(ShownRows(*shop).size(), 11u);

    // Starting again makes the shop read the saved mark of the purchase; the old form is replaced
    // by a newly opened one.
    RestartShop();
    shop = OpenShop();
    EXPECT_EQ(ShownRows(*shop).front(), 16);
}

TEST_F(ShopSession, LargeCardsShowTheGroupsThatTheirGiftHoldsEvenInReusedCells) {
    const auto shop = OpenShop();
    // The cells are looked up afresh on each call, since a rebuild may hand a row a different
    // cell.
    const auto check = [&shop] {
        // 15: boosters and unlimited boosters; 11: boosters and unlimited lives, in slots 1 and 2; 12: all three.
        const auto starter = shop->BigCells()[1];
        // The number of groups in the gift picks the layout: "two" or "three" is switched on and
        // the other must be off.
        EXPECT_TRUE(ActiveAt(starter, "two"));
        EXPECT_FALSE(ActiveAt(starter, "three"));
        EXPECT_EQ(IconsAt(starter, "two/first"), 4);
        EXPECT_EQ(IconsAt(starter, "two/second"), 1);
        EXPECT_EQ(TextOf(starter, "two/first/amount"), "X1");
        EXPECT_EQ(TextOf(starter, "two/second/amount"), "1h");
        const auto booster = shop->BigCells()[2];
        EXPECT_TRUE(ActiveAt(booster, "three"));
        EXPECT_FALSE(ActiveAt(booster, "two"));
        EXPECT_EQ(IconsAt(booster, "three/first"), 4);
        EXPECT_EQ(IconsAt(booster, "three/second"), 3);
        EXPECT_EQ(IconsAt(booster, "three/third"), 1);
        EXPECT_EQ(TextOf(booster, "three/second/amount"), "1h");
    };
    check();
    EXPECT_TRUE(ActiveAt(shop->BigCells()[0], "two"));
    // The first offer bought by another road: the shop fills its cells again, each from its own row.
    meta::monetisation::MarkShopRowBought(15);
    app::MessageCenter::SendMessage(ShopUIForm::kRebuildMessage);
    Play(0.1);
    ASSERT_EQ(ShownRows(*shop).front(), 16);
    // Row 16 holds three groups where row 15 held two, so the layout left from the earlier filling
    // must have been switched off.
    EXPECT_TRUE(ActiveAt(shop->BigCells()[0], "three"));
    EXPECT_FALSE(ActiveAt(shop->BigCells()[0], "two"));
    // Rows 11 and 12 still stand second and third, and must look as they did before the refill.
    check();
}

TEST_F(ShopSession, TheListingKeepsTheBeginnersCardBehindTheFirstAndTheVipCellForAPassWithoutVip) {
    using Row = app::tables::Shop::Sheet1;
    // By default a row belongs to no group (0) and can be bought any number of times.
    const auto row = [](int id, int type, int group = 0, bool disposable = false) {
        Row made;
        made.id = id;
        made.Type = type;
        made.ReplaceID = group;
        made.Disposable = disposable;
        return made;
    };
    // Such a row leaves the list once it is marked as bought.
    const auto once = [&row](int id, int type, int group = 0) { return row(id, type, group, true); };
    struct Case {
        const char* what;
        std::vector<Row> rows;
        bool vipOffered;
        std::vector<int> bought, large, small;
        // The id of the expected VIP row, or 0 for none.
        int vip;
    };
    // Type 1 goes to the large cells, 2 to the small ones and 4 to the VIP cell. Row 20 is dropped
    // only when row 1 already stands among the large cards: rows 1, 20 give {1}, rows 20, 1 give
    // both, and a small row 1 does not hold it back.
    const Case cases[] = {
        {"the beginner's card after the first", {row(1, 1), row(20, 1)}, false, {}, {1}, {}, 0},
        {"the beginner's card before the first", {row(20, 1), row(1, 1)}, false, {}, {20, 1}, {}, 0},
        {"the first bought", {once(1, 1), row(20, 1)}, false, {1}, {20}, {}, 0},
        {"a first that is a small cell", {row(1, 2), row(20, 1)}, false, {}, {20}, {1}, 0},
        {"the last VIP row while the pass offers it", {row(7, 4), row(8, 4), row(2, 2)}, true, {}, {}, {2}, 8},
        {"no VIP row without the pass", {row(7, 4), row(2, 2)}, false, {}, {}, {2}, 0},
        // A row of a group that is always sold takes the group's place from the one-time rows after it.
        {"a lasting row ahead of its group", {row(3, 1, 5), once(4, 1, 5), once(5, 2, 5)}, false, {}, {3}, {}, 0},
        {"the second of a group once the first is bought", {once(4, 1, 5), once(5, 2, 5)}, false, {4}, {}, {5}, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // Purchase marks are saved per row id, and the cases share ids: row 4 is unsold in one
        // case and bought in the next. Each case therefore clears its own rows before setting its
        // marks.
        for (const Row& each : entry.rows)
            app::DataMgr::SaveObjectData("Shop_Disposable_Gift" + std::to_string(each.id), false);
        for (const int id : entry.bought) meta::monetisation::MarkShopRowBought(id);
        // The listing hands back these same pointers, so the rows they point into must outlive it;
        // they belong to the table of cases.
        std::vector<const Row*> rows;
        for (const Row& each : entry.rows) rows.push_back(&each);
        const meta::monetisation::ShopListing listing = meta::monetisation::ListShopRows(rows, entry.vipOffered);
        const auto ids = [](const std::vector<const Row*>& listed) {
            std::vector<int> out;
            for (const Row* each : listed) out.push_back(each->id);
            return out;
        };
        EXPECT_EQ(ids(listing.large), entry.large);
        EXPECT_EQ(ids(listing.small), entry.small);
        // A null VIP row is compared as 0, an id that no row here uses.
        EXPECT_EQ(listing.vipRow ? listing.vipRow->id : 0, entry.vip);
    }
}

TEST_F(ShopSession, TheVipCellComesWithThePassAndGoesOnceThePlayerIsVip) {
    // The session registers pools for the large and small cells only, so the VIP cell's pool must
    // be added before the shop opens.
    app::ObjectPoolMgr::GetInstance()->Registered("PassCheckShopItem",
                                                  "UIPrefabs/UIPopUps/PassCheck/PassCheckShopItem");
    meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
    // Stands in for the pass and says that it offers VIP; the shop asks while listing, so this is
    // set before it opens.
    hooks.passIsVipShow = [] { return true; };
    const auto shop = OpenShop();
    ASSERT_EQ(shop->VipCells().size(), 1u);
    // The VIP cell lies in the same container as the large cards, and so scrolls with them.
    EXPECT_EQ(shop->VipCells()[0]->Parent(), shop->BigCells()[0]->Parent());
    // The pass's purchase makes the player VIP, which rebuilds the shop.
    Vip().PurchaseVip(Now().AddSeconds(86'400));
    Play(0.1);
    EXPECT_TRUE(shop->VipCells().empty());
}

TEST_F(ShopSession, TheShopListsAgainOnlyWhenThePagerComesToRestElsewhere) {
    const auto shop = OpenShop();
    meta::monetisation::MarkShopRowBought(15);
    // Marking the row does not refresh the shop, and neither does the report of page 0: row 15 is
    // still shown although it is bought.
    app::MessageCenter::SendMessage(ShopUIForm::kPageMessage, 0);
    EXPECT_EQ(ShownRows(*shop).front(), 15);
    // Page 2 makes the shop list again before SendMessage returns, so no engine step is needed
    // before the check.
    app::MessageCenter::SendMessage(ShopUIForm::kPageMessage, 2);
    EXPECT_EQ(ShownRows(*shop).front(), 16);
}

TEST_F(ShopSession, TheFirstPurchaseCardTitleTakesItsSkinsRimAndGradient) {
    const auto shop = OpenShop();
    const auto styled = shop->BigCells()[0]->Find("title")->GetComponent<app::Text2DOutline>();
    EXPECT_TRUE(styled->bUseTextGradient);
    EXPECT_EQ(styled->outlineWidth, 2);
    EXPECT_EQ(styled->shadowOutlineOffset, engine::Vec2(0, -2));
    // Colour channels run from 0 to 1. One step of 255 is about 0.004, so a tolerance of 0.0001
    // admits no neighbouring shade.
    EXPECT_NEAR(styled->outlineColor.b, 142 / 255.0f, 1e-4);
    // An ASSERT, because the next line reads the second key.
    ASSERT_EQ(styled->textGradient.colorKeys.size(), 2u);
    EXPECT_FLOAT_EQ(styled->textGradient.colorKeys[1].time, 0.55f);
    // Another skin leaves the template's look alone.
    const auto plain = shop->BigCells()[1]->Find("title")->GetComponent<app::Text2DOutline>();
    // Row 11 has another skin: no gradient, and an outline of 4 where the first card has 2.
    EXPECT_FALSE(plain->bUseTextGradient);
    EXPECT_EQ(plain->outlineWidth, 4);
}

// A plain TEST: the positions follow from layout, index and count, without a session.
TEST(ShopIcons, ASlotLaysItsIconsInColumnsAndCentresALoneLastOne) {
    struct Case {
        IconPosEnum layout;
        int i, n;
        engine::Vec3 at;
    };
    // Wide and Medium use two columns at x -40 and 40, Narrow a single one at x 0, with rows 58
    // apart. Of three wide icons the first stands at (-40, 42) and the last, alone in its row, at
    // (0, -16): 42 - 58 = -16, and x is centred.
    const Case cases[] = {
        {IconPosEnum::Wide, 0, 2, {-40, -19, 0}},  {IconPosEnum::Wide, 1, 2, {40, -19, 0}},
        {IconPosEnum::Wide, 0, 3, {-40, 42, 0}},   {IconPosEnum::Wide, 2, 3, {0, -16, 0}},
        {IconPosEnum::Medium, 3, 4, {40, -16, 0}}, {IconPosEnum::Narrow, 0, 2, {0, 62, 0}},
        {IconPosEnum::Narrow, 1, 2, {0, 4, 0}},    {IconPosEnum::Narrow, 0, 1, {0, 1, 0}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << int(entry.layout) << " " << entry.i << "/" << entry.n);
        EXPECT_EQ(meta::monetisation::ShopIconPosition(entry.layout, entry.i, entry.n), entry.at);
    }
}

TEST_F(ShopSession, AnOfferWhoseGiftIsMissingGetsNoCell) {
    // Taken out before the shop opens, as the gifts are looked up while the cells are filled.
    app::GetService<app::GiftConfigureData>()->_ShopExcelDataDic.erase(13);
    // Must exist before OpenShop to catch what is logged there.
    LogCapture log;
    const auto shop = OpenShop();
    // Row 13 is skipped and the rows around it keep their order.
    EXPECT_EQ(ShownRows(*shop), (std::vector<int>{15, 11, 12, 14, 1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("无法找到Prop->13"), std::string::npos);
}

TEST_F(ShopSession, PaymentsOfExactlyThreeNinetyNineEarnNothingAndAnyMoreEndAdverts) {
    // The icon is made before the offer starts, so that it has to follow the offer's state by
    // itself.
    const auto icon = engine::Instantiate(engine::Templates::Require("_remove_ads_entrance"));
    RemoveAds().PopUp();
    // Closing the popup does not end the offer, which is why the icon stays on.
    Forms()->CloseUIForms("RemoveAdsUIForm");
    Play(0.1);
    EXPECT_TRUE(icon->ActiveSelf());

    Verified("zodoz.noads");
    // The total is kept in cents. At exactly 399 nothing is granted yet, as the limit must be
    // passed and not just reached.
    EXPECT_EQ(app::GameTrackData::PayAmountCents(), 399);
    EXPECT_FALSE(OwnsRemoveAds());
    EXPECT_EQ(RemoveAds().Data().removeAdsEnum, RemoveAdsEnum::Show);

    // Created after the first payment, so what it hears can only come from the second.
    Heard heard{"Message_Remove_Ads"};
    // Added to the 399 cents before it, this payment takes the total past the limit.
    Verified("zodoz.beginner");
    EXPECT_TRUE(OwnsRemoveAds());
    EXPECT_EQ(RemoveAds().Data().removeAdsEnum, RemoveAdsEnum::ToBuy);
    EXPECT_FALSE(heard.messages.empty());
    EXPECT_FALSE(icon->ActiveSelf());
    EXPECT_TRUE(meta::monetisation::AdvertisingServices::IsPayRemoveADUser());
}

TEST_F(ShopSession, TheOfferComesBackAfterFiveInterstitialsAfterWonLevelsNotFour) {
    ReachLevel(12);
    // The session does not start this service, and the queue of home popups needs it.
    app::ServiceCatalogue::Create("PopUpServices");
    app::ServiceCatalogue::Run("PopUpServices.Init");
    // A reference, so that the calls below go through whatever hook is installed at that moment.
    const auto& queue = meta::levelflow::Neighbours().homeQueue;
    // Whether the queue after a won level, built as the home screen builds it, holds the offer.
    const auto due = [] {
        // Queue entries are recognised by their priority; 7 is the one under which the offer is
        // queued.
        constexpr int kRemoveAdsPriority = 7;
        auto* popups = app::GetService<meta::home::PopUpServices>();
        // The list is built anew at every call, so due() can be asked repeatedly and shows the
        // present state.
        popups->InitPopUp(std::string(meta::home::kLongMap));
        return std::ranges::any_of(popups->PrepareList(), [](const meta::home::PopUpData& entry) {
            return entry.Priority == kRemoveAdsPriority;
        });
    };
    EXPECT_TRUE(due());
    queue.removeAdsPopUp();
    EXPECT_TRUE(Forms()->GetCurrentShowUIForm("RemoveAdsUIForm"));
    // Having been shown, the offer must wait for interstitials before it is queued again.
    EXPECT_FALSE(due());

    int interstitials = 0;
    app::AnalyticsHooks& hooks = app::AnalyticsHooks::Current();
    // Adverts are on hand for the "success" page alone, so a lost level finds none to show.
    hooks.hasInterstitial = [](std::string_view page) { return page == "success"; };
    hooks.showInterstitial = [&interstitials](std::string_view) { ++interstitials; };
    const auto win = [] { app::MessageCenter::SendMessage("MESSAGE_FINISH_ELIMINATE_GAME", app::EliminateGameFinishData(12, true, false, false)); };
    for (int level = 0; level < 4; ++level) win();
    app::MessageCenter::SendMessage("MESSAGE_FINISH_ELIMINATE_GAME", app::EliminateGameFinishData(12, false, false, true));
    // Four wins and one loss have been sent, and the loss added nothing. Four are not enough for
    // the offer.
    EXPECT_EQ(interstitials, 4);
    EXPECT_FALSE(due());
    // The fifth interstitial after a win makes the offer due again.
    win();
    EXPECT_TRUE(due());
    queue.removeAdsPopUp();
    // Showing the popup sets the count back, so the next wait starts from zero.
    EXPECT_EQ(RemoveAds().Data().num, 0);
}

TEST_F(ShopSession, BuyingTheOfferOnItsPopupGrantsItAndEndsTheOffer) {
    Script("store", "approve");
    RemoveAds().PopUp();
    Play(0.5);
    const auto popup = Forms()->GetCurrentShowUIForm("RemoveAdsUIForm");
    ASSERT_TRUE(popup);
    // The popup writes its price without a space, unlike the shop's cards with their "$ 4.99".
    EXPECT_EQ(popup->GetNode()->Find("window/content/buy/label")->GetComponent<engine::Text>()->text, "$3.99");
    EXPECT_EQ(popup->GetNode()->Find("window/content/gift/amount")->GetComponent<engine::Text>()->text, "2000");
    // Read with the popup already open, so the difference below comes from the purchase alone.
    const int before = Coins();
    Tap(popup->GetNode()->Find("window/content/buy"));
    EXPECT_TRUE(OwnsRemoveAds());
    EXPECT_EQ(Coins(), before + 2000);
    // Buying moves the offer on to ToBuy, the same state that passing the payment limit leads to.
    EXPECT_EQ(RemoveAds().Data().removeAdsEnum, RemoveAdsEnum::ToBuy);
    EXPECT_TRUE(Forms()->GetCurrentShowUIForm("RewardUIForm2"));
}

TEST_F(ShopSession, AStoreSheetOverAPopupIsSeenAndTakesTheFingerOnBuy) {
    RemoveAds().PopUp();
    Play(0.5);
    const auto popup = Forms()->GetCurrentShowUIForm("RemoveAdsUIForm");
    ASSERT_TRUE(popup);
    // The store has not been told to approve, so this tap opens its sheet and grants nothing yet.
    Tap(popup->GetNode()->Find("window/content/buy"));
    ASSERT_TRUE(Sheet());
    // The popup's darkened screen lifts the forms' camera; the sheet must still lie in front of it.
    Tap(Sheet()->Find("canvas/sheet/buy"));
    // The tap goes through the screen and not through overlay::Click, so it reaches the button
    // only if the sheet lies in front of the popup.
    EXPECT_TRUE(OwnsRemoveAds());
    EXPECT_FALSE(Sheet());
}

TEST_F(ShopSession, TheBuyPanelShowsWhileTheOfferIsOnAndSellsIt) {
    // On a screen that carries it.
    const auto layer = engine::Node::FindInScene("Canvas")->Find("canvas/Normal");
    // Placed in the layer of normal forms, where it is drawn and a finger can reach it.
    const auto panel = engine::Instantiate(engine::Templates::Require("_remove_ads_panel"), layer);
    Play(0.1);
    // No offer has started yet, so the panel hides itself.
    EXPECT_FALSE(panel->ActiveSelf());
    RemoveAds().PopUp();
    // The popup must be gone before the panel is tapped, while the offer it started goes on.
    Forms()->CloseUIForms("RemoveAdsUIForm");
    Play(0.1);
    ASSERT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(TextOf(panel, "buy/label"), "$3.99");

    Script("store", "approve");
    Tap(panel->Find("buy"));
    EXPECT_TRUE(OwnsRemoveAds());
    // With the offer over, the panel goes away without being told by the test.
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(Forms()->GetCurrentShowUIForm("RewardUIForm2"));
}

TEST_F(ShopSession, AnOwnerFoundAtStartEndsAnOfferThatWasOnShow) {
    RemoveAds().PopUp();
    // Written straight to the saved data, so no purchase message reaches the running offer. Only
    // the restart can bring the two into line.
    app::DataMgr::SaveObjectData(app::GameData::kRemoveAdsKey, true);
    RestartShop();
    EXPECT_EQ(RemoveAds().Data().removeAdsEnum, RemoveAdsEnum::ToBuy);
    // Once the offer has ended, further interstitials are not counted.
    RemoveAds().AddNum();
    EXPECT_EQ(RemoveAds().Data().num, 0);
}

TEST_F(ShopSession, BuyingVipAtThreeLivesFillsThemToEight) {
    ReachLevel(12);
    // Two lives spent a moment ago.
    app::DataMgr::SaveObjectData(app::GameData::kLifeKey, app::LifeData{.num = 3, .tiem = Now(), .UnlimitedTime = {}});
    // The lives were saved with the present time, so none has grown back before the purchase.
    ASSERT_EQ(Lives(), 3);
    // Listens from before the purchase; the names are later compared in the order in which they
    // arrived.
    Heard heard{"Messag_PassCheck_UpDate", "Message_Update_Show"};
    Vip().PurchaseVip(Now().AddSeconds(7 * 86'400));
    EXPECT_EQ(Lives(), 8);
    EXPECT_TRUE(Vip().GetVip());
    EXPECT_TRUE(meta::levelflow::Neighbours().IsVip());
    EXPECT_TRUE(app::ui_links::OwnVip());
    // Seven days are 604,800 seconds. The two seconds of slack allow for the clock running on
    // between purchase and check.
    EXPECT_NEAR(app::ui_links::OwnVipSecondsLeft(), 7 * 86'400, 2);
    EXPECT_EQ(heard.Names(), (std::vector<std::string>{"Messag_PassCheck_UpDate", "Message_Update_Show"}));
    // The flag must be in the saved data as well, or a restart would lose it.
    EXPECT_TRUE(app::DataMgr::GetObjectData<meta::monetisation::VipServicesDate>("Data_Vip").vip);

    // Already at the cap: nothing more.
    Vip().PurchaseVip(Now().AddSeconds(8 * 86'400));
    EXPECT_EQ(Lives(), 8);
}

TEST_F(ShopSession, VipEndsAtItsEndAndALongerPeriodIsNotCutShortByTheFirst) {
    Vip().PurchaseVip(Now().AddSeconds(10));
    Vip().PurchaseVip(Now().AddSeconds(60));
    // Runs past the end of the 10-second period but not of the 60-second one. About 40 seconds are
    // then left, hence the bound of 30 below.
    Play(20);
    EXPECT_TRUE(Vip().GetVip());
    EXPECT_GT(Vip().TimeVip(), 30);

    // A restart after the end: VIP until the first tick of the clock, then over for good.
    Boot(engine::Time::UnixMilliseconds() + 120'000, engine::Time::LocalOffsetSeconds());
    StartGame();
    StartShop();
    // The clock was set 120 seconds ahead, well past the period's end, so the time left is 0 and
    // not negative.
    EXPECT_EQ(Vip().TimeVip(), 0);
    // Long enough for the one-second tick that notices the end.
    Play(1.5);
    EXPECT_FALSE(Vip().GetVip());
    EXPECT_FALSE(app::DataMgr::GetObjectData<meta::monetisation::VipServicesDate>("Data_Vip").vip);
}

/// A player without coins who has run out of moves on level 60, with the core loaded and the continue offer open.
class ShopContinue : public ShopSession {
protected:
    ShopContinue() {
        ReachLevel(kLevel);
        core::Eliminate& board = core::Eliminate::Instance();
        // The board is a shared instance, so a run that finds it loaded by an earlier test skips
        // the loading.
        if (!board.GetManager()) {
            // The callback holds its own share of the flag, so the flag lives as long as either of
            // them needs it.
            const auto loaded = std::make_shared<bool>(false);
            // Once true the flag stays true, even if a later progress report says it is not done.
            board.InitialEliminate(core::LoadingProgress::Unowned([loaded](float, bool done) { *loaded = *loaded || done; }));
            while (!*loaded) engine::World::Step();
        }
        // These services are registered before the continue offer's own service is created and
        // started.
        auto& services = app::ServiceMgr::Instance();
        services.Register(std::make_unique<meta::home::FailureCollectTips>());
        services.Register(std::make_unique<meta::home::HomeScreenProcessServices>());
        services.Register(std::make_unique<meta::home::PopUpServices>());
        app::ServiceCatalogue::Create("LevelResurreclServices");
        app::ServiceCatalogue::Run("LevelResurreclServices.Init");
        // The level's state must be in place before the message that the level was entered goes
        // out.
        app::TemporaryData& play = app::TemporaryData::Instance();
        play.InLevel = kLevel;
        play.InNewLevel = true;
        play.IsInLevel = true;
        play.CoinResurrec = 1;
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage, true);
        offer = Forms()->ShowUIForms<meta::levelflow::LevelResurreclUIForm>();
        offer->Init();
        Play(0.2);
    }

    static constexpr int kLevel = 60;
    // Set by the constructor, so a test finds the offer already open.
    engine::Ref<meta::levelflow::LevelResurreclUIForm> offer;
};

TEST_F(ShopContinue, ACoinPackBoughtInTheShopOverTheOfferPaysForTheContinue) {
    // Without coins the button cannot pay for the continue, so the same tap leads to the shop
    // instead.
    ASSERT_EQ(Coins(), 0);
    const auto coins = offer->GetNode()->Find("window/content/buttons/coins/button");
    Tap(coins);
    const auto shop = Forms()->GetCurrentShowUIForm("ShopUIForm");
    ASSERT_TRUE(shop);
    // The shop must be on top, or the taps that follow would land on the offer beneath it.
    EXPECT_EQ(Forms()->CurrentShowUIFormsTopName(), "ShopUIForm");

    Script("store", "approve");
    TapInShop(shop->GetNode()->GetComponent<ShopUIForm>()->SmallCells()[0]->Find("buy"));
    EXPECT_EQ(Coins(), 1000);
    // The reward form is closed first so that it does not cover the shop's close button.
    Forms()->CloseUIForms("RewardUIForm2");
    Tap(shop->GetNode()->Find("bg/header/close"));
    EXPECT_FALSE(Forms()->GetCurrentShowUIForm("ShopUIForm"));

    // Begins listening after the purchase, so the one message expected belongs to the tap below.
    Heard heard{"Message_Update_Resurrection"};
    // The same button as before, now with 1000 coins in hand: this time it pays and sends the
    // continue message.
    Tap(coins);
    EXPECT_EQ(heard.Names(), (std::vector<std::string>{"Message_Update_Resurrection"}));
    // Some coins must have gone; the price itself is not fixed here.
    EXPECT_LT(Coins(), 1000);
}

}  // namespace

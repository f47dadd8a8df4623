/*
 * Exercises what the player owns, meaning coins, boosters, lives and timed periods, and the gifts
 * that grant them, against small tables made here. A change goes in through AddData, which either
 * refuses and leaves all as it was, or updates the stored value and announces it by message. Tests
 * therefore check three things together: the returned answer, the value read back and the messages
 * in their order. The stored data, the tables, the level hooks and the device's system name are
 * shared by the whole session, so a test sets them before the code that reads them.
 */
#include <climits>

#include <gmock/gmock.h>

#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/time_mgr.h"
#include "app_session.h"
#include "engine/assets/content.h"
#include "engine/host/device.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"
#include "support/log_capture.h"

namespace {

using app::DataMgr;
using app::DateTime;
using app::GameData;
using app::GameDataChangedData;
using app::GameDataEnum;
using app::LifeData;
using app::TimeSpan;
using testing::ElementsAre;
using testing::IsEmpty;

// Messages are matched by their exact text, so these spellings must stay the same as those the
// sender uses.
constexpr const char* kGold = "Message_Updata_Data_Gold";
constexpr const char* kConsumption = "Message_Update_Coin_Consumption";
constexpr const char* kChanged = "MESSAGE_UPDATE_DATA_PROP";
constexpr const char* kSaved = "Message_Save_Object_Data";
constexpr const char* kLife = "Message_Updata_Data_Life";
constexpr const char* kBombs = "Message_Update_Data_Level_Front_1";
constexpr const char* kUnlimitedBomb = "Message_Update_Data_Level_Front_Unlimited_1";
constexpr const char* kRemoveAds = "Message_Update_Data_Remove_Ads";

/// The rows that the inventory and the gifts read; every other table as the game ships it.
void GiveTables(int mandatoryGameLevels = 0) {
    // The rows refer to one another: item 1 has icon 11, whose row in the sprite table gives its
    // pictures, and item 5 leads to row 12 in the same way. Doubled quotes are how CSV writes a
    // quote inside a quoted cell, so gift 1 contains {"1": 100, "5": 2}.
    const std::map<std::string, std::string> sheets = {
        {"Common_Sheet1", fmt::format("id,Describe,Consume,Reward\nMandatoryGame,,{},0\n", mandatoryGameLevels)},
        {"ItemType_Sheet1", "ID,Describe,typeID,IconID\n1,,1,11\n2,,2,13\n5,,5,12\n8,,8,0\n17,,17,0\n"},
        {"SpriteData_Sheet1", "ID,Describe,Path,Reward\n11,,icons/coin,rewards/coin\n12,,icons/bomb,\n13,,icons/life,\n"},
        {"GiftConfigure_Sheet1",
         "ID,Describe,content,Platform,Price,CommodityID,Subscribe,adjustID\n"
         "1,,\"{\"\"1\"\": 100, \"\"5\"\": 2}\",,0,,false,\n"
         "2,,\"{\"\"1\"\": 500}\",,4.99,coins_500,false,\n"
         "3,,\"{\"\"17\"\": 1, \"\"1\"\": 50}\",,9.99,vip_week,true,\n"
         "4,,,,0,,false,\n"
         "10002,,\"{\"\"1\"\": 600}\",,5.99,coins_600_ios,false,\n"
         "10003,,\"{\"\"8\"\": 3600}\",,0,,false,\n"},
    };
    // A table that is not listed above falls back to its file in the game's content. The loader
    // borrows the sheets by reference, so it may be called only while LoadData runs.
    app::ExcelMgr::GetInstance().LoadData([&sheets](const app::tables::TableName& name) -> std::optional<std::string> {
        const auto found = sheets.find(name.SimpleName());
        if (found != sheets.end()) return found->second;
        return engine::Content::Read(name.File());
    });
}

// Loads the tables before the test body begins, with no mandatory levels, so lives are counted
// unless a test loads the tables again.
class InventorySession : public AppSession {
protected:
    InventorySession() { GiveTables(); }

    // The inventory is fetched anew at each use, so no test holds on to it across a restart.
    static GameData& Inventory() { return *GameData::GetInstance(); }
    // Tests compare stored ends with this value to the tick, which needs the app's clock to stand
    // still between two calls.
    static DateTime Now() { return app::TimeMgr::GetInstance()->GetDateTime(); }
    static int Lives() { return Inventory().GetData<LifeData>(GameDataEnum::LIFE).num; }
};

TEST_F(InventorySession, CoinsThatAreNotThereCannotBeSpentAndSpendingAnnouncesItselfAnyway) {
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::CION, 100, "test"));
    // Listening starts after the first grant, so the 100 coins leave no message in the list.
    Heard heard{kGold, kConsumption, kChanged, kSaved};

    EXPECT_FALSE(Inventory().AddData(GameDataEnum::CION, -150, "LevelFrontUIForm", true));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 100);
    EXPECT_THAT(heard.Names(), IsEmpty()) << "a refusal saves and sends nothing";

    // Without the last argument the coin message itself is not sent. Spending still announces the
    // consumption, the save and the change, in that order, so entry 0 carries -30 and entry 2
    // holds the record with the old amount of 100.
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::CION, -30, "LevelFrontUIForm"));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 70);
    EXPECT_EQ(DataMgr::GetObjectData<int>("GameDataGold"), 70);
    EXPECT_THAT(heard.Names(), ElementsAre(kConsumption, kSaved, kChanged));
    EXPECT_EQ(heard.Payload<int>(0), -30);
    const auto change = heard.Payload<GameDataChangedData>(2);
    EXPECT_EQ(change.Enum(), GameDataEnum::CION);
    EXPECT_EQ(change.Num(), -30);
    EXPECT_EQ(change.OldNum(), 100);
    EXPECT_EQ(change.Change_reason(), "LevelFrontUIForm");

    Restart();
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 70) << "what was saved is there on the next launch";
}

TEST_F(InventorySession, CountsNeitherGoBelowZeroNorPastTheLargestInt) {
    // kind, its message, and whether it is a pre-level or an in-level booster
    const std::tuple<GameDataEnum, const char*, bool, bool> kCounted[] = {
        {GameDataEnum::CION, kGold, false, false},
        {GameDataEnum::BOMB, kBombs, true, false},
        {GameDataEnum::CUBE, "Message_Update_Data_Level_Front_2", true, false},
        {GameDataEnum::PLANES, "Message_Update_Data_Level_Front_3", true, false},
        {GameDataEnum::HAMMER, "Message_Update_Data_Hammer", false, true},
        {GameDataEnum::HORIZ, "Message_Update_Data_Horiz", false, true},
        {GameDataEnum::VERT, "Message_Update_Data_Vert", false, true},
        {GameDataEnum::DICE, "Message_Update_Data_Dice", false, true},
    };
    for (const auto& [kind, message, front, level] : kCounted) {
        // A new listener for each kind keeps the positions counting from 0.
        Heard heard{message, kChanged};
        // Three calls are made and the first alone succeeds: 3 - 4 would be below zero, and 3 plus
        // the largest int does not fit. So exactly one pair of messages is heard.
        EXPECT_TRUE(Inventory().AddData(kind, 3, "test", true));
        EXPECT_FALSE(Inventory().AddData(kind, -4, "test", true));
        EXPECT_FALSE(Inventory().AddData(kind, INT_MAX, "test", true)) << "3 + the largest int overflows";
        EXPECT_EQ(Inventory().GetData(kind), 3);
        ASSERT_THAT(heard.Names(), ElementsAre(message, kChanged));
        EXPECT_EQ(heard.Payload<int>(0), 3);
        EXPECT_EQ(heard.Payload<GameDataChangedData>(1).IsFrontProp(), front);
        EXPECT_EQ(heard.Payload<GameDataChangedData>(1).IsLevelProp(), level);
        // Sending the message again without a change carries the current count, here 3, as the
        // third entry.
        Inventory().UpdatMessage(kind);
        EXPECT_EQ(heard.Payload<int>(2), 3);
    }
    // The hammer still holds 3 from the loop, so this lands exactly on the largest int, which is
    // allowed; one more would be refused.
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::HAMMER, INT_MAX - 3, "test"));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::HAMMER), INT_MAX);
}

TEST_F(InventorySession, LivesStopAtTheCapAndTheMessageCarriesTheChange) {
    Heard heard{kLife, kChanged};
    // Adding a life at the cap succeeds although the count stays at 5, and the message carries the
    // 1 that was asked for, not the 0 that had an effect.
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, 1, "LifeServices", true));
    EXPECT_EQ(Lives(), 5) << "a new player holds the most lives";
    EXPECT_EQ(Inventory().GetData(GameDataEnum::LIFE), 0) << "lives are read as a record";
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -2, "LevelFrontUIForm", true));
    EXPECT_EQ(Lives(), 3);
    // Taking 4 from 3 is refused as a whole; it neither stops at zero nor sends anything, so just
    // two pairs of messages are heard.
    EXPECT_FALSE(Inventory().AddData(GameDataEnum::LIFE, -4, "LevelFrontUIForm", true));
    ASSERT_THAT(heard.Names(), ElementsAre(kLife, kChanged, kLife, kChanged));
    EXPECT_EQ(heard.Payload<int>(0), 1);
    EXPECT_EQ(heard.Payload<int>(2), -2);
    EXPECT_EQ(heard.Payload<GameDataChangedData>(3).OldNum(), 5);
    Inventory().UpdatMessage(GameDataEnum::LIFE);
    EXPECT_EQ(heard.Payload<int>(4), 3) << "sent again, it carries the count";

    // The cap comes from a hook and is asked for as lives are added. With 8 as the cap, 3 + 10
    // ends at 8.
    app::LevelFlow().maxLife = [] { return 8; };
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, 10, "MailServices"));
    EXPECT_EQ(Lives(), 8);
}

TEST_F(InventorySession, WithinTheFirstLevelsLivesAreNotCounted) {
    // Replaces the tables from the constructor with ones that name three mandatory levels. The
    // limit is inclusive: at level 3 the call reports success but takes nothing, saves nothing and
    // sends nothing, while at level 4 the life is really taken.
    GiveTables(3);
    app::LevelFlow().currentMaxLevel = [] { return 3; };
    Heard heard{kLife, kChanged, kSaved};
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -1, "LevelFrontUIForm", true));
    EXPECT_EQ(Lives(), 5);
    EXPECT_THAT(heard.Names(), IsEmpty());

    app::LevelFlow().currentMaxLevel = [] { return 4; };
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::LIFE, -1, "LevelFrontUIForm", true));
    EXPECT_EQ(Lives(), 4);
}

TEST_F(InventorySession, PeriodsRunOnFromTheirEndOrFromNowAndRefuseNegativeAmounts) {
    // A period is stored as the moment it ends. This one is already over, so the hour counts from
    // now, and the old amount in the change is 0 and not a negative number.
    const DateTime yesterday = Now() - TimeSpan::FromDays(1);
    DataMgr::SaveObjectData("DataLevelFrontUnlimited1", yesterday);
    Heard heard{kUnlimitedBomb, kChanged};
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDBOMB, 3600, "ShopUIForm", true));
    EXPECT_EQ(DataMgr::GetObjectData<DateTime>("DataLevelFrontUnlimited1"), Now() + TimeSpan::FromSeconds(3600));
    EXPECT_EQ(heard.Payload<DateTime>(0), Now() + TimeSpan::FromSeconds(3600));
    EXPECT_EQ(heard.Payload<GameDataChangedData>(1).OldNum(), 0);

    // This period still has 600 seconds, so the new hour is added to its end: 600 + 3600 is 4200
    // seconds, or 70 minutes. Time left is read in whole seconds, rounded down, which makes 59.9
    // read as 59.
    DataMgr::SaveObjectData("DataLevelFrontUnlimited2", Now() + TimeSpan::FromSeconds(600));
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDCUBE, 3600, "ShopUIForm"));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::UNLIMITEDCUBE), 70 * 60);
    DataMgr::SaveObjectData("DataLevelFrontUnlimited2", Now() + TimeSpan::FromSeconds(59.9));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::UNLIMITEDCUBE), 59);

    EXPECT_FALSE(Inventory().AddData(GameDataEnum::UNLIMITEDBOMB, -5, "test", true));
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::COLLECT_DOUBLE, 120, "test", true));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::COLLECT_DOUBLE), 120);
    // The bomb period gave two messages, its own and the change. The cube period was added without
    // the message argument and gave the change alone, the negative amount gave none, and double
    // collection gave one change, which makes four.
    EXPECT_EQ(heard.messages.size(), 4u) << "double collection has no message of its own";

    // The second half hour continues from the end of the first, so the stored end is an hour from
    // now. Like the count of lives, it is read through the record; the plain number stays 0.
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDLIFE, 1800, "test"));
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDLIFE, 1800, "test"));
    EXPECT_FALSE(Inventory().AddData(GameDataEnum::UNLIMITEDLIFE, -1, "test"));
    EXPECT_EQ(Inventory().GetData<LifeData>(GameDataEnum::UNLIMITEDLIFE).UnlimitedTime, Now() + TimeSpan::FromSeconds(3600));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::UNLIMITEDLIFE), 0);
    EXPECT_EQ(Inventory().GetData<LifeData>(GameDataEnum::BOMB).num, 5) << "a new record for other kinds";
}

TEST_F(InventorySession, APeriodAtTheCalendarsEndStaysThereAndTellsAsMuchTimeAsAnIntHolds) {
    const DateTime last(DateTime::kMaxTicks);
    // One day is left before the calendar ends and seven are added. The sum stops at the last
    // moment, since a wrapped one would lie in the past.
    DataMgr::SaveObjectData("DataLevelFrontUnlimited1", last - TimeSpan::FromDays(1));
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::UNLIMITEDBOMB, 7 * 24 * 3600, "ShopUIForm"));
    EXPECT_EQ(DataMgr::GetObjectData<DateTime>("DataLevelFrontUnlimited1"), last) << "not read back as ended";
    // The largest int covers about 68 years of seconds, and far more than that is left, so the
    // answer stops there and does not overflow.
    EXPECT_EQ(Inventory().GetData(GameDataEnum::UNLIMITEDBOMB), INT_MAX);

    app::UnlimitedProps props;
    props.AddUnlimitedProp("DataLevelFrontUnlimited1", 3600);
    EXPECT_EQ(DataMgr::GetObjectData<DateTime>("DataLevelFrontUnlimited1"), last);
}

TEST_F(InventorySession, RemoveAdvertsIsBoughtOnceAndKindsWithoutStoreOnlyReportTheChange) {
    Heard heard{kRemoveAds, kChanged};
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::REMOVEADS, 1, "RemoveAds", true));
    // The purchase is a yes or no: the second is refused, the value stays 1 and no further
    // messages go out.
    EXPECT_FALSE(Inventory().AddData(GameDataEnum::REMOVEADS, 1, "RemoveAds", true));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::REMOVEADS), 1);
    EXPECT_THAT(heard.Names(), ElementsAre(kRemoveAds, kChanged));

    heard.messages.clear();
    // Stars have no stored amount here. The call succeeds and reports a change, yet reading them
    // gives 0.
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::STAR, 5, "GameWinned", true));
    EXPECT_EQ(Inventory().GetData(GameDataEnum::STAR), 0);
    EXPECT_TRUE(Inventory().AddData(GameDataEnum::CION, 0, "test", true));
    EXPECT_THAT(heard.Names(), ElementsAre(kChanged)) << "an amount of 0 reports no change";
}

TEST_F(InventorySession, AnUnlimitedBoosterAnnouncesItsEndWhenItsTimerFires) {
    app::TimeMgr::GetInstance()->Init();
    const DateTime end = Now() + TimeSpan::FromSeconds(3);
    DataMgr::SaveObjectData("DataLevelFrontUnlimited1", end);
    // A period that ended three seconds ago gets tag 0 on Init, while the one that is still
    // running gets a timer of its own.
    DataMgr::SaveObjectData("DataLevelFrontUnlimited3", Now() - TimeSpan::FromSeconds(3));
    app::UnlimitedProps props;
    props.Init();
    EXPECT_EQ(props._Unlimited1, end);
    EXPECT_NE(props._Unlimited1Tag, 0);
    EXPECT_EQ(props._Unlimited3Tag, 0) << "an ended period needs no timer";

    Heard heard{kBombs, "Message_Update_Data_Level_Front_3"};
    Play(2);
    EXPECT_THAT(heard.Names(), IsEmpty());
    // Two seconds pass without a message, and three more go beyond the end at three. The message
    // is the booster's ordinary one, but it carries the moment of the end as a DateTime, whereas a
    // change of the count sends an int under the same name.
    Play(3);
    ASSERT_THAT(heard.Names(), ElementsAre(kBombs));
    EXPECT_EQ(heard.Payload<DateTime>(0), end);
}

class GiftSession : public InventorySession {
protected:
    app::GiftConfigureData gifts;
};

TEST_F(GiftSession, AGiftGrantsItsItemsInTheOrderOfItsContent) {
    Heard heard{kGold, kBombs, kChanged};
    // Gifts are granted by id straight from the table, so Init is not needed first. The items come
    // in the order of the content, each with its own message followed by the change.
    gifts.ReceiveGift(1, "InitCoin", true);
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 100);
    EXPECT_EQ(Inventory().GetData(GameDataEnum::BOMB), 2);
    ASSERT_THAT(heard.Names(), ElementsAre(kGold, kChanged, kBombs, kChanged));
    EXPECT_EQ(heard.Payload<GameDataChangedData>(3).Change_reason(), "InitCoin");

    heard.messages.clear();
    // Removing adverts is already owned, so that item of gift 3 is refused. The 50 coins after it
    // still arrive, and 100 + 50 is 150.
    ASSERT_TRUE(Inventory().AddData(GameDataEnum::REMOVEADS, 1, "test"));
    gifts.ReceiveGift(3, "VipServices", true);
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 150) << "a refused item does not stop the others";
    const LogCapture log;
    gifts.ReceiveGift(99, "test");
    gifts.ReceiveGift(99, "test");
    EXPECT_THAT(log.errors, ElementsAre(testing::HasSubstr("GiftConfigure_Sheet1"))) << "a missing gift, once";
    gifts.ReceiveGift(4, "test");
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 150);
}

TEST_F(GiftSession, EachPlatformTakesItsOwnRowsAndTheirProducts) {
    // Outside iOS, row 2 is taken as it stands and row 10002, its counterpart at 10000 + 2, is
    // left out. Paid rows go into the product or the subscription list depending on their
    // Subscribe column; free rows go into neither.
    gifts.Init();
    EXPECT_THAT(gifts.ProductIdsList(), ElementsAre("coins_500"));
    EXPECT_THAT(gifts.SubscriptionIdsList(), ElementsAre("vip_week"));
    ASSERT_TRUE(gifts.GetShopExcelData(10003)) << "a free row above the base rows is a gift of its own";
    EXPECT_EQ(gifts.GetShopExcelData(2)->CommodityID, "coins_500");
    EXPECT_FALSE(gifts.GetShopExcelData(10002));
    EXPECT_FALSE(gifts.GetShopExcelData(4)->Content) << "no content, nothing to grant";

    const app::GiftContent& content = *gifts.GetShopExcelData(1)->Content;
    ASSERT_EQ(content.Count(), 2);
    EXPECT_EQ(content.At(1).Path, "icons/coin");
    EXPECT_EQ(content.At(1).Reward, "rewards/coin");
    EXPECT_EQ(content.At(5).Reward, "icons/bomb") << "the icon serves as the reward picture";
    EXPECT_EQ(content.At(5).num, 2);
    gifts.ReceiveGift(*gifts.GetShopExcelData(1), "test");
    EXPECT_EQ(Inventory().GetData(GameDataEnum::BOMB), 2);

    // The system name is read during Init, so it has to be set before. On iOS row 10002 takes the
    // place of gift 2, and the product list changes with it.
    engine::Device::Info().operatingSystem = "iOS";
    app::GiftConfigureData iPhone;
    iPhone.Init();
    EXPECT_EQ(iPhone.GetShopExcelData(2)->CommodityID, "coins_600_ios");
    EXPECT_THAT(iPhone.ProductIdsList(), ElementsAre("coins_600_ios"));
    iPhone.ReceiveGift(2, "ShopUIForm");
    // The 100 coins come from the gift granted by its data above. Granting gift 2 by id adds 500,
    // the amount in row 2, even though the shop entry on iOS is the one with 600.
    EXPECT_EQ(Inventory().GetData(GameDataEnum::CION), 100 + 500) << "granted by id, the table's own row";
    // The device record is shared, so the name is cleared again before the other gift data is set
    // up a second time.
    engine::Device::Info().operatingSystem.clear();

    gifts.Init();
    EXPECT_THAT(gifts.ProductIdsList(), ElementsAre("coins_500", "coins_500")) << "a soft restart appends again";
}

TEST_F(GiftSession, ContentThatCannotBeReadGivesTheItemsBeforeTheFault) {
    const LogCapture log;
    // Reading stops at the first fault and keeps what came before. The items follow the order of
    // the text: sorted keys would put 5 ahead of 77, and the first case would then count 2 instead
    // of 1.
    const std::pair<const char*, int> kContents[] = {
        {R"({"1": 10, "77": 1, "5": 2})", 1},  // an item that the item table lacks
        {R"({"1": 10, "5": "two"})", 1},
        {R"([1, 2])", 0},
        {"not json", 0},
    };
    // Even text that cannot be parsed gives a content object with no items, not null, and each of
    // the four texts logs one error.
    for (const auto& [text, items] : kContents)
        EXPECT_EQ(app::GiftConfigureData::ParseContent(text)->Count(), items) << text;
    EXPECT_EQ(log.errors.size(), 4u);
    EXPECT_THAT(log.errors[0], testing::StartsWith("解析错误 === "));
}

TEST_F(GiftSession, AnUnlimitedItemWithoutItsOwnTextWritesItsDurationIntoTheAmountAndShowsTheMarker) {
    const engine::Ref<engine::Node> view = engine::Node::Create("item");
    const auto item = view->AddComponent<app::ItemDistinguishUnlimitedData>();
    item->text = engine::Node::Create("amount", view)->AddComponent<engine::Text>();
    item->Unlimited = engine::Node::Create("infinite", view);
    // The marker begins hidden, so that finding it active afterwards proves that Init showed it.
    item->Unlimited->SetActive(false);

    // Item 8 is a timed one and its amount is in seconds, so 7200 is written as 2h. No separate
    // text is set for the duration yet, which is why it goes into the amount.
    item->Init(app::GiftItemType{8, "", "", 7200}, app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit1);
    EXPECT_EQ(item->text->text, "2h");
    EXPECT_TRUE(item->Unlimited->ActiveSelf());

    item->UnlimitedText = engine::Node::Create("unlimited", view)->AddComponent<engine::Text>();
    // Item 1 is counted, not timed. The amount given beside the item, 250, is used and not the 0
    // inside it, and the same view hides both the marker and the duration text that a timed item
    // would show.
    item->Init(app::GiftItemType{1, "", "", 0}, 250, engine::Sprite(), app::ItemDistinguishUnlimitedUnitEnum::ShopItemUnit2);
    EXPECT_EQ(item->text->text, "X250");
    EXPECT_FALSE(item->Unlimited->ActiveSelf());
    EXPECT_FALSE(item->UnlimitedText->GetNode()->ActiveSelf());
}

}  // namespace

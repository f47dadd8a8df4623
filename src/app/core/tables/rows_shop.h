#pragma once

#include <string>

#include "app/core/tables/table_name.h"

namespace app::tables {

namespace GiftConfigure {

/// A gift, free or sold: a numbered bundle of items. Rows above 10000 are the iPhone variants of row ID - 10000.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"GiftConfigure", "Sheet1"};
    int ID = 0;
    /// The gift's name, which the store shows as the product name.
    std::string Describe;
    /// A JSON object of item id (a row of `ItemType`) to amount, in the order that they are granted.
    std::string content;
    std::string Platform;
    /// US dollars.
    float Price = 0;
    /// The store product; empty for a gift that is not sold.
    std::string CommodityID;
    bool Subscribe = false;
    /// The attribution token reported with a purchase; empty for none.
    std::string adjustID;
    void Fields(auto& field) {
        field("ID", ID);
        field("Describe", Describe);
        field("content", content);
        field("Platform", Platform);
        field("Price", Price);
        field("CommodityID", CommodityID);
        field("Subscribe", Subscribe);
        field("adjustID", adjustID);
    }
};

}  // namespace GiftConfigure

namespace ItemType {

/// An item that gifts hold.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"ItemType", "Sheet1"};
    int ID = 0;
    std::string Describe;
    /// The inventory kind that the item adds to.
    int typeID = 0;
    /// A row of `SpriteData`; 0 for none.
    int IconID = 0;
    void Fields(auto& field) {
        field("ID", ID);
        field("Describe", Describe);
        field("typeID", typeID);
        field("IconID", IconID);
    }
};

}  // namespace ItemType

namespace SpriteData {

/// A picture of an item or an offer.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"SpriteData", "Sheet1"};
    int ID = 0;
    std::string Describe;
    std::string Path;
    /// The larger reward picture; empty: the icon serves.
    std::string Reward;
    void Fields(auto& field) {
        field("ID", ID);
        field("Describe", Describe);
        field("Path", Path);
        field("Reward", Reward);
    }
};

}  // namespace SpriteData

namespace Shop {

/// An offer of the shop.
struct Sheet1 : ExcelRow {
    static constexpr TableName kTable{"Shop", "Sheet1"};
    int id = 0;
    /// A text id.
    int Title = 0;
    std::string Desc;
    /// The gift sold.
    int Propid = 0;
    /// 1 a large item, 2 a small item, 4 the VIP pass item.
    int Type = 0;
    /// Per cent, written into the discount badge; 0 hides it.
    int Discount = 0;
    /// Shown on the shop's first page.
    bool Front = false;
    /// The text id of the corner badge; 0 hides it.
    int Mark = 0;
    /// A row of `SpriteData`.
    int icon = 0;
    /// The background picture under "Texture/Shop/".
    std::string Skin;
    /// Sold once only.
    bool Disposable = false;
    /// Of the unbought one-time offers with the same non-zero value, only the first is shown.
    int ReplaceID = 0;
    void Fields(auto& field) {
        field("id", id);
        field("Title", Title);
        field("Desc", Desc);
        field("Propid", Propid);
        field("Type", Type);
        field("Discount", Discount);
        field("Front", Front);
        field("Mark", Mark);
        field("icon", icon);
        field("Skin", Skin);
        field("Disposable", Disposable);
        field("ReplaceID", ReplaceID);
    }
};

}  // namespace Shop

/// An advert placement's rule.
struct AdPlacementRow : ExcelRow {
    /// The placement, such as "revive" or "addlife".
    std::string page;
    int openLevel = 0;
    /// Cool-downs in seconds separated by ";", by the number of adverts shown today; the last holds after.
    std::string CDs;
    int frequency = 0;
    /// Negative: no limit.
    int TheDailyLimit = 0;
    /// 1 enables the placement.
    int Enabled = 0;
    void Fields(auto& field) {
        field("page", page);
        field("openLevel", openLevel);
        field("CDs", CDs);
        field("frequency", frequency);
        field("TheDailyLimit", TheDailyLimit);
        field("Enabled", Enabled);
    }
};

namespace AdStartegy {

struct Local : AdPlacementRow {
    static constexpr TableName kTable{"AdStartegy", "Local"};
};

struct Cloud : AdPlacementRow {
    static constexpr TableName kTable{"AdStartegy", "Cloud"};
};

struct Common : ExcelRow {
    static constexpr TableName kTable{"AdStartegy", "Common"};
    std::string id;
    std::string OnlineParametersKey;
    void Fields(auto& field) {
        field("id", id);
        field("OnlineParametersKey", OnlineParametersKey);
    }
};

}  // namespace AdStartegy

/// An attribution event: the token sent when one of the game's analytics events matches.
struct AttributionRow : ExcelRow {
    std::string adjustID;
    std::string eventName;
    std::string nickName;
    std::string note;
    /// 0 any, 1 at least `condition`, 2 within the interval `condition`, 3 equal to `condition`.
    int conditionType = 0;
    std::string condition;
    /// 2 every time, 3 once a day, otherwise once per installation.
    int trackFrequency = 0;
    void Fields(auto& field) {
        field("adjustID", adjustID);
        field("eventName", eventName);
        field("nickName", nickName);
        field("note", note);
        field("conditionType", conditionType);
        field("condition", condition);
        field("trackFrequency", trackFrequency);
    }
};

namespace TrackEventData {
struct Adjust : AttributionRow {
    static constexpr TableName kTable{"TrackEventData", "Adjust"};
};
}  // namespace TrackEventData

namespace TrackerAdjust {
struct Events : AttributionRow {
    static constexpr TableName kTable{"TrackerAdjust", "Events"};
};
}  // namespace TrackerAdjust

}  // namespace app::tables

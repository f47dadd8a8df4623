#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"
#include "engine/assets/sprite.h"
#include "engine/base/containers.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Node;
class Text;
}  // namespace engine

namespace app {

/// One item of a gift: the inventory kind it adds to, its pictures and its amount (seconds for the periods).
struct GiftItemType {
    int typeID = 0;
    std::string Path;    ///< The icon; empty when the item has none.
    std::string Reward;  ///< The larger reward picture, or the icon when there is none.
    int num = 0;
};

/// A gift's items by item id, in the order that they are granted.
using GiftContent = engine::OrderedMap<int, GiftItemType>;

/// A numbered bundle of items, free or sold.
struct GiftData {
    int ID = 0;
    /// Nothing when the row's content is empty.
    std::optional<GiftContent> Content;
    std::string Platform;
    float Price = 0;
    std::string CommodityID;
};

/// The gifts of the gift table, the store products that the purchase bridge registers, and the granting of a gift's
/// items through the inventory.
class GiftConfigureData : public Service {
public:
    /// Rows above this are another platform's prices and products for row ID - kPlatformRowsAbove.
    static constexpr int kPlatformRowsAbove = 10000;
    static constexpr int kLastBaseRow = 9999;

    /// Reads the gift table into gifts and product ids. Called again at a soft restart: the gifts are replaced and the
    /// product ids appended once more.
    void Init() override;
    /// Nothing for an unknown gift.
    const GiftData* GetShopExcelData(int id) const;
    /// An item id to amount JSON object into items; what comes before a fault when it cannot all be read.
    static std::optional<GiftContent> ParseContent(std::string_view str);

    /// Grants the gift table's row `id` as it stands, whatever platform mapping `Init` made.
    void ReceiveGift(int id, std::string_view change_reason, bool sendMessage = false) const;
    void ReceiveGift(const GiftData& giftData, std::string_view change_reason, bool sendMessage = false) const;
    void ReceiveGift(const GiftContent& giftItemTypes, std::string_view change_reason, bool sendMessage = false) const;

    const std::vector<std::string>& ProductIdsList() const { return _productIdsList; }
    const std::vector<std::string>& SubscriptionIdsList() const { return _subscriptionIdsList; }

    std::map<int, GiftData> _ShopExcelDataDic;
    std::vector<std::string> _productIdsList;
    std::vector<std::string> _subscriptionIdsList;
};

/// Whether the platform's own gift rows apply: those above `kPlatformRowsAbove`.
bool IsIPhone();

/// How a gift item's amount is written.
enum class ItemDistinguishUnlimitedUnitEnum { ShopItemUnit1 = 0, ShopItemUnit2 = 1 };

/// Shows one gift item: its icon and its amount, with a marker for the unlimited periods.
class ItemDistinguishUnlimitedData : public engine::Component {
public:
    void Fields(auto& field) {
        field("image", image);
        field("text", text);
        field("UnlimitedText", UnlimitedText);
        field("Unlimited", Unlimited);
    }

    /// Loads the item's icon.
    void Init(const GiftItemType& giftItemType, ItemDistinguishUnlimitedUnitEnum itemDistinguishUnlimitedUnitEnum);
    /// Uses the sprite given and writes `num`.
    void Init(const GiftItemType& giftItemType, int num, const engine::Sprite& sprite,
              ItemDistinguishUnlimitedUnitEnum itemDistinguishUnlimitedUnitEnum);

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Text> UnlimitedText;
    engine::Ref<engine::Node> Unlimited;

private:
    void Show(int typeID, int amount, const engine::Sprite& sprite);
};

/// The picture and amount of an item, filled by its template; reward screens set them.
class ItemData : public engine::Component {
public:
    void Fields(auto& field) {
        field("image", image);
        field("text", text);
    }

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
};

/// An item of a level screen, with a tick.
class LevelItemData : public engine::Component {
public:
    void Fields(auto& field) {
        field("image", image);
        field("text", text);
        field("hook", hook);
    }

    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Node> hook;
};

}  // namespace app

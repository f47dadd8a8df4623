#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/tables/rows_shop.h"
#include "app/ui/base_item.h"
#include "engine/base/math.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace meta::monetisation {

/// The price on a shop cell's button: "$ 4.99".
std::string ShopPriceText(float price);

/// What a large cell shows of its gift: the coins, and the items by group in content order (group 1 the in-level
/// boosters, group 2 the unlimited pre-level boosters, group 3 lives and unlimited lives).
struct ShopCellContents {
    int coins = 0;
    std::array<std::vector<app::GiftItemType>, 3> groups;
    /// The groups that hold items, in order (1 to 3).
    std::vector<int> Filled() const;
};
ShopCellContents SortShopContents(const app::GiftContent& content);

/// Where a slot lays its icons: columns, the step between them and a drop of the whole block.
enum class IconPosEnum { Wide = 0, Medium = 1, Narrow = 2 };
/// The local position of icon `i` of a slot's `children` for a group of `n` items.
engine::Vec3 ShopIconPosition(IconPosEnum layout, int i, int n);

/// Grants a cell's gift once the store sold it, shows it, and takes a bought one-time row off the shop.
void CompleteShopPurchase(const app::tables::Shop::Sheet1& sheet);

/// Binds a cell's buy button to the store product of its gift.
void BindShopBuyButton(engine::Ref<engine::Node> button, const app::tables::Shop::Sheet1& sheet,
                       const app::GiftData& gift);

/// A large offer cell: picture, title, badge, discount, coins and up to three groups of items.
class ShopBigItem : public app::BaseItem {
public:
    static constexpr int kSlots = 5;
    static constexpr int kDiscountText = 1602;
    static constexpr std::string_view kSkinFolder = "Texture/Shop/";

    using app::BaseItem::Init;
    /// Fills the cell for shop row `id`; false, with nothing filled, when the row or its gift is missing.
    bool Init(int id);

    std::optional<app::tables::Shop::Sheet1> _Sheet;

    void Fields(auto& field) {
        field("_Image", _Image);
        field("_BuyBtn", _BuyBtn);
        field("_Price", _Price);
        field("_Title", _Title);
        field("_Mark", _Mark);
        field("_MarkText", _MarkText);
        field("_Discount", _Discount);
        field("_DiscountText", _DiscountText);
        field("_BG", _BG);
        field("_CoinText", _CoinText);
        field("_TwoGroups", _TwoGroups);
        field("_ThreeGroups", _ThreeGroups);
        field("_shopItemData1", _shopItemData[0]);
        field("_shopItemData2", _shopItemData[1]);
        field("_shopItemData3", _shopItemData[2]);
        field("_shopItemData4", _shopItemData[3]);
        field("_shopItemData5", _shopItemData[4]);
        field("_shopItemNum1", _shopItemNum[0]);
        field("_shopItemNum2", _shopItemNum[1]);
        field("_shopItemNum3", _shopItemNum[2]);
        field("_shopItemNum4", _shopItemNum[3]);
        field("_shopItemNum5", _shopItemNum[4]);
    }

    engine::Ref<engine::Image> _Image;
    engine::Ref<engine::Node> _BuyBtn;
    engine::Ref<engine::Text> _Price;
    engine::Ref<engine::Text> _Title;
    engine::Ref<engine::Node> _Mark;
    engine::Ref<engine::Text> _MarkText;
    engine::Ref<engine::Node> _Discount;
    engine::Ref<engine::Text> _DiscountText;
    engine::Ref<engine::Image> _BG;
    engine::Ref<engine::Text> _CoinText;
    engine::Ref<engine::Node> _TwoGroups;
    engine::Ref<engine::Node> _ThreeGroups;
    std::array<engine::Ref<engine::Node>, kSlots> _shopItemData;
    std::array<engine::Ref<engine::Text>, kSlots> _shopItemNum;

protected:
    void OnCreate() override;

private:
    /// The row's badge, discount and title in the current language.
    void WriteTexts();
    void ShowContents(const app::GiftData& gift);
    /// Slot `slot` (0-based) shows a group's icons in a layout, and its amount.
    void FillSlot(int slot, const std::vector<app::GiftItemType>& items, IconPosEnum layout);
    void StyleTitle(std::string_view skin);
};

/// A small cell: a coin pack's amount and price on its picture.
class ShopSmallItem : public app::BaseItem {
public:
    using app::BaseItem::Init;
    bool Init(int id);

    std::optional<app::tables::Shop::Sheet1> _Sheet;

    void Fields(auto& field) {
        field("_Num", _Num);
        field("_BuyBtn", _BuyBtn);
        field("_Price", _Price);
        field("_BG", _BG);
    }

    engine::Ref<engine::Text> _Num;
    engine::Ref<engine::Node> _BuyBtn;
    engine::Ref<engine::Text> _Price;
    engine::Ref<engine::Image> _BG;
};

}  // namespace meta::monetisation

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/language/lauguage.h"
#include "app/core/tables/rows_shop.h"
#include "app/ui/base_item.h"
#include "engine/ui/text.h"

namespace meta::levelflow {

/// Places a continue's gift on the running board: bombs, colour balls, missiles and lines as pre-level boosters, and
/// extra moves as moves, each announced to the strategies as a continue. Every other item goes to `other`, when given.
void PlaceContinueGift(const app::GiftContent& content, const std::function<void(const app::GiftItemType&)>& other);

/// The continue package of the continue offer: a shop row sold for real money, its items in three rows (coins and
/// lives; boosters; unlimited boosters) and its extra moves beside them. Buying it places its boosters and moves on
/// the lost board and continues. A purchase that ends after a soft restart took the offer and its level away keeps
/// what has a home off the board in the inventory.
class ResurrectionActivityItem : public app::BaseItem {
public:
    static constexpr int kDiscountText = 1602;
    /// Coins and lives show at half their icon's size, and so do the extra moves.
    static constexpr float kSmallIconScale = 0.5f;
    static constexpr int kRows = 3;
    static constexpr std::string_view kChangeReason = "ResurrectionActivityItem";

    using BaseItem::Init;
    /// Shows the package of shop row `id`; `action` runs after a completed purchase. False, with nothing to buy, when
    /// the row or its gift is missing: the offer then leaves the package out.
    bool Init(int id, std::function<void()> action);
    /// Shows the moves item in the step view of row `num` (0 to 2).
    void SetSept(int num, const app::GiftItemType& step);
    /// Grants the package once the store reports it bought.
    void OnPurchaseCompleted();

    /// The row (1 to 3) whose step view shows the moves, or nothing.
    std::optional<int> StepRow() const;
    int RowCount(int row) const { return row == 1 ? _bg1 : row == 2 ? _bg2 : _bg3; }

    void Fields(auto& field) {
        field("_shopItemData1", _shopItemData1);
        field("_shopItemData2", _shopItemData2);
        field("_shopItemData3", _shopItemData3);
        field("_shopItemDataStep", _shopItemDataStep);
        field("_Btn", _Btn);
        field("_Price", _Price);
        field("_Title", _Title);
        field("_Discount", _Discount);
        field("_DiscountText", _DiscountText);
    }

    engine::List<engine::Ref<app::ItemData>> _shopItemData1, _shopItemData2, _shopItemData3;
    engine::List<engine::Ref<app::ItemData>> _shopItemDataStep;
    engine::Ref<engine::Node> _Btn;
    engine::Ref<engine::Text> _Price;
    engine::Ref<app::Lauguage> _Title;
    engine::Ref<engine::Node> _Discount;
    engine::Ref<engine::Text> _DiscountText;

private:
    void Purchase();
    void PlaceItem(const app::GiftItemType& item);
    engine::List<engine::Ref<app::ItemData>>* RowViews(int row);

    int _bg1 = 0, _bg2 = 0, _bg3 = 0;
    std::optional<app::tables::Shop::Sheet1> _Sheet;
    std::optional<app::GiftData> gift;
    std::function<void()> _action;
};

}  // namespace meta::levelflow

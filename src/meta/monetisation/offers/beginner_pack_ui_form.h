#pragma once

#include <string_view>
#include <vector>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/date_time.h"
#include "app/core/tables/rows_shop.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/text.h"

namespace meta::monetisation {

/// The pool of the pack's item cells, which the loading screen registers.
namespace ProConst {
inline constexpr std::string_view BeginnerPackItem = "BeginnerPackItem";
inline constexpr std::string_view kBeginnerPackItemPath = "UIPrefabs/UIPopUps/BeginnerPack/BeginnerPackItem";
}  // namespace ProConst

/// The beginner pack's popup: what is left of its time, its coins and items, its discount and its price.
class BeginnerPackUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kChangeReason = "BeginnerPackUIForm";
    static constexpr std::string_view kBuyEvent = "buy_activity";
    static constexpr std::string_view kActivityName = "BeginnerPack";

    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Time", _Time);
        field("_Coin", _Coin);
        field("_Discount", _Discount);
        field("_Buy", _Buy);
        field("_Price", _Price);
        field("_Close", _Close);
        field("_Layout", _Layout);
    }

protected:
    void OnCreate() override;

private:
    void Bought(const app::PurchaseDetail& detail);
    void ReturnItems();

    engine::Ref<engine::Text> _Time, _Coin, _Discount, _Price;
    engine::Ref<engine::Node> _Buy, _Close, _Layout;
    int _tagCount = 0;
    const app::tables::Shop::Sheet1* _BeginnerPackShop = nullptr;
    std::vector<engine::Ref<engine::Node>> _AllItem;
    app::DateTime _ShowDateTime;
};

/// The pack's home-screen icon, with the time left while it is open.
class BeginnerPackEntrance : public app::BaseItem {
public:
    void Fields(auto& field) {
        field("_Time", _Time);
        field("_Icon", _Icon);
    }

protected:
    void OnFirstFrame() override;

private:
    void Refresh();

    engine::Ref<engine::Text> _Time;
    engine::Ref<engine::Node> _Icon;
    int _tagCount = 0;
};

}  // namespace meta::monetisation

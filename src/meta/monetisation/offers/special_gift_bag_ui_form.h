#pragma once

#include <string_view>
#include <vector>

#include "app/core/gift_configure_data.h"
#include "app/core/tables/rows_shop.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/text.h"

namespace meta::monetisation {

/// The special gift bag's popup: the gear's coins and items, its discount, its price and the time left.
class SpecialGiftBagUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kChangeReason = "SpecialGiftBagUIForm";
    /// The shop's flag of a one-time offer that was bought, followed by the shop row's id.
    static constexpr std::string_view kDisposableKey = "Shop_Disposable_Gift";
    static constexpr std::string_view kShowMessage = "Message_Update_Show";

    void Init();
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_Time", _Time);
        field("_Sale", _Sale);
        field("_Coin", _Coin);
        field("_Item", _Item);
        field("_Buy", _Buy);
        field("_Price", _Price);
        field("_Close", _Close);
    }

protected:
    void OnCreate() override;

private:
    void Bought();

    engine::Ref<engine::Text> _Time, _Sale, _Coin, _Price;
    engine::List<engine::Ref<app::ItemDistinguishUnlimitedData>> _Item;
    engine::Ref<engine::Node> _Buy, _Close;
    const app::tables::Shop::Sheet1* _Sheet = nullptr;
    int timeid = 0;
};

/// The bag's home-screen icon, shown while a stage is open.
class SpecialGiftBagEntrance : public app::BaseItem {
public:
    void Fields(auto& field) {
        field("_Entrance", _Entrance);
        field("_Timing", _Timing);
    }

protected:
    void OnFirstFrame() override;

private:
    void Refresh();

    engine::Ref<engine::Node> _Entrance;
    engine::Ref<engine::Text> _Timing;
    int countdownId = 0;
};

}  // namespace meta::monetisation

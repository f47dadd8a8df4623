#pragma once

#include "app/core/date_time.h"
#include "app/ui/base_item.h"
#include "app/ui/base_ui_form.h"
#include "engine/ui/text.h"

namespace meta::monetisation {

/// The remove-ads popup: the offer's coins, its price, and the buy and close buttons.
class RemoveAdsUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kActivity = "RemoveAds";

    void Display() override;
    void OnClose() override;

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_CloseBtn", _CloseBtn);
        field("_BuyBtn", _BuyBtn);
        field("_CoinText", _CoinText);
        field("_Price", _Price);
    }

protected:
    void OnFirstFrame() override;

private:
    void Buy();
    void Bought();
    int SecondsShown() const;

    engine::Ref<engine::Node> _CloseBtn;
    engine::Ref<engine::Node> _BuyBtn;
    engine::Ref<engine::Text> _CoinText;
    engine::Ref<engine::Text> _Price;
    app::DateTime _ShowDateTime;
};

/// The home screen's remove-ads icon, there while the offer is on show.
class RemoveAdsEntrance : public app::BaseItem {
public:
    void Fields(auto& field) { field("_Entrance", _Entrance); }

protected:
    void OnFirstFrame() override;

private:
    void Refresh();

    engine::Ref<engine::Node> _Entrance;
};

/// A buy panel for the remove-ads offer that a form can carry, there while the offer is on show.
class RemoveAdsWinUIForm : public app::BaseItem {
public:
    void Fields(auto& field) {
        field("_BuyBtn", _BuyBtn);
        field("_CoinText", _CoinText);
        field("_Price", _Price);
    }

protected:
    void OnFirstFrame() override;

private:
    void Refresh();

    engine::Ref<engine::Node> _BuyBtn;
    engine::Ref<engine::Text> _CoinText;
    engine::Ref<engine::Text> _Price;
};

}  // namespace meta::monetisation

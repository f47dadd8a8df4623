#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "app/core/message_center.h"
#include "app/core/tables/rows_shop.h"
#include "app/ui/base_ui_form.h"
#include "engine/scene/node.h"

namespace meta::monetisation {

class ShopBigItem;
class ShopSmallItem;

/// Counts the seconds that the player spends in the shop, and reports each as "shop_stay".
class StayShopCommand {
public:
    static constexpr std::string_view kEvent = "shop_stay";

    void Start();
    void Stop();

    int timerTag = 0;
};

/// The one-time purchase flag of a shop row.
bool ShopRowBought(int id);
void MarkShopRowBought(int id);

/// What the shop lists, in table order: the pass VIP row, if any, the large rows and the small rows.
struct ShopListing {
    const app::tables::Shop::Sheet1* vipRow = nullptr;
    std::vector<const app::tables::Shop::Sheet1*> large;
    std::vector<const app::tables::Shop::Sheet1*> small;
    /// The replacement groups of the rows listed.
    std::vector<int> replaceIds;
};
/// Sorts the shop rows into what is listed: one-time rows that were bought are left out, and of the unbought ones of
/// one replacement group only the first; the VIP row only while `vipOffered`.
ShopListing ListShopRows(const std::vector<const app::tables::Shop::Sheet1*>& rows, bool vipOffered);

/// The shop: large cells for offers, small cells for coin packs and, while the pass runs, its VIP cell. It is the home
/// screen's first page and opens as a form over other screens.
class ShopUIForm : public app::BaseUIForm {
public:
    static constexpr std::string_view kRemoveAdsMessage = "Message_Remove_Ads";
    static constexpr std::string_view kRebuildMessage = "Message_Update_Show";
    static constexpr std::string_view kPageMessage = "Update_Main_End_Drag_Item";
    static constexpr std::string_view kSortOrderMessage = "Message_Revise_Sort_Order";
    static constexpr std::string_view kVipPool = "PassCheckShopItem";
    static constexpr std::string_view kBigPool = "ShopBigItem";
    static constexpr std::string_view kSmallPool = "ShopSmallItem";

    /// Readies the form to lie over a level: the close button shows and the background reaches the bottom.
    void InLevelShop();
    void Display() override;
    void Hiding() override;
    void OnClose() override;

    /// Lays out every cell again from the table and the purchase flags.
    void Build();

    /// The cells lent to the form, in the order shown.
    const std::vector<engine::Ref<engine::Node>>& BigCells() const { return _BigItem; }
    const std::vector<engine::Ref<engine::Node>>& SmallCells() const { return _SamllItem; }
    const std::vector<engine::Ref<engine::Node>>& VipCells() const { return _PassCheckItem; }

    void Fields(auto& field) {
        BaseUIForm::Fields(field);
        field("_CloseBtn", _CloseBtn);
        field("_BG", _BG);
        field("_MoreOffersBtn", _MoreOffersBtn);
        field("_RemoveAds", _RemoveAds);
        field("_Content", _Content);
        field("_NavigationID", _NavigationID);
    }

protected:
    void OnFirstFrame() override;

private:
    void OnPageRested(const app::Payload& payload);
    void ReturnCells();

    engine::Ref<engine::Node> _CloseBtn;
    engine::Ref<engine::Node> _BG;
    engine::Ref<engine::Node> _MoreOffersBtn;
    engine::Ref<engine::Node> _RemoveAds;
    engine::Ref<engine::Node> _Content;
    int _NavigationID = 0;

    std::vector<engine::Ref<engine::Node>> _PassCheckItem;
    std::vector<engine::Ref<engine::Node>> _BigItem;
    std::vector<engine::Ref<engine::Node>> _SamllItem;
    std::vector<const app::tables::Shop::Sheet1*> _ShopExcelDataList;
    std::vector<int> _ReplaceID;
    bool _MoreOffersOpen = false;
    std::unique_ptr<StayShopCommand> _stayShopCommand;
};

}  // namespace meta::monetisation

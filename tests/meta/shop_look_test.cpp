#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "shop_session.h"
#include "support/form_look.h"

/// The home screen around its shop page: the page and the tab bar under it.
class ShopPageHost : public app::BaseUIForm {
public:
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
ENGINE_COMPONENT(ShopPageHost);

namespace {

constexpr std::string_view kShopPageHost = R"(
ShopPageLook:
  extends: _ui_form
  ShopPageHost: {uiType: {UIForms_Type: Normal}}
  children:
    page: {extends: _shop_page}
    tabs: {RectTransform: {anchor: [0, 0, 1, 0], pivot: [0.5, 0], size: [0, 130]}, Image: {sprite: ui/home/tab_bar, type: Sliced}}
    # The remove-ads icon where the home page's left column holds it, and the buy panel where a screen carries it.
    icon: {extends: _remove_ads_entrance, RectTransform: {anchor: [0, 1]}, position: [70, -320]}
    panel: {extends: _remove_ads_panel, RectTransform: {anchor: [0.5, 0]}, position: [0, 260]}
)";

/// The shop over a level, at its top and scrolled to its coin packs, and the remove-ads popup, on a phone of each
/// size in the languages with the longest lines and in Japanese. ZODOZ_SHOTS names a folder for PNGs.
class ShopLook : public ShopSession, public testing::WithParamInterface<LookCase> {
protected:
    void Reopen() {
        FreshPhone(GetParam().screen);
        language = GetParam().language;
        StartGame();
        StartShop();
        ReachLevel(15);
    }
};

TEST_P(ShopLook, TheShopAndTheRemoveAdsPopupFitTheScreen) {
    Reopen();
    const auto shop = OpenShop();
    ASSERT_TRUE(shop);
    Play(1);
    ExpectFormFits(*shop, GetParam(), "shop");
    const auto list = shop->GetNode()->Find("bg/list")->GetComponent<engine::ScrollView>();
    list->SetNormalizedPosition({0, 0.35f});
    list->StopMovement();
    Play(0.5);
    ExpectFormFits(*shop, GetParam(), "shop_middle");
    list->SetNormalizedPosition({0, 0});
    list->StopMovement();
    Play(0.5);
    ExpectFormFits(*shop, GetParam(), "shop_packs");

    Forms()->CloseUIForms("ShopUIForm");
    RemoveAds().PopUp();
    Play(1);
    const auto popup = Forms()->GetCurrentShowUIForm("RemoveAdsUIForm");
    ASSERT_TRUE(popup);
    ExpectFormFits(*popup, GetParam(), "remove_ads");
    Forms()->CloseUIForms("RemoveAdsUIForm");

    // The offer is on show, so its icon and panel are there.
    engine::Templates::Define(kShopPageHost, "shop_page_host.yaml");
    Forms()->AddFormPath("ShopPageHost", "ShopPageLook");
    const auto page = Forms()->ShowForm("ShopPageHost");
    Play(1);
    ExpectFormFits(*page, GetParam(), "shop_page");
}

INSTANTIATE_TEST_SUITE_P(Phones, ShopLook, LookCases());

}  // namespace

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "engine/ui/rect_transform.h"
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

/// Where a one-line text's letters lie across the screen: its box narrowed to the width that they take, as its
/// alignment places them.
std::pair<float, float> InkAcross(const engine::Text& text) {
    const engine::Rect box = engine::Pointer::ScreenRect(*text.GetNode());
    const float units = text.GetNode()->GetComponent<engine::RectTransform>()->Size().x;
    const float ink = text.PreferredWidth() * text.UsedFontSize() / text.fontSize * (box.max.x - box.min.x) / units;
    const float left = text.alignment == engine::TextAnchor::MiddleLeft ? box.min.x
                                                                        : (box.min.x + box.max.x - ink) / 2;
    return {left, left + ink};
}

/// In every language the shop's title stands clear of the coin counter beside it, and each coin pack's amount ends
/// before its price button.
class ShopHeaderLook : public ShopSession, public testing::WithParamInterface<app::LanguageType> {
protected:
    ShopHeaderLook() : ShopSession(GetParam()) { ReachLevel(15); }
};

TEST_P(ShopHeaderLook, TheTitleClearsTheCoinCounterAndEachAmountItsButton) {
    const auto shop = OpenShop();
    ASSERT_TRUE(shop);
    Play(1);
    const auto node = shop->GetNode();
    const auto title = node->Find("bg/header/ribbon/title")->GetComponent<engine::Text>();
    ASSERT_FALSE(title->text->empty());
    EXPECT_GT(InkAcross(*title).first, engine::Pointer::ScreenRect(*node->Find("bg/header/coins")).max.x)
        << title->text.Get();
    ASSERT_FALSE(shop->SmallCells().empty());
    for (const auto& cell : shop->SmallCells()) {
        const auto count = cell->Find("amount/count")->GetComponent<engine::Text>();
        EXPECT_LT(InkAcross(*count).second, engine::Pointer::ScreenRect(*cell->Find("buy")).min.x) << count->text.Get();
        EXPECT_LT(engine::Pointer::ScreenRect(*cell->Find("amount/icon")).max.x, InkAcross(*count).first)
            << count->text.Get();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopHeaderLook,
                         testing::Values(app::LanguageType::CN, app::LanguageType::EN, app::LanguageType::TC,
                                         app::LanguageType::JP, app::LanguageType::KR, app::LanguageType::FR,
                                         app::LanguageType::DE, app::LanguageType::IT, app::LanguageType::ES,
                                         app::LanguageType::PT, app::LanguageType::RU));

}  // namespace

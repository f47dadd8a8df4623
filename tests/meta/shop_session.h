/*
 * Boots the store, the shop and the offers on top of a level flow session, and gives tests the
 * hands and eyes to use them. The constructor runs StartShop once, and RestartShop or a subclass
 * runs it again after the game has been started anew. The finger helpers drive the real input path
 * and step the engine, so what a press causes has had time to happen when they return. Coins,
 * Lives and OwnsRemoveAds then read the outcome from the inventory, not from the screen.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/core/analytics/analytics_hooks.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/ui/pointer.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "level_flow_session.h"
#include "meta/monetisation/offers/remove_ads_services.h"
#include "meta/monetisation/offers/vip_services.h"
#include "meta/monetisation/shop/shop_items.h"
#include "meta/monetisation/shop/shop_ui_form.h"
#include "platform/desktop.h"

/// A player with the store, the shop and the offers started as the boot starts them, on the desktop's stand-ins, in
/// the language given.
class ShopSession : public LevelFlowSession {
protected:
    // The initialiser sets the member before the body runs, so StartShop already reads the
    // language given.
    explicit ShopSession(app::LanguageType language = app::LanguageType::EN) : language(language) { StartShop(); }
    // The video service hangs on a link outside the fixture, so it is cleared here and not left
    // for the next test.
    ~ShopSession() override { app::ui_links::SetVideoService(nullptr); }

    void StartShop() {
        // The locale stays en_US whatever language a test asks for; the game's own language is set
        // further down.
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_US.UTF-8"});
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        Forms()->InitUIFormsPathData(&forms);
        app::PlexiScreen::GetInstance();
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        // The loading screen registers the cell pools.
        const engine::Ref<app::ObjectPoolMgr> pools = app::ObjectPoolMgr::GetInstance();
        // Pool name and prefab name agree: ShopBigItem comes from
        // UIPrefabs/UIMain/ShopItem/ShopBigItem. A test that needs another kind of cell registers
        // its pool itself.
        for (const char* cell : {"ShopBigItem", "ShopSmallItem"})
            pools->Registered(cell, std::string("UIPrefabs/UIMain/ShopItem/") + cell);
        // These four exist before the first Init step below runs, so a step can look up any of
        // them.
        for (const char* name : {"GiftConfigureData", "InAppPurchaseServices", "RemoveAdsServices", "VipServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "InAppPurchaseServices.Init", "RemoveAdsServices.Init",
                                 "VipServices.Init", "LifeServices.Init", "StartGame.InitTrackAddMsgListener",
                                 "StartGame.InitTrack2"})
            app::ServiceCatalogue::Run(step);
        Play(engine::Time::kStep);
    }
    // Saved data outlives the restart, but a shop form held from before does not count as the new
    // one: call OpenShop again.
    void RestartShop() {
        RestartGame();
        StartShop();
    }

    static engine::Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }
    static std::vector<std::string> Shown() { return Forms()->CurrentShowUIFormNames(); }
    static meta::monetisation::RemoveAdsServices& RemoveAds() {
        return *app::GetService<meta::monetisation::RemoveAdsServices>();
    }
    static meta::monetisation::VipServices& Vip() { return *app::GetService<meta::monetisation::VipServices>(); }

    /// The shop as the continue screen opens it.
    static engine::Ref<meta::monetisation::ShopUIForm> OpenShop() {
        // The first argument is the screen that the shop notes as its origin in
        // TemporaryData::ShopEnter.
        app::ui_links::ShowShopUI("LevelResurreclUIForm", true);
        Play(0.5);
        const engine::Ref<app::BaseUIForm> shop = Forms()->GetCurrentShowUIForm("ShopUIForm");
        // Null when the form is not on show, so a test asserts the result before using it.
        return shop ? shop->GetNode()->GetComponent<meta::monetisation::ShopUIForm>() : nullptr;
    }

    /// The shop rows of the cells, top first.
    static std::vector<int> ShownRows(const meta::monetisation::ShopUIForm& shop) {
        // Large cells come before small ones, and a VIP cell is left out. Every cell must have its
        // row set, as the id is read through it.
        std::vector<int> rows;
        for (const auto& cell : shop.BigCells()) rows.push_back(cell->GetComponent<meta::monetisation::ShopBigItem>()->_Sheet->id);
        for (const auto& cell : shop.SmallCells()) rows.push_back(cell->GetComponent<meta::monetisation::ShopSmallItem>()->_Sheet->id);
        return rows;
    }

    // For example, Script("store", "approve") lets a purchase go through without a press on the
    // store sheet.
    static void Script(std::string_view command, std::string word) {
        engine::Native::Call(platform::classes::Script, command, {std::move(word)});
    }

    /// Scrolls the list until the node lies in its view, then puts a finger on it.
    static void TapInShop(const engine::Ref<engine::Node>& node) {
        // A failed ASSERT leaves this helper only; the calling test runs on.
        ASSERT_TRUE(node && node->ActiveInHierarchy());
        const engine::Ref<engine::ScrollView> list = node->GetComponentInParent<engine::ScrollView>();
        ASSERT_TRUE(list);
        const engine::Rect view = engine::Pointer::ScreenRect(*list->GetNode());
        // From the top (1) down to the bottom (0) in steps of 0.02, about fifty places. If none
        // fits, the finger goes down at the last one.
        for (float y = 1; y >= 0; y -= 0.02f) {
            list->SetNormalizedPosition({0, y});
            // Left-over momentum would carry the list off the place just set; the step after it
            // lets the node's rectangle follow.
            list->StopMovement();
            engine::World::Step();
            const engine::Vec2 centre = engine::Pointer::ScreenRect(*node).Center();
            if (centre.y > view.min.y + 40 && centre.y < view.max.y - 40) break;
        }
        Tap(node);
    }
    /// A finger on a widget where it stands.
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node && node->ActiveInHierarchy());
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        // The step between puts press and release in different frames.
        engine::World::Step();
        engine::Input::Release(at);
        Play(0.5);
    }

    // Null while no store sheet is open.
    static engine::Ref<engine::Node> Sheet() { return engine::Node::FindInScene("TestStore"); }
    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }
    static int Lives() { return Inventory().GetData<app::LifeData>(app::GameDataEnum::LIFE).num; }
    static bool OwnsRemoveAds() { return Inventory().GetData(app::GameDataEnum::REMOVEADS) == 1; }

    /// The store agent's verification of a product, as it reports it a second after a sale.
    static void Verified(std::string_view productId) {
        // The id goes into the JSON as it is, so it must hold no quotes. No sale is needed first:
        // the payment is counted from this report.
        engine::Native::Deliver("InAppPurchase", "OnVerifyPurchaseCompletedEvent",
                                std::string(R"({"productId": ")") + std::string(productId) +
                                    R"(", "purchaseType": 1, "valid": 1})");
    }

    // Read at each StartShop, so a change takes effect with the next one.
    app::LanguageType language;
};

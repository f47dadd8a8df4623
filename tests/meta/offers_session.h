/*
 * Drives a running game from a test: construction brings up forms, language and services on top of
 * the level-flow session, and the static helpers then move time, tap nodes, answer the store's
 * sheet and read state back. The helpers hold no state of their own and look forms, hooks and
 * services up on each call, so they also work after a restart. Input and timers take effect while
 * frames are played, which is why the helpers that act on the game also step it.
 */
#pragma once

#include <string>
#include <string_view>

#include "app/core/analytics/game_track_data.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/ui/pointer.h"
#include "level_flow_session.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/monetisation/advertising_services.h"
#include "meta/monetisation/offers/beginner_pack_services.h"
#include "meta/monetisation/offers/free_advertising_services.h"
#include "meta/monetisation/offers/special_gift_bag_services.h"
#include "meta/monetisation/offers/win_coin_ads_services.h"
#include "platform/desktop.h"
#include "platform/overlay.h"

/// A player's game with the store, the adverts and the offers started as the boot starts them, on the desktop's
/// stand-ins and the shipped tables, in English.
class OffersSession : public LevelFlowSession {
protected:
    OffersSession() { StartOffers(); }
    // The video service is a process-wide setting, so it is cleared here and cannot reach into the
    // next test of the same process.
    ~OffersSession() override { app::ui_links::SetVideoService(nullptr); }

    void StartOffers(app::LanguageType language = app::LanguageType::EN) {
        platform::InstallDesktopPlugins({.dataFolder = folder, .locale = "en_US.UTF-8"});
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        // All eight services are created before the first Init below runs, so an Init can already
        // find any of the others, whatever its place in the order.
        for (const char* name : {"GiftConfigureData", "InAppPurchaseServices", "AdvertisingServices",
                                 "BeginnerPackServices", "FreeAdvertisingServices", "WinCoinADSServices",
                                 "SpecialGiftBagServices", "PopUpServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "InAppPurchaseServices.Init", "AdvertisingServices.Init",
                                 "BeginnerPackServices.Init", "FreeAdvertisingServices.Init", "WinCoinADSServices.Init",
                                 "SpecialGiftBagServices.Init", "PopUpServices.Init"})
            app::ServiceCatalogue::Run(step);
        // One step runs after the Inits, so a test starts in a game that has already played a
        // frame with its services up.
        Play(engine::Time::kStep);
    }

    /// A new process on the same data folder, `seconds` later by every clock.
    void RestartOffers(double seconds = 0) {
        // The offset stays the same, so local midnight does not move against the clock; an hour is
        // passed on as 3600000 milliseconds. The language falls back to English, as StartOffers is
        // called with its default.
        Boot(engine::Time::UnixMilliseconds() + static_cast<std::int64_t>(seconds * 1000),
             engine::Time::LocalOffsetSeconds());
        StartGame();
        StartOffers();
    }

    /// Time passes while the game runs, and the clock's timers catch up.
    static void Pass(double seconds) {
        // The jump comes in one go, and the timers that came due in it run in the frames after it.
        // The clock so ends about two seconds further on than asked.
        engine::Time::AddPausedTime(seconds);
        Play(2);
    }

    static void Script(std::string_view command, std::string word) {
        engine::Native::Call(platform::classes::Script, command, {std::move(word)});
    }
    // Null while no purchase waits for an answer.
    static engine::Ref<engine::Node> Sheet() { return engine::Node::FindInScene("TestStore"); }
    /// The test store sheet's answer to the purchase that waits on it.
    static void Store(const char* button) {
        // The step lets a purchase that was just tapped bring up its sheet. A failed ASSERT leaves
        // this helper only; the test itself goes on.
        Play(engine::Time::kStep);
        ASSERT_TRUE(Sheet());
        ASSERT_TRUE(platform::overlay::Click(Sheet(), std::string("canvas/sheet/") + button));
        // The answer works its way through the purchase in this step, so coins and forms can be
        // checked right after the call.
        Play(engine::Time::kStep);
    }

    // Press and release fall in different frames, as a finger's do. The point is taken once,
    // before the press, so the node should have come to rest by then. A null node, such as a
    // failed Find returns, fails here.
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node);
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        Play(2.0 / 60);
    }

    // Null both when no form of that name is up and when the form is of another type.
    template <class Form>
    static engine::Ref<Form> Shown(std::string_view name) {
        const engine::Ref<app::BaseUIForm> form = app::UIMgr::GetInstance()->GetCurrentShowUIForm(name);
        return form ? engine::Ref<Form>(dynamic_cast<Form*>(form.Get())) : nullptr;
    }
    static bool IsShown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }
    static engine::Ref<engine::Node> Find(std::string_view form, std::string_view path) {
        const engine::Ref<app::BaseUIForm> shown = app::UIMgr::GetInstance()->GetCurrentShowUIForm(form);
        return shown ? shown->GetNode()->Find(path) : nullptr;
    }

    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }
    // Returned by reference, so a test asks the very hooks that stand in Neighbours at that
    // moment.
    static auto& Queue() { return meta::levelflow::Neighbours().homeQueue; }

    // The service is dereferenced at once, so StartOffers must have registered it. The three
    // accessors below work the same way.
    static meta::monetisation::BeginnerPackServices& Pack() {
        return *app::GetService<meta::monetisation::BeginnerPackServices>();
    }
    static meta::monetisation::SpecialGiftBagServices& Bag() {
        return *app::GetService<meta::monetisation::SpecialGiftBagServices>();
    }
    static meta::monetisation::FreeAdvertisingServices& Ladder() {
        return *app::GetService<meta::monetisation::FreeAdvertisingServices>();
    }
    static meta::monetisation::WinCoinADSServices& WinCoins() {
        return *app::GetService<meta::monetisation::WinCoinADSServices>();
    }
};

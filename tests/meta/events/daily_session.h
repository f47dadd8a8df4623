/*
 * Sets up a running game for the daily event tests and gives them short ways to steer and read it.
 * Construction brings up the form paths, the language, the services, the hooks and the player's
 * level, and a test repeats that step after each restart. Adverts and payments are answered from
 * plain fields, so a test changes the game's view of them by assignment. The static helpers find
 * forms, nodes and services afresh at each call.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/object_pool_mgr.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "meta/events/daily/daily_bonus_services.h"
#include "meta/events/daily/daily_forms.h"
#include "meta/events/daily/third_order_activity_services.h"
#include "meta/events/daily/turntable_activity_services.h"
#include "meta/levelflow/level_messages.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "../home_host.h"
#include "../level_flow_session.h"
#include "engine/assets/templates.h"

/// A player at level 20 whose game runs the daily bonus, the turntable and the win streak as the boot starts them, in
/// UTC+8, with an advert agent that a test switches on and off.
class DailySession : public LevelFlowSession {
protected:
    DailySession() { StartDaily(); }
    // The video service holds this fixture's address and would outlive it, so it is taken down
    // here.
    ~DailySession() override { app::ui_links::SetVideoService(nullptr); }

    // Safe to read as the second half of a boot: after any restart it has to run again, and the
    // arguments let a test pick another language or level.
    void StartDaily(app::LanguageType language = app::LanguageType::EN, int level = 20) {
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        // The result is dropped; the call is made for its effect alone.
        app::PlexiScreen::GetInstance();
        // All five are created before the first Init runs, so an Init that looks up one of the
        // others can find it.
        for (const char* name : {"GiftConfigureData", "ThirdOrderActivityServices", "TurntableActivityServices",
                                 "DailyBonusServices", "ResurrectionActivityServices"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "ThirdOrderActivityServices.Init",
                                 "TurntableActivityServices.Init", "DailyBonusServices.Init",
                                 "ResurrectionActivityServices.Init"})
            app::ServiceCatalogue::Run(step);
        auto& hooks = meta::levelflow::Neighbours();
        // Captures the fixture and not the value, so setting advertReady after StartDaily still
        // takes effect.
        hooks.hasVideo = [this](std::string_view) { return advertReady; };
        hooks.payAmount = [this] { return paid; };
        app::ui_links::SetVideoService([this](std::string_view placement, std::function<void()> onReward) {
            // The placement is noted even when no advert is ready. The reward runs only when one
            // is, and before this call returns.
            adverts.emplace_back(placement);
            if (advertReady && onReward) onReward();
        });
        ReachLevel(level);
        Play(engine::Time::kStep);
    }

    /// A new process on the same data folder at a local time of the player's zone (UTC+8).
    void RestartAt(int year, int month, int day, int hour, int minute = 0) {
        // The parts are read as if they were UTC and then moved back by the zone, 28800 seconds or
        // 28,800,000 ms: 9:00 on January 4 boots the clock at 1:00 UTC. StartDaily then runs with
        // its defaults, so the game is in English at level 20.
        const auto local = app::DateTime::FromParts(year, month, day, hour, minute);
        Boot(local.UnixMilliseconds() - kUtcPlus8 * 1000LL, kUtcPlus8);
        StartGame();
        StartDaily();
    }

    /// Time passes while the game runs, and the clock's timers catch up.
    static void Pass(double seconds) {
        engine::Time::AddPausedTime(seconds);
        // These two seconds come on top of the time asked for, which matters to a test close to a
        // deadline.
        Play(2);
    }

    static void Tap(const engine::Ref<engine::Node>& node) {
        // A missing node fails the test here instead of being dereferenced, but the caller goes on
        // after the tap.
        ASSERT_TRUE(node);
        // Qualified because this member hides the free function of the same name.
        home_session::Tap(*node);
    }

    template <class Form>
    static engine::Ref<Form> Shown() {
        // Looks the form up by its class's short name, so the two must match:
        // Shown<DailyBonusUIForm>() asks for "DailyBonusUIForm".
        const engine::Ref<app::BaseUIForm> form =
            app::UIMgr::GetInstance()->GetCurrentShowUIForm(engine::detail::ShortTypeName(typeid(Form)));
        // A form of another type under that name gives an empty Ref, just as no form at all does.
        return form ? engine::Ref<Form>(dynamic_cast<Form*>(form.Get())) : nullptr;
    }
    static bool IsShown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }
    static engine::Ref<engine::Node> Find(std::string_view form, std::string_view path) {
        const engine::Ref<app::BaseUIForm> shown = app::UIMgr::GetInstance()->GetCurrentShowUIForm(form);
        // Null when the form is not on show, which Tap turns into a test failure.
        return shown ? shown->GetNode()->Find(path) : nullptr;
    }

    // Fetch this again after a restart rather than keeping the reference, because StartDaily
    // creates the services anew.
    static meta::events::DailyBonusServices& Calendar() { return *app::GetService<meta::events::DailyBonusServices>(); }
    static meta::events::TurntableActivityServices& Wheel() {
        return *app::GetService<meta::events::TurntableActivityServices>();
    }
    static meta::events::ThirdOrderActivityServices& Streak() {
        return *app::GetService<meta::events::ThirdOrderActivityServices>();
    }
    static meta::events::ResurrectionActivityServices& Revive() {
        return *app::GetService<meta::events::ResurrectionActivityServices>();
    }
    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }

    static void WinLevel(bool newLevel) {
        // Only announces the win, always for level 20; it does not move the player on.
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 20, .ClearanceNewLevel = newLevel});
    }

    bool advertReady = false;
    float paid = 0;
    // Placements in the order they were asked for. StartDaily does not empty the list, so it runs
    // on across restarts within a test.
    std::vector<std::string> adverts;
};

#pragma once

#include <string>
#include <vector>

#include "app/core/boot/service_catalogue.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/base_ui_form.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "level_flow_session.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/neighbour_hooks.h"

/// A form that stands in for a screen of another part of the game: it only shows, and closes when asked.
class HomeStandInForm : public app::BaseUIForm {
public:
    void OnClose() override { CloseUIForm(nullptr); }
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// A player at home, with the popup queue, the return home and the give-up warnings started as the boot starts them,
/// over the shipped tables and dialogs, in English. The retry popup is a stand-in, and so is the home page: a test
/// plays its part by listening to the bus.
class HomeSession : public LevelFlowSession {
protected:
    HomeSession() {
        engine::Templates::Define(kStandIns, "home_stand_ins.yaml");
        // Before the shipped paths, which would otherwise win.
        Forms()->AddFormPath("LevelRestartUIForm", "HomeStandInRetry");
        const auto rows = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        Forms()->InitUIFormsPathData(&rows);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(app::LanguageType::EN);
        for (const char* name :
             {"PopUpServices", "MainIconServices", "HomeScreenProcessServices", "FailureCollectTips"})
            app::ServiceCatalogue::Create(name);
        for (const char* step : {"MainIconServices.Init", "HomeScreenProcessServices.Init", "PopUpServices.Init",
                                 "FailureCollectTips.Init"})
            app::ServiceCatalogue::Run(step);
    }

    static constexpr std::string_view kStandIns = R"(
HomeStandInRetry:
  extends: _form_popup
  with: {title: Retry}
  HomeStandInForm: {uiType: {UIForms_Type: PopUp}}
)";

    static engine::Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }
    static bool IsShown(std::string_view form) { return Forms()->GetCurrentShowUIForm(form) != nullptr; }
    static meta::home::PopUpServices& PopUps() { return *app::GetService<meta::home::PopUpServices>(); }
    static meta::home::HomeScreenProcessServices& Return() {
        return *app::GetService<meta::home::HomeScreenProcessServices>();
    }
    static meta::home::MainIconServices& Icons() { return *app::GetService<meta::home::MainIconServices>(); }
    static meta::home::FailureCollectTips& Tips() { return *app::GetService<meta::home::FailureCollectTips>(); }
    static meta::levelflow::NeighbourHooks::HomeQueueHooks& Events() { return meta::levelflow::Neighbours().homeQueue; }
    static app::TemporaryData& Current() { return app::TemporaryData::Instance(); }
    static bool Blocked() { return app::OccludeUIForm::IsOcclude(); }

    /// The priorities of the queue as built, in the order it will open them.
    static std::vector<int> QueuedPriorities() {
        std::vector<int> priorities;
        for (const meta::home::PopUpData& entry : PopUps().PrepareList()) priorities.push_back(entry.Priority);
        return priorities;
    }
};

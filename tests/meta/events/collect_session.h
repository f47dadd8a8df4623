#pragma once

#include <string>

#include "app/core/data_mgr.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "meta/events/collect/collect_activity_services.h"
#include "meta/events/collect/collect_forms.h"
#include "meta/levelflow/level_messages.h"
#include "../home_host.h"
#include "../level_flow_session.h"
#include "engine/assets/templates.h"

/// Stages of the shipped table: the first gem collection's first two, 40 and 80 pieces, paying 150 coins and a missile.
inline constexpr const char* kTwoStages = R"({"level": 6, "id": 1, "introduceTitle": 2630, "introduceDescribe": 2631,
                                       "tabulation": [11, 12]})";

/// The home page's strip with the collection panel over the garden, as a form of its own.
inline void ShowCollectHomePage() {
    engine::Templates::Define(R"(
CollectHomePage:
  extends: _ui_form
  HomeHostForm: {uiType: {UIForms_Type: Normal}}
  children:
    garden: {extends: _form_picture, with: {sprite: ui/form/backdrop, size: [0, 0]}, RectTransform: {anchor: [0, 0, 1, 1]}}
    collect:
      RectTransform: {anchor: [0.5, 1], size: [680, 84]}
      position: [0, -170.5]
      children:
        panel: {extends: _main_collect}
)",
                              "collect_home_page.yaml");
    app::UIMgr::GetInstance()->AddFormPath("CollectHomePage", "CollectHomePage");
    app::UIMgr::GetInstance()->ShowForm("CollectHomePage");
}

/// A player at level 10 whose game runs the collection event, as the boot starts it.
class CollectSession : public LevelFlowSession {
protected:
    CollectSession() { StartCollect(); }

    void StartCollect(app::LanguageType language = app::LanguageType::EN) {
        const auto forms = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        app::UIMgr::GetInstance()->InitUIFormsPathData(&forms);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        for (const char* name : {"GiftConfigureData", "CollectActivityServices"}) app::ServiceCatalogue::Create(name);
        for (const char* step : {"GiftConfigureData.Init", "CollectActivityServices.Init"}) app::ServiceCatalogue::Run(step);
        ReachLevel(10);
        Play(engine::Time::kStep);
    }

    void RestartCollect() {
        RestartGame();
        StartCollect();
    }

    static meta::events::CollectActivityServices& Collect() { return *app::GetService<meta::events::CollectActivityServices>(); }
    static const meta::events::CollectActivityDate& Record() { return Collect().GetCollectActivityDate(); }
    static meta::events::CollectActivityDate Saved() {
        return app::DataMgr::GetObjectData<meta::events::CollectActivityDate>(meta::events::CollectActivityServices::kSaveKey);
    }

    /// The server's strategy as it reaches the event, ending `days` from now.
    static void Offer(const std::string& content, double days = 5) {
        Collect().StrategyInfoAction(content, Now() + app::TimeSpan::FromSeconds(days * 86400));
    }

    /// A win of the highest level (or of an older one) that brings `pieces` of the target.
    static void Win(int pieces, bool newLevel = true) {
        Collect().test = pieces;
        app::TemporaryData::Instance().InLevel = newLevel ? 10 : 3;
        app::MessageCenter::SendMessage(meta::levelflow::kEnterGameMessage);
        app::MessageCenter::SendMessage(meta::levelflow::kVictoryMessage,
                                        meta::levelflow::EliminateData{.Level = 10, .ClearanceNewLevel = newLevel});
        Collect().test = 0;
    }

    static int Count(app::GameDataEnum kind) { return Inventory().GetData(kind); }
};


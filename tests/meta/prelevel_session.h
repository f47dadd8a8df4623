#pragma once

#include <cstdlib>
#include <string>

#include <fmt/format.h>

#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/render/display.h"
#include "engine/ui/pointer.h"
#include "level_flow_session.h"
#include "meta/home/guide_mrg.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/levelflow/screens/level_front_ui_form.h"
#include "meta/levelflow/screens/lives_screens.h"
#include "support/renderers.h"

/// What stands in for a form of another part of the game, which the tests only see open.
class StandInForm : public app::BaseUIForm {
public:
    void OnClose() override { CloseUIForm(nullptr); }
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};
class StandInPopup : public StandInForm {};
ENGINE_COMPONENT(StandInForm);
ENGINE_COMPONENT(StandInPopup);

inline constexpr std::string_view kStandIns = R"(
StandIn/LevelArrowUIForm:
  extends: _form_popup
  StandInPopup: {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: Translucence}}
StandIn/MainUIForm:
  extends: _ui_form
  StandInForm: {uiType: {UIForms_Type: Normal}}
)";

/// A player's game with the forms and the core ready, past the first levels: the pre-level and lives screens as the
/// home screen opens them.
class PreLevelSession : public LevelFlowSession {
protected:
    PreLevelSession() { OpenForms(); }
    ~PreLevelSession() override {
        app::ui_links::SetUISoundListener(nullptr);
        world.reset();
    }

    /// The game again on a phone of that size, on the same data folder.
    void OnPhone(engine::Vec2 size) {
        world.reset();
        world.emplace(engine::WorldOptions{.screenSize = size, .unixMilliseconds = kStart, .localOffsetSeconds = kUtcPlus8});
        app::DataMgr::Init();
        StartGame();
        OpenForms();
    }

    void OpenForms() {
        // The booster popup and the main screen belong to others; these stand in for them.
        engine::Templates::Define(kStandIns, "prelevel_stand_ins.yaml");
        app::UIMgr::GetInstance()->AddFormPath("LevelArrowUIForm", "StandIn/LevelArrowUIForm");
        app::UIMgr::GetInstance()->AddFormPath("MainUIForm", "StandIn/MainUIForm");
        for (const auto& row : app::ui_links::FormPaths()) app::UIMgr::GetInstance()->AddFormPath(row.id, row.files);
        app::ServiceMgr::Instance().Register(std::make_unique<meta::home::GuideMrg>());
        app::ServiceMgr::Instance().Register(std::make_unique<meta::levelflow::EliminateServices>());
        app::ServiceMgr::Instance().Register(std::make_unique<app::GiftConfigureData>())->Init();
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        core::Eliminate::Instance().InitialEliminate({});
        ReachLevel(kPastFirstLevels);
        app::ui_links::SetUISoundListener([this](std::string_view name) { sounds.emplace_back(name); });
    }

    static engine::Ref<meta::levelflow::LevelFrontUIForm> OpenPreLevel(int lv) {
        const auto form = app::UIMgr::GetInstance()->ShowUIForms<meta::levelflow::LevelFrontUIForm>();
        form->Init(lv, nullptr);
        Play(0.5);
        return form;
    }

    static std::vector<std::string> Forms() { return app::UIMgr::GetInstance()->CurrentShowUIFormNames(); }
    static bool Shown(std::string_view name) { return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr; }
    static void Tap(const engine::Ref<engine::Node>& node) {
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        Play(2.0 / 60);
    }

    /// Both renderers draw the frame alike, which is kept when ZODOZ_SHOTS names a folder.
    static void Shot(const std::string& name) {
        ExpectRenderersAgree(name);
        const char* folder = std::getenv("ZODOZ_SHOTS");
        if (!folder) return;
        const auto display = engine::Display::OpenOffScreen();
        display->Capture().SavePng(fmt::format("{}/{}.png", folder, name));
    }

    static constexpr int kPastFirstLevels = 30;
    app::LanguageType language = app::LanguageType::EN;
    std::vector<std::string> sounds;
};

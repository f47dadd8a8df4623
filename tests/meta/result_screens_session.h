#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/language/language_mgr.h"
#include "app/core/service_mgr.h"
#include "app/core/tables/excel_mgr.h"
#include "app/core/temporary_data.h"
#include "app/ui/peer_links.h"
#include "app/ui/screen_utils.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "level_flow_session.h"
#include "meta/home/failure_collect_tips.h"
#include "meta/home/home_screen_process_services.h"
#include "meta/home/pop_up_services.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/level_resurrecl_services.h"
#include "meta/levelflow/neighbour_hooks.h"

/// A form of another part of the game that these popups open: the main screen, the lives popup, the booster popup.
/// It only shows that it was opened.
class StandInForm : public app::BaseUIForm {
public:
    void OnClose() override { CloseUIForm(nullptr); }
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

/// A lost or won level of a player's game, with the result popups, their templates and the services that they call.
/// The board is the core's own, loaded once as the game loads it; `ShowBoard` puts a level behind the popups.
class ResultScreensSession : public LevelFlowSession {
public:
    template <class T>
    static engine::Ref<T> Open(std::string_view name) {
        return app::UIMgr::GetInstance()->ShowUIForms<T>(name);
    }

protected:
    static constexpr const char* kResultForms[] = {
        "LevelWinUIForm",       "LevelCoinWinUIForm",   "LevelQuitUIForm",      "LevelRestartUIForm",
        "ThirdOrderFillUIForm", "ThirdOrderQuitUIForm", "RewardAnimationUIForm"};
    static constexpr const char* kStandIns[] = {"MainUIForm", "MoreLivesUIForm", "LevelArrowUIForm"};

    ResultScreensSession() { StartScreens(); }
    ~ResultScreensSession() override {
        app::ui_links::SetVideoService(nullptr);
        app::ui_links::SetShopOpener(nullptr);
    }

    static void StartScreens(app::LanguageType language = app::LanguageType::EN) {
        engine::Templates::Define(R"(
_stand_in: {extends: _ui_form, StandInForm: {uiType: {UIForms_Type: Normal}}}
StandIn/MainUIForm: {extends: _stand_in}
StandIn/MoreLivesUIForm: {extends: _stand_in}
StandIn/LevelArrowUIForm: {extends: _stand_in}
)",
                                  "stand_ins.yaml");
        const auto manager = app::UIMgr::GetInstance();
        for (const char* name : kResultForms) manager->AddFormPath(name, std::string("UI/Forms/") + name);
        for (const char* name : kStandIns) manager->AddFormPath(name, std::string("StandIn/") + name);
        // Every other form as the game knows it, for what the popups' neighbours open.
        const auto rows = app::ExcelMgr::GetInstance().GetList<app::tables::UIFormsConfigInfo::Sheet1>();
        manager->InitUIFormsPathData(&rows);
        app::LanguageMgr::GetInstance().InitDicLauguageCache(language);
        app::PlexiScreen::GetInstance();
        auto& services = app::ServiceMgr::Instance();
        services.Register(std::make_unique<meta::home::FailureCollectTips>());
        services.Register(std::make_unique<meta::home::HomeScreenProcessServices>());
        services.Register(std::make_unique<meta::home::PopUpServices>());
        services.Register(std::make_unique<meta::levelflow::EliminateServices>());
        services.Register(std::make_unique<meta::levelflow::LevelResurreclServices>());
        app::ServiceCatalogue::Create("GiftConfigureData");
        app::ServiceCatalogue::Run("GiftConfigureData.Init");
        LoadBoard();
    }

    /// The core's resources, loaded as the game loads them at its start.
    static void LoadBoard() {
        core::Eliminate& board = core::Eliminate::Instance();
        if (board.GetManager()) return;
        const auto loaded = std::make_shared<bool>(false);
        board.InitialEliminate(
            core::LoadingProgress::Unowned([loaded](float, bool done) { *loaded = *loaded || done; }));
        while (!*loaded) engine::World::Step();
    }
    /// A level on the board behind the popups.
    static void ShowBoard(int level) {
        LoadBoard();
        ASSERT_EQ(core::Eliminate::Instance().Show(level, 1, core::LevelDifficulty::Normal), core::LoadingState::OK);
        Play(2);
    }

    static std::vector<std::string> Shown() { return app::UIMgr::GetInstance()->CurrentShowUIFormNames(); }
    static bool IsShown(std::string_view name) {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name) != nullptr;
    }

    /// A finger on a widget of a shown form.
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node && node->ActiveInHierarchy()) << (node ? node->Path() : "no node");
        const engine::Vec2 at = engine::Pointer::ScreenRect(*node).Center();
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        Play(0.1);
    }
    static engine::Ref<engine::Node> At(const app::BaseUIForm& form, std::string_view path) {
        return form.GetNode()->Find(path);
    }
    static std::string TextAt(const app::BaseUIForm& form, std::string_view path) {
        const auto node = At(form, path);
        return node ? node->GetComponent<engine::Text>()->text.Get() : "(none)";
    }

    static int Coins() { return Inventory().GetData(app::GameDataEnum::CION); }
    static int Lives() { return Inventory().GetData<app::LifeData>(app::GameDataEnum::LIFE).num; }
    static app::TemporaryData& ThisPlay() { return app::TemporaryData::Instance(); }
    static meta::home::FailureCollectTips& Tips() { return *app::GetService<meta::home::FailureCollectTips>(); }

    /// The warnings that the tips choose, by priority and text id, the highest first.
    static void WarnOf(std::vector<std::pair<int, int>> warnings) {
        auto& tips = Tips();
        tips._List.clear();
        for (const auto& [priority, text] : warnings)
            tips._List.push_back({.Priority = priority,
                                  .Language = [text] { return text; },
                                  .Judge = [] { return true; },
                                  .TurnOn = {}});
        tips._Show = tips._List;
    }

    /// Adverts that are always ready, watched to the end by the player when `watch` says so.
    void AdvertsReady() {
        meta::levelflow::Neighbours().results.hasVideo = [](std::string_view) { return true; };
        app::ui_links::SetVideoService([this](std::string_view placement, std::function<void()> onReward) {
            videos.emplace_back(placement);
            pendingReward = std::move(onReward);
        });
    }
    void WatchAdvert() {
        ASSERT_TRUE(pendingReward) << "no advert was shown";
        const auto reward = std::move(pendingReward);
        pendingReward = nullptr;
        reward();
        Play(0.1);
    }

    std::vector<std::string> videos;
    std::function<void()> pendingReward;
};

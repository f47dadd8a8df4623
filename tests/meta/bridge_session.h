#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/base_ui_form.h"
#include "app/ui/peer_links.h"
#include "app/ui/ui_mgr.h"
#include "core/controller/eliminate.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "level_flow_session.h"
#include "meta/levelflow/eliminate_services.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "tools/driver/game.h"

/// Stands in for the forms of the other screens of the level flow: it is shown under their names, and is all that a
/// test of the bridge sees of them.
class BridgeStandInForm : public app::BaseUIForm {
public:
    void OnClose() override { CloseUIForm(nullptr); }
    void Fields(auto& field) { BaseUIForm::Fields(field); }
};

inline constexpr std::string_view kBridgeStandIns = R"(
BridgeStandIn:
  extends: _form_popup
  BridgeStandInForm: {uiType: {UIForms_Type: PopUp, UIForm_LucencyType: Translucence, UIForm_NormalAnimation: None}}
)";

/// What the services of later parts of the game were asked by the bridge.
struct NeighbourCalls {
    std::vector<bool> victories;
    std::vector<std::pair<int, int>> starChests;
    int levelChests = 0;
    std::vector<int> advertLevels;
    int leaderboards = 0;
    int mails = 0;
    std::vector<std::string> shops;
};

/// A player's game with the core started and the bridge wired as the boot wires them, the forms' manager up and the
/// other screens of the level flow standing in under their names.
class BridgeSession : public LevelFlowSession {
protected:
    static constexpr const char* kStandInForms[] = {"LevelWinUIForm", "LevelCoinWinUIForm", "LevelQuitUIForm",
                                                    "LevelResurreclUIForm"};

    BridgeSession() { StartBridge(); }

    void StartBridge() {
        // As the boot's order has it, the core starts with the bridge; this waits for its resources.
        const auto loaded = std::make_shared<bool>(false);
        core::Eliminate::Instance().InitialEliminate(
            core::LoadingProgress::Unowned([loaded](float, bool done) { *loaded = *loaded || done; }));
        while (!*loaded) engine::World::Step();
        for (const char* name : {"ABCDTagServices", "GiftConfigureData", "PopUpServices", "EliminateServices"})
            app::ServiceCatalogue::Create(name);
        engine::Templates::Define(kBridgeStandIns, "bridge_stand_ins.yaml");
        for (const char* form : kStandInForms) Forms()->AddFormPath(form, "BridgeStandIn");
        for (const char* step : {"ABCDTagServices.Init", "GiftConfigureData.Init", "EliminateServices.Init",
                                 "UIMgr.InitUIFormsPathData", "StartGame.InitTrackAddMsgListener"})
            app::ServiceCatalogue::Run(step);
        WatchNeighbours();
        // The guide has shown the player every in-level booster.
        for (const std::string_view key : meta::levelflow::EliminateServices::kUnlockKeys) app::DataMgr::SaveObjectData(key, true);
    }

    void WatchNeighbours() {
        calls = std::make_shared<NeighbourCalls>();
        meta::levelflow::NeighbourHooks& hooks = meta::levelflow::Neighbours();
        hooks.thirdOrderVictory = [calls = calls](bool pd) { calls->victories.push_back(pd); };
        hooks.starChestAdd = [calls = calls](int before, int after) { calls->starChests.emplace_back(before, after); };
        hooks.levelChestAdd = [calls = calls] { ++calls->levelChests; };
        hooks.advertisingSetLevel = [calls = calls](int level) { calls->advertLevels.push_back(level); };
        hooks.leaderboardUpdateSelf = [calls = calls] { ++calls->leaderboards; };
        hooks.emailQuery = [calls = calls] { ++calls->mails; };
        app::ui_links::SetShopOpener([calls = calls](std::string_view entry, bool inLevel) {
            calls->shops.push_back(std::string(entry) + (inLevel ? " in level" : ""));
        });
    }

    static meta::levelflow::EliminateServices& Bridge() {
        return *app::GetService<meta::levelflow::EliminateServices>();
    }
    static core::Eliminate& Core() { return core::Eliminate::Instance(); }
    static engine::Ref<app::UIMgr> Forms() { return app::UIMgr::GetInstance(); }
    static std::vector<std::string> Shown() { return Forms()->CurrentShowUIFormNames(); }
    static app::TemporaryData& CurrentPlay() { return app::TemporaryData::Instance(); }

    /// Enters a level as the pre-level screen does once it took its life.
    static core::LoadingState Enter(int level, std::vector<core::PrePropType> boosters = {}) {
        CurrentPlay().InLevel = level;
        CurrentPlay().InNewLevel = level == Levels().CurrentMaxLevel();
        CurrentPlay().DepositLife = 1;
        const core::LoadingState state = Bridge().EnterGame(level, core::LevelDifficulty::NotSet, std::move(boosters),
                                                            core::ActivityPropSendShowStyle::None, {});
        Play(0.5);
        return state;
    }

    static void TapAt(engine::Vec2 screen) {
        engine::Input::Press(screen);
        engine::World::Step();
        engine::Input::Release(screen);
        Play(0.1);
    }
    static void Tap(const engine::Ref<engine::Node>& node) {
        ASSERT_TRUE(node);
        TapAt(engine::Pointer::ScreenRect(*node).Center());
    }

    /// What a booster's button on the level's screen shows.
    static std::string ButtonCount(const char* booster) {
        const engine::Ref<engine::Node> count =
            engine::Node::FindInScene(std::string("boosters/") + booster + "/numberBG/num");
        return count ? std::string(count->GetComponent<engine::Text>()->text) : "<none>";
    }

    static int Count(app::GameDataEnum kind) { return Inventory().GetData(kind); }

    std::shared_ptr<NeighbourCalls> calls;
    tools::Game watcher{tools::Game::Watching{}};
};

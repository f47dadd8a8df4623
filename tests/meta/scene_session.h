#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/app_session.h"
#include "app/core/game_data.h"
#include "app/core/gift_configure_data.h"
#include "app/core/host_hooks.h"
#include "app/core/service_mgr.h"
#include "app/core/time_mgr.h"
#include "app/ui/dialogs/holds.h"
#include "app/ui/ui_mgr.h"
#include "engine/assets/templates.h"
#include "engine/host/input.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer.h"
#include "meta/home/bg_item_mgr.h"
#include "meta/home/scenes/bg_item_base.h"

/// What the home page gives a decoration scene, until the home page itself is there: a holder that fills the screen,
/// the wipe mask over it and the progress icon at the level button's place.
inline constexpr std::string_view kSceneHome = R"(
SceneHome:
  RectTransform: {anchor: [0, 0, 1, 1]}
  children:
    holder: {RectTransform: {anchor: [0, 0, 1, 1]}}
    icon: {extends: _scene_progress_icon, RectTransform: {anchor: [0.5, 0]}, position: [0, 260]}
    mask: {extends: _scene_wipe_mask}
)";

/// A player at a highest level of the test's choosing, with the scene manager, the gifts and the forms of the game.
class SceneSession : public AppSession {
protected:
    SceneSession() { StartGame(); }

    void StartGame() {
        app::LevelFlow().currentMaxLevel = [this] { return level; };
        engine::Templates::Define(kSceneHome, "scene_home.yaml");
        app::TimeMgr::GetInstance()->Init();
        const auto forms = app::UIMgr::GetInstance();
        for (const char* name : {"SceneRewardUIForm", "RewardAnimationUIForm", "OccludeUIForm"})
            forms->AddFormPath(name, std::string("UI/Forms/") + name);
        gifts = app::ServiceMgr::Instance().Register(std::make_unique<app::GiftConfigureData>());
        gifts->Init();
        scenes = app::ServiceMgr::Instance().Register(std::make_unique<meta::home::BgItemMgr>());
        scenes->Init();
        home = engine::Instantiate(engine::Templates::Require("SceneHome"), forms->GetTraCanvasTransfrom()->Find("Normal"));
    }

    /// A new process on the same data folder, at the same level.
    void RestartGame() {
        Restart();
        StartGame();
    }

    /// What the home page does when it is built.
    void BuildHome() {
        scenes->CreateBG(Holder(), Mask());
        scenes->InitToolsAni(Icon());
        scenes->Idle();
        engine::World::Step();
    }

    /// What the home page does after a won level: wait, then play the step once the bar has filled.
    void PlayProgress() {
        if (!scenes->IsScene()) return;
        scenes->Wait([this] { scenes->Scene(Icon(), [this] { ++done; }); });
    }

    /// The progress text of the home page's bar.
    std::string Progress() const { return std::to_string(scenes->GetIndex()) + "/" + scenes->GetProgressBarMaxNum(); }

    engine::Ref<engine::Node> Holder() const { return home->Find("holder"); }
    engine::Ref<engine::Node> Mask() const { return home->Find("mask"); }
    engine::Ref<engine::Node> Icon() const { return home->Find("icon"); }
    engine::Ref<engine::Node> Scene() const { return scenes->SceneObject(); }
    engine::Ref<engine::Node> Part(std::string_view path) const { return Scene()->Find(path); }
    static int Coins() { return app::GameData::GetInstance()->GetData(app::GameDataEnum::CION); }
    static engine::Ref<app::BaseUIForm> Shown(std::string_view name) {
        return app::UIMgr::GetInstance()->GetCurrentShowUIForm(name);
    }
    static void Tap(engine::Vec2 at) {
        engine::Input::Press(at);
        engine::World::Step();
        engine::Input::Release(at);
        engine::World::Step();
    }
    static void Tap(const engine::Node& node) { Tap(engine::Pointer::ScreenRect(node).Center()); }
    /// The scale that the body of a piece stands at: 0 while it is not built.
    float BodyScale(std::string_view piece) const { return Part(std::string(piece) + "/body")->LocalScale().y; }

    int level = 1;
    int done = 0;
    app::GiftConfigureData* gifts = nullptr;
    meta::home::BgItemMgr* scenes = nullptr;
    engine::Ref<engine::Node> home;
};

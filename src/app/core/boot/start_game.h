#pragma once

#include "engine/scene/component.h"

namespace app {

/// The boot component of the game's one scene, on the node "_StartGame". It fixes the order in which the
/// application comes up: the save store, the managers, the texts and the form paths on its first frame; then
/// analytics, the registration and initialisation of every service, the loading form, the back key and the account.
/// It also owns the soft restart, which rebuilds the player-state services in place after the save was replaced.
class StartGame : public engine::Component {
public:
    /// Makes the scene's boot node "_StartGame" in the current world; the boot runs from the next frame.
    static StartGame& Boot(bool testMode);
    /// The component on "_StartGame", or null when the scene has none.
    static StartGame* GetInstance();
    /// The node under which the manager singletons hang: "_StartGame", or nothing (the scene root) without it.
    static engine::Node* SingletonParent();

    /// The soft restart. The caller opens the loading form again.
    void Afresh();

    /// The application quits: the game hears it once, while every part of it still stands. Whoever ends the process
    /// calls this before the world goes; a world torn down without it still tells the game from the boot node's end.
    static void ApplicationQuit();

    /// The debug switch of the scene; in this program the `--test-mode` option.
    bool TestModeInEditor = false;

    void Fields(auto& field) { field("TestModeInEditor", TestModeInEditor); }

    /// The services in the order of their registration, and the operations of the two initialisation passes.
    static const std::vector<std::string_view>& RegistrationOrder();
    static const std::vector<std::string_view>& InitialisationOrder();
    static const std::vector<std::string_view>& AfreshOrder();

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitLoad();
    void SayQuit();
    void RegisterServices();
    void InitServices();

    bool quitSaid = false;
    /// The save store, the managers and the texts stand: from here on the game hears of going away and coming back.
    bool managersMade = false;
};

/// The back key's reaction: the top form's close, or in a level the quit screen.
class BackButtonClickCommond {
public:
    void Execute();
    void BackButtonClickCallBack();
};

}  // namespace app

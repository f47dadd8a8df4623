#pragma once

#include <functional>
#include <string>

#include "app/core/service_mgr.h"
#include "engine/scene/node.h"

namespace meta::home {

/// The decoration scenes of the home page: which scene the player is building, how far, and its build steps.
class BgItemMgr : public app::Service {
public:
    void Init() override;
    int GetExcelMgrName() const;
    int GetIndex() const;
    int GetMaxIndex() const;
    std::string GetProgressBarMaxNum() const;
    int GetSceneIndex() const;
    bool GetLast() const;
    std::string GetBackground() const;
    bool IsScene() const;
    bool IsReward() const;
    void Reward(bool sendMessage);
    void CreateBG(engine::Ref<engine::Node> parent, engine::Ref<engine::Node> mask);
    void DestroyBG();
    void InitToolsAni(engine::Ref<engine::Node> toolsAni);
    void Idle();
    void Wait(std::function<void()> action);
    bool IsWaitProgressBar() const;
    /// Runs the current build step and what follows; never calls action when `IsScene` is false.
    void Scene(engine::Ref<engine::Node> propAction, std::function<void()> action);
};

}  // namespace meta::home

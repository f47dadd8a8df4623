#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/service_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "engine/base/containers.h"
#include "engine/scene/node.h"

namespace meta::home {

/// The decoration scenes of the home page: which scene the player is building, how far, and its build steps.
class BgItemBase;

class BgItemMgr : public app::Service {
public:
    using Row = app::tables::MainBg::Sheet1;
    static constexpr const char* kVersionKey = "RecordVersion";
    static constexpr const char* kTableKey = "MainBg";
    /// The scene whose gift is still to come: kept from the moment it is shown until its gift is granted, so that a
    /// scene finished by a won level whose step never played (the game ended before the home page came back) still
    /// pays its gift at the next start.
    static constexpr const char* kBuildingKey = "BgItemBuilding";
    static constexpr const char* kDefaultVersion = "0.1";
    static constexpr int kFirstTable = 1, kLastTable = 3;
    static constexpr const char* kTemplateFolder = "UIPrefabs/UIMain/Main/";
    static constexpr const char* kRewardForm = "SceneRewardUIForm";
    static constexpr const char* kGiftReason = "BgItem";
    /// The wipe's material parameter: 1 open, 0 closed.
    static constexpr const char* kWipeParameter = "_R";
    static constexpr float kWipeSeconds = 1;
    /// A replaced scene lingers, inactive, before it is destroyed.
    static constexpr float kDestroyDelay = 10;

    void Init() override;
    /// Chooses the scene table by the version and the player's group, and sets `m_MainBg`.
    void InitializeUser();
    int GetExcelMgrName() const;
    int GetIndex() const;
    int GetMaxIndex() const;
    std::string GetProgressBarMaxNum() const;
    int GetSceneIndex() const;
    bool GetLast() const;
    std::string GetBackground() const;
    bool IsScene() const;
    /// Whether a finished scene's gift is owed: its last step was reached but never played.
    bool IsReward() const;
    /// Grants the owed gift when there is one, otherwise the current scene's, and records it as granted.
    void Reward(bool sendMessage);
    void CreateBG(engine::Ref<engine::Node> parent, engine::Ref<engine::Node> mask);
    void DestroyBG();
    void InitToolsAni(engine::Ref<engine::Node> toolsAni);
    void Idle();
    void Wait(std::function<void()> action);
    bool IsWaitProgressBar() const;
    /// Runs the current build step and what follows; never calls action when `IsScene` is false.
    void Scene(engine::Ref<engine::Node> propAction, std::function<void()> action);
    /// A new copy of the scene template of that name, kept out of the resource cache.
    engine::Ref<engine::Node> LoadAsset(std::string_view name) const;

    /// The current scene object, or null.
    engine::Ref<engine::Node> SceneObject() const { return m_BgItem; }
    const Row* CurrentRow() const;
    /// Whether the current scene is finished and waits for no step: the highest level lies beyond every row, or
    /// beyond every step of its row.
    bool Finished() const { return finished; }

    /// Dotted version numbers, part by part; a missing part counts below 0. Nothing for a text that is not one.
    static std::optional<std::vector<int>> ParseVersion(std::string_view text);
    static int CompareVersions(const std::vector<int>& a, const std::vector<int>& b);

    int m_index = 0;
    int m_MainBg = kFirstTable;

private:
    int StepCount() const;
    engine::Ref<BgItemBase> SceneBehaviour() const;
    void LoadRows();
    void FindRow();
    /// Reads what the save holds of the scene being built, and notes a gift that is owed.
    void FollowBuilding();
    /// Grants the gift of the scene `key` and records that the scene after it is the one being built.
    void Grant(const std::string& key, bool sendMessage);
    /// The row that follows `key` in the table, or null for the last.
    const std::string* NextKey(const std::string& key) const;
    void FinishStep(std::function<void()> action);
    void Wipe(std::function<void()> action);

    engine::OrderedMap<std::string, Row> m_MainBgSheet1Dic;
    std::optional<std::string> m_MainBgSheet1;
    bool finished = false;
    /// The key of the scene whose gift is owed, when one is.
    std::optional<std::string> owed;
    engine::Ref<engine::Node> m_BgItem;
    engine::Ref<engine::Node> m_Mask;
};

}  // namespace meta::home

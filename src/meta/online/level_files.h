#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/service_mgr.h"
#include "app/core/tables/rows_levels.h"
#include "meta/online/level_updater.h"

namespace meta::online {

/// The level files that packs brought, which the match-3 core asks for before its shipped ones. Hand `Load` to the
/// core's level-data source (`Eliminate::SetLoadLevelABData`) once `Initialize` named the data folder.
struct EliminateLevelLoader {
    static std::string& LevelsFolder();
    static void Initialize(const std::string& levelsFolder);
    /// The file at `LevelsFolder/path`, whole; empty when there is none or it cannot be read.
    static std::string Load(const std::string& path);
};

/// How many levels the game offers: the level table's rows, or more when an applied pack says so.
/// Hands the level flow and the loading screen the level loader, the level-pack check and download, and the level
/// count; the level service does it as it starts, before the core bridge asks for the loader.
void WireLevelHooks();

class LevelConfigServices : public app::Service {
public:
    /// Takes the level table's rows as they stand, before downloaded levels join them.
    void Init() override;
    /// The record of the applied packs, as the start-up pass and the loading screen hand it over.
    void TakeLevelUpdateData() { levelUpdateData = LevelUpdater::GetLevelUpdateData(); }
    int GetLevelCount() const;

    std::vector<app::tables::Level::Sheet1> levelSheets;
    std::optional<LevelUpdateData> levelUpdateData;
};

}  // namespace meta::online

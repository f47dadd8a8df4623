// How the level flow and the loading screen reach the downloaded levels: the core's level loader, the check and
// download of level packs at start-up, and the number of levels that can be played.
#include <optional>
#include <vector>

#include "app/core/service_mgr.h"
#include "engine/scene/world.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "meta/online/downloader.h"
#include "meta/online/level_files.h"
#include "meta/online/level_updater.h"

namespace meta::online {

using levelflow::Offer;

namespace {

/// The packs that the last check found, which the download that follows it fetches.
struct PendingPacks {
    std::vector<LevelUpdateHeader> headers;
};

PendingPacks& Pending() {
    return engine::World::Shared<PendingPacks>();
}

}  // namespace

void WireLevelHooks() {
    // What is already set stays: a test may stand in for any of them.
    levelflow::NeighbourHooks hooks;
    hooks.setLevelsFolder = [](const std::filesystem::path& folder) {
        EliminateLevelLoader::Initialize(folder.generic_string());
    };
    hooks.loadLevel = [](const std::string& path) { return EliminateLevelLoader::Load(path); };
    hooks.networkReachable = [] {
        return NetworkMonitor::ReachabilitySource()() != NetworkMonitor::NotReachable;
    };
    hooks.checkLevelUpdate = [](std::function<void(const std::string& error, int packs)> done) {
        LevelUpdater::Ensure().CheckLevelUpdate(
            [done = std::move(done)](std::optional<std::string> error,
                                     std::optional<std::vector<LevelUpdateHeader>> headers) {
                // No list at all counts -1, so that the loading screen tells it from an empty one.
                const int packs = headers ? static_cast<int>(headers->size()) : -1;
                Pending().headers = headers ? std::move(*headers) : std::vector<LevelUpdateHeader>{};
                done(error.value_or(""), packs);
            });
    };
    hooks.startLevelUpdate = [](std::function<void(float)> progress,
                                std::function<void(const std::string& error)> finished) {
        LevelUpdater::Ensure().StartLevelUpdate(
            Pending().headers, std::move(progress),
            [finished = std::move(finished)](std::optional<std::string> error) { finished(error.value_or("")); });
    };
    hooks.pauseLevelDownload = [] { LevelUpdater::Ensure().PauseDownload(); };
    hooks.takeLevelUpdateData = [] {
        if (LevelConfigServices* levels = app::GetService<LevelConfigServices>()) levels->TakeLevelUpdateData();
    };
    hooks.downloadedLevels = [] {
        std::vector<app::tables::PackLevel> levels;
        if (LevelUpdater* updater = LevelUpdater::This())
            for (const LevelInfo& info : updater->GetLevelInfos()) levels.push_back({info.level, info.type});
        return levels;
    };
    hooks.levelCount = [] {
        const LevelConfigServices* levels = app::GetService<LevelConfigServices>();
        return levels ? levels->GetLevelCount() : 0;
    };
    levelflow::NeighbourHooks& set = levelflow::Neighbours();
    Offer(set.setLevelsFolder, hooks.setLevelsFolder);
    Offer(set.loadLevel, hooks.loadLevel);
    Offer(set.networkReachable, hooks.networkReachable);
    Offer(set.checkLevelUpdate, hooks.checkLevelUpdate);
    Offer(set.startLevelUpdate, hooks.startLevelUpdate);
    Offer(set.pauseLevelDownload, hooks.pauseLevelDownload);
    Offer(set.takeLevelUpdateData, hooks.takeLevelUpdateData);
    Offer(set.downloadedLevels, hooks.downloadedLevels);
    Offer(set.levelCount, hooks.levelCount);
}

}  // namespace meta::online

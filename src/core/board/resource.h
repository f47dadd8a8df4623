#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/board/enums.h"
#include "core/prelude.h"

namespace core {

struct EliminateLevelData;

/// The variant of a level that was chosen for one play.
struct LoadedLevel {
    std::shared_ptr<const EliminateLevelData> data;
    int subLevelIndex = 0;
};

/// The core's loader: preloads what the list "epreload" names, caches assets by name, and finds level texts.
class EliminateResource : public Component {
public:
    /// An entry of the preload list.
    struct ResourceInfo {
        std::string name;
        std::string path;
        std::string pre;     ///< "yes" to preload it.
        std::string relate;  ///< Names joined by "|", loaded together with this one.
    };

    /// Hears the progress of a preload stage, from 0 to 1, and whether it is complete.
    using LoadingCallback = Action<float, bool>;
    /// The host's level reader: from a path to a level text, empty when it has none.
    using LoadLevelABDataDelegate = std::function<std::string(const std::string& path)>;

    /// Reads the preload list and starts on its first two thirds.
    Ref<EliminateResource> InitialManager(LoadingCallback onResourceLoading);
    /// Starts on the rest of the list; false when there is none, or it was started before.
    bool LoadLastHalfResource(LoadingCallback onResourceLoading);
    void LoadResourcesAsync(List<ResourceInfo> resInfos, LoadingCallback onResourceLoading);
    bool IsResourcesLoadDone() const { return isLoadedDone; }

    /// A template by name or, failing that, by path; null when there is none. A name that the preload list leaves out
    /// is its own path.
    Ref<Node> GetResource(std::string_view resName, std::string_view resPath = {});
    /// The same for a text, such as a table.
    std::optional<std::string> GetTextResource(std::string_view resName, std::string_view resPath = {});
    void GetResourceAsync(std::string_view resName, std::string_view resPath, Action<Ref<Node>> callback);

    /// The variant of a level for a play count, checked and ready to build. Logs one line when there is none.
    std::optional<LoadedLevel> LoadLevelData(int level, int times, PlayerType playerType) const;
    void SetLoadLevelABData(LoadLevelABDataDelegate reader) { hostLevelReader = std::move(reader); }

private:
    struct Asset {
        Ref<Node> node;
        std::optional<std::string> text;
    };

    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;

    static Asset Load(std::string_view path);
    Asset Get(std::string_view resName, std::string_view resPath);
    void LoadRelated(std::string_view resName);
    /// The path of a name that is not cached yet; empty when only `resPath` can tell.
    std::string_view PathOf(std::string_view resName, std::string_view resPath) const;
    Routine RunStage(List<ResourceInfo> resInfos, LoadingCallback report);
    Routine LoadLater(std::string cacheName, std::string path, Action<Ref<Node>> callback);

    ByName<Asset> loadedAssets;
    ByName<std::string> levelLoadResourcePaths;
    ByName<List<std::string>> relateMap;
    List<ResourceInfo> lastHalfResourceInfos;
    bool isLoadedDone = false;
    LoadLevelABDataDelegate hostLevelReader;
};

}  // namespace core

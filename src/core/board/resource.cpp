/*
 * Loads templates and texts by name or path, keeps them in one cache, and finds and parses level
 * texts. The preload list splits the named assets in two: those marked for preloading are loaded
 * in two stages, a few per frame, and the others are only registered with their paths and loaded
 * when first asked for. Lookups go to the cache first, then to the registered path, then to what
 * the caller passed. Level texts bypass the cache and are read anew for each request.
 * `InitialManager` has to run before the second stage, because it sets that stage's entries aside.
 */
#include "core/board/resource.h"

#include "core/board/level/text_fields.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"

namespace core {

ENGINE_COMPONENT(EliminateResource);

namespace {

/// A fixed number, not a time budget, so that loading takes the same frames on every machine.
constexpr int kLoadsPerFrame = 8;
constexpr size_t kShortestPath = 2;

List<EliminateResource::ResourceInfo> ReadPreloadList() {
    const auto json = engine::Content::LoadText(EliminateConstant::PreloadList);
    if (!json) {
        Log::Error("The preload list \"{}\" is missing", EliminateConstant::PreloadList);
        return {};
    }
    // A missing key gives an empty string, so an entry without "pre" is not preloaded but
    // registered for loading on demand.
    const auto member = [](const engine::Value& entry, std::string_view key) {
        const engine::Value* value = entry.Find(key);
        return value ? value->text : std::string();
    };
    List<EliminateResource::ResourceInfo> infos;
    const auto list = engine::Value::Parse(*json, EliminateConstant::PreloadList);
    if (const engine::Value* entries = list.Find("resInfos")) {
        for (const engine::Value& entry : entries->Items()) {
            infos.push_back(
                {member(entry, "name"), member(entry, "path"), member(entry, "pre"), member(entry, "relate")});
        }
    }
    return infos;
}

struct LevelFile {
    std::string path;
    std::string text;
};

/// Whatever the host has comes before anything shipped, and within each the player's own variant before the main one.
std::optional<LevelFile> FindLevel(int level, PlayerType playerType,
                                   const EliminateResource::LoadLevelABDataDelegate& hostReader) {
    List<std::string> folders{"main"};
    if (playerType >= PlayerType::A && playerType <= PlayerType::G) {
        // Relies on the player types A to G having consecutive values: C gives "c", so level 12 is
        // sought as "c/12" and then as "main/12".
        folders.insert(folders.begin(), std::string(1, char('a' + int(playerType) - int(PlayerType::A))));
    }
    for (const std::string& folder : folders) {
        if (!hostReader) break;
        std::string path = fmt::format("Level/{}/{}.txt", folder, level);
        if (std::string text = hostReader(path); !text.empty()) return LevelFile{std::move(path), std::move(text)};
    }
    for (const std::string& folder : folders) {
        std::string path = fmt::format("{}{}/{}", EliminateConstant::LevelResourceRootPath, folder, level);
        if (auto text = engine::Content::LoadText(path)) return LevelFile{std::move(path), std::move(*text)};
    }
    return std::nullopt;
}

}  // namespace

Ref<EliminateResource> EliminateResource::InitialManager(LoadingCallback onResourceLoading) {
    List<ResourceInfo> preloaded;
    for (ResourceInfo& info : ReadPreloadList()) {
        if (info.pre == "yes") {
            preloaded.push_back(std::move(info));
            continue;
        }
        // Preloaded entries never get here, so until their stage ends a lookup by name does not
        // know their listed path.
        levelLoadResourcePaths[info.name] = info.path;
        if (info.relate.size() > 2) {
            List<std::string>& related = relateMap[info.name] = {};
            text::Split(info.relate, '|', [&](std::string_view name) { related.emplace_back(name); });
        }
    }
    // The division comes first and rounds down: 10 entries give 6 now and 4 later, while 2 entries
    // give none now and both later.
    const int firstStage = preloaded.Count() / 3 * 2;
    // The tail has to be copied before the resize cuts it off.
    lastHalfResourceInfos.assign(preloaded.begin() + firstStage, preloaded.end());
    preloaded.resize(firstStage);
    LoadResourcesAsync(std::move(preloaded), std::move(onResourceLoading));
    return this;
}

bool EliminateResource::LoadLastHalfResource(LoadingCallback onResourceLoading) {
    if (lastHalfResourceInfos.empty()) return false;
    LoadResourcesAsync(std::exchange(lastHalfResourceInfos, {}), std::move(onResourceLoading));
    return true;
}

void EliminateResource::LoadResourcesAsync(List<ResourceInfo> resInfos, LoadingCallback onResourceLoading) {
    Start(RunStage(std::move(resInfos), std::move(onResourceLoading)));
}

// Ten entries report 0, 0.8 and 1 as unfinished, a frame apart, and then 1 as complete. An empty
// list starts at 1, which avoids dividing by zero, and still completes a frame later.
Routine EliminateResource::RunStage(List<ResourceInfo> resInfos, LoadingCallback report) {
    isLoadedDone = false;
    List<Asset> assets;
    while (true) {
        report(resInfos.empty() ? 1.0f : float(assets.Count()) / float(resInfos.Count()), false);
        const bool isFinished = assets.Count() == resInfos.Count();
        co_await NextFrame();
        if (isFinished) break;
        const int due = std::min(assets.Count() + kLoadsPerFrame, resInfos.Count());
        while (assets.Count() < due) assets.push_back(Load(resInfos[assets.Count()].path));
    }
    // The results enter the cache together at the end, so a request during the stage does not find
    // them there and loads for itself.
    for (int i = 0; i < assets.Count(); ++i) loadedAssets[resInfos[i].name] = std::move(assets[i]);
    report(1.0f, true);
    isLoadedDone = true;
}

// A template wins over a text at the same path. When neither exists, both members are empty, and
// callers that cache the result keep that failure too.
EliminateResource::Asset EliminateResource::Load(std::string_view path) {
    if (Ref<Node> node = engine::Templates::Load(path)) return {node, std::nullopt};
    return {nullptr, engine::Content::LoadText(path)};
}

// A listed path overrides the one that the caller passes. A passed path of fewer than two
// characters counts as none, and the name then serves as the path.
std::string_view EliminateResource::PathOf(std::string_view resName, std::string_view resPath) const {
    if (const auto listed = levelLoadResourcePaths.find(resName); listed != levelLoadResourcePaths.end()) {
        return listed->second;
    }
    return resPath.size() < kShortestPath ? resName : std::string_view();
}

EliminateResource::Asset EliminateResource::Get(std::string_view resName, std::string_view resPath) {
    if (const auto cached = loadedAssets.find(resName); cached != loadedAssets.end()) return cached->second;
    const std::string_view path = PathOf(resName, resPath);
    // An unlisted name with a usable path of its own is loaded afresh each time, since only
    // results found through the name are cached.
    if (path.empty()) return resPath.size() < kShortestPath ? Asset{} : Load(resPath);
    // The reference stays valid while `LoadRelated` adds entries, because inserting into a
    // `std::map` moves no element.
    const Asset& asset = loadedAssets[std::string(resName)] = Load(path);
    LoadRelated(resName);
    return asset;
}

// Goes one level deep: the names related to a related asset are not followed. Names that are not
// registered, or already cached, are skipped.
void EliminateResource::LoadRelated(std::string_view resName) {
    const auto related = relateMap.find(resName);
    if (related == relateMap.end()) return;
    for (const std::string& name : related->second) {
        const auto listed = levelLoadResourcePaths.find(name);
        if (listed == levelLoadResourcePaths.end() || loadedAssets.contains(name)) continue;
        loadedAssets[name] = Load(listed->second);
    }
}

Ref<Node> EliminateResource::GetResource(std::string_view resName, std::string_view resPath) {
    return Get(resName, resPath).node;
}

std::optional<std::string> EliminateResource::GetTextResource(std::string_view resName, std::string_view resPath) {
    return Get(resName, resPath).text;
}

void EliminateResource::GetResourceAsync(std::string_view resName, std::string_view resPath,
                                         Action<Ref<Node>> callback) {
    // A cached asset, or a request with no path at all, is answered before this method returns;
    // the others are answered a frame later. Callers have to cope with both.
    if (const auto cached = loadedAssets.find(resName); cached != loadedAssets.end()) {
        callback(cached->second.node);
    } else if (const std::string_view path = PathOf(resName, resPath); !path.empty()) {
        Start(LoadLater(std::string(resName), std::string(path), std::move(callback)));
    } else if (resPath.size() >= kShortestPath) {
        Start(LoadLater({}, std::string(resPath), std::move(callback)));
    } else {
        callback(nullptr);
    }
}

// Takes its strings by value, because the caller's views may be gone after the wait. An empty
// `cacheName` means that the result is not kept. Related assets are not loaded here, unlike in
// `Get`.
Routine EliminateResource::LoadLater(std::string cacheName, std::string path, Action<Ref<Node>> callback) {
    co_await NextFrame();
    const Asset asset = Load(path);
    if (!cacheName.empty()) loadedAssets[cacheName] = asset;
    callback(asset.node);
}

std::optional<LoadedLevel> EliminateResource::LoadLevelData(int level, int times, PlayerType playerType) const {
    const auto file = FindLevel(level, playerType, hostLevelReader);
    if (!file) {
        Log::Error("There is no level {}", level);
        return std::nullopt;
    }
    try {
        auto cover = EliminateLevelCoverData::ToCoverData(file->text);
        if (!cover) text::Fail("the text is too short to be a level");
        cover->Validate();
        // The play count picks the variant only after validation. Just that variant is moved out,
        // and the rest of the parsed text is dropped on return.
        const int index = cover->SubLevelIndex(times);
        return LoadedLevel{std::make_shared<const EliminateLevelData>(std::move(cover->subLevels[index])), index};
    } catch (const LevelDataError& error) {
        Log::Error("{}: {}", file->path, error.what());
        return std::nullopt;
    }
}

}  // namespace core

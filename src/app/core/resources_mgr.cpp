/*
 * Turns a resource path into a template node, a sprite, a sound clip or a text, and lists the
 * packaged files of each kind. Each kind has its own specialisation of `LoadFromContent` and
 * `PackagedFiles`, and `LoadAnyFromContent` tries the kinds in turn. `LoadAsset` makes an instance
 * of a loaded template. `Preloading` feeds a queue that one coroutine, `Preload`, works through at
 * a path per frame, keeping the results in `ht` and calling `Action` when the queue runs dry.
 */
#include "app/core/resources_mgr.h"

#include "app/core/manager_node.h"
#include "engine/assets/content.h"
#include "engine/assets/templates.h"
#include "engine/assets/value.h"
#include "engine/audio/recipe.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace app {
namespace {

/// The folders and file endings that hold each kind of resource below content/.
struct PackagedFolder {
    std::string_view folder;
    std::string_view suffix;
};

struct ResourcesSlot {
    engine::Ref<ResourcesMgr> live;
};

// Joins the results in the order of `folders`, without sorting across them. For texts below "ui"
// that is the .txt files of "text/ui", then its .json files, then the .csv files of "tables/ui".
std::vector<std::string> FilesBelow(std::string_view path, std::initializer_list<PackagedFolder> folders) {
    std::vector<std::string> files;
    for (const PackagedFolder& packaged : folders) {
        const std::vector<std::string> some =
            engine::Content::Files(std::string(packaged.folder) + "/" + std::string(path), packaged.suffix);
        files.insert(files.end(), some.begin(), some.end());
    }
    return files;
}

}  // namespace

engine::Ref<ResourcesMgr> ResourcesMgr::GetInstance() {
    engine::Ref<ResourcesMgr>& live = engine::World::Shared<ResourcesSlot>().live;
    if (!live) live = MakeManager<ResourcesMgr>("_ResourceMgr");
    return live;
}

template <>
std::optional<engine::Ref<engine::Node>> ResourcesMgr::LoadFromContent(std::string_view path) {
    if (!engine::Content::StaysInside(path)) return std::nullopt;
    engine::Ref<engine::Node> found = engine::Templates::Load(path);
    // A null node becomes an empty optional, so that callers such as `LoadAnyFromContent` go on to
    // the next kind.
    return found ? std::optional(found) : std::nullopt;
}

template <>
std::optional<engine::Sprite> ResourcesMgr::LoadFromContent(std::string_view path) {
    if (!engine::Content::StaysInside(path)) return std::nullopt;
    try {
        engine::Sprite sprite = engine::Sprite::Load(path);
        return sprite ? std::optional(sprite) : std::nullopt;
    } catch (const engine::ContentError& error) {
        engine::Log::Warning("{}", error.what());
        return std::nullopt;
    }
}

// Only checks that a recipe exists; the clip carries the path, not the sound.
template <>
std::optional<AudioClip> ResourcesMgr::LoadFromContent(std::string_view path) {
    if (!engine::Content::StaysInside(path) || !engine::Recipe::Exists(path)) return std::nullopt;
    return AudioClip{std::string(path)};
}

template <>
std::optional<TextAsset> ResourcesMgr::LoadFromContent(std::string_view path) {
    std::optional<std::string> text = engine::Content::LoadText(path);
    return text ? std::optional(TextAsset{std::move(*text)}) : std::nullopt;
}

template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<engine::Ref<engine::Node>>(std::string_view path) {
    // Templates are named by their resource path rather than by their files.
    std::vector<std::string> names;
    // The slash keeps the match to whole folder names: "ui" takes in "ui/main" but not
    // "uikit/main".
    const std::string prefix = std::string(path) + "/";
    for (const std::string& name : engine::Templates::Names())
        if (name.starts_with(prefix)) names.push_back(name);
    return names;
}

template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<engine::Sprite>(std::string_view path) {
    return FilesBelow(path, {{"art", ".svg"}});
}

template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<AudioClip>(std::string_view path) {
    return FilesBelow(path, {{"sounds", ".yaml"}});
}

template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<TextAsset>(std::string_view path) {
    return FilesBelow(path, {{"text", ".txt"}, {"text", ".json"}, {"tables", ".csv"}});
}

// The order decides when kinds share a path: a template wins over a sprite, a sprite over a sound,
// and a sound over a text.
std::optional<Resource> ResourcesMgr::LoadAnyFromContent(std::string_view path) {
    if (auto found = LoadFromContent<engine::Ref<engine::Node>>(path)) return Resource(*found);
    if (auto found = LoadFromContent<engine::Sprite>(path)) return Resource(*found);
    if (auto found = LoadFromContent<AudioClip>(path)) return Resource(*found);
    if (auto found = LoadFromContent<TextAsset>(path)) return Resource(*found);
    return std::nullopt;
}

void ResourcesMgr::LogMissing(std::string_view path) {
    engine::Log::Warning("ResourcesMgr/GetInstance()/TResource 提取的资源找不到，请检查。 path : {}", path);
}

void ResourcesMgr::LogEmpty(std::string_view file) {
    engine::Log::Warning("资源加载为空 ： {}", file);
}

engine::Ref<engine::Node> ResourcesMgr::LoadAsset(std::string_view path, bool isCatch) {
    const std::optional<engine::Ref<engine::Node>> source = LoadResource<engine::Ref<engine::Node>>(path, isCatch);
    // Two cases of failure: no resource at all, or one that holds a null node. Both are logged and
    // give null, so the caller has to check the result.
    if (!source || !*source) {
        engine::Log::Error("ResourcesMgr/LoadAsset()/克隆资源不成功，请检查。 path={}", path);
        return nullptr;
    }
    return engine::Instantiate(*source);
}

// While `PreloadingMiddle` is set, a call only lengthens the queue, and the running routine picks
// the path up; this keeps it to one path per frame however many are added.
void ResourcesMgr::Preloading(std::string path) {
    queue.push_back(std::move(path));
    if (PreloadingMiddle) return;
    PreloadingMiddle = true;
    Start(Preload());
}

engine::Routine ResourcesMgr::Preload() {
    for (;;) {
        if (queue.empty()) {
            // Cleared before `Action` runs, so that an `Action` that calls `Preloading` starts a
            // new routine instead of leaving its path in a queue that this one has finished with.
            // With three paths queued at once, `Action` comes on the fourth pass, a frame after
            // the last load.
            PreloadingMiddle = false;
            if (Action) Action();
            co_await engine::NextFrame();
            co_return;
        }
        // Moved out before the pop destroys the element, and held by the coroutine across its
        // waits.
        const std::string path = std::move(queue.front());
        queue.pop_front();
        // True as well for a path kept as nothing. A repeated path still uses up a frame.
        if (ht.contains(path)) {
            co_await engine::NextFrame();
            continue;
        }
        // A refused path is neither counted in `loadsMade` nor kept in `ht`, so queueing it again
        // logs it again.
        if (path.empty() || !engine::Content::StaysInside(path)) {
            engine::Log::Error("ResourcesMgr/GetInstance()/TResource 提取的资源找不到，请检查。 path : {}", path);
        } else {
            ++loadsMade;
            // A path that resolves to nothing is kept as nothing, so that it is not looked for again.
            ht.emplace(path, LoadAnyFromContent(path));
        }
        co_await engine::NextFrame();
    }
}

ENGINE_COMPONENT(ResourcesMgr);

}  // namespace app

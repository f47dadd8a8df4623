#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace app {

/// A sound or piece of music of content/sounds/, by its recipe's name.
struct AudioClip {
    std::string name;
    bool operator==(const AudioClip&) const = default;
};

/// A text resource: text/PATH.txt or .json, or tables/PATH.csv.
struct TextAsset {
    std::string text;
    bool operator==(const TextAsset&) const = default;
};

/// Anything that the game loads by resource path: an object template, a picture, a sound, a text.
using Resource = std::variant<engine::Ref<engine::Node>, engine::Sprite, AudioClip, TextAsset>;

/// Loads the packaged resources by path and keeps what it loaded, so that forms, pools and icons asking for the same
/// path again cost one lookup; and preloads a queue of paths, one a frame, while the start-up goes on.
class ResourcesMgr : public engine::Component {
public:
    /// Made on first use as "_ResourceMgr", under the boot object when there is one.
    static engine::Ref<ResourcesMgr> GetInstance();

    /// A cached path answers what it holds when that is a T, and otherwise nothing, without loading. A path that
    /// resolves to nothing is logged.
    template <class T>
    std::optional<T> LoadResource(std::string_view path, bool isCatch);
    /// A new instance of the template at `path`; null, logged, when there is none.
    engine::Ref<engine::Node> LoadAsset(std::string_view path, bool isCatch);
    /// Every resource of the packaged folder `path` and of its subfolders, each by its file's name without
    /// extension, in the listing's order.
    template <class T>
    std::vector<T> LoadAllResource(std::string_view path, bool isCatch);

    /// Queues a path for the preload routine, which loads one each frame into the cache.
    void Preloading(std::string path);
    /// Runs once the queue has been worked off.
    void PreloadingAction(std::function<void()> action) { Action = std::move(action); }
    void ClearAll() { ht.clear(); }

    bool PreloadingMiddle = false;
    /// How many times the content was asked for a resource; for tests and measurements.
    int LoadsMade() const { return loadsMade; }

private:
    template <class T>
    static std::optional<T> LoadFromContent(std::string_view path);
    /// The files that hold resources of type T below the resource folder `path`.
    template <class T>
    static std::vector<std::string> PackagedFiles(std::string_view path);
    static std::optional<Resource> LoadAnyFromContent(std::string_view path);
    static void LogMissing(std::string_view path);
    static void LogEmpty(std::string_view file);
    engine::Routine Preload();

    std::map<std::string, std::optional<Resource>, std::less<>> ht;
    std::deque<std::string> queue;
    std::function<void()> Action;
    int loadsMade = 0;
};

template <>
std::optional<engine::Ref<engine::Node>> ResourcesMgr::LoadFromContent(std::string_view path);
template <>
std::optional<engine::Sprite> ResourcesMgr::LoadFromContent(std::string_view path);
template <>
std::optional<AudioClip> ResourcesMgr::LoadFromContent(std::string_view path);
template <>
std::optional<TextAsset> ResourcesMgr::LoadFromContent(std::string_view path);
template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<engine::Ref<engine::Node>>(std::string_view path);
template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<engine::Sprite>(std::string_view path);
template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<AudioClip>(std::string_view path);
template <>
std::vector<std::string> ResourcesMgr::PackagedFiles<TextAsset>(std::string_view path);

template <class T>
std::optional<T> ResourcesMgr::LoadResource(std::string_view path, bool isCatch) {
    if (const auto cached = ht.find(path); cached != ht.end()) {
        if (cached->second && std::holds_alternative<T>(*cached->second)) return std::get<T>(*cached->second);
        return std::nullopt;
    }
    ++loadsMade;
    std::optional<T> loaded = LoadFromContent<T>(path);
    if (!loaded) {
        LogMissing(path);
        return std::nullopt;
    }
    if (isCatch) ht.emplace(std::string(path), Resource(*loaded));
    return loaded;
}

template <class T>
std::vector<T> ResourcesMgr::LoadAllResource(std::string_view path, bool isCatch) {
    std::vector<T> found;
    for (const std::string& file : PackagedFiles<T>(path)) {
        const std::string fileName = file.substr(file.find_last_of('/') + 1);
        const std::string name = fileName.substr(0, fileName.find('.'));
        if (std::optional<T> resource = LoadResource<T>(std::string(path) + "/" + name, isCatch))
            found.push_back(std::move(*resource));
        else LogEmpty(fileName);
    }
    return found;
}

}  // namespace app

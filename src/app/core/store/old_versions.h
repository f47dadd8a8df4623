#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json_record.h"
#include "app/core/store/preferences.h"

namespace app::prefs {

/// A reader of a save layout that earlier versions of the game wrote and this one only reads: when a key is missing
/// from the save store, `DataMgr` asks these in turn and copies what the first one has into the store.
class IOldVersion {
public:
    virtual ~IOldVersion() = default;
    /// The value that the layout holds for that user, or nothing.
    virtual std::optional<json::Json> TryGetObjectData(std::string_view key, std::string_view userId) = 0;
    /// The same for a device-wide key.
    virtual std::optional<json::Json> TryGetGlobalObjectData(std::string_view key) = 0;
    virtual bool ContainsGlobalKey(std::string_view key) = 0;
    /// The keys that the layout holds for that user; empty when it holds none.
    virtual std::vector<std::string> GetAllKeys(std::string_view userId) = 0;
};

/// The archive layout: one file per user and key, "Archives/" + user + "/" + key + ".data" under the data folder,
/// device-wide keys under the user "_GLOBAL_".
///
/// An archive file is UTF-8 text: the line "ZodozIvid archive 1", then one JSON object of keyed values. Each archive
/// of this layout holds a single value, under its own key:
///
///     ZodozIvid archive 1
///     {"GameDataLife":{"num":3,"time":"2024-05-01T08:00:00.0000000"}}
///
/// A file that does not read so is logged once and counts as empty. A user name or a key that is empty, ".", or holds
/// "..", "/", "\" or a NUL names no file at all: such names come from outside (a backend user id, a cloud save's
/// keys) and must not lead anywhere else in the file system.
///
/// The game never writes archives; `SetObject` and `Save` exist so that tests can lay out an old device.
class ArchivePreferences : public Preferences {
public:
    static constexpr std::string_view Root = "Archives";
    static constexpr std::string_view Suffix = ".data";
    static constexpr std::string_view kHeader = "ZodozIvid archive 1";

    /// Whether a user name or key may name an archive.
    static bool IsSafeName(std::string_view name);

    ArchivePreferences(std::string_view name, std::filesystem::path dataFolder);

    using Preferences::GetObject;
    using Preferences::SetObject;

    /// Archives are read key by key as they are asked for; loading a whole store is not supported and throws.
    void Load() override;
    json::Json GetObject(std::string_view key, const json::Json& defaultValue) override;
    /// Into the archive in memory; `Save` writes it out.
    void SetObject(std::string_view key, const json::Json& value) override;
    bool ContainsKey(std::string_view key) override;
    void Remove(std::string_view key) override;
    void RemoveAll() override;
    void Save() override;
    /// Removes the user's whole archive folder.
    void Delete() override;
    void Clear() override;
    /// The names, without ".data", of the archive files anywhere below the user's folder, sorted.
    std::vector<std::string> GetAllKeys() override;

private:
    struct Info {
        std::filesystem::path file;
        bool IsDirty = false;
        /// The archive's keyed values once read from disk (or set), nothing before.
        std::optional<json::Json> cached;
    };

    /// Nothing for a key that may not name an archive.
    Info* InfoOf(std::string_view key);
    void CacheArchiveFileIfNeed(Info& info);

    /// The folder of this store's archives; empty when the name may not name one or there is no data folder.
    std::filesystem::path folder;
    std::map<std::string, Info, std::less<>> _infos;
};

/// Reads the archive layout, store by store.
class ArchiveOldVersion : public IOldVersion {
public:
    explicit ArchiveOldVersion(std::filesystem::path dataFolder) : dataFolder(std::move(dataFolder)) {}

    bool HasKey(std::string_view key, std::string_view userId);
    std::optional<json::Json> TryGetObjectData(std::string_view key, std::string_view userId) override;
    std::optional<json::Json> TryGetGlobalObjectData(std::string_view key) override;
    bool ContainsGlobalKey(std::string_view key) override;
    std::vector<std::string> GetAllKeys(std::string_view userId) override;

    ArchivePreferences& GetArchivePreferences(std::string_view userName);

private:
    std::filesystem::path dataFolder;
    std::map<std::string, std::unique_ptr<ArchivePreferences>, std::less<>> cache;
};

/// The oldest layout: JSON text under a bare key (see `store::SaveDatabase`), all of it the device's own user's, and
/// nothing device-wide.
class BareKeyOldVersion : public IOldVersion {
public:
    bool HasKey(std::string_view key, std::string_view userId);
    /// Only for "__local__". A text that is not JSON is logged and counts as absent.
    std::optional<json::Json> TryGetObjectData(std::string_view key, std::string_view userId) override;
    /// Never: this layout held no device-wide values.
    std::optional<json::Json> TryGetGlobalObjectData(std::string_view) override { return std::nullopt; }
    /// Whether the bare key exists at all, although `TryGetGlobalObjectData` never answers it.
    bool ContainsGlobalKey(std::string_view key) override;
    /// This layout kept no key lists.
    std::vector<std::string> GetAllKeys(std::string_view) override { return {}; }
};

}  // namespace app::prefs

/*
 * Reads saves left by two older layouts. Archive lookups go through one `ArchivePreferences` per
 * user, which reads a key's file on first use and then answers from memory; changes stay there,
 * marked dirty, until `Save` writes them. Bare keys are instead fetched from the save database on
 * each call, with no cache here.
 */
#include "app/core/store/old_versions.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/core/data_mgr.h"
#include "app/core/store/save_database.h"
#include "engine/host/log.h"

namespace app::prefs {

namespace fs = std::filesystem;

namespace {

/// The keyed values of an archive file; nothing when it is not one.
std::optional<json::Json> ReadArchiveFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) return std::nullopt;
    std::string header;
    // The stream is binary, so a header line ending in "\r\n" keeps its "\r", fails the comparison
    // below and makes the file count as empty.
    std::getline(stream, header);
    std::ostringstream rest;
    rest << stream.rdbuf();
    try {
        // Thrown only to reach the catch below, so that a wrong header, bad JSON and a non-object
        // are logged and answered alike.
        if (header != ArchivePreferences::kHeader) throw std::runtime_error("no archive header");
        json::Json values = json::ParseText(rest.str());
        if (!values.is_object()) throw std::runtime_error("not an object of keyed values");
        return values;
    } catch (const std::exception& error) {
        engine::Log::Error("the archive {} cannot be read and counts as empty ({})", file.string(), error.what());
        return std::nullopt;
    }
}

void WriteArchiveFile(const fs::path& file, const json::Json& values) {
    std::error_code error;
    // The error is not looked at here: if the folder is missing, opening the file fails and the
    // flush below throws.
    fs::create_directories(file.parent_path(), error);
    // Written aside and renamed, so that a file is always whole.
    const fs::path aside = fs::path(file).concat(".writing");
    {
        // The inner block closes the stream before the rename, which Windows may refuse for an
        // open file. Truncating discards what an interrupted write left behind.
        std::ofstream stream(aside, std::ios::binary | std::ios::trunc);
        stream << ArchivePreferences::kHeader << '\n' << values.dump() << '\n';
        if (!stream.flush()) throw SaveError("cannot write the archive " + aside.string());
    }
    fs::rename(aside, file, error);
    if (error) throw SaveError("cannot write the archive " + file.string() + ": " + error.message());
}

}  // namespace

// The explicit length 3 keeps the NUL in the searched set; a plain literal would end before it.
// Two dots are refused anywhere, so "a..b" fails while "a.b" passes.
bool ArchivePreferences::IsSafeName(std::string_view name) {
    return !name.empty() && name != "." && name.find("..") == name.npos &&
           name.find_first_of(std::string_view("/\\\0", 3)) == name.npos;
}

ArchivePreferences::ArchivePreferences(std::string_view name, fs::path dataFolder) : Preferences(name) {
    // With `folder` left empty, `InfoOf` answers null for every key: reads give defaults, and
    // `SetObject` throws.
    if (!dataFolder.empty() && IsSafeName(Name())) folder = dataFolder / Root / Name();
}

void ArchivePreferences::Load() {
    throw std::logic_error("archives are read key by key: ArchivePreferences::Load is not supported");
}

// Adds an entry for a key on first sight, whether or not its file exists. The pointer survives
// later insertions, as map nodes do not move, but not `Remove`, `Clear` or `Delete`.
ArchivePreferences::Info* ArchivePreferences::InfoOf(std::string_view key) {
    if (folder.empty() || !IsSafeName(key)) return nullptr;
    auto found = _infos.find(key);
    if (found == _infos.end())
        found =
            _infos
                .emplace(std::string(key), Info{folder / (std::string(key) + std::string(Suffix)), false, std::nullopt})
                .first;
    return &found->second;
}

// Leaves `cached` set in every case, which lets callers dereference it unchecked. A missing or
// unreadable file becomes an empty object, so it is neither read nor logged again until its entry
// is dropped.
void ArchivePreferences::CacheArchiveFileIfNeed(Info& info) {
    if (info.cached) return;
    std::error_code error;
    if (fs::is_regular_file(info.file, error)) info.cached = ReadArchiveFile(info.file);
    if (!info.cached) info.cached = json::Json::object();
}

json::Json ArchivePreferences::GetObject(std::string_view key, const json::Json& defaultValue) {
    Info* info = InfoOf(key);
    if (!info) return defaultValue;
    CacheArchiveFileIfNeed(*info);
    const auto found = info->cached->find(std::string(key));
    // A stored null gives the default here, although `ContainsKey` says true for it.
    if (found == info->cached->end() || found->is_null()) return defaultValue;
    return *found;
}

void ArchivePreferences::SetObject(std::string_view key, const json::Json& value) {
    Info* info = InfoOf(key);
    if (!info)
        throw SaveError("no archive can be named by the user \"" + Name() + "\" and key \"" + std::string(key) + "\"");
    // Loaded before the change because `Save` rewrites the whole file; other values in it would
    // otherwise be lost.
    CacheArchiveFileIfNeed(*info);
    (*info->cached)[std::string(key)] = value;
    info->IsDirty = true;
}

bool ArchivePreferences::ContainsKey(std::string_view key) {
    Info* info = InfoOf(key);
    if (!info) return false;
    CacheArchiveFileIfNeed(*info);
    return info->cached->contains(std::string(key));
}

// Deletes the file at once, without waiting for `Save`, and drops unsaved changes to the key.
// `InfoOf` has just ensured the entry, so the `find` below cannot miss.
void ArchivePreferences::Remove(std::string_view key) {
    Info* info = InfoOf(key);
    if (!info) return;
    std::error_code error;
    fs::remove(info->file, error);
    _infos.erase(_infos.find(key));
}

void ArchivePreferences::RemoveAll() {
    // The keys are a separate list, so `Remove` may erase from `_infos` during the loop.
    for (const std::string& key : GetAllKeys()) Remove(key);
}

void ArchivePreferences::Save() {
    for (auto& [key, info] : _infos) {
        if (!info.IsDirty) continue;
        WriteArchiveFile(info.file, *info.cached);
        // Cleared only after the write succeeded: if it throws, this archive and those not yet
        // reached stay dirty for the next `Save`.
        info.IsDirty = false;
    }
}

void ArchivePreferences::Delete() {
    if (folder.empty()) return;
    std::error_code error;
    fs::remove_all(folder, error);
    // Unsaved values must go too, or a later `Save` would create the folder again.
    Clear();
}

void ArchivePreferences::Clear() {
    _infos.clear();
}

std::vector<std::string> ArchivePreferences::GetAllKeys() {
    std::vector<std::string> keys;
    if (folder.empty()) return keys;
    // The listing comes from disk, so keys set only in memory need their files first. This means
    // that listing keys can write, and can throw `SaveError`.
    Save();
    std::error_code error;
    // A missing folder sets `error` at once and gives an empty list.
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string fileName = entry->path().filename().string();
        // "GameDataLife.data" gives "GameDataLife"; a file named just ".data" would give an empty
        // key and is skipped, as are unfinished ".writing" files.
        if (entry->is_regular_file(error) && fileName.ends_with(Suffix) && fileName.size() > Suffix.size())
            keys.push_back(fileName.substr(0, fileName.size() - Suffix.size()));
    }
    std::ranges::sort(keys);
    return keys;
}

// Stores are kept once made, so a user's archives are read from disk once and later changes to the
// files by others go unseen.
ArchivePreferences& ArchiveOldVersion::GetArchivePreferences(std::string_view userName) {
    auto found = cache.find(userName);
    if (found == cache.end())
        found = cache.emplace(std::string(userName), std::make_unique<ArchivePreferences>(userName, dataFolder)).first;
    return *found->second;
}

bool ArchiveOldVersion::HasKey(std::string_view key, std::string_view userId) {
    return GetArchivePreferences(userId).ContainsKey(key);
}

std::optional<json::Json> ArchiveOldVersion::TryGetObjectData(std::string_view key, std::string_view userId) {
    // Asked first to tell a missing key from a stored null, which comes back as a JSON null and
    // not as nothing.
    if (!HasKey(key, userId)) return std::nullopt;
    return GetArchivePreferences(userId).GetObject(key, json::Json());
}

std::optional<json::Json> ArchiveOldVersion::TryGetGlobalObjectData(std::string_view key) {
    return TryGetObjectData(key, Preferences::GLOBAL_NAME);
}

bool ArchiveOldVersion::ContainsGlobalKey(std::string_view key) {
    return HasKey(key, Preferences::GLOBAL_NAME);
}

std::vector<std::string> ArchiveOldVersion::GetAllKeys(std::string_view userId) {
    return GetArchivePreferences(userId).GetAllKeys();
}

// Ignores the user and the text itself, so true does not promise that `TryGetObjectData` finds a
// value.
bool BareKeyOldVersion::HasKey(std::string_view key, std::string_view) {
    return store::Database().GetBare(key).has_value();
}

std::optional<json::Json> BareKeyOldVersion::TryGetObjectData(std::string_view key, std::string_view userId) {
    const std::optional<std::string> text = store::Database().GetBare(key);
    // An empty text counts as absent without a log entry, unlike one that fails to parse.
    if (!text || text->empty() || userId != DataMgr::LocalUserId) return std::nullopt;
    try {
        return json::ParseText(*text);
    } catch (const json::ReadError& error) {
        engine::Log::Error("旧存档模块存在该值发生异常->{}", error.what());
        return std::nullopt;
    }
}

bool BareKeyOldVersion::ContainsGlobalKey(std::string_view key) {
    return HasKey(key, Preferences::GLOBAL_NAME);
}

}  // namespace app::prefs

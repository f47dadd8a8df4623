#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/json_record.h"

namespace app {

namespace prefs {
class Preferences;
}

/// A save that did not happen: the value is one that JSON cannot hold (a text that is not UTF-8). Nothing of it was
/// written. A disk that refuses a save throws nothing: the save is held in memory until it can be written.
class SaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Typed access to the local save store: per-user and device-wide keys with JSON text values, on SQLite in the data
/// folder. Every save commits before it returns. A key missing from the store is looked up in the two older save
/// layouts and copied forward. Reads parse the stored text again each time: callers read a record once and hold it.
///
/// A value that cannot be read as the type asked for is logged once and answers the default; nothing is thrown.
/// A value that JSON cannot hold throws `SaveError`; a save that the disk refuses stays in memory until it can be
/// written (`store::SaveDatabase`).
///
/// The store's state belongs to the world; the world's settings name the data folder (`Settings().dataFolder`), which
/// must be set before the store is first used. A world whose settings name none keeps its save in memory.
class DataMgr {
public:
    static constexpr std::string_view LocalUserId = "__local__";
    static constexpr std::string_view GlobalName = "_GLOBAL_";
    /// Sent after every typed save, with a `std::pair<std::string, json::Json>`: the key as passed in and the value as
    /// saved (for a date alone, its ticks).
    static constexpr std::string_view kSaveMessage = "Message_Save_Object_Data";
    /// The settings that name the keys kept out of the cloud save: a list `IgnoreFieldList`.
    static constexpr std::string_view kCloudArchiveSettings = "CloudArchive/CloudArchiveSettings";

    // Device-wide keys of the store.
    /// The account service's record of the last signed-in user, whose text field "Userid" is read here.
    static constexpr std::string_view DATA_LAST_LOGIN_USER = "DATA_LAST_LOGIN_USER";
    /// The first user who signed in on this device, whose save stays the device's own, "__local__".
    static constexpr std::string_view DATA_FIRST_LOGIN_USER_ID = "DATA_FIRST_LOGIN_USER_ID";
    /// The version that ran the one-time copy of the device's data; set, the copy is done.
    static constexpr std::string_view DATA_ARCHIVE_CHECK_VERSION = "DATA_ARCHIVE_CHECK_VERSION";

    /// Opens the store, restores the last signed-in user and runs the one-time copy of the device's data.
    static void Init();

    /// Hands the one-time copy of the device's data to the cloud save, which replaces the signed-in user's data with
    /// it and answers whether that worked. The online services set it before `Init`; while none is set, the copy
    /// replaces the user's data itself (`SetUserData`).
    using OverrideLocalArchive = std::function<bool(const json::Json& userData)>;
    static void SetOverrideLocalArchive(OverrideLocalArchive hook);

    static void SetUserId(std::string_view userId);
    static std::string GetUserId();
    /// True for "__local__" and for the first user who signed in on this device.
    static bool IsLocalUser();

    /// A user's key (the current user's when `userId` is empty). A date reads key + "Ticks" first.
    template <class T>
    static T GetObjectData(std::string_view key, const T& defaultValue = T{}, std::string_view userId = {});
    /// Writes into the current user's store, mirrors dates into ticks, commits and sends "Message_Save_Object_Data"
    /// with (key, value as saved). A date alone is stored only as its ticks under key + "Ticks".
    template <class T>
    static void SaveObjectData(std::string_view key, const T& value);
    /// Untyped write of a JSON value: no date mirroring and no message.
    static void SaveObjectJson(std::string_view key, const json::Json& value);

    template <class T>
    static T GetGlobalObjectData(std::string_view key, const T& defaultValue = T{});
    template <class T>
    static void SaveGlobalObjectData(std::string_view key, const T& value);

    /// Whether the current user's store holds the key; the older layouts are not asked.
    static bool ContainsKey(std::string_view key);
    /// Whether the device-wide store holds the key, or else any older layout.
    static bool ContainsGlobalKey(std::string_view key);
    static void RemoveKey(std::string_view key);

    /// The current user's store, and the device-wide one.
    static prefs::Preferences& GetPreferences();
    static prefs::Preferences& GetGlobalPreferences();

    /// A user's whole data, key by key in first-written order, without the keys that stay out of the cloud save.
    static json::Json GetUserData(std::string_view userId);
    static json::Json GetCurrentUserData();
    /// Replaces the current user's whole data in one transaction: on failure exactly the old keys remain. Keys that
    /// are empty or hold "," are skipped with a log.
    static bool SetUserData(const json::Json& userData);

    /// Deletes every store opened in this world.
    static void DeleteAll();

    // The untyped core that the templates above stand on.

    /// A user's key as JSON, with the fallback to the older layouts and copy-forward; null for a value saved as null
    /// or a text that cannot be read (logged); nothing when no layout has the key.
    static std::optional<json::Json> ReadJson(std::string_view key, std::string_view userId);
    static std::optional<json::Json> ReadGlobalJson(std::string_view key);
    /// Into the current user's store; `message` sends "Message_Save_Object_Data".
    static void WriteJson(std::string_view key, const json::Json& value, bool message);
    static void SendSaveMessage(std::string_view key, const json::Json& value);
    static void WriteGlobalJson(std::string_view key, const json::Json& value);
    static void LogUnreadable(std::string_view key, std::string_view what);

    /// What the store itself holds under a user's key, as `ReadJson` but without asking the older layouts.
    static std::optional<json::Json> ReadStoredJson(std::string_view key, std::string_view userId);
    static std::optional<json::Json> ReadStoredGlobalJson(std::string_view key);
    /// What the first older layout that has the key holds, copied nowhere.
    static std::optional<json::Json> ReadOldJson(std::string_view key, std::string_view userId);
    static std::optional<json::Json> ReadOldGlobalJson(std::string_view key);
    /// Writes a value found in an older layout into a user's store as it stood: no date mirroring, no message.
    static void CopyForward(std::string_view key, std::string_view userId, const json::Json& value);
    /// Reads `stored` into `out`; false, `out` untouched, for null or a value that does not fit (logged).
    template <class T>
    static bool ReadInto(std::string_view key, const json::Json& stored, T& out);
};

template <class T>
bool DataMgr::ReadInto(std::string_view key, const json::Json& stored, T& out) {
    if (stored.is_null()) return false;
    try {
        T value{};
        json::Read(stored, value);
        out = std::move(value);
        return true;
    } catch (const json::ReadError& error) {
        LogUnreadable(key, error.what());
        return false;
    }
}

template <class T>
T DataMgr::GetObjectData(std::string_view key, const T& defaultValue, std::string_view userId) {
    T value = defaultValue;
    if constexpr (std::is_same_v<T, DateTime>) {
        const std::string ticksKey = std::string(key) + "Ticks";
        if (const auto ticks = ReadStoredJson(ticksKey, userId)) {
            std::int64_t count = 0;
            if (ReadInto(ticksKey, *ticks, count) && count >= 0 && count <= DateTime::kMaxTicks)
                value = DateTime(count);
            return value;
        }
    }
    if (const auto stored = ReadStoredJson(key, userId)) {
        ReadInto(key, *stored, value);
        return value;
    }
    // Copied forward only when it reads as T, so that a value of the wrong kind stays behind.
    if (const auto old = ReadOldJson(key, userId); old && ReadInto(key, *old, value)) CopyForward(key, userId, *old);
    return value;
}

template <class T>
void DataMgr::SaveObjectData(std::string_view key, const T& value) {
    if constexpr (std::is_same_v<T, DateTime>) {
        WriteJson(std::string(key) + "Ticks", json::Json(value.Ticks()), false);
        SendSaveMessage(key, json::Json(value.Ticks()));
    } else {
        WriteJson(key, json::Write(value), true);
    }
}

template <class T>
T DataMgr::GetGlobalObjectData(std::string_view key, const T& defaultValue) {
    T value = defaultValue;
    if (const auto stored = ReadStoredGlobalJson(key)) {
        ReadInto(key, *stored, value);
        return value;
    }
    if (const auto old = ReadOldGlobalJson(key); old && ReadInto(key, *old, value)) WriteGlobalJson(key, *old);
    return value;
}

template <class T>
void DataMgr::SaveGlobalObjectData(std::string_view key, const T& value) {
    WriteGlobalJson(key, json::Write(value));
}

}  // namespace app

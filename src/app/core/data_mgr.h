#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/date_time.h"
#include "app/core/json_record.h"

namespace app {

/// Typed access to the local save store: per-user and device-wide keys with JSON text values, on SQLite in the data
/// folder. Every save commits before it returns. A key missing from the store is looked up in the two older save
/// layouts and copied forward. Reads parse the stored text again each time: callers read a record once and hold it.
///
/// A value that cannot be read as the type asked for is logged once and answers the default; nothing is thrown.
class DataMgr {
public:
    static constexpr std::string_view LocalUserId = "__local__";
    static constexpr std::string_view GlobalName = "_GLOBAL_";

    /// Opens the store, restores the last signed-in user and runs the one-time copy of the device's data.
    static void Init();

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

    static bool ContainsKey(std::string_view key);
    static bool ContainsGlobalKey(std::string_view key);
    static void RemoveKey(std::string_view key);

    /// A user's whole data, key by key in first-written order, without the keys that stay out of the cloud save.
    static json::Json GetUserData(std::string_view userId);
    static json::Json GetCurrentUserData();
    /// Replaces the current user's whole data in one transaction: on failure exactly the old keys remain. Keys that
    /// are empty or hold "," are skipped with a log.
    static bool SetUserData(const json::Json& userData);

    static void DeleteAll();

    // The untyped core that the templates above stand on.
    static std::optional<json::Json> ReadJson(std::string_view key, std::string_view userId);
    static std::optional<json::Json> ReadGlobalJson(std::string_view key);
    static void WriteJson(std::string_view key, const json::Json& value, bool message);
    static void WriteGlobalJson(std::string_view key, const json::Json& value);
    static void LogUnreadable(std::string_view key, std::string_view what);
};

template <class T>
T DataMgr::GetObjectData(std::string_view key, const T& defaultValue, std::string_view userId) {
    if constexpr (std::is_same_v<T, DateTime>) {
        const auto ticks = ReadJson(std::string(key) + "Ticks", userId);
        if (ticks && ticks->is_number_integer()) return DateTime(ticks->template get<std::int64_t>());
    }
    const auto stored = ReadJson(key, userId);
    if (!stored || stored->is_null()) return defaultValue;
    try {
        T value = defaultValue;
        json::Read(*stored, value);
        return value;
    } catch (const json::ReadError& error) {
        LogUnreadable(key, error.what());
        return defaultValue;
    }
}

template <class T>
void DataMgr::SaveObjectData(std::string_view key, const T& value) {
    if constexpr (std::is_same_v<T, DateTime>) WriteJson(std::string(key) + "Ticks", json::Json(value.Ticks()), true);
    else WriteJson(key, json::Write(value), true);
}

template <class T>
T DataMgr::GetGlobalObjectData(std::string_view key, const T& defaultValue) {
    const auto stored = ReadGlobalJson(key);
    if (!stored || stored->is_null()) return defaultValue;
    try {
        T value = defaultValue;
        json::Read(*stored, value);
        return value;
    } catch (const json::ReadError& error) {
        LogUnreadable(key, error.what());
        return defaultValue;
    }
}

template <class T>
void DataMgr::SaveGlobalObjectData(std::string_view key, const T& value) {
    WriteGlobalJson(key, json::Write(value));
}

}  // namespace app

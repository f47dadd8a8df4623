#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/json_record.h"

namespace app::store {
class SaveDatabase;
}

namespace app::prefs {

/// A named key-value store of JSON values: a user's save, the device's own or the device-wide one.
///
/// Values go in as JSON and come out as JSON; the typed pair reads and writes through the record field lists. A value
/// that is absent or was saved as null reads as the default. Reading a text that is not JSON, or JSON that does not
/// fit the type asked for, throws `json::ReadError`; writing a value that JSON cannot hold throws `SaveError`.
class Preferences {
public:
    /// The device-wide store, and what an empty name stands for.
    static constexpr std::string_view GLOBAL_NAME = "_GLOBAL_";

    explicit Preferences(std::string_view name) : name(name.empty() ? GLOBAL_NAME : name) {}
    virtual ~Preferences() = default;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    const std::string& Name() const { return name; }

    virtual void Load() = 0;
    /// The stored value; `defaultValue` when the key is absent or its value was null.
    virtual json::Json GetObject(std::string_view key, const json::Json& defaultValue) = 0;
    virtual void SetObject(std::string_view key, const json::Json& value) = 0;
    /// Whether the key is there, a null value included.
    virtual bool ContainsKey(std::string_view key) = 0;
    virtual void Remove(std::string_view key) = 0;
    virtual void RemoveAll() = 0;
    /// Makes what was set lasting.
    virtual void Save() = 0;
    /// Removes every key for good.
    virtual void Delete() = 0;
    /// Drops what the store holds in memory; the stored values stay.
    virtual void Clear() = 0;
    /// The keys in the order they were first written.
    virtual std::vector<std::string> GetAllKeys() = 0;

    template <class T>
    T GetObject(std::string_view key, const T& defaultValue = T{}) {
        const json::Json stored = GetObject(key, json::Json());
        if (stored.is_null()) return defaultValue;
        T value{};
        json::Read(stored, value);
        return value;
    }
    template <class T>
    void SetObject(std::string_view key, const T& value) {
        SetObject(key, json::Write(value));
    }

    std::string GetString(std::string_view key, const std::string& defaultValue = {}) {
        return GetObject(key, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue = 0) { return GetObject(key, defaultValue); }
    double GetDouble(std::string_view key, double defaultValue = 0) { return GetObject(key, defaultValue); }
    bool GetBool(std::string_view key, bool defaultValue = false) { return GetObject(key, defaultValue); }
    int GetInt(std::string_view key, int defaultValue = 0) { return GetObject(key, defaultValue); }
    std::int64_t GetLong(std::string_view key, std::int64_t defaultValue = 0) { return GetObject(key, defaultValue); }
    void SetString(std::string_view key, const std::string& value) { SetObject(key, value); }
    void SetFloat(std::string_view key, float value) { SetObject(key, value); }
    void SetDouble(std::string_view key, double value) { SetObject(key, value); }
    void SetBool(std::string_view key, bool value) { SetObject(key, value); }
    void SetInt(std::string_view key, int value) { SetObject(key, value); }
    void SetLong(std::string_view key, std::int64_t value) { SetObject(key, value); }

    /// The store of that name, made on first use and kept for the life of the world.
    static Preferences& GetPreferences(std::string_view name);
    static Preferences& GetGlobalPreferences() { return GetPreferences(GLOBAL_NAME); }
    static void SaveAll();
    /// Deletes every store opened in this world and forgets them; stores never opened are untouched.
    static void DeleteAll();

private:
    std::string name;
};

/// The save store proper: a store's keys are rows of the save file (see `store::SaveDatabase`), and every write has
/// committed when it returns. Nothing is kept in memory, so `Save` and `Clear` have nothing to do.
class StorePreferences : public Preferences {
public:
    StorePreferences(std::string_view name, store::SaveDatabase& database);

    using Preferences::GetObject;
    using Preferences::SetObject;

    /// The key list is read from the rows whenever it is asked for; there is nothing to load.
    void Load() override {}
    json::Json GetObject(std::string_view key, const json::Json& defaultValue) override;
    void SetObject(std::string_view key, const json::Json& value) override;
    bool ContainsKey(std::string_view key) override;
    void Remove(std::string_view key) override;
    void RemoveAll() override;
    void Save() override {}
    void Delete() override { RemoveAll(); }
    void Clear() override {}
    std::vector<std::string> GetAllKeys() override;

    store::SaveDatabase& Database() { return database; }

private:
    store::SaveDatabase& database;
};

}  // namespace app::prefs

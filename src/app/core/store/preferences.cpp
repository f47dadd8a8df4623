/*
 * Keeps one database and one cache of named stores per world, both made on first use, and turns
 * values to and from the JSON text kept in the database's rows. A store holds only a reference to
 * the database, which GetPreferences opens before it builds the store.
 */
#include "app/core/store/preferences.h"

#include <map>
#include <memory>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/store/save_database.h"
#include "engine/scene/world.h"

namespace app {

namespace {

struct StoreState {
    std::unique_ptr<store::SaveDatabase> database;
    /// Declared after the database, so that the stores go first.
    std::map<std::string, std::unique_ptr<prefs::Preferences>, std::less<>> cache;
};

StoreState& TheStoreState() {
    return engine::World::Shared<StoreState>();
}

}  // namespace

store::SaveDatabase& store::Database() {
    StoreState& state = TheStoreState();
    // The data folder is read from the settings only here, so changing it later does not move an
    // open database.
    if (!state.database) state.database = std::make_unique<SaveDatabase>(Settings().dataFolder);
    return *state.database;
}

void store::WriteBackHeldSaves() {
    // Looks at the pointer instead of calling Database(), which would open a file merely to close
    // it.
    if (const std::unique_ptr<SaveDatabase>& database = TheStoreState().database) database->WriteBackAsItCloses();
}

namespace prefs {

Preferences& Preferences::GetPreferences(std::string_view name) {
    if (name.empty()) name = GLOBAL_NAME;
    auto& cache = TheStoreState().cache;
    const auto found = cache.find(name);
    if (found != cache.end()) return *found->second;
    auto made = std::make_unique<StorePreferences>(name, store::Database());
    return *cache.emplace(std::string(name), std::move(made)).first->second;
}

void Preferences::SaveAll() {
    for (auto& [name, store] : TheStoreState().cache) store->Save();
}

void Preferences::DeleteAll() {
    auto& cache = TheStoreState().cache;
    for (auto& [name, store] : cache) store->Delete();
    // Ends every reference GetPreferences gave out; callers must ask for the store again. The
    // database stays open.
    cache.clear();
}

StorePreferences::StorePreferences(std::string_view name, store::SaveDatabase& database)
    : Preferences(name), database(database) {
    Load();
}

json::Json StorePreferences::GetObject(std::string_view key, const json::Json& defaultValue) {
    const std::optional<std::string> text = database.Get(Name(), key);
    // An empty text is how SetObject keeps null: ContainsKey says true, yet the default is
    // returned.
    if (!text || text->empty()) return defaultValue;
    const json::Json value = json::ParseText(*text);
    return value.is_null() ? defaultValue : value;
}

void StorePreferences::SetObject(std::string_view key, const json::Json& value) {
    std::string text;
    // The text is made before Put, so a value that cannot be dumped leaves the old row as it was.
    try {
        if (!value.is_null()) text = value.dump();
    } catch (const nlohmann::json::exception& error) {
        throw SaveError(std::string("unsupported type: ") + error.what());
    }
    database.Put(Name(), key, text);
}

bool StorePreferences::ContainsKey(std::string_view key) {
    return database.Has(Name(), key);
}

void StorePreferences::Remove(std::string_view key) {
    database.Erase(Name(), key);
}

void StorePreferences::RemoveAll() {
    database.EraseStore(Name());
}

std::vector<std::string> StorePreferences::GetAllKeys() {
    // Overwriting keeps a key's place, but removing and setting it again moves it: a, b becomes b,
    // a.
    return database.Keys(Name());
}

}  // namespace prefs
}  // namespace app

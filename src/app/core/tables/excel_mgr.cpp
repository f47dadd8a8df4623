/*
 * Loads the sheets into a map keyed by row type, and notes each one that fails instead of
 * stopping. Creating the manager does the loading; a later check turns a failed essential sheet
 * into a boot fault. Language sheets are passed over there and read on request, straight into the
 * caller's hands.
 */
#include "app/core/tables/excel_mgr.h"

#include "app/core/boot/boot_fault.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/manager_node.h"
#include "engine/assets/content.h"

namespace app {

ENGINE_COMPONENT(ExcelMgr);
APP_BOOT_STEP("ExcelMgr.Create", [] { ExcelMgr::GetInstance(); });
APP_BOOT_STEP("ExcelMgr.RequireEssentialSheets", [] { ExcelMgr::GetInstance().RequireEssentialSheets(); });

namespace {

// Matches "language" anywhere in the name, in any case. LoadData skips what matches, so such a
// table can be read only through ReadLanguage, which goes by the separate list
// `tables::LanguageTables`.
bool IsLanguageTable(const tables::TableName& name) {
    std::string simple = name.SimpleName();
    for (char& c : simple) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return simple.find("language") != std::string::npos;
}

}  // namespace

ExcelMgr& ExcelMgr::GetInstance() {
    return ManagerSingleton<ExcelMgr>("_ExcelManager");
}

void ExcelMgr::OnCreate() {
    LoadData();
}

void ExcelMgr::LoadData() {
    LoadData([](const tables::TableName& name) { return engine::Content::Read(name.File()); });
}

// Destroys the old tables, so row pointers taken earlier dangle. `reportedAbsent` is kept: a row
// already reported missing is not logged again after a reload.
void ExcelMgr::LoadData(const SheetReader& read) {
    loaded.clear();
    leftOut.clear();
    loading = NewLoading();
    tables::ForEachTable(tables::EveryTable{}, [&]<class Row>() {
        if (!IsLanguageTable(Row::kTable)) ParseOneDataCollection<Row>(read);
    });
    // FindTable may have remembered a table as absent while the loop was still running. With a
    // second number, say 7 after 6, those answers lapse and the next lookup searches `loaded`
    // again.
    loading = NewLoading();
}

// The table enters `loaded` only after Load has succeeded, so a faulty sheet is never seen half
// read. Only TableFault is caught; any other exception ends the whole loading.
template <class Row>
void ExcelMgr::ParseOneDataCollection(const SheetReader& read) {
    const tables::TableName& name = Row::kTable;
    const std::optional<std::string> text = read(name);
    if (!text) {
        leftOut[name.SimpleName()] = name.File() + ": the file is missing or cannot be read";
        engine::Log::Error("{}Load asset error, sheet name {}: {}", kLogTag, name.SimpleName(),
                           leftOut[name.SimpleName()]);
        return;
    }
    auto table = std::make_unique<tables::Table<Row>>(name);
    try {
        table->Load(*text);
    } catch (const tables::TableFault& fault) {
        leftOut[name.SimpleName()] = fault.what();
        engine::Log::Error("{}{}; the sheet {} is left out", kLogTag, fault.what(), name.SimpleName());
        return;
    }
    // The key must be the table's own row type, since lookups rely on it when they cast the sheet
    // back to Table<Row>.
    loaded[std::type_index(typeid(Row))] = std::move(table);
    engine::Log::Info("{}load sheet successful {}", kLogTag, name.SimpleName());
}

void ExcelMgr::RequireEssentialSheets() const {
    std::optional<std::string> first;
    tables::ForEachTable(tables::EssentialTables{}, [&]<class Row>() {
        const auto found = leftOut.find(Row::kTable.SimpleName());
        if (!first && found != leftOut.end())
            first = fmt::format("{} (the sheet {}, which the game cannot do without)", found->second,
                                Row::kTable.SimpleName());
    });
    if (first) throw BootFault(*first);
}

const tables::TableName* ExcelMgr::FindTableName(std::string_view simpleName) {
    const tables::TableName* found = nullptr;
    tables::ForEachTable(tables::EveryTable{}, [&]<class Row>() {
        if (!found && Row::kTable.SimpleName() == simpleName) found = &Row::kTable;
    });
    return found;
}

std::optional<tables::LanguageTexts> ExcelMgr::LoadLanguage(std::string_view name) const {
    return ReadLanguage(name).texts;
}

// No texts and no fault means an unknown name; a fault without texts, an unreadable file; both
// together, a sheet that broke off partway.
ExcelMgr::LanguageRead ExcelMgr::ReadLanguage(std::string_view name) const {
    LanguageRead read;
    bool matched = false;
    tables::ForEachTable(tables::LanguageTables{}, [&]<class Row>() {
        if (matched || Row::kTable.SimpleName() != name) return;
        matched = true;
        const std::optional<std::string> text = engine::Content::Read(Row::kTable.File());
        if (!text) {
            read.fault = Row::kTable.File() + ": the file is missing or cannot be read";
            engine::Log::Error("{}Load asset error, sheet name {}: {}", kLogTag, name, read.fault);
            return;
        }
        tables::Table<Row> table(Row::kTable);
        try {
            table.Load(*text);
            engine::Log::Info("{}load sheet successful {}", kLogTag, name);
        } catch (const tables::TableFault& fault) {
            read.fault = fault.what();
            engine::Log::Error("{}{}", kLogTag, fault.what());
        }
        // Made before the loop, so a sheet without rows gives an empty map rather than an absent
        // one.
        read.texts.emplace();
        for (const Row& row : table.rows) read.texts->emplace(row.id, row);
    });
    return read;
}

// Changes the loaded table in place, so no new loading number is needed. LoadData discards the
// merge, and the pack must then be merged again.
void ExcelMgr::PreloadResources(std::span<const tables::PackLevel> levels) {
    const auto found = loaded.find(std::type_index(typeid(tables::Level::Sheet1)));
    if (found == loaded.end()) return;
    auto& table = static_cast<tables::Table<tables::Level::Sheet1>&>(*found->second);
    for (const tables::PackLevel& level : levels) {
        tables::Level::Sheet1 fresh;
        fresh.id = level.level;
        fresh.Type = level.type;
        // Only Type is written to a row already there: one with Type 1 that the pack lists as 2
        // keeps its other columns. If a level is listed twice, the last entry wins.
        table.AddOrFind(fresh).Type = level.type;
    }
}

void ExcelMgr::ReportAbsent(std::string simpleName, std::string key) const {
    auto entry = std::make_pair(std::move(simpleName), std::move(key));
    if (reportedAbsent.contains(entry)) return;
    engine::Log::Error("{}the sheet {} has no row \"{}\"", kLogTag, entry.first, entry.second);
    // Comes after the log line because it moves the strings out of `entry`.
    reportedAbsent.insert(std::move(entry));
}

}  // namespace app

#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "app/core/tables/table_loader.h"
#include "app/core/tables/table_registry.h"
#include "engine/base/containers.h"
#include "engine/host/log.h"
#include "engine/scene/component.h"

namespace app {

namespace tables {

/// A level of a downloaded level pack, as the level-pack updater lists those of the applied pack.
struct PackLevel {
    int level = 0;
    /// The level's kind, as `Level::Sheet1::Type`.
    int type = 0;
};

/// The texts of one language by id.
using LanguageTexts = std::unordered_map<int, LanguageRow>;

}  // namespace tables

/// The configuration tables. Made on first use, on the scene object "_ExcelManager", which loads every table but
/// the language tables before `GetInstance` returns; the soft restart does not load them again.
///
///     const auto* life = ExcelMgr::GetInstance().Get<tables::Common::Sheet1>("RecoverLife");
///
/// Every lookup hands out the manager's own rows, which live as long as it does; callers only read them. A table
/// that fails to load is left out with one logged line, and every lookup in it answers as for a missing row.
class ExcelMgr : public engine::Component {
public:
    /// The tag before each line that the tables log.
    static constexpr std::string_view kLogTag = "[tables] ";

    static ExcelMgr& GetInstance();

    /// Reads a sheet's CSV text; none when the sheet's file is missing.
    using SheetReader = std::function<std::optional<std::string>(const tables::TableName&)>;
    /// Loads every table again, the language tables aside, from the content or from `read`.
    void LoadData();
    void LoadData(const SheetReader& read);

    /// The row of that key; null when the table is not loaded, is keyed by the other kind of key, or lacks the key.
    /// Nothing is logged: a reader with a default of its own asks this way.
    template <class Row>
    const Row* Get(int key) const;
    template <class Row>
    const Row* Get(std::string_view key) const;

    /// As `Get`, for a reader that cannot go on without the row: a missing row is logged once per table and key,
    /// naming both, and the reader gives up on null.
    template <class Row, class Key>
    const Row* Require(const Key& key) const;

    /// Every row in sheet order, as a new list; empty when the table is not loaded.
    template <class Row>
    std::vector<const Row*> GetList() const;
    /// Every row in sheet order, where the table holds them, for a reader that asks in every frame and keeps nothing;
    /// empty when the table is not loaded.
    template <class Row>
    const std::deque<Row>& Rows() const;
    /// Copies of the key maps, in sheet order; empty when the table is not loaded or is keyed the other way.
    template <class Row>
    engine::OrderedMap<int, const Row*> GetIntDic() const;
    template <class Row>
    engine::OrderedMap<std::string, const Row*> GetStrDic() const;
    /// The number of rows; -1 when the table is not loaded.
    template <class Row>
    int GetCount() const;
    template <class Row>
    bool IsLoaded() const {
        return FindTable<Row>() != nullptr;
    }

    /// The texts of the language table of that simple name ("LanguageEN_Sheet1"), which the manager does not keep.
    /// Absent, without a log, for a name that is no language table, and absent with a log when its file is missing.
    /// A fault in the file is logged and leaves the texts read before it.
    std::optional<tables::LanguageTexts> LoadLanguage(std::string_view name) const;
    /// As `LoadLanguage`, and why the file was not read whole: one line that names it, empty when it was.
    struct LanguageRead {
        std::optional<tables::LanguageTexts> texts;
        std::string fault;
    };
    LanguageRead ReadLanguage(std::string_view name) const;

    /// Merges the levels of the applied level pack into the level table: a level that has a row takes the pack's
    /// kind, and a new one is added at the end with no difficulty class and no extra moves. Lists taken before keep
    /// their rows, which show the new kinds. Merging the same list again changes nothing.
    void PreloadResources(std::span<const tables::PackLevel> levels);

    /// Why each sheet that failed to load was left out, in one line that names its file: by its simple name.
    const std::map<std::string, std::string>& LeftOut() const { return leftOut; }
    /// Throws `BootFault` with the first essential sheet that was left out (`tables::EssentialTables`).
    void RequireEssentialSheets() const;

    /// The sheet that a row type loads from, and whether any row type loads from a sheet of that simple name.
    template <class Row>
    static std::string_view GetSheetName() {
        return Row::kTable.sheet;
    }
    static const tables::TableName* FindTableName(std::string_view simpleName);

protected:
    void OnCreate() override;

private:
    /// A table found for a row type in the loading of that number, or none; no loading is numbered 0.
    template <class Row>
    struct FoundTable {
        std::uint64_t loading = 0;
        const tables::Table<Row>* table = nullptr;
    };

    static std::uint64_t NewLoading() {
        static std::atomic<std::uint64_t> count{0};
        return ++count;
    }

    template <class Row>
    const tables::Table<Row>* FindTable() const {
        // Tables are asked for in every frame; each row type keeps what it was found as in this manager's last loading,
        // where it stays, so that its type's name is not hashed again.
        thread_local FoundTable<Row> kept;
        if (kept.loading == loading) return kept.table;
        const auto found = loaded.find(std::type_index(typeid(Row)));
        const auto* table =
            found == loaded.end() ? nullptr : static_cast<const tables::Table<Row>*>(found->second.get());
        kept = {loading, table};
        return table;
    }
    template <class Row>
    void ParseOneDataCollection(const SheetReader& read);
    void ReportAbsent(std::string simpleName, std::string key) const;

    std::unordered_map<std::type_index, std::unique_ptr<tables::ExcelSheet>> loaded;
    /// The number of the tables' loading, which no other loading nor manager takes, as another manager may later lie at
    /// the same address; a new loading takes a new one before and after it.
    std::uint64_t loading = NewLoading();
    std::map<std::string, std::string> leftOut;
    mutable std::set<std::pair<std::string, std::string>> reportedAbsent;
};

template <class Row>
const Row* ExcelMgr::Get(int key) const {
    const auto* table = FindTable<Row>();
    return table && table->IntKeyed() ? table->Find(key) : nullptr;
}

template <class Row>
const Row* ExcelMgr::Get(std::string_view key) const {
    const auto* table = FindTable<Row>();
    return table && !table->IntKeyed() ? table->Find(key) : nullptr;
}

template <class Row, class Key>
const Row* ExcelMgr::Require(const Key& key) const {
    const Row* row = nullptr;
    if constexpr (std::is_integral_v<Key>)
        row = Get<Row>(static_cast<int>(key));
    else
        row = Get<Row>(std::string_view(key));
    if (!row) ReportAbsent(Row::kTable.SimpleName(), fmt::format("{}", key));
    return row;
}

template <class Row>
std::vector<const Row*> ExcelMgr::GetList() const {
    std::vector<const Row*> list;
    if (const auto* table = FindTable<Row>())
        for (const Row& row : table->rows) list.push_back(&row);
    return list;
}

template <class Row>
const std::deque<Row>& ExcelMgr::Rows() const {
    static const std::deque<Row> none;
    const auto* table = FindTable<Row>();
    return table ? table->rows : none;
}

template <class Row>
engine::OrderedMap<int, const Row*> ExcelMgr::GetIntDic() const {
    engine::OrderedMap<int, const Row*> map;
    if (const auto* table = FindTable<Row>(); table && table->IntKeyed()) {
        tables::detail::KeyVisitor key;
        for (const Row& row : table->rows) {
            key = {};
            const_cast<Row&>(row).Fields(key);
            map[*key.intKey] = &row;
        }
    }
    return map;
}

template <class Row>
engine::OrderedMap<std::string, const Row*> ExcelMgr::GetStrDic() const {
    engine::OrderedMap<std::string, const Row*> map;
    if (const auto* table = FindTable<Row>(); table && !table->IntKeyed()) {
        tables::detail::KeyVisitor key;
        for (const Row& row : table->rows) {
            key = {};
            const_cast<Row&>(row).Fields(key);
            map[*key.stringKey] = &row;
        }
    }
    return map;
}

template <class Row>
int ExcelMgr::GetCount() const {
    const auto* table = FindTable<Row>();
    return table ? table->GetDataCount() : -1;
}

}  // namespace app

#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "app/core/tables/csv.h"
#include "app/core/tables/table_name.h"

// How a sheet's CSV becomes rows. The row type's `Fields` list gives the columns: the header names them, in any
// order, and every field needs its column. Cells are written as
//
//   int      a decimal number in 32 bits: -3, 250
//   float    a decimal number: 4.99, 0.5, 1e3
//   bool     true or false (TRUE, True ... too)
//   string   any text; quoted in "..." when it holds a comma, a quote (doubled) or a line break
//   int[]    numbers separated by ";": 1;20, or empty for none
//
// An empty cell leaves the field's default (0, false, nothing), except in the key column, the first field.
namespace app::tables {

/// Why a table was left out: the file, the line and, for a bad cell, the column.
class TableFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One loaded sheet, its rows in sheet order and an index by the key column.
class ExcelSheet {
public:
    virtual ~ExcelSheet() = default;
    explicit ExcelSheet(TableName name) : name(name) {}

    /// The workbook's file, the sheet's name and the name of its key column.
    std::string ExcelFileName() const { return name.File(); }
    std::string_view ExcelSheetName() const { return name.sheet; }
    std::string_view KeyFieldName() const { return keyField; }
    const TableName& Name() const { return name; }
    bool IntKeyed() const { return intKeyed; }
    virtual int GetDataCount() const = 0;

protected:
    TableName name;
    std::string_view keyField;
    bool intKeyed = true;
};

namespace detail {

std::optional<std::string_view> ParseCell(std::string_view cell, int& out);
std::optional<std::string_view> ParseCell(std::string_view cell, float& out);
std::optional<std::string_view> ParseCell(std::string_view cell, bool& out);
std::optional<std::string_view> ParseCell(std::string_view cell, std::string& out);
std::optional<std::string_view> ParseCell(std::string_view cell, std::vector<int>& out);

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct ColumnLister {
    template <class V>
    void operator()(std::string_view name, V&) {
        names.push_back(name);
    }
    std::vector<std::string_view> names;
};

/// The key of a row: its first field, an int or a string.
struct KeyVisitor {
    template <class V>
    void operator()(std::string_view name, V& value) {
        if (!column.empty()) return;
        column = name;
        if constexpr (std::is_same_v<V, int>)
            intKey = value;
        else if constexpr (std::is_same_v<V, std::string>)
            stringKey = &value;
    }
    std::string_view column;
    std::optional<int> intKey;
    const std::string* stringKey = nullptr;
};

[[noreturn]] void ThrowCellFault(const std::string& file, int line, std::string_view column, std::string_view cell,
                                 std::string_view problem);
[[noreturn]] void ThrowRepeatedKey(const std::string& file, int line, std::string_view key);
/// For each field, the header's column that holds it. Throws for a missing or unknown column.
std::vector<int> MapColumns(const std::string& file, const CsvRecord& header,
                            const std::vector<std::string_view>& fields);

}  // namespace detail

template <class Row>
class Table final : public ExcelSheet {
public:
    explicit Table(TableName name) : ExcelSheet(name) {}

    int GetDataCount() const override { return static_cast<int>(rows.size()); }
    const Row& GetData(int index) const { return rows.at(static_cast<std::size_t>(index)); }

    const Row* Find(int key) const {
        const auto found = byInt.find(key);
        return found == byInt.end() ? nullptr : found->second;
    }
    const Row* Find(std::string_view key) const {
        const auto found = byString.find(key);
        return found == byString.end() ? nullptr : found->second;
    }

    /// Reads the sheet's CSV text. A fault throws `TableFault` and leaves the rows read before it.
    void Load(std::string_view text);

    /// Adds a row at the end, or gives the row of that key. Only the level-pack merge adds rows after loading.
    Row& AddOrFind(const Row& row);

    /// Stable: rows are never moved once added.
    std::deque<Row> rows;

private:
    void Index(Row& row, int line);

    std::unordered_map<int, Row*> byInt;
    std::unordered_map<std::string, Row*, detail::StringHash, std::equal_to<>> byString;
};

template <class Row>
void Table<Row>::Load(std::string_view text) {
    const std::string file = name.File();
    std::vector<CsvRecord> records;
    try {
        records = ReadCsv(text);
    } catch (const CsvError& error) {
        throw TableFault(file + ":" + std::to_string(error.line) + ": " + error.what());
    }
    if (records.empty()) throw TableFault(file + ": there is no header line");
    detail::ColumnLister lister;
    Row sample;
    sample.Fields(lister);
    keyField = lister.names.front();
    detail::KeyVisitor sampleKey;
    sample.Fields(sampleKey);
    intKeyed = sampleKey.intKey.has_value();
    const std::vector<int> columnOf = detail::MapColumns(file, records.front(), lister.names);

    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.cells.size() != records.front().cells.size())
            throw TableFault(file + ":" + std::to_string(record.line) + ": " + std::to_string(record.cells.size()) +
                             " cells where the header has " + std::to_string(records.front().cells.size()));
        Row row;
        std::size_t field = 0;
        auto readCell = [&](std::string_view column, auto& value) {
            const std::string& cell = record.cells[static_cast<std::size_t>(columnOf[field])];
            if (field++ == 0 && cell.empty())
                detail::ThrowCellFault(file, record.line, column, cell, "is an empty key");
            if (const auto problem = detail::ParseCell(cell, value))
                detail::ThrowCellFault(file, record.line, column, cell, *problem);
        };
        row.Fields(readCell);
        Row& added = rows.emplace_back(std::move(row));
        try {
            Index(added, record.line);
        } catch (...) {
            rows.pop_back();
            throw;
        }
    }
}

template <class Row>
void Table<Row>::Index(Row& row, int line) {
    detail::KeyVisitor key;
    row.Fields(key);
    bool added = false;
    if (key.intKey) {
        added = byInt.emplace(*key.intKey, &row).second;
        if (!added) detail::ThrowRepeatedKey(name.File(), line, std::to_string(*key.intKey));
    } else if (key.stringKey) {
        intKeyed = false;
        added = byString.emplace(*key.stringKey, &row).second;
        if (!added) detail::ThrowRepeatedKey(name.File(), line, *key.stringKey);
    } else {
        throw TableFault("Load " + name.SimpleName() + " failed. There is no valid Key field in ");
    }
}

template <class Row>
Row& Table<Row>::AddOrFind(const Row& row) {
    detail::KeyVisitor key;
    Row copy = row;
    copy.Fields(key);
    if (const Row* existing = key.intKey ? Find(*key.intKey) : key.stringKey ? Find(*key.stringKey) : nullptr)
        return const_cast<Row&>(*existing);
    Row& added = rows.emplace_back(std::move(copy));
    Index(added, 0);
    return added;
}

}  // namespace app::tables

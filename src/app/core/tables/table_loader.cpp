/*
 * Turns the text of CSV cells into typed values and matches a sheet's header with the fields of
 * its row type. Each `ParseCell` overload returns nothing on success, or else the end of a
 * sentence, which `ThrowCellFault` puts after the file, line, column and cell. `MapColumns` works
 * on the header alone and throws at the first mismatch.
 */
#include "app/core/tables/table_loader.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace app::tables::detail {
namespace {

constexpr std::string_view kArraySeparator = ";";

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::string_view> ParseCell(std::string_view cell, int& out) {
    cell = TrimBlanks(cell);
    // A blank cell is no error: `out` keeps the value it had.
    if (cell.empty()) return std::nullopt;
    // `std::from_chars` takes a leading minus but no plus.
    if (cell.front() == '+') cell.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error == std::errc::result_out_of_range) return "is past the range of a 32-bit number";
    // Parsing stops at the first character that doesn't fit, so "12a" or "1.5" yields 12 or 1 with
    // `end` short of the cell's end.
    if (error != std::errc() || end != cell.data() + cell.size()) return "is not a whole number";
    out = value;
    return std::nullopt;
}

std::optional<std::string_view> ParseCell(std::string_view cell, float& out) {
    cell = TrimBlanks(cell);
    if (cell.empty()) return std::nullopt;
    float value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // `std::from_chars` also reads "inf" and "nan", hence the test for a finite value.
    if (error != std::errc() || end != cell.data() + cell.size() || !std::isfinite(value)) return "is not a number";
    out = value;
    return std::nullopt;
}

std::optional<std::string_view> ParseCell(std::string_view cell, bool& out) {
    cell = TrimBlanks(cell);
    if (cell.empty()) return std::nullopt;
    for (const std::string_view yes : {"true", "True", "TRUE"})
        if (cell == yes) return out = true, std::nullopt;
    for (const std::string_view no : {"false", "False", "FALSE"})
        if (cell == no) return out = false, std::nullopt;
    return "is neither true nor false";
}

std::optional<std::string_view> ParseCell(std::string_view cell, std::string& out) {
    // Text is kept as it stands, outer blanks included.
    out = cell;
    return std::nullopt;
}

std::optional<std::string_view> ParseCell(std::string_view cell, std::vector<int>& out) {
    // Unlike a number, a blank list cell empties `out`.
    out.clear();
    if (TrimBlanks(cell).empty()) return std::nullopt;
    while (true) {
        const std::size_t end = cell.find(kArraySeparator);
        const std::string_view item = TrimBlanks(cell.substr(0, end));
        int value = 0;
        // An empty item must be caught here, since the number overload accepts it and would leave
        // 0; so "3; 5" gives {3, 5}, but "3;" is refused.
        if (item.empty() || ParseCell(item, value)) return "is not a list of whole numbers separated by \";\"";
        out.push_back(value);
        if (end == cell.npos) return std::nullopt;
        cell.remove_prefix(end + kArraySeparator.size());
    }
}

void ThrowCellFault(const std::string& file, int line, std::string_view column, std::string_view cell,
                    std::string_view problem) {
    throw TableFault(fmt::format("{}:{}: column {}: \"{}\" {}", file, line, column, cell, problem));
}

void ThrowRepeatedKey(const std::string& file, int line, std::string_view key) {
    throw TableFault(fmt::format("{}:{}: the key \"{}\" is repeated", file, line, key));
}

// Returns, for each entry of `fields` in order, its column's index in the header: fields a, b
// under the header "b,a" give {1, 0}. Columns may thus stand in any order, but none may be
// unknown, missing or repeated.
std::vector<int> MapColumns(const std::string& file, const CsvRecord& header,
                            const std::vector<std::string_view>& fields) {
    for (const std::string& column : header.cells) {
        if (std::find(fields.begin(), fields.end(), column) == fields.end())
            throw TableFault(
                fmt::format("{}:{}: the column \"{}\" is not one of the sheet's", file, header.line, column));
    }
    std::vector<int> columnOf;
    for (const std::string_view field : fields) {
        const auto found = std::find(header.cells.begin(), header.cells.end(), field);
        if (found == header.cells.end())
            throw TableFault(fmt::format("{}:{}: the column \"{}\" is missing", file, header.line, field));
        if (std::find(found + 1, header.cells.end(), field) != header.cells.end())
            throw TableFault(fmt::format("{}:{}: the column \"{}\" is there twice", file, header.line, field));
        columnOf.push_back(static_cast<int>(found - header.cells.begin()));
    }
    return columnOf;
}

}  // namespace app::tables::detail

/*
 * Parses the whole text once into rows keyed by level, which lookups then read without touching
 * the text again.
 */
#include "core/controller/level_table.h"

#include <charconv>
#include <optional>

namespace core {
namespace {

constexpr int kMinFields = 5;

// The parts are views into `text`, which must outlive them. There is at least one part, even for
// empty text, so the first can be read unchecked.
List<std::string_view> Split(std::string_view text, char separator) {
    List<std::string_view> parts;
    for (size_t end; (end = text.find(separator)) != text.npos; text.remove_prefix(end + 1)) {
        parts.push_back(text.substr(0, end));
    }
    parts.push_back(text);
    return parts;
}

/// Allows a sign, and white space on either side.
std::optional<int> ParseInt(std::string_view field) {
    constexpr std::string_view kSpace = " \t\r";
    const size_t first = field.find_first_not_of(kSpace);
    if (first == field.npos) return std::nullopt;
    field = field.substr(first, field.find_last_not_of(kSpace) + 1 - first);
    if (field.starts_with('+')) field.remove_prefix(1);

    int value = 0;
    const auto [end, error] = std::from_chars(field.begin(), field.end(), value);
    // The whole field must be a number that fits: " +7\r" gives 7, "7x" nothing.
    return error == std::errc() && end == field.end() ? std::optional(value) : std::nullopt;
}

}  // namespace

LevelTable::LevelTable(std::string_view text) {
    const List<std::string_view> lines = Split(text, '\n');
    for (int i = 1; i < lines.Count(); ++i) {
        const List<std::string_view> fields = Split(lines[i], ',');
        const std::optional<int> level = ParseInt(fields[0]);
        if (!level || fields.Count() < kMinFields) continue;

        Row row{};
        // "12,3,,x,5" stores 3, 0, 0, 5 and then zeros for level 12.
        for (int type = 0; type < row.Count() && type + 1 < fields.Count(); ++type) {
            row[type] = ParseInt(fields[type + 1]).value_or(0);
        }
        // A repeated level replaces the earlier row.
        rows[*level] = row;
    }
}

int LevelTable::At(int level, int playerType) const {
    const auto row = rows.find(level);
    // The player type may be any number, so it is checked before it indexes the row.
    return row != rows.end() && playerType >= 0 && playerType < Row::Count() ? row->second[playerType] : 0;
}

}  // namespace core

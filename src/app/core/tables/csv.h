#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app::tables {

/// A line of a CSV text: its cells and the number of the line that it starts on, from 1.
struct CsvRecord {
    int line = 0;
    std::vector<std::string> cells;
};

/// A CSV text that cannot be split into cells.
class CsvError : public std::runtime_error {
public:
    CsvError(int line, const std::string& what) : std::runtime_error(what), line(line) {}
    int line;
};

/// Splits a CSV text: cells separated by commas, a cell in double quotes may hold commas, quotes (written twice) and
/// line breaks. "\r\n" ends a line as "\n" does; blank lines are skipped; a leading byte-order mark is dropped.
std::vector<CsvRecord> ReadCsv(std::string_view text);

/// A cell as CSV writes it: quoted when it holds a comma, a quote, a line break or leading or trailing blanks.
std::string CsvCell(std::string_view text);

}  // namespace app::tables

/*
 * Splits CSV text into records in one pass over its characters, and quotes single cells for
 * writing. The loop gathers a cell while two local helpers close cells and records; a misplaced
 * quote throws, so the caller never gets a partial list.
 */
#include "app/core/tables/csv.h"

namespace app::tables {

std::vector<CsvRecord> ReadCsv(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string cell;
    int line = 1;
    bool quoted = false;
    // Stays true from the opening quote to the end of the cell, so that `"a"b` is refused;
    // `quoted` is already false by then.
    bool cellWasQuoted = false;
    record.line = line;
    const auto endCell = [&] {
        record.cells.push_back(std::move(cell));
        cell.clear();
        cellWasQuoted = false;
    };
    const auto endRecord = [&] {
        endCell();
        // A line of just `""` counts as blank too, while a lone comma gives two empty cells and is
        // kept.
        const bool blank = record.cells.size() == 1 && record.cells[0].empty();
        if (!blank) records.push_back(std::move(record));
        // The loop counts the line break only after this call, hence the + 1.
        record = CsvRecord{line + 1, {}};
    };
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quoted) {
            if (c == '"') {
                if (at + 1 < text.size() && text[at + 1] == '"') {
                    cell += '"';
                    ++at;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        switch (c) {
            case ',': endCell(); break;
            case '\r': break;
            case '\n':
                endRecord();
                ++line;
                break;
            case '"':
                if (!cell.empty() || cellWasQuoted) throw CsvError(line, "a quote inside a cell that is not quoted");
                quoted = cellWasQuoted = true;
                break;
            default:
                if (cellWasQuoted) throw CsvError(line, "text after the closing quote of a cell");
                cell += c;
        }
    }
    if (quoted) throw CsvError(record.line, "a quoted cell that never ends");
    // Closes a last line without a line break; after a final line break this record is blank and
    // is dropped.
    endRecord();
    return records;
}

std::string CsvCell(std::string_view text) {
    // front() and back() need a text that is not empty, so that is tested first.
    const bool plain =
        text.find_first_of(",\"\r\n") == text.npos && (text.empty() || (text.front() != ' ' && text.back() != ' '));
    if (plain) return std::string(text);
    std::string cell = "\"";
    for (const char c : text) {
        if (c == '"') cell += '"';
        cell += c;
    }
    return cell + '"';
}

}  // namespace app::tables

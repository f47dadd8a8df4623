#pragma once

#include <string>
#include <string_view>

namespace app::tables {

/// Where a sheet lies and what it is called. Every row type names its own: `static constexpr TableName kTable`.
struct TableName {
    std::string_view workbook;
    std::string_view sheet;
    /// The content file; empty for "tables/<Workbook>/<Sheet>.csv".
    std::string_view file = {};

    /// *Workbook*_*Sheet*, the name that logs and lookups by name use ("Common_Sheet1").
    std::string SimpleName() const { return std::string(workbook) + "_" + std::string(sheet); }
    std::string File() const {
        return file.empty() ? "tables/" + std::string(workbook) + "/" + std::string(sheet) + ".csv" : std::string(file);
    }
};

/// The base of every row type. It has no fields of its own.
struct ExcelRow {};

}  // namespace app::tables

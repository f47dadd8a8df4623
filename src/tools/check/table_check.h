#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/core/tables/excel_mgr.h"
#include "engine/base/containers.h"

namespace tools {

/// The texts of one language file.
struct LanguageFile {
    std::string file;
    app::tables::LanguageTexts texts;
};

/// Every table loads, every row that a reader needs is there, and every gift, item, picture, shop row, form and
/// text that a row names exists. Each fault is one line that names the file. Needs a world. The sheets are read
/// afresh, through `read` when one is given, so that a sheet that the loader leaves out is a fault even when the
/// tables were loaded before.
engine::List<std::string> CheckTables(const app::ExcelMgr::SheetReader& read = {});

/// The rows that readers need, and what the rows name, in tables already loaded. `texts` gets the text ids named.
engine::List<std::string> CheckTableRows(const app::ExcelMgr& excel, std::set<int>& texts);

/// The texts of every language. Needs a world.
std::vector<LanguageFile> LanguageFiles();

/// Every id of any language, and every id in `wanted`, has a text in every language.
engine::List<std::string> CheckTexts(const std::vector<LanguageFile>& languages, const std::set<int>& wanted);

}  // namespace tools

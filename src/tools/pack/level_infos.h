#pragma once

#include <filesystem>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tools {

/// Each level's kind (normal, hard, super hard, gold) by its number, from the text of the Level table. Throws
/// `std::runtime_error` when the table has no "id" or "Type" column or a row's cells are not numbers.
std::map<int, int> LevelKinds(std::string_view levelTable);

/// The manifest's entry for every level file (a number for a name) of every branch folder, in name order, each with
/// its kind from `kinds`; a level that the table does not know is a normal one.
nlohmann::ordered_json LevelInfos(const std::filesystem::path& folder, const std::map<int, int>& kinds);

}  // namespace tools

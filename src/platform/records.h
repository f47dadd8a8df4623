#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::detail {

/// One line of a stand-in's record in the data folder, stamped with the calendar's time; nothing without a folder.
void Record(std::string_view file, nlohmann::ordered_json line);

/// A stand-in's kept state: a JSON object, empty when the file is missing or broken; written whole, through a new file
/// renamed over the old, so a kill leaves one or the other.
nlohmann::ordered_json ReadJsonFile(const std::filesystem::path& file);
void WriteJsonFile(const std::filesystem::path& file, const nlohmann::ordered_json& content);

}  // namespace platform::detail

#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::detail {

/// One line of a stand-in's record in the data folder, stamped with the calendar's time; nothing without a folder.
void Record(std::string_view file, nlohmann::ordered_json line);

}  // namespace platform::detail

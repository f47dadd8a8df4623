#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/board/level_data.h"
#include "engine/base/containers.h"
#include "tools/check/table_check.h"

namespace tools {

/// One line for each sketch, shipped or in a level pack, that does not compile, for each goal without an icon, and
/// for each tutorial text id that a language lacks.
engine::List<std::string> CheckLevels(const std::vector<LanguageFile>& languages);

/// A tutorial step whose text is a number shows the host's text of that id, so every language needs one. One line
/// for each step and language that lacks it, naming `file`.
engine::List<std::string> CheckTutorialTexts(const core::EliminateLevelCoverData& level, std::string_view file,
                                             const std::vector<LanguageFile>& languages);

}  // namespace tools

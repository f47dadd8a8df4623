#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/board/level_data.h"
#include "engine/base/containers.h"
#include "tools/check/table_check.h"

namespace tools {

/// One line for each sketch, shipped or in a level pack, that does not compile, for each goal without an icon, for
/// each tutorial text id that a language lacks, and for each main level whose coin goal and kind disagree.
engine::List<std::string> CheckLevels(const std::vector<LanguageFile>& languages);

/// A tutorial step whose text is a number shows the host's text of that id, so every language needs one. One line
/// for each step and language that lacks it, naming `file`.
engine::List<std::string> CheckTutorialTexts(const core::EliminateLevelCoverData& level, std::string_view file,
                                             const std::vector<LanguageFile>& languages);

/// A coin level pays out what its coin goal gathered, and only a coin level does: a level of that kind in the level
/// table needs a coin goal, and a coin goal needs that kind. One line for shipped level `number` if either lacks the
/// other, naming `file`.
engine::List<std::string> CheckCoinLevel(const core::EliminateLevelCoverData& level, int number, std::string_view file);

}  // namespace tools

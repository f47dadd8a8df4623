#pragma once

#include <string>
#include <string_view>

#include "core/board/level_data.h"

namespace tools {

// A sketch is a level as people write it; docs/levels.md teaches the format. Both functions throw
// `engine::ContentError`, with one line that names `file`, for a sketch that is faulty or whose level would not load.

/// The records of a sketch.
core::EliminateLevelCoverData ReadSketch(std::string_view sketch, std::string_view file = "sketch");

/// The level text of a sketch.
std::string CompileSketch(std::string_view sketch, std::string_view file = "sketch");

}  // namespace tools

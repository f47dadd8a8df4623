#pragma once

#include <cstddef>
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

/// A level file longer than this is refused unread: the longest shipped level is a few kilobytes.
inline constexpr std::size_t kLongestLevelFile = 4 << 20;

/// Reads a level file or a sketch whole, refusing, with one line, one past `most` bytes (such as /dev/zero) without
/// reading further.
std::string ReadLevelFile(const std::string& path, std::size_t most = kLongestLevelFile);

}  // namespace tools

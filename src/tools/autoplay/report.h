#pragma once

#include <span>
#include <string>

#include "tools/autoplay/run.h"

namespace tools {

std::string JsonLine(const RunResult& run);

/// The two lines above the rows of `TableRow`.
std::string TableHead();
/// Sums up the runs of one level, of which there is at least one.
std::string TableRow(std::span<const RunResult> runs);

}  // namespace tools

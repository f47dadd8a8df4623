#pragma once

#include <functional>
#include <optional>

#include "tools/autoplay/run.h"

namespace tools {

/// Plays runs 0 to `count` - 1 in `jobs` forked processes, since a process holds one world at a time, and hands the
/// results to `receive` in that order. A run that kills its process has no result; the others go on. One job is done in
/// this process, where a debugger can follow it.
void PlayInWorkers(int count, int jobs, const std::function<RunResult(int index)>& play,
                   const std::function<void(int index, std::optional<RunResult>)>& receive);

}  // namespace tools

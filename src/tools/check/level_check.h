#pragma once

#include <string>

#include "engine/base/containers.h"

namespace tools {

/// One line for each sketch that does not compile, and for each goal without an icon.
engine::List<std::string> CheckLevels();

}  // namespace tools

#pragma once

#include <string>

#include "engine/base/containers.h"

namespace tools {

/// Validates all content, in a world of its own. Each fault is one line that names the file or the asset.
engine::List<std::string> CheckContent();

}  // namespace tools

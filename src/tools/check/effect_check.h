#pragma once

#include <string>

#include "engine/base/containers.h"

namespace tools {

/// Whether an effect gives itself back to the pool. The others are given back by whoever took them.
bool EndsByItself(const std::string& effectName);

/// Shows every effect that ends by itself, and names those that are still on show after five seconds: the pool would
/// never see them again. Needs a world of its own.
engine::List<std::string> CheckEffects();

}  // namespace tools

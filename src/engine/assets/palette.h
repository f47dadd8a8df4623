#pragma once

#include <optional>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

/// Reads "#rrggbb", "#rrggbbaa" or a name from content/art/palette.yaml, each with an optional opacity: "red/0.5".
std::optional<Color> ParseColor(std::string_view text);

}  // namespace engine

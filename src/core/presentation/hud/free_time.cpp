/*
 * Integer division drops what is left below the second unit, so 3599 gives "59:59" and 90061 gives
 * "01d 01h".
 */
#include "core/presentation/hud/free_time.h"

#include <fmt/core.h>

namespace core {

std::string FreeTimeText(int totalSeconds) {
    const int minutes = totalSeconds / 60;
    const int hours = minutes / 60;
    if (hours >= 24) return fmt::format("{:02}d {:02}h", hours / 24, hours % 24);
    if (hours >= 1) return fmt::format("{:02}h {:02}m", hours, minutes % 60);
    return fmt::format("{:02}:{:02}", minutes, totalSeconds % 60);
}

}  // namespace core

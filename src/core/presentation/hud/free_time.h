#pragma once

#include <string>

namespace core {

/// A booster's time of free use in its two largest units: "01d 05h", "02h 07m" or "09:05".
std::string FreeTimeText(int totalSeconds);

}  // namespace core

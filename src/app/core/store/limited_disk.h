#pragma once

#include <cstdint>
#include <optional>

namespace app::store {

/// The name of the SQLite file system that every save file is opened through: the platform's own, with a limit on the
/// bytes written that a test can set, so that a full disk can be played without filling one.
const char* LimitedDiskName();
void SetDiskAllowance(std::optional<std::int64_t> bytes);

}  // namespace app::store

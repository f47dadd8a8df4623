#include "platform/data_folder.h"

#include <cstdlib>

namespace platform {

std::filesystem::path DefaultDataFolder() {
    constexpr const char* kFolderName = "zodoz-ivid";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / kFolderName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / kFolderName;
    return kFolderName;
}

}  // namespace platform

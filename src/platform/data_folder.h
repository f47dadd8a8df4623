#pragma once

#include <filesystem>

namespace platform {

/// Where the game keeps its save, downloads, backend database and the stand-ins' records unless told otherwise:
/// `$XDG_DATA_HOME/zodoz-ivid`, else `~/.local/share/zodoz-ivid`, else a folder of that name here.
std::filesystem::path DefaultDataFolder();

}  // namespace platform

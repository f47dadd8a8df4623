#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

/// Where the game keeps its save, downloads, backend database and the stand-ins' records unless told otherwise:
/// `$XDG_DATA_HOME/zodoz-ivid`, else `~/.local/share/zodoz-ivid`, else a folder of that name here.
std::filesystem::path DefaultDataFolder();

/// One game's hold on its data folder. Each game keeps its player's records in memory and writes them whole, so two
/// games on one folder (a player who starts the game twice) would each write over what the other saved; the second
/// is told instead, and starts nothing there. The hold is a lock on the folder itself, which the system lets go of
/// however the process ends, and which needs no right to write there. A folder that cannot be opened or locked (it
/// is missing, or its file system keeps no locks) counts as free: the saves then meet it on their own.
class DataFolderClaim {
public:
    explicit DataFolderClaim(const std::filesystem::path& folder);
    ~DataFolderClaim();
    DataFolderClaim(const DataFolderClaim&) = delete;
    DataFolderClaim& operator=(const DataFolderClaim&) = delete;

    /// Whether another game, in this process or another, holds the folder.
    bool TakenByAnother() const { return taken; }
    /// The line that says so, naming the folder.
    std::string TakenLine() const;
    /// What the player is told to do about it.
    static constexpr std::string_view kTakenRemedy =
        "The game is open already in another window, on the same progress. Close this one and play on there.";

private:
    std::filesystem::path folder;
    int descriptor = -1;
    bool taken = false;
};

}  // namespace platform

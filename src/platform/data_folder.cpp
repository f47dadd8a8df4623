/*
 * Chooses the data folder from the environment, and claims a folder through a descriptor whose
 * lifetime is the lock's.
 */
#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

#include <fmt/format.h>

namespace platform {

std::filesystem::path DefaultDataFolder() {
    constexpr const char* kFolderName = "zodoz-ivid";
    // A variable set to empty text counts as unset.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return std::filesystem::path(data) / kFolderName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / kFolderName;
    return kFolderName;
}

DataFolderClaim::DataFolderClaim(const std::filesystem::path& folder) : folder(folder) {
    // Without O_CLOEXEC, a program started by the game could inherit the descriptor and keep the
    // lock after the game ends.
    descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
    // Read before close, which may change errno; other lock failures leave it false.
    taken = errno == EWOULDBLOCK;
    ::close(std::exchange(descriptor, -1));
}

DataFolderClaim::~DataFolderClaim() {
    if (descriptor >= 0) ::close(descriptor);
}

std::string DataFolderClaim::TakenLine() const {
    return fmt::format("another game is playing on the data folder {}", folder.string());
}

}  // namespace platform

#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace app {

/// What a boot step throws when the game cannot start: one line that names the file and the cause.
class BootFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The boot's fault in this world, once a step that the game cannot do without has failed; nothing while it stands.
/// The game program shows it on the fault screen and ends with a failure once that closes; the driver ends with it.
const std::optional<std::string>& BootFailure();

/// Records the first fault of this world's boot, logs it in one line and puts the fault screen over everything.
void FailBoot(const std::string& line);

}  // namespace app

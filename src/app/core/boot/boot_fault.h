#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace app {

/// What a boot step throws when the game cannot start: one line that names the file and the cause.
class BootFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The boot's fault in this world, once a step that the game cannot do without has failed; nothing while it stands.
/// The game program shows it on the fault screen and ends with a failure once that closes; the driver ends with it.
const std::optional<std::string>& BootFailure();

/// What the fault screen tells the player to do, unless the fault asks for something else.
constexpr std::string_view kReinstallRemedy =
    "One of the game's files is damaged or missing. Installing the game again puts it back; your progress is kept.";

/// Records the first fault of this world's boot, logs it in one line and puts the fault screen over everything, with
/// `remedy` under the line.
void FailBoot(const std::string& line, std::string_view remedy = kReinstallRemedy);

}  // namespace app

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Opening a web page in the browser and a mail link in the mail composer, as the utility plug-in's "openUrl" does on a
/// phone. On a desktop the link goes to `xdg-open` as one argument, never through a shell, and each one opened is
/// recorded as a JSON line in the data folder.
namespace platform {

namespace files {
inline constexpr std::string_view OpenedLinks = "opened_links.jsonl";
}  // namespace files

/// Starts a program from its argument vector without waiting for it; false when it could not start.
using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

/// Registers "openUrl" on the utility plug-in for the current world, which records into the data folder.
void DefineLinks();
/// Replaces how the desktop starts the opener (tests capture the arguments); null restores `xdg-open`.
void SetLinkLauncher(Launcher launcher);
/// Whether a link is one that the game may hand to the system: a web page over http or https, or a mail link.
bool IsOpenableLink(std::string_view url);

}  // namespace platform

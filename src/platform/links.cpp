/*
 * Checks the links that the game asks to open and passes the accepted ones to a launcher. The
 * "openUrl" handler runs the replaced launcher or, without one, spawns the opener, then records
 * the link with the outcome and answers "True" or "False". A refused link gets a warning and no
 * record.
 */
#include "platform/links.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/host/log.h"
#include "engine/host/native.h"
#include "platform/records.h"

extern char** environ;

namespace platform {
namespace {

constexpr std::string_view kUtilityClass = "UtilityPlugin";
constexpr std::string_view kOpener = "xdg-open";
constexpr std::string_view kSchemes[] = {"https://", "http://", "mailto:"};

/// Starts the program and reaps it on a thread of its own, so that no finished opener lingers.
bool SpawnDetached(const std::vector<std::string>& arguments) {
    // The pointers borrow the text of the arguments, which outlives the spawn call; the closing
    // null ends the list for the new program.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The error number is the return value itself, not errno; zero means that a child was made and
    // has to be waited for.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

// One launcher serves the whole process, so it is not tied to a world as the overlays' list is.
Launcher& TheLauncher() {
    static Launcher launcher;
    return launcher;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    // Control characters and spaces have no place in a link; an opener could read them as more than one.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;
    for (const std::string_view scheme : kSchemes)
        if (url.size() > scheme.size() && url.starts_with(scheme)) return true;
    return false;
}

void SetLinkLauncher(Launcher launcher) { TheLauncher() = std::move(launcher); }

void DefineLinks() {
    engine::Native::Define(kUtilityClass, "openUrl", [](const engine::Native::Arguments& arguments) {
        const std::string url = arguments.empty() ? std::string() : arguments[0];
        if (!IsOpenableLink(url)) {
            engine::Log::Warning("[links] refused a link that is no web page or mail link");
            return std::string("False");
        }
        const std::vector<std::string> command{std::string(kOpener), url};
        const bool opened = TheLauncher() ? TheLauncher()(command) : SpawnDetached(command);
        detail::Record(files::OpenedLinks, {{"url", url}, {"opened", opened}});
        return std::string(opened ? "True" : "False");
    });
}

}  // namespace platform

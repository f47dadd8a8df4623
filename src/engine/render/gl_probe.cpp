/*
 * Starts a child process whose standard output is a pipe, reads one line from it against a
 * deadline, and turns that into a renderer's name or a reason why there is none. The constructor
 * starts both the child and the clock; Answer reads, then kills and reaps the child; the
 * destructor does so for a probe that was not asked. One object at a time owns `child` and
 * `answers`, and -1 marks either as gone.
 */
#include "engine/render/gl_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include <fmt/format.h>

extern char** environ;

namespace engine {
namespace {

constexpr std::string_view kRendererAnswer = "renderer ";
constexpr std::string_view kNoneAnswer = "none ";
/// Far more than any renderer's name.
constexpr size_t kLongestAnswer = 4096;

// "renderer X" gives the renderer X and "none Y" the failure Y. The prefixes end in a space, so a
// bare "none" counts as no answer.
GlProbeAnswer Parsed(std::string_view line) {
    if (line.starts_with(kRendererAnswer)) {
        const std::string_view renderer = line.substr(kRendererAnswer.size());
        if (!renderer.empty()) return {.renderer = std::string(renderer), .failure = {}};
        return {.renderer = {}, .failure = "GL names no renderer"};
    }
    if (line.starts_with(kNoneAnswer)) return {.renderer = {}, .failure = std::string(line.substr(kNoneAnswer.size()))};
    return {.renderer = {}, .failure = "the probe gave no answer"};
}

}  // namespace

GlProbe GlProbe::OfThisProgram(bool offScreen) {
    return GlProbe({"/proc/self/exe"},
                   {fmt::format("{}={}", kGlProbeVariable, offScreen ? kGlProbeOffScreen : kGlProbeWindow)});
}

GlProbe::GlProbe(const std::vector<std::string>& command, const std::vector<std::string>& environment)
    : started(std::chrono::steady_clock::now()) {
    // Both lists only borrow the strings' characters, which outlive the spawn, and end in the null
    // that it looks for. `command` must not be empty, since its first entry is the path to run.
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** variable = environ; *variable; ++variable) envp.push_back(*variable);
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int ends[2];
    // Close-on-exec keeps both ends out of the child; the copy that dup2 makes as its standard
    // output does not carry the flag.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        spawnFailure = fmt::format("no pipe to the probe: {}", std::strerror(errno));
        return;
    }
    // Only the answer goes to the pipe; what the driver has to say, the game says once it opens GL itself.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int result = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a writing end, a child that died silently would never show as the
    // end of the pipe.
    close(ends[1]);
    if (result != 0) {
        // After a failed spawn the value of `child` is unspecified, and the destructor must not
        // signal it.
        child = -1;
        close(ends[0]);
        spawnFailure = fmt::format("the probe cannot start: {}", std::strerror(result));
        return;
    }
    answers = ends[0];
}

// The source is left with -1 in both, so its destructor neither closes the pipe nor kills the
// child.
GlProbe::GlProbe(GlProbe&& other) noexcept
    : child(std::exchange(other.child, -1)),
      answers(std::exchange(other.answers, -1)),
      started(other.started),
      spawnFailure(std::move(other.spawnFailure)) {}

GlProbe::~GlProbe() {
    if (answers >= 0) close(answers);
    if (child > 0) {
        // Killed before the wait, or a child that hangs would hang this process too.
        kill(child, SIGKILL);
        Ended();
    }
}

// Uses the probe up: the pipe is closed and the child reaped on the way out, so a later call
// returns at once with `spawnFailure`.
GlProbeAnswer GlProbe::Answer(std::chrono::milliseconds patience) {
    if (child <= 0 && answers < 0) return {.renderer = {}, .failure = spawnFailure};
    std::string line;
    bool whole = false;
    while (!whole && line.size() < kLongestAnswer) {
        // Worked out anew each round, so that signals and partial reads do not stretch the wait.
        // With a patience of 4000 ms, a call 1500 ms after the start has 2500 left; one after 5000
        // polls with 0.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(started + patience -
                                                                                std::chrono::steady_clock::now());
        pollfd waiting{.fd = answers, .events = POLLIN, .revents = 0};
        // Asked for after the patience has run out, it still takes what the child wrote in time.
        const int ready = poll(&waiting, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            close(std::exchange(answers, -1));
            kill(child, SIGKILL);
            Ended();
            return {.renderer = {}, .failure = fmt::format("the probe gave no answer within {} ms", patience.count())};
        }
        char buffer[512];
        const ssize_t read = ::read(answers, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        line.append(buffer, static_cast<size_t>(read));
        whole = line.find('\n') != std::string::npos;
    }
    close(std::exchange(answers, -1));
    // The child has nothing left to do once it has answered; one that has not says by how it ended why.
    kill(child, SIGKILL);
    // An ended child keeps its process number and status until it is waited for, so the kill
    // cannot hit another process or hide how this one ended.
    const std::string how = Ended();
    if (const size_t end = line.find('\n'); end != std::string::npos) return Parsed(line.substr(0, end));
    return {.renderer = {}, .failure = fmt::format("the probe gave no answer{}", how)};
}

std::string GlProbe::Ended() {
    int status = 0;
    pid_t ended = -1;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    child = -1;
    if (ended <= 0) return {};
    // SIGKILL is what this class itself sends, so it tells nothing about the child.
    if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) {
        return fmt::format(": it ended on signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) return fmt::format(": it ended with {}", WEXITSTATUS(status));
    return {};
}

}  // namespace engine

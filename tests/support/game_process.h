#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing {

/// How to start the whole game in a process of its own, as `zodoz-tool drive --game` boots it.
struct GameProcessOptions {
    std::filesystem::path data;
    /// The content folder that the game reads instead of the shipped one (`ZODOZ_CONTENT`); empty for the shipped.
    std::filesystem::path content;
    /// The driver's commands, one a line, each sent once the game has answered the one before: a minute of frames,
    /// so that what goes wrong after the first screen shows up too.
    std::vector<std::string> commands = {"step 400", "forms", "step 800", "forms", "step 800", "forms",
                                         "step 800", "forms", "step 800", "forms", "board"};
    /// Then, while nothing that the player can use shows yet (`GameProcess::ShowsUsableScreen`), these again, a
    /// little apart, for at most `patience` seconds by the watch; the game ends once it has answered the last. The
    /// loading screen waits for the backend by the watch, which frames do not: on a loaded machine the backend's
    /// answer comes after many more frames than on an idle one.
    std::vector<std::string> untilUsable = {"step 60", "forms", "board"};
    double patience = 40;
    /// More of its environment, as NAME=VALUE.
    std::vector<std::string> environment;
    /// Seconds by the watch before it is killed, as hung. A start takes one or two under the sanitizers beside other
    /// games, and the whole session a few more; on a machine loaded by a parallel build or test run, several times
    /// that, which is no hang.
    double timeLimit = 60;
};

/// In a child just forked: becomes `program` with `words` as its arguments (the first its own name), in `environment`
/// (NAME=VALUE each) or in this process's own when there is none; exits with 127 when it cannot.
[[noreturn]] void RunInstead(const std::filesystem::path& program, std::vector<std::string> words,
                             std::optional<std::vector<std::string>> environment = std::nullopt);

/// What a game process did.
struct GameProcess {
    /// The exit code; none when a signal ended it.
    std::optional<int> exitCode;
    /// Whether it was killed at the time limit.
    bool timedOut = false;
    double seconds = 0;
    /// One JSON answer per command that it answered.
    std::vector<nlohmann::json> answers;
    std::string errors;

    /// Ended on its own: neither killed, nor by a signal, nor by the sanitizers.
    bool EndedCleanly() const;
    /// The line of standard error that says why it could not start, as the driver ends with it; empty when none.
    std::string FailureLine() const;
    /// Whether the player could go on: a form other than the loading screen shows, or a level is being played.
    bool ShowsUsableScreen() const;
    /// What to print when a check fails: how it ended and the tail of its log.
    std::string Describe() const;
};

/// Starts `zodoz-tool` beside the test program and waits for it, at most for the time limit.
GameProcess RunGameProcess(const GameProcessOptions& options);

/// Copies the content that the game reads, the source tree's and what the build derived from it, into `folder`,
/// which then serves as `GameProcessOptions::content`.
void CopyShippedContent(const std::filesystem::path& folder);

}  // namespace testing

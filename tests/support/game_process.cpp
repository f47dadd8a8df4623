#include "support/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>
#include <thread>
#include <utility>

/// Where the content lies in the source tree; the build defines it.
extern const char kContentFolder[];

namespace testing {

void RunInstead(const std::filesystem::path& program, std::vector<std::string> words,
                std::optional<std::vector<std::string>> environment) {
    const auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> list;
        for (std::string& text : texts) list.push_back(text.data());
        list.push_back(nullptr);
        return list;
    };
    std::vector<char*> arguments = pointers(words);
    if (environment) {
        std::vector<char*> variables = pointers(*environment);
        execve(program.c_str(), arguments.data(), variables.data());
    } else {
        execv(program.c_str(), arguments.data());
    }
    _exit(127);
}
namespace {

namespace fs = std::filesystem;

/// Between two rounds of the commands that wait for a usable screen: the frames go on, a little slower than by
/// themselves, while the backend's answer comes.
constexpr auto kBetweenRounds = std::chrono::milliseconds(20);

fs::path ProgramFolder() {
    std::error_code ignored;
    return fs::read_symlink("/proc/self/exe", ignored).parent_path();
}

/// Reads what is there without waiting; false once the other end has closed.
bool Drain(int fd, std::string& into) {
    char buffer[8192];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

/// The test's ends of a game's standard streams: commands go in one at a time, and each waits for its answer.
class Exchange {
public:
    Exchange(pid_t pid, int input, int output, int errors, std::chrono::steady_clock::time_point deadline,
             GameProcess& run)
        : pid(pid), input(input), output(output), errors(errors), deadline(deadline), run(run) {}
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;
    ~Exchange() {
        for (const int end : {input, output, errors})
            if (end >= 0) close(end);
    }

    /// Sends the command and reads until its answer has come; false when none came, because the game has ended or
    /// was killed as hung.
    bool Ask(const std::string& command) {
        const std::string line = command + "\n";
        // A game that has ended reads no more: the write fails, without the signal that would end this process.
        if (input < 0 || send(input, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return false;
        const std::size_t wanted = run.answers.size() + 1;
        Read([&] { return run.answers.size() >= wanted; });
        return run.answers.size() >= wanted;
    }

    /// Closes the game's input, which ends it, and reads what it still writes.
    void Finish() {
        close(std::exchange(input, -1));
        Read([] { return false; });
    }

private:
    template <class F>
    void Read(F done) {
        while ((outOpen || errOpen) && !done()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                if (!run.timedOut) kill(pid, SIGKILL);
                run.timedOut = true;
                return;
            }
            pollfd watched[2] = {{outOpen ? output : -1, POLLIN, 0}, {errOpen ? errors : -1, POLLIN, 0}};
            if (poll(watched, 2, static_cast<int>(left.count())) <= 0) continue;
            if (watched[0].revents && !Drain(output, out)) outOpen = false;
            if (watched[1].revents && !Drain(errors, run.errors)) errOpen = false;
            for (std::size_t end; (end = out.find('\n')) != std::string::npos; out.erase(0, end + 1))
                if (end > 0) run.answers.push_back(nlohmann::json::parse(out.substr(0, end), nullptr, false));
        }
    }

    const pid_t pid;
    int input, output, errors;
    const std::chrono::steady_clock::time_point deadline;
    GameProcess& run;
    std::string out;
    bool outOpen = true, errOpen = true;
};

}  // namespace

GameProcess RunGameProcess(const GameProcessOptions& options) {
    const fs::path tool = ProgramFolder() / "zodoz-tool";
    std::vector<std::string> words{"zodoz-tool", "drive", "--game", "--data", options.data.string()};
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("ZODOZ_CONTENT=")) environment.emplace_back(*variable);
    if (!options.content.empty()) environment.push_back("ZODOZ_CONTENT=" + options.content.string());
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    // Games start side by side from several threads, and a fork copies whatever pipes the others hold open at that
    // moment: a game that kept another's input open would keep it from ever reading the end of its commands, and two
    // that kept each other's would never end. The pipes close at every exec, and each game keeps only its own three,
    // as its standard streams. Its input is a socket, so that a command sent after the game ended fails quietly.
    int input[2], output[2], errors[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || pipe2(output, O_CLOEXEC) != 0 ||
        pipe2(errors, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes");
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        dup2(errors[1], STDERR_FILENO);
        RunInstead(tool, std::move(words), std::move(environment));
    }
    close(input[0]);
    close(output[1]);
    close(errors[1]);

    const auto after = [started](double seconds) {
        return started +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    };
    GameProcess run;
    {
        Exchange game(pid, input[1], output[0], errors[0], after(options.timeLimit), run);
        bool answering = true;
        for (const std::string& command : options.commands) answering = answering && game.Ask(command);
        const auto patience = after(options.patience);
        while (answering && !options.untilUsable.empty() && !run.ShowsUsableScreen() &&
               std::chrono::steady_clock::now() < patience) {
            std::this_thread::sleep_for(kBetweenRounds);
            for (const std::string& command : options.untilUsable) answering = answering && game.Ask(command);
        }
        game.Finish();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

bool GameProcess::EndedCleanly() const {
    return !timedOut && exitCode && errors.find("Sanitizer") == std::string::npos &&
           errors.find("runtime error:") == std::string::npos;
}

std::string GameProcess::FailureLine() const {
    constexpr std::string_view kPrefix = "zodoz-tool: ";
    std::istringstream lines(errors);
    std::string found;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(kPrefix)) found = line.substr(kPrefix.size());
    return found;
}

bool GameProcess::ShowsUsableScreen() const {
    for (const nlohmann::json& answer : answers) {
        if (!answer.is_object()) continue;
        if (const auto forms = answer.find("forms"); forms != answer.end() && forms->is_array())
            for (const nlohmann::json& form : *forms)
                if (form != "LoagingUIForm") return true;
        if (const auto moves = answer.find("moves"); moves != answer.end() && moves->is_number() && *moves > 0)
            return true;
    }
    return false;
}

std::string GameProcess::Describe() const {
    std::ostringstream text;
    text << (timedOut   ? "killed at the time limit"
             : exitCode ? "exit " + std::to_string(*exitCode)
                        : "ended by a signal")
         << " after " << seconds << " s; answers:";
    for (const nlohmann::json& answer : answers) text << ' ' << answer.dump().substr(0, 160);
    const std::size_t tail = errors.size() > 3000 ? errors.size() - 3000 : 0;
    text << "\n..." << errors.substr(tail);
    return text.str();
}

void CopyShippedContent(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy(kContentFolder, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::error_code ignored;
    fs::copy(ProgramFolder() / "content", folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
             ignored);
}

}  // namespace testing

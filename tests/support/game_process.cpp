#include "support/game_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sstream>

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

}  // namespace

GameProcess RunGameProcess(const GameProcessOptions& options) {
    const fs::path tool = ProgramFolder() / "zodoz-tool";
    std::vector<std::string> words{"zodoz-tool", "drive", "--game", "--data", options.data.string()};
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable)
        if (!std::string_view(*variable).starts_with("ZODOZ_CONTENT=")) environment.emplace_back(*variable);
    if (!options.content.empty()) environment.push_back("ZODOZ_CONTENT=" + options.content.string());
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());
    std::string script;
    for (const std::string& command : options.commands) script += command + "\n";

    // Games start side by side from several threads, and a fork copies whatever pipes the others hold open at that
    // moment: a game that kept another's input open would keep it from ever reading the end of its commands, and two
    // that kept each other's would never end. The pipes close at every exec, and each game keeps only its own three,
    // as its standard streams.
    int input[2], output[2], errors[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(errors, O_CLOEXEC) != 0)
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
    // The commands are short, far below what a pipe holds, so they go in at once.
    const ssize_t written = write(input[1], script.data(), script.size());
    (void)written;
    close(input[1]);

    GameProcess run;
    std::string out;
    bool outOpen = true, errOpen = true;
    const auto deadline = started + std::chrono::duration<double>(options.timeLimit);
    while (outOpen || errOpen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd watched[2] = {{outOpen ? output[0] : -1, POLLIN, 0}, {errOpen ? errors[0] : -1, POLLIN, 0}};
        if (poll(watched, 2, static_cast<int>(left.count())) <= 0) continue;
        if (watched[0].revents && !Drain(output[0], out)) outOpen = false;
        if (watched[1].revents && !Drain(errors[0], run.errors)) errOpen = false;
    }
    close(output[0]);
    close(errors[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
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

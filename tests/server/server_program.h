#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/game_process.h"

namespace server {

/// `zodoz-server` beside the test program, started in a process of its own with these options: its stream `heard`
/// (standard output or error) goes into a pipe, whose reading end `output` is, and `silenced`, where given, nowhere.
struct StartedProgram {
    pid_t pid = -1;
    int output = -1;
};

inline StartedProgram StartServerProgram(const std::vector<std::string>& options, int heard, int silenced = -1) {
    std::error_code ignored;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path() / "zodoz-server";
    std::vector<std::string> words{"zodoz-server"};
    words.insert(words.end(), options.begin(), options.end());
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe[0]);
        dup2(pipe[1], heard);
        if (silenced >= 0) dup2(open("/dev/null", O_WRONLY), silenced);
        testing::RunInstead(program, std::move(words));
    }
    close(pipe[1]);
    return {pid, pipe[0]};
}

/// The backend program itself, `zodoz-server` beside the test program, in a process of its own on a free port, which
/// its first line names; ended by its own pid.
class ServerProgram {
public:
    explicit ServerProgram(const std::string& database, std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--port", "0", "--db", database});
        const StartedProgram started = StartServerProgram(options, STDOUT_FILENO);
        pid = started.pid;
        const int output = started.output;
        std::string line;
        for (char letter = 0; line.find('\n') == std::string::npos && read(output, &letter, 1) == 1;) line += letter;
        close(output);
        const std::size_t colon = line.find(':', line.find("//"));
        if (colon != std::string::npos) port = std::atoi(line.c_str() + colon + 1);
    }
    ~ServerProgram() { End(SIGTERM); }

    /// Sends the signal, and waits for the process to end.
    void End(int signal) {
        if (pid <= 0) return;
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    pid_t pid = 0;
    int port = 0;  ///< 0 when it did not start.
};

}  // namespace server

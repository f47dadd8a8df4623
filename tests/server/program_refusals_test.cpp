/*
 * Runs zodoz-server as a child process with options or database files that it cannot use, and
 * checks its exit code and what it says. Code 2 answers a bad option and code 1 a database that
 * cannot be opened, with one line on the error stream in both cases. RunServerProgram starts the
 * child, waits for its end and collects that line; the database test makes one good file first and
 * derives most of the damage from its bytes.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gmock/gmock.h>

#include "server/database.h"
#include "server_program.h"

namespace server {
namespace {

using testing::HasSubstr;

struct Ending {
    int exitCode = -1;  ///< -1 when it was still running after the time allowed, and was ended.
    std::string errors;
};

/// Runs `zodoz-server` beside the test program with these options, and what it says on its error stream.
Ending RunServerProgram(const std::vector<std::string>& options) {
    const auto [pid, output] = StartServerProgram(options, STDERR_FILENO, STDOUT_FILENO);
    Ending ending;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // WNOHANG answers 0 while the child runs, so the loop looks every 20 ms and gives up after
    // five seconds. The second waitpid reaps the killed child.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(output);
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Read after the end of the child, so what it wrote has to fit in the pipe's buffer, as one
    // line does. The read returns 0 once the pipe is empty, because no writer is left.
    for (char letter = 0; read(output, &letter, 1) == 1;) ending.errors += letter;
    close(output);
    // An end by a signal is told apart from an exit as a shell does it: SIGABRT, 6, becomes 134.
    ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ending;
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(ServerProgram, RefusesAValueThatIsNoPortOrCountInOneLineNamingIt) {
    // 65536 is the first number too large, 12abc starts like a port but does not end like one, and
    // the empty value leaves two spaces in a row in the message.
    for (const char* port : {"99999", "65536", "-1", "abc", "12abc", ""}) {
        const Ending ending = RunServerProgram({"--port", port, "--db", "/nonexistent/never.db"});
        EXPECT_EQ(ending.exitCode, 2) << port;
        EXPECT_EQ(ending.errors, fmt::format("zodoz-server: --port {} is refused: it needs a port from 0 to 65535 "
                                             "(0 takes a free one)\n",
                                             port));
    }
    const Ending bots = RunServerProgram({"--bots", "-3"});
    EXPECT_EQ(bots.exitCode, 2);
    EXPECT_EQ(bots.errors, "zodoz-server: --bots -3 is refused: it needs a count of 0 or more\n");
}

TEST(ServerProgram, RefusesADatabaseThatItCannotUseInOneLineNamingTheFileAndTheCause) {
    const std::filesystem::path folder = testing::TempDir() + "zodoz-refusals-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    const std::filesystem::path sound = folder / "sound.db";
    {
        Database made(sound.string());
        made.Execute("CREATE TABLE t(x); INSERT INTO t VALUES(randomblob(200000));");
    }
    const std::string whole = ReadAll(sound);
    std::string flipped = whole;
    // An SQLite file is recognised by its header, the first 100 bytes. With these inverted it is
    // no database at all, while damage to a later page leaves it a recognisable but damaged one.
    for (std::size_t i = 0; i < 100; ++i) flipped[i] = static_cast<char>(~flipped[i]);
    std::string noise(whole.size(), '\0');
    // A fixed formula rather than a random source, so that a failure repeats: byte 1 is 7919 %
    // 251, which is 138.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>(i * 7919 % 251);
    std::string pages = whole;
    // The second page is the first of the table's overflow chain.
    for (std::size_t i = 4096; i < 4096 + 16; ++i) pages[i] = '\xff';

    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> damage;
        const char* cause;
    } kCases[] = {
        {"truncated to 100 bytes", [&](auto& file) { Write(file, whole.substr(0, 100)); }, "it is damaged"},
        {"truncated to half", [&](auto& file) { Write(file, whole.substr(0, whole.size() / 2)); }, "it is damaged"},
        {"its header flipped", [&](auto& file) { Write(file, flipped); }, "it is no database"},
        {"a page flipped", [&](auto& file) { Write(file, pages); }, "it is damaged"},
        {"random bytes", [&](auto& file) { Write(file, noise); }, "it is no database"},
        {"another file", [&](auto& file) { Write(file, "#!/bin/sh\necho hello\n"); }, "it is no database"},
        {"a folder", [](auto& file) { std::filesystem::create_directories(file); }, "it is a folder"},
        {"in a folder that is missing", [](auto& file) { std::filesystem::remove_all(file.parent_path()); },
         "its folder"},
        {"in a file that stands for its folder",
         [](auto& file) {
             std::filesystem::remove_all(file.parent_path());
             Write(file.parent_path(), "x");
         },
         "is a file, not a folder"},
    };
    int made = 0;
    for (const auto& test : kCases) {
        // Each case has a numbered folder of its own, since some of them remove it or put a file
        // in its place.
        const std::filesystem::path file = folder / std::to_string(++made) / "backend.db";
        std::filesystem::create_directories(file.parent_path());
        test.damage(file);
        const Ending ending = RunServerProgram({"--port", "0", "--packs", "", "--db", file.string()});
        EXPECT_EQ(ending.exitCode, 1) << test.what;
        EXPECT_EQ(std::ranges::count(ending.errors, '\n'), 1) << test.what << ": " << ending.errors;
        EXPECT_THAT(ending.errors,
                    testing::StartsWith("zodoz-server: cannot open the database " + file.string() + ": "))
            << test.what;
        EXPECT_THAT(ending.errors, HasSubstr(test.cause)) << test.what;
    }
    // The checks in the loop are EXPECT, which do not return, so the folder is removed after a
    // failed case too.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace server

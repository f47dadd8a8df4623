// The whole game, in a process of its own, started on a data folder whose save or backend database a damaged disk,
// a full one, a read-only folder or another user left behind: each start comes up within seconds, never hangs or
// aborts, shows a screen that can be used, and keeps what could be read.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

/// Who runs the game when the test runs as root, so that permissions bite as they do for a player.
constexpr uid_t kPlayer = 65534;
constexpr auto kLongestStart = std::chrono::seconds(5);
constexpr auto kLongestRun = std::chrono::seconds(90);
/// What the prepared player's level 1 record begins with: won with three stars.
constexpr std::string_view kWonLevelOne = "1#0#3#";

bool AsRoot() {
    return geteuid() == 0;
}

struct GameRun {
    int status = -1;
    bool hung = false;
    /// From the start of the process to the first answer, which comes once the game has booted.
    Clock::duration firstAnswer{};
    std::vector<Json> answers;
    std::string log;
};

/// Runs `zodoz-tool drive --game` beside this test on the data folder with the commands, as the player when the test
/// is root; ended with SIGKILL when it outlives `kLongestRun`.
GameRun Drive(const fs::path& data, const std::vector<std::string>& commands, bool testMode = false) {
    std::error_code ignored;
    const fs::path tool = fs::read_symlink("/proc/self/exe", ignored).parent_path() / "zodoz-tool";
    const fs::path logFile = data.parent_path() / "game.log";
    int input[2], output[2];
    EXPECT_EQ(pipe(input), 0);
    EXPECT_EQ(pipe(output), 0);
    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(output[1], STDOUT_FILENO);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDERR_FILENO);
        for (const int end : {input[0], input[1], output[0], output[1], log}) close(end);
        const std::string home = data.parent_path().string();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
        if (AsRoot() && (setgid(kPlayer) != 0 || setuid(kPlayer) != 0)) _exit(126);
        std::vector<std::string> words{"zodoz-tool", "drive", "--game", "--data", data.string()};
        if (testMode) words.emplace_back("--test-mode");
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        execv(tool.c_str(), arguments.data());
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    std::string script;
    for (const std::string& command : commands) script += command + "\n";
    EXPECT_EQ(write(input[1], script.data(), script.size()), ssize_t(script.size()));
    close(input[1]);
    GameRun run;
    std::string pending;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(started + kLongestRun - Clock::now());
        pollfd waiting{.fd = output[0], .events = POLLIN, .revents = 0};
        if (left.count() <= 0 || poll(&waiting, 1, int(left.count())) <= 0) {
            run.hung = true;
            kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, std::size_t(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            if (run.answers.empty()) run.firstAnswer = Clock::now() - started;
            run.answers.push_back(Json::parse(pending.substr(0, end), nullptr, false));
        }
    }
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(logFile);
    run.log.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

void GiveToPlayer(const fs::path& path) {
    if (!AsRoot()) return;
    std::error_code ignored;
    chown(path.c_str(), kPlayer, kPlayer);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path, ignored)) chown(entry.path().c_str(), kPlayer, kPlayer);
}

void Rewrite(const fs::path& file, const std::function<void(std::string&)>& damage) {
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    damage(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// What a case must keep of the player's level records.
enum class Keeps { Record, Whatever, Nothing };

struct Damage {
    std::string_view name;
    /// Given the data folder and the file that it damages.
    std::function<void(const fs::path& data, const fs::path& file)> apply;
    Keeps saveKeeps;
    /// Commands before the usual look at the screen.
    std::vector<std::string> first = {};
    bool testMode = false;
    bool needsRoot = false;
};

constexpr std::size_t kPage = 4096;

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"sound", [](auto&, auto&) {}, Keeps::Record},
        {"truncated to nothing", [](auto&, const fs::path& f) { fs::resize_file(f, 0); }, Keeps::Nothing},
        {"truncated to 100 bytes", [](auto&, const fs::path& f) { fs::resize_file(f, 100); }, Keeps::Nothing},
        {"truncated to half", [](auto&, const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }, Keeps::Whatever},
        {"header flipped",
         [](auto&, const fs::path& f) { Rewrite(f, [](std::string& b) { for (int i = 0; i < 100; ++i) b[i] ^= 0x5a; }); },
         Keeps::Record},
        {"pages flipped",
         [](auto&, const fs::path& f) {
             Rewrite(f, [](std::string& b) {
                 for (std::size_t i = b.size() / kPage / 2 * kPage; i < b.size() / kPage / 2 * kPage + 2 * kPage; ++i)
                     b[i] ^= 0x5a;
             });
         },
         Keeps::Whatever},
        {"random bytes",
         [](auto&, const fs::path& f) {
             std::mt19937 random(7);
             Rewrite(f, [&](std::string& b) { for (char& c : b) c = char(random()); });
         },
         Keeps::Nothing},
        {"another file", [](auto&, const fs::path& f) { std::ofstream(f, std::ios::trunc) << "id,text\n1,not a database\n"; },
         Keeps::Nothing},
        {"a folder",
         [](auto&, const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
             GiveToPlayer(f);
         },
         Keeps::Nothing},
        {"read-only file", [](auto&, const fs::path& f) { fs::permissions(f, fs::perms(0444)); }, Keeps::Record},
        {"read-only folder", [](const fs::path& data, auto&) { fs::permissions(data, fs::perms(0555)); }, Keeps::Record},
        {"owned by another user",
         [](auto&, const fs::path& f) {
             chown(f.c_str(), 0, 0);
             fs::permissions(f, fs::perms(0600));
         },
         Keeps::Nothing, {}, false, true},
        {"a full disk before play", [](auto&, auto&) {}, Keeps::Record, {"disk full", "restart"}},
        {"a full disk during play", [](auto&, auto&) {}, Keeps::Record, {"step 300", "disk full", "keys v", "step 600"},
         true},
    };
    return damages;
}

class DamagedData : public testing::TestWithParam<std::tuple<std::string_view, std::size_t>> {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / fmt::format("zodoz-damaged-data-{}", getpid());
        fs::remove_all(root);
        fs::create_directories(root / "player" / "data");
        GiveToPlayer(root);
        // A player who won level 1 and was signed in to the backend inside the game.
        const GameRun made = Drive(root / "player" / "data", {"step 300", "keys v", "step 600", "save AllLevelDataNew"},
                               true);
        ASSERT_EQ(made.status, 0) << made.log;
        ASSERT_THAT(made.answers.back().value("value", ""), testing::StartsWith(std::string(kWonLevelOne)));
        ASSERT_TRUE(fs::exists(root / "player" / "data" / "backend.db"));
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }

    static inline fs::path root;
};

TEST_P(DamagedData, StartsAtOnceOnAUsableScreenAndKeepsWhatCouldBeRead) {
    const auto [fileName, index] = GetParam();
    const Damage& damage = Damages()[index];
    if (damage.needsRoot && !AsRoot()) GTEST_SKIP() << "only root can leave a file of another user here";
    const fs::path place = root / fmt::format("{}-{}", fileName, index);
    fs::remove_all(place);
    fs::create_directories(place);
    fs::copy(root / "player" / "data", place / "data", fs::copy_options::recursive);
    GiveToPlayer(place);
    const fs::path file = place / "data" / fileName;
    damage.apply(place / "data", file);
    std::vector<std::string> commands = damage.first;
    commands.insert(commands.end(), {"step 600", "forms", "board", "save AllLevelDataNew"});
    const GameRun run = Drive(place / "data", commands, damage.testMode);
    std::string notable;
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("error") || line.starts_with("warning") || line.find("Sanitizer") != std::string::npos)
            notable += line + "\n";
    SCOPED_TRACE(notable.substr(0, 3000));

    EXPECT_FALSE(run.hung);
    EXPECT_EQ(run.status, 0) << "the game ends cleanly";
    EXPECT_LT(run.firstAnswer, kLongestStart);
    ASSERT_GE(run.answers.size(), 3u);
    const Json& forms = run.answers[run.answers.size() - 3]["forms"];
    const Json& board = run.answers[run.answers.size() - 2];
    const bool levelShown = board.value("moves", 0) > 0 && forms.empty();
    const bool dialogShown = !forms.empty() && forms.front() != "LoagingUIForm";
    EXPECT_TRUE(levelShown || dialogShown) << "shown: " << forms.dump() << ", board: " << board.dump().substr(0, 80);
    const std::string record = run.answers.back().value("value", "");
    const Keeps keeps = fileName == "save.db" ? damage.saveKeeps : Keeps::Record;
    if (keeps == Keeps::Record) {
        EXPECT_THAT(record, testing::StartsWith(std::string(kWonLevelOne)));
    } else if (keeps == Keeps::Nothing) {
        EXPECT_THAT(record, testing::Not(testing::StartsWith(std::string(kWonLevelOne))));
    }
    if (index > 0 && damage.first.empty()) {
        EXPECT_THAT(run.log, HasSubstr(file.string())) << "the log names the file";
    } else if (!damage.first.empty()) {
        EXPECT_THAT(run.log, HasSubstr("the disk is full"));
    }
    EXPECT_THAT(run.log, testing::Not(HasSubstr("terminate")));
}

std::string CaseName(const testing::TestParamInfo<DamagedData::ParamType>& info) {
    std::string name = fmt::format("{}_{}", std::get<0>(info.param), Damages()[std::get<1>(info.param)].name);
    for (char& letter : name)
        if (!std::isalnum(static_cast<unsigned char>(letter))) letter = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(SaveAndBackend, DamagedData,
                         testing::Combine(testing::Values(std::string_view("save.db"), std::string_view("backend.db")),
                                          testing::Range(std::size_t(0), std::size_t(14))),
                         CaseName);

}  // namespace

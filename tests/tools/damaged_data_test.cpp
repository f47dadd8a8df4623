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
#include <optional>
#include <random>
#include <sstream>

#include <sqlite3.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testing::HasSubstr;
using Clock = std::chrono::steady_clock;

/// Who runs the game when the test runs as root, so that permissions bite as they do for a player.
constexpr uid_t kPlayer = 65534;
constexpr auto kLongestStart = std::chrono::seconds(5);
constexpr auto kLongestRun = std::chrono::seconds(90);
/// The prepared player's level records: level 1 won with three stars, level 2 open.
constexpr std::string_view kWonRecord = "1#0#3#0#0#3#20#1;2#0#0#0#1#0#-1#0";
/// What stays of it while level 2 is played.
constexpr std::string_view kWonLevelOne = "1#0#3#0#0#3#20#1;";

bool AsRoot() {
    return geteuid() == 0;
}

/// `zodoz-tool drive --game` beside this test, in a process of its own on a data folder, asked one command at a time;
/// played as `kPlayer` when the test is root. Ended with SIGKILL when it outlives `kLongestRun`.
class GameProcess {
public:
    explicit GameProcess(const fs::path& data) : logFile(data.parent_path() / "game.log") {
        std::error_code ignored;
        const fs::path tool = fs::read_symlink("/proc/self/exe", ignored).parent_path() / "zodoz-tool";
        int input[2], output[2];
        EXPECT_EQ(pipe(input), 0);
        EXPECT_EQ(pipe(output), 0);
        child = fork();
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
            testing::RunInstead(tool, {"zodoz-tool", "drive", "--game", "--data", data.string()});
        }
        close(input[0]);
        close(output[1]);
        commands = input[1];
        answers = output[0];
    }
    ~GameProcess() {
        if (child > 0) End();
    }

    /// The answer to a command; null once the process has ended or hangs.
    Json Ask(const std::string& command) {
        const std::string line = command + "\n";
        if (hung || write(commands, line.data(), line.size()) != ssize_t(line.size())) return nullptr;
        for (std::size_t end; (end = pending.find('\n')) == std::string::npos;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(started + kLongestRun - Clock::now());
            pollfd waiting{.fd = answers, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&waiting, 1, int(left.count())) <= 0) {
                hung = true;
                kill(child, SIGKILL);
                return nullptr;
            }
            char buffer[4096];
            const ssize_t got = read(answers, buffer, sizeof buffer);
            if (got <= 0) return nullptr;
            pending.append(buffer, std::size_t(got));
        }
        const std::size_t end = pending.find('\n');
        const Json answer = Json::parse(pending.substr(0, end), nullptr, false);
        pending.erase(0, end + 1);
        if (!answered) answered = Clock::now() - started;
        return answer;
    }

    /// Closes the commands, and waits for the process to end: its exit status, or 128 and the signal.
    int End() {
        close(std::exchange(commands, -1));
        for (char buffer[4096]; !hung && read(answers, buffer, sizeof buffer) > 0;) {
        }
        close(answers);
        int status = 0;
        waitpid(std::exchange(child, 0), &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string Log() const {
        std::ifstream in(logFile);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    /// From the start of the process to its first answer, which comes once the game has booted.
    std::optional<Clock::duration> answered;
    bool hung = false;

private:
    const fs::path logFile;
    const Clock::time_point started = Clock::now();
    pid_t child = 0;
    int commands = -1, answers = -1;
    std::string pending;
};

/// Steps the game until a level or a dialog shows, or a minute by the watch has passed; the forms last shown.
Json StepToAScreen(GameProcess& game, bool& usable) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(60);
    Json forms;
    do {
        game.Ask("step 60");
        forms = game.Ask("forms")["forms"];
        const Json board = game.Ask("board");
        const bool levelShown = forms.is_array() && forms.empty() && board.value("moves", 0) > 0;
        const bool dialogShown = forms.is_array() && !forms.empty() && forms.front() != "LoagingUIForm";
        usable = levelShown || dialogShown;
    } while (!usable && !game.hung && Clock::now() < until);
    return forms;
}

void GiveToPlayer(const fs::path& path) {
    if (!AsRoot()) return;
    std::error_code ignored;
    chown(path.c_str(), kPlayer, kPlayer);
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path, ignored))
            chown(entry.path().c_str(), kPlayer, kPlayer);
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
    /// Commands before the look at the screen.
    std::vector<std::string> first = {};
    bool needsRoot = false;
};

constexpr std::size_t kPage = 4096;

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"sound", [](auto&, auto&) {}, Keeps::Record},
        {"truncated to nothing", [](auto&, const fs::path& f) { fs::resize_file(f, 0); }, Keeps::Nothing},
        {"truncated to 100 bytes", [](auto&, const fs::path& f) { fs::resize_file(f, 100); }, Keeps::Nothing},
        {"truncated to half", [](auto&, const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); },
         Keeps::Whatever},
        {"header flipped",
         [](auto&, const fs::path& f) {
             Rewrite(f, [](std::string& b) {
                 for (int i = 0; i < 100; ++i) b[i] ^= 0x5a;
             });
         },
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
             Rewrite(f, [&](std::string& b) {
                 for (char& c : b) c = char(random());
             });
         },
         Keeps::Nothing},
        {"another file",
         [](auto&, const fs::path& f) { std::ofstream(f, std::ios::trunc) << "id,text\n1,not a database\n"; },
         Keeps::Nothing},
        {"a folder",
         [](auto&, const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
             GiveToPlayer(f);
         },
         Keeps::Nothing},
        {"read-only file", [](auto&, const fs::path& f) { fs::permissions(f, fs::perms(0444)); }, Keeps::Record},
        {"read-only folder", [](const fs::path& data, auto&) { fs::permissions(data, fs::perms(0555)); },
         Keeps::Record},
        {"owned by another user",
         [](auto&, const fs::path& f) {
             chown(f.c_str(), 0, 0);
             fs::permissions(f, fs::perms(0600));
         },
         Keeps::Nothing,
         {},
         true},
        {"a full disk before play", [](auto&, auto&) {}, Keeps::Record, {"disk full", "restart"}},
        {"a full disk during play", [](auto&, auto&) {}, Keeps::Record, {"step 300", "disk full", "step 300"}},
    };
    return damages;
}

class DamagedData : public testing::TestWithParam<std::tuple<std::string_view, std::size_t>> {
protected:
    /// A player who started the game, signed in to the backend inside it, and then won level 1; made once, in the
    /// first test that asks, so that a failure to make it fails that test. False when it could not be made.
    static bool MakePlayer() {
        static const bool made = [] {
            root = fs::temp_directory_path() / fmt::format("zodoz-damaged-data-{}", getpid());
            fs::remove_all(root);
            fs::create_directories(root / "player" / "data");
            GiveToPlayer(root);
            {
                GameProcess game(root / "player" / "data");
                bool usable = false;
                StepToAScreen(game, usable);
                const int status = game.End();
                if (!usable || status != 0) {
                    ADD_FAILURE() << "the player's first start failed:\n" << game.Log().substr(0, 3000);
                    return false;
                }
            }
            sqlite3* save = nullptr;
            if (sqlite3_open((root / "player" / "data" / "save.db").c_str(), &save) != SQLITE_OK) return false;
            const std::string record = fmt::format(
                "INSERT INTO save_rows(store, key, value) VALUES('__local__', 'AllLevelDataNew', '\"{}\"') "
                "ON CONFLICT(store, key) DO UPDATE SET value = excluded.value",
                kWonRecord);
            const bool written = sqlite3_exec(save, record.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(save);
            GiveToPlayer(root);
            return written && fs::exists(root / "player" / "data" / "backend.db");
        }();
        return made;
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        if (root.empty()) return;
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
    ASSERT_TRUE(MakePlayer());
    const fs::path place = root / fmt::format("{}-{}", fileName, index);
    fs::remove_all(place);
    fs::create_directories(place);
    fs::copy(root / "player" / "data", place / "data", fs::copy_options::recursive);
    GiveToPlayer(place);
    const fs::path file = place / "data" / fileName;
    damage.apply(place / "data", file);
    GameProcess game(place / "data");
    game.Ask("step 1");
    for (const std::string& command : damage.first) game.Ask(command);
    bool usable = false;
    const Json forms = StepToAScreen(game, usable);
    const std::string record = game.Ask("save AllLevelDataNew").value("value", "");
    const bool hung = game.hung;
    const int status = game.End();
    const std::string log = game.Log();
    std::string notable;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("error") || line.starts_with("warning") || line.find("Sanitizer") != std::string::npos)
            notable += line + "\n";
    SCOPED_TRACE(notable.substr(0, 3000));

    EXPECT_FALSE(hung);
    EXPECT_EQ(status, 0) << "the game ends cleanly";
    ASSERT_TRUE(game.answered);
    EXPECT_LT(*game.answered, kLongestStart);
    EXPECT_TRUE(usable) << "shown: " << forms.dump();
    const Keeps keeps = fileName == "save.db" ? damage.saveKeeps : Keeps::Record;
    if (keeps == Keeps::Record) {
        EXPECT_THAT(record, testing::StartsWith(std::string(kWonLevelOne)));
    } else if (keeps == Keeps::Nothing) {
        EXPECT_THAT(record, testing::Not(testing::StartsWith(std::string(kWonLevelOne))));
    }
    if (index > 0 && damage.first.empty()) {
        EXPECT_THAT(log, HasSubstr(file.string())) << "the log names the file";
    } else if (!damage.first.empty()) {
        EXPECT_THAT(log, HasSubstr("the disk is full"));
    }
    EXPECT_THAT(log, testing::Not(HasSubstr("terminate")));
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

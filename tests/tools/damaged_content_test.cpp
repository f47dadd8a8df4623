// The game started on damaged copies of its own content, each in a process of its own with a time limit: whatever
// file is damaged and however, it never hangs or crashes, and either shows a screen that the player can use or ends
// with one line that names the file.

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <random>

#include <gtest/gtest.h>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, Cut100, CutHalf, HeaderFlipped, RandomBytes, AnotherFile, Folder, ReadOnly, Unreadable, Gone };

constexpr Damage kEveryDamage[] = {Damage::Empty,       Damage::Cut100,      Damage::CutHalf,  Damage::HeaderFlipped,
                                   Damage::RandomBytes, Damage::AnotherFile, Damage::Folder,   Damage::ReadOnly,
                                   Damage::Unreadable,  Damage::Gone};

std::string_view NameOf(Damage damage) {
    constexpr std::string_view kNames[] = {"emptied",     "cut to 100 bytes", "cut to half", "header flipped",
                                           "random bytes", "another file",     "a folder",    "read-only",
                                           "unreadable",  "deleted"};
    return kNames[static_cast<int>(damage)];
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Writes a file of its own in place of the copy's link to the shipped one.
void Replace(const fs::path& file, const std::string& bytes) {
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

/// Damages `file` of a content copy whose files are hard links to one shared copy, which stays whole.
void Apply(Damage damage, const fs::path& file, const fs::path& other, std::uint32_t seed) {
    std::string bytes = ReadAll(file);
    switch (damage) {
        case Damage::Empty: return Replace(file, "");
        case Damage::Cut100: return Replace(file, bytes.substr(0, 100));
        case Damage::CutHalf: return Replace(file, bytes.substr(0, bytes.size() / 2));
        case Damage::HeaderFlipped:
            for (std::size_t at = 0; at < std::min<std::size_t>(bytes.size(), 24); ++at) bytes[at] ^= 0x5a;
            return Replace(file, bytes);
        case Damage::RandomBytes: {
            std::mt19937 random(seed);
            for (char& byte : bytes) byte = static_cast<char>(random());
            return Replace(file, bytes);
        }
        case Damage::AnotherFile: return Replace(file, ReadAll(other));
        case Damage::Folder:
            fs::remove(file);
            fs::create_directories(file / "inside");
            return;
        case Damage::ReadOnly:
            Replace(file, bytes);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            return;
        case Damage::Unreadable:
            // As the superuser can read anything, the test run as root sees this as a whole file.
            Replace(file, bytes);
            fs::permissions(file, fs::perms::none);
            return;
        case Damage::Gone: fs::remove(file); return;
    }
}

struct Case {
    std::string file;  ///< Relative to the content folder.
    Damage damage;
    /// What the refusal's line must name: the file, or the folder where a template was missing.
    std::string named;
    std::vector<std::string> environment;
};

class DamagedContent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("zodoz-damaged-content-" + std::to_string(getpid()));
        fs::remove_all(root);
        testing::CopyShippedContent(root / "shipped");
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    /// Starts the game on a copy with the case's damage and checks what it did.
    static std::string Run(const Case& c, int index) {
        const fs::path folder = root / ("case" + std::to_string(index));
        fs::create_directories(folder);
        fs::copy(root / "shipped", folder / "content", fs::copy_options::recursive | fs::copy_options::create_hard_links);
        const fs::path other = root / "shipped" / (c.file.ends_with(".csv") ? "texts/ko.csv" : "tables/Shop/Sheet1.csv");
        Apply(c.damage, folder / "content" / c.file, other, static_cast<std::uint32_t>(index));
        const testing::GameProcess run = testing::RunGameProcess(
            {.data = folder / "data", .content = folder / "content", .environment = c.environment});
        std::error_code ignored;
        fs::permissions(folder / "content" / c.file, fs::perms::owner_all, ignored);
        fs::remove_all(folder, ignored);

        const std::string label = c.file + " " + std::string(NameOf(c.damage)) + ": ";
        if (!run.EndedCleanly()) return label + run.Describe();
        if (*run.exitCode == 0) return run.ShowsUsableScreen() ? "" : label + "nothing to use; " + run.Describe();
        const std::string line = run.FailureLine();
        if (line.find(c.named) == std::string::npos) return label + "the line does not name it; " + run.Describe();
        return "";
    }

    static inline fs::path root;
};

TEST_F(DamagedContent, NeverHangsOrCrashesAndEitherPlaysOnOrNamesTheFile) {
    const std::vector<std::string> english{"LC_ALL=en_US.UTF-8"};
    std::vector<Case> cases;
    // Every sheet, with two kinds of damage in turn, so that each kind meets several sheets.
    std::vector<std::string> sheets;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "shipped" / "tables"))
        if (entry.path().extension() == ".csv") sheets.push_back(entry.path().lexically_relative(root / "shipped"));
    std::ranges::sort(sheets);
    ASSERT_GT(sheets.size(), 40u);
    constexpr int kKinds = std::size(kEveryDamage);
    for (std::size_t s = 0; s < sheets.size(); ++s)
        for (const std::size_t turn : {s * 2, s * 2 + 1})
            cases.push_back({sheets[s], kEveryDamage[turn % kKinds], sheets[s], english});
    // Every kind of damage on the texts of the player's language, on English itself, on the templates of the
    // forms and of the home screen, and on the first level, which a new player plays at once.
    for (const Damage damage : kEveryDamage) {
        cases.push_back({"texts/fr.csv", damage, "texts/fr.csv", {"LC_ALL=fr_FR.UTF-8"}});
        cases.push_back({"texts/en.csv", damage, "texts/en.csv", english});
        cases.push_back({"templates/ui/forms.yaml", damage, "templates", english});
        cases.push_back({"templates/ui/home.yaml", damage, "templates", english});
        cases.push_back({"text/eliminate/level/main/1.txt", damage, "level", english});
    }

    // Four games at a time, each on its own copy.
    constexpr std::size_t kAtOnce = 4;
    std::vector<std::string> faults;
    for (std::size_t first = 0; first < cases.size(); first += kAtOnce) {
        std::vector<std::future<std::string>> running;
        for (std::size_t i = first; i < std::min(first + kAtOnce, cases.size()); ++i)
            running.push_back(std::async(std::launch::async, [&cases, i] { return Run(cases[i], static_cast<int>(i)); }));
        for (std::future<std::string>& result : running)
            if (std::string fault = result.get(); !fault.empty()) faults.push_back(std::move(fault));
    }
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace

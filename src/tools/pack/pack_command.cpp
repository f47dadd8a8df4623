// zodoz-tool pack DIR: a level pack for the level updater, from a folder of level files by branch (main/31.txt),
// with its manifest, written where the local backend serves it, and announced in the version file beside it.

#include <charconv>
#include <filesystem>
#include <fstream>
#include <ranges>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/core/tables/csv.h"
#include "engine/assets/level_pack.h"
#include "tools/commands.h"
#include "tools/pack/level_infos.h"

extern const char kContentFolder[];

namespace tools {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int kVersionParts = 4;
constexpr int kNormalLevel = 1;

std::array<int, kVersionParts> VersionParts(const std::string& version) {
    std::array<int, kVersionParts> parts{};
    const char* at = version.data();
    const char* end = version.data() + version.size();
    for (int i = 0; i < kVersionParts; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        // Each number but the last must be followed by a dot, and the last must end the text.
        // "1.0.0" fails at its third number, where the text ends too early, and "1.0.0.1.2" at its
        // fourth, where it goes on.
        if (error != std::errc() || parts[i] < 0 || (i + 1 < kVersionParts ? next == end || *next != '.' : next != end))
            throw std::runtime_error("a pack version is four numbers with dots between them, such as 1.0.0.1");
        at = next + 1;
    }
    return parts;
}

}  // namespace

std::map<int, int> LevelKinds(std::string_view levelTable) {
    const std::vector<app::tables::CsvRecord> records = app::tables::ReadCsv(levelTable);
    if (records.empty()) throw std::runtime_error("the Level table is empty");
    // Columns are found by the names in the first record, so their order in the table does not
    // matter.
    const auto column = [&](std::string_view name) {
        const auto& header = records.front().cells;
        const auto found = std::ranges::find(header, name);
        if (found == header.end()) throw std::runtime_error(fmt::format("the Level table has no column \"{}\"", name));
        return static_cast<std::size_t>(found - header.begin());
    };
    const std::size_t idColumn = column("id");
    const std::size_t typeColumn = column("Type");
    std::map<int, int> kinds;
    // The first record is the header, which holds names and not numbers.
    for (const app::tables::CsvRecord& record : records | std::views::drop(1)) {
        const auto number = [&](std::size_t at) {
            // A row too short to reach the column reads as an empty cell there, and so ends in the
            // same fault as one left blank.
            const std::string& cell = at < record.cells.size() ? record.cells[at] : std::string();
            int value = 0;
            const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // The number has to fill the cell: "12a" is refused, not read as 12.
            if (cell.empty() || error != std::errc() || end != cell.data() + cell.size())
                throw std::runtime_error(fmt::format("line {} of the Level table: \"{}\" is not a number", record.line, cell));
            return value;
        };
        // When an id appears twice, the later row wins.
        kinds[number(idColumn)] = number(typeColumn);
    }
    return kinds;
}

Json LevelInfos(const fs::path& folder, const std::map<int, int>& kinds) {
    Json infos = Json::array();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // A folder is walked in no set order; sorting gives the same files the same manifest each
    // time. Paths compare as text, so 10.txt comes before 9.txt.
    std::ranges::sort(files);
    for (const fs::path& file : files) {
        const std::string stem = file.stem().string();
        int level = 0;
        // Passes over files whose name is not digits to its end, such as "readme" or "31b",
        // without a fault.
        if (std::from_chars(stem.data(), stem.data() + stem.size(), level).ptr != stem.data() + stem.size()) continue;
        // The branch is the file's folder relative to the root: main/31.txt is level 31 of "main".
        // A file directly in the root gives ".", which also counts as "main".
        const std::string branch = file.parent_path().lexically_relative(folder).generic_string();
        const auto kind = kinds.find(level);
        infos.push_back({{"level", level},
                         {"type", kind == kinds.end() ? kNormalLevel : kind->second},
                         {"branch", branch == "." ? "main" : branch}});
    }
    return infos;
}

namespace {

Json Manifest(const std::array<int, kVersionParts>& parts, const std::string& version, Json infos, int maxLevelCount) {
    // The manifest goes into the pack, so it is written before the pack's hash and length exist;
    // both stay blank here, and Announce puts the real ones in the version file. A maxLevelCount
    // of 0 leaves the override off.
    return {{"major", parts[0]},
            {"minor", parts[1]},
            {"revision", parts[2]},
            {"build", parts[3]},
            {"length", 0},
            {"hash", ""},
            {"levelInfos", std::move(infos)},
            {"maxLevelCount", maxLevelCount},
            {"overrideMaxLevelCount", maxLevelCount > 0},
            {"header", {{"version", version}, {"hash", ""}, {"length", 0}}},
            {"Version", version}};
}

/// Adds the pack's header to the version file of its app version, in place of an earlier one of the same version.
void Announce(const fs::path& versionFile, const std::string& version, const engine::LevelPack& pack) {
    Json headers = Json::array();
    // No file yet means that this is the first pack of its app version, and the list starts empty.
    if (std::ifstream existing(versionFile); existing) {
        // Parsing is told not to throw: broken JSON gives a discarded value, which is no array, so
        // the check below catches it along with valid JSON of another shape.
        headers = Json::parse(existing, nullptr, false);
        if (!headers.is_array()) throw std::runtime_error(versionFile.string() + " is not a list of packs");
    }
    const Json header = {{"version", version}, {"hash", pack.hash}, {"length", pack.length}};
    // Looks for an entry to replace, so that building a version again updates its hash and length
    // where it stands and does not list it twice.
    const auto same = std::ranges::find_if(headers, [&](const Json& entry) { return entry.value("version", "") == version; });
    if (same == headers.end()) {
        headers.push_back(header);
    } else {
        *same = header;
    }
    std::ofstream(versionFile) << headers.dump(2) << "\n";
}

// Declare ties each field to an argument, and Run works from the fields alone.
class PackCommand : public Command {
public:
    void Declare(CommandLine& line) override {
        line.Add("folder", folder, "the level files, in a folder per branch (main/31.txt)");
        line.Add("--version", version, "the pack's version: the game's three numbers and the pack's own");
        line.Add("--into", into, "where the backend's packs are (its --packs folder)");
        line.Add("--max-level", maxLevelCount, "how many levels the game offers with this pack; 0 leaves it");
        line.Add("--level-table", levelTable, "the Level table that gives each level's kind (by default the game's)");
    }

    void Run() override {
        // Comes before any path is made. The version becomes part of folder names below, one of
        // which is deleted with all that it holds, and four numbers with dots cannot contain a
        // path separator.
        const auto parts = VersionParts(version);
        std::ifstream tableFile(levelTable, std::ios::binary);
        if (!tableFile) throw std::runtime_error("cannot read the Level table " + levelTable);
        std::stringstream table;
        table << tableFile.rdbuf();
        const std::map<int, int> kinds = LevelKinds(table.str());
        // The version, the table and the folder have all been checked by now, before anything is
        // written or removed.
        if (!fs::is_directory(folder)) throw std::runtime_error(folder + " is not a folder");
        const std::string appVersion = version.substr(0, version.rfind('.'));
        const fs::path published = fs::path(into) / "levelupdate" / appVersion;
        const fs::path staging = published / (".staging-" + version);
        // A run that broke off may have left this folder behind. Its old files would end up in the
        // new pack, and the copy below fails on a file that already exists.
        fs::remove_all(staging);
        fs::create_directories(staging);
        // Works on a copy, so the manifest can be added without writing into the given folder.
        fs::copy(folder, staging, fs::copy_options::recursive);
        // The stream is a temporary that closes at the end of the statement, so the manifest is
        // fully on disk before WriteLevelPack is handed the folder.
        std::ofstream(staging / "LevelManifest.json")
            << Manifest(parts, version, LevelInfos(folder, kinds), maxLevelCount).dump(2) << "\n";
        const engine::LevelPack pack = engine::WriteLevelPack(staging, published / (version + ".levels"));
        fs::remove_all(staging);
        // Comes last, when the pack is written and its hash and length are known. If an earlier
        // step throws, the version file still lists only what it did before.
        Announce(published / "version.json", version, pack);
        fmt::print("{}: {} files, {} bytes, crc {}\n", (published / (version + ".levels")).string(), pack.files.size(),
                   pack.length, pack.hash);
    }

private:
    std::string folder;
    std::string version = "1.0.0.1";
    std::string into = "packs";
    int maxLevelCount = 0;
    std::string levelTable = std::string(kContentFolder) + "/tables/Level/Sheet1.csv";
};

TOOL_COMMAND(PackCommand, "pack", "Builds a level pack that the local backend serves to the game");

}  // namespace
}  // namespace tools

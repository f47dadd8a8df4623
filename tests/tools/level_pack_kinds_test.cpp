#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "tools/pack/level_infos.h"

namespace {

namespace fs = std::filesystem;

// A pack's manifest tells the game each level's kind, and the game takes it over its own table, so a pack that called
// every level normal turned the shipped gold level 12 into a normal one once it was downloaded.
TEST(LevelPackKinds, EachLevelCarriesItsKindFromTheLevelTable) {
    const std::map<int, int> kinds = tools::LevelKinds("id,Type,Difficulties,reduceStep\n11,2,1,0\n12,4,1,0\n");
    EXPECT_EQ(kinds, (std::map<int, int>{{11, 2}, {12, 4}}));

    const fs::path folder = fs::temp_directory_path() / ("level-pack-kinds-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (const char* name : {"main/12.txt", "main/13.txt", "b/12.txt", "main/notes.txt"}) {
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << "level";
    }
    const nlohmann::ordered_json infos = tools::LevelInfos(folder, kinds);
    fs::remove_all(folder);
    EXPECT_EQ(infos, nlohmann::ordered_json::parse(R"([{"level":12,"type":4,"branch":"b"},
        {"level":12,"type":4,"branch":"main"},{"level":13,"type":1,"branch":"main"}])"))
        << "a level that the table does not know is a normal one";
}

TEST(LevelPackKinds, ATableWithoutKindsOrWithBadCellsIsRefused) {
    for (const char* table : {"", "id,Difficulties\n12,1\n", "id,Type\n12,gold\n", "id,Type\n12\n"})
        EXPECT_THROW(tools::LevelKinds(table), std::runtime_error) << table;
}

}  // namespace

// The backend inside the game, started again on the files that an earlier run, a damaged disk or another program
// left in the data folder.

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "backend_test.h"
#include "server/embedded.h"
#include "support/log_capture.h"
#include "support/scratch_folder.h"

namespace server {
namespace {

namespace fs = std::filesystem;

/// The ids of every player in the database, bots included, which a fresh database draws anew. Read as the last
/// connection, which copies the log into the database and removes it and the index on closing.
std::string PlayerIds(const fs::path& database) {
    sqlite3* connection = nullptr;
    std::string ids;
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            connection, "SELECT group_concat(id) FROM (SELECT id FROM users ORDER BY id)",
            [](void* into, int, char** values, char**) {
                *static_cast<std::string*>(into) = values[0] ? values[0] : "";
                return 0;
            },
            &ids, nullptr);
    }
    sqlite3_close(connection);
    return ids;
}

TEST(EmbeddedBackendFiles, AFolderWhereTheDatabasesJournalBelongsIsMovedAsideAndTheRecordsStay) {
    for (const std::string_view journal : {"-wal", "-shm"}) {
        SCOPED_TRACE(journal);
        const ScratchFolder folder(testing::TempDir() + "zodoz-embedded-" + std::to_string(getpid()));
        fs::create_directories(folder.path);
        const fs::path database = folder.path / EmbeddedBackend::kDatabaseName;
        { EmbeddedBackend first(folder.path, kWednesdayNoon); }
        const std::string players = PlayerIds(database);
        ASSERT_FALSE(players.empty());
        ASSERT_FALSE(fs::exists(database.string() + std::string(journal)));
        fs::create_directories(database.string() + std::string(journal) + "/inside");
        const LogCapture log;
        { EmbeddedBackend again(folder.path, kWednesdayNoon); }
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_EQ(PlayerIds(database), players) << "the same database, not a fresh one";
        EXPECT_TRUE(fs::is_directory(database.string() + std::string(journal) + ".folder/inside"));
    }
}

}  // namespace
}  // namespace server

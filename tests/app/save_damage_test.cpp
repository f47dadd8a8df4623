// The save file as a damaged disk or a full one leaves it: what can be read is kept, and the game saves on.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <sqlite3.h>

#include "app/core/app_settings.h"
#include "app/core/store/save_database.h"
#include "engine/scene/world.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using app::store::SaveDatabase;
using app::store::SaveNotice;
using testing::AnyOf;
using testing::HasSubstr;

// Makes a save of known rows in a temporary folder, harms the file or limits the disk, opens the
// save again and checks what comes back. The fixture builds and removes the folder, and `Value`
// ties each row's content to its number, so a wrong or mixed-up row shows. The damage is done to
// the closed file, before the `SaveDatabase` that must cope with it opens. The disk limit is
// static and outlives a database, so it has to be lifted before a write to the file can succeed.
constexpr int kRows = 400;

// The padding spreads the rows over many pages: row 200 takes 174 bytes, and the 400 values
// together take 69,492, which is at least 17 pages of 4096 bytes. The comma after the number lets
// a search of the raw file for `"row":200,` find that row and no longer number.
std::string Value(int row) {
    return fmt::format("{{\"row\":{},\"padding\":\"{}\"}}", row, std::string(150, 'x'));
}

/// A data folder of its own, with a save of `kRows` rows over many pages, closed as the game leaves it.
class SaveDamageTest : public testing::Test {
protected:
    // The process id and the test's name keep tests that run side by side out of each other's
    // folders. A folder left by an earlier run is removed first, so its rows are not counted.
    SaveDamageTest()
        : folder(fs::path(testing::TempDir()) /
                 fmt::format("zodoz-damage-{}-{}", getpid(),
                             testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(folder);
        MakeSave();
    }
    ~SaveDamageTest() override {
        // A test that stops at a failed ASSERT may leave the disk limited, and the limit would
        // then reach the next test in this process.
        SaveDatabase::LimitDisk(std::nullopt);
        // Without the owner's rights on the folder its entries could not be removed.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    void MakeSave() {
        SaveDatabase database(folder);
        // One transaction writes the rows in a single commit. It is declared after the database,
        // so it is destroyed first.
        SaveDatabase::Transaction all(database);
        for (int row = 1; row <= kRows; ++row) database.Put("__local__", fmt::format("key{}", row), Value(row));
        all.Commit();
    }

    fs::path File() const { return folder / "save.db"; }

    std::vector<fs::path> Aside() const {
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().ends_with(".damaged.db")) aside.push_back(entry.path());
        return aside;
    }

    // Hands the raw bytes of the file to `damage` and writes back what it leaves. Call it with the
    // database closed, so that the bytes are the finished save and no open connection works on the
    // file meanwhile.
    void Rewrite(const std::function<void(std::string&)>& damage) {
        std::string bytes;
        {
            // The inner scope closes the reader before the same file is truncated for writing.
            std::ifstream in(File(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        damage(bytes);
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path folder;
    // Being a member, the world exists before the constructor's body makes the save and lasts
    // until after the destructor's body has removed the folder.
    const engine::World world;
};

TEST_F(SaveDamageTest, ADamagedFileIsMovedAsideAndEveryRowThatCanBeReadIsCarriedOver) {
    // The page arithmetic below holds only while the save is written in pages of this size.
    constexpr std::size_t kPage = 4096;
    // `damage` runs on a freshly made save, and `kept` picks the checks in the switch below.
    struct Case {
        std::string_view name;
        std::function<void()> damage;
        /// The rows that come through.
        enum { None, All, BothEnds, FirstHalf } kept;
    };
    const Case cases[] = {
        {"truncated to nothing", [this] { fs::resize_file(File(), 0); }, Case::None},
        {"truncated to 100 bytes", [this] { fs::resize_file(File(), 100); }, Case::None},
        {"truncated to half", [this] { fs::resize_file(File(), fs::file_size(File()) / 2); }, Case::FirstHalf},
        {"header flipped",
         [this] {
             Rewrite([](std::string& b) {
                 // The first 100 bytes are SQLite's file header. XOR with a value other than zero
                 // changes each of them, so no field survives by chance.
                 for (int i = 0; i < 100; ++i) b[i] ^= 0x5a;
             });
         },
         Case::All},
        {"random bytes",
         [this] {
             Rewrite([](std::string& b) {
                 for (char& c : b) c = char(std::rand());
             });
         },
         Case::None},
        {"another file", [this] { std::ofstream(File(), std::ios::trunc) << "PNG, not a save\n"; }, Case::None},
        {"a folder",
         [this] {
             // The file has to go first, because a folder cannot be created under a name that a
             // file holds.
             fs::remove(File());
             fs::create_directory(File());
         },
         Case::None},
        {"pages flipped",
         [this] {
             // The page that holds the middle row, and the one after it.
             Rewrite([](std::string& b) {
                 // Dividing and multiplying rounds down to the start of a page: a match at offset
                 // 10000 gives 10000 / 4096 * 4096 = 8192, and bytes 8192 to 16383 are flipped.
                 const std::size_t page = b.find("\"row\":200,") / kPage * kPage;
                 for (std::size_t i = page; i < page + 2 * kPage; ++i) b[i] ^= 0x5a;
             });
         },
         Case::BothEnds},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A fresh folder for each case keeps the file moved aside by the case before out of the
        // count of one below.
        fs::remove_all(folder);
        MakeSave();
        each.damage();
        // Declared before the database, so that it hears the errors logged while the file is being
        // opened.
        const LogCapture log;
        SaveDatabase database(folder);
        EXPECT_TRUE(database.LostSome());
        EXPECT_FALSE(database.HoldsInMemory());
        // An ASSERT, since `front()` on an empty list is undefined. It ends the whole test, so
        // later cases do not run.
        ASSERT_FALSE(log.errors.empty());
        EXPECT_THAT(log.errors.front(), HasSubstr(File().string())) << "the log names the file";
        ASSERT_EQ(Aside().size(), 1u) << "moved aside, with the date in its name";
        EXPECT_THAT(Aside().front().filename().string(), testing::MatchesRegex(R"(save\.20[0-9-]+\.damaged\.db)"));
        EXPECT_EQ(database.IntegrityCheck(), "ok");
        const std::vector<std::string> keys = database.Keys("__local__");
        // Cutting off the three letters of `key` gives the row number: `key200` must hold
        // `Value(200)`.
        for (const std::string& key : keys)
            EXPECT_EQ(database.Get("__local__", key), Value(std::stoi(key.substr(3)))) << "nothing damaged is kept";
        const auto has = [&](int row) { return database.Get("__local__", fmt::format("key{}", row)) == Value(row); };
        switch (each.kept) {
            case Case::None: EXPECT_TRUE(keys.empty()); break;
            case Case::All: EXPECT_EQ(keys.size(), std::size_t(kRows)) << "the header's page holds no rows"; break;
            case Case::BothEnds:
                EXPECT_TRUE(has(1));
                EXPECT_TRUE(has(kRows)) << "rows past the damage";
                EXPECT_FALSE(database.Has("__local__", "key200"));
                // More than 300 of the 400 rows must remain. Two pages of 4096 bytes hold at most
                // 47 values of this length, so the bound leaves room while still catching a
                // recovery that stops at the damage.
                EXPECT_GT(keys.size(), std::size_t(kRows) * 3 / 4) << "a damaged page costs only its own rows";
                break;
            case Case::FirstHalf:
                EXPECT_TRUE(has(1));
                EXPECT_FALSE(has(kRows));
                // At least 134 rows, fewer than half of the 400, since the rows need not be spread
                // evenly over the file.
                EXPECT_GT(keys.size(), std::size_t(kRows) / 3);
                break;
        }
        // The recovered save must also take new writes, not just be readable.
        database.Put("__local__", "after", "1");
        EXPECT_EQ(database.Get("__local__", "after"), "1");
        // The notice is asked for twice, so this relies on asking not using it up.
        ASSERT_TRUE(app::store::DueNotice());
        EXPECT_EQ(app::store::DueNotice()->notice, SaveNotice::SomeProgressUnreadable) << "the player is told once";
    }
}

TEST_F(SaveDamageTest, AFolderWhereTheJournalBelongsIsMovedAsideAndTheSaveOpensWhole) {
    // SQLite keeps its write-ahead log and its shared-memory index beside the database under these
    // suffixes, and a folder in the place of either blocks that file.
    for (const std::string_view journal : {"-wal", "-shm"}) {
        SCOPED_TRACE(journal);
        fs::remove_all(folder);
        MakeSave();
        // Joined as text, because the path operator `/` would add a separator: the name must be
        // `save.db-wal`, not `save.db/-wal`.
        const fs::path place = File().string() + std::string(journal);
        // The folder is given content so that the check below can tell the moved folder from an
        // empty new one.
        fs::create_directories(place / "inside");
        const LogCapture log;
        SaveDatabase database(folder);
        EXPECT_FALSE(database.HoldsInMemory()) << "the save goes on in its file";
        EXPECT_FALSE(database.LostSome());
        EXPECT_EQ(database.Keys("__local__").size(), std::size_t(kRows));
        database.Put("__local__", "after", "1");
        EXPECT_TRUE(log.errors.empty());
        EXPECT_TRUE(fs::is_directory(place.string() + ".folder/inside")) << "the folder is kept, aside";
        EXPECT_FALSE(app::store::DueNotice()) << "nothing was lost, so nothing is told";
    }
    // The second round wiped the folder of the first, so this reads the `-shm` round's save, after
    // its database has closed, and shows that the write reached the file.
    SaveDatabase reopened(folder);
    EXPECT_EQ(reopened.Get("__local__", "after"), "1");
}

// Erasing a store frees its pages but can leave their old bytes in the file. A recovery that read
// each page regardless would bring the erased rows back.
TEST_F(SaveDamageTest, RowsErasedBeforeTheDamageStayErased) {
    {
        SaveDatabase database(folder);
        SaveDatabase::Transaction all(database);
        for (int row = 1; row <= kRows; ++row) database.Put("gone", fmt::format("key{}", row), Value(row));
        all.Commit();
        // Erased after the commit, so that the rows have had pages of their own, which now become
        // free.
        database.EraseStore("gone");
    }
    Rewrite([](std::string& bytes) {
        // Both stores were given the same values, so the text may stand in the file more than
        // once; `find` takes the copy nearest the start, and that one page is flipped.
        const std::size_t page = bytes.find("\"row\":200,") / 4096 * 4096;
        for (std::size_t i = page; i < page + 4096; ++i) bytes[i] ^= 0x5a;
    });
    const LogCapture log;
    SaveDatabase database(folder);
    EXPECT_TRUE(database.LostSome());
    EXPECT_TRUE(database.Keys("gone").empty()) << "the pages that the file lists as free are not read";
    EXPECT_EQ(database.Get("__local__", fmt::format("key{}", kRows)), Value(kRows));
}

// The header is where SQLite records the start of its list of free pages. With it unreadable,
// stale copies of a row cannot be ruled out by that list, as they can in the test above, and still
// must not win over the newer ones.
TEST_F(SaveDamageTest, BehindADamagedHeaderOnlyTheNewestValuesComeBack) {
    {
        // Longer values move the rows to new pages; the old ones stay in the file, free.
        SaveDatabase database(folder);
        // Each `Put` stands alone here, and 300 more bytes take row 200 from 174 to 474, so rows
        // outgrow their pages. The added spaces mark a value as the new one.
        for (int row = 1; row <= kRows; ++row)
            database.Put("__local__", fmt::format("key{}", row), Value(row) + std::string(300, ' '));
    }
    Rewrite([](std::string& bytes) {
        for (int i = 0; i < 100; ++i) bytes[std::size_t(i)] ^= 0x5a;
    });
    const LogCapture log;
    SaveDatabase database(folder);
    EXPECT_TRUE(database.LostSome());
    // Exactly one row for each key: old and new copies of a key must not be counted twice.
    ASSERT_EQ(database.Keys("__local__").size(), std::size_t(kRows));
    for (int row = 1; row <= kRows; ++row)
        EXPECT_EQ(database.Get("__local__", fmt::format("key{}", row)), Value(row) + std::string(300, ' '));
}

TEST_F(SaveDamageTest, AFullDiskKeepsEverySaveInMemoryAndWritesThemOnceItCan) {
    const LogCapture log;
    {
        SaveDatabase database(folder);
        // Limited only after the save has opened, so the first write is what meets the full disk.
        SaveDatabase::LimitDisk(0);
        database.Put("u", "coins", "10");
        EXPECT_TRUE(database.HoldsInMemory());
        EXPECT_EQ(database.Get("u", "coins"), "10");
        ASSERT_FALSE(log.errors.empty());
        EXPECT_THAT(log.errors.back(), HasSubstr("the disk is full"));
        EXPECT_THAT(log.errors.back(), HasSubstr(File().string()));
        ASSERT_TRUE(app::store::DueNotice());
        EXPECT_EQ(app::store::DueNotice()->notice, SaveNotice::CannotSave);
        // A failed attempt must keep the held saves, since the next one has to succeed with them.
        EXPECT_FALSE(database.WriteBack()) << "still full";
        SaveDatabase::LimitDisk(std::nullopt);
        EXPECT_TRUE(database.WriteBack());
        EXPECT_FALSE(database.HoldsInMemory());
        // Written after the write-back, to show that later saves go to the file again.
        database.Put("u", "lives", "5");
    }
    SaveDatabase again(folder);
    EXPECT_EQ(again.Get("u", "coins"), "10");
    EXPECT_EQ(again.Get("u", "lives"), "5");
    EXPECT_EQ(again.Get("__local__", "key1"), Value(1));
    EXPECT_EQ(again.IntegrityCheck(), "ok");
}

TEST_F(SaveDamageTest, AFullDiskKeepsAndWritesBackTheSavesOfAFileOfAnyPageSize) {
    for (const int pageSize : {1024, 8192, 65536}) {
        // Met in play, or from the start, by a file without a log beside it that cannot be given one.
        for (const bool fromTheStart : {false, true}) {
            SCOPED_TRACE(
                fmt::format("pages of {} bytes, full {}", pageSize, fromTheStart ? "from the start" : "in play"));
            // As an older SQLite, or another program, may have made the file.
            sqlite3* file = nullptr;
            ASSERT_EQ(sqlite3_open(File().c_str(), &file), SQLITE_OK);
            // The order matters: SQLite changes the page size of an existing file only in
            // `VACUUM`, and not while the file is in WAL mode. So the journal is switched to
            // DELETE first, and the wanted mode is set last.
            const std::string resize =
                fmt::format("PRAGMA journal_mode=DELETE; PRAGMA page_size={}; VACUUM; PRAGMA journal_mode={}", pageSize,
                            fromTheStart ? "DELETE" : "WAL");
            ASSERT_EQ(sqlite3_exec(file, resize.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            // Closed before the store opens the file, so that no second connection holds it.
            sqlite3_close(file);
            // Differs in each round, such as `1024false` and then `1024true`. The folder is not
            // made anew between rounds, so a fixed value could be left over from the round before.
            const std::string coins = fmt::format("{}{}", pageSize, fromTheStart);
            const LogCapture log;
            {
                if (fromTheStart) SaveDatabase::LimitDisk(0);
                SaveDatabase database(folder);
                // For a file opened with room on the disk this is where it fills up; otherwise the
                // limit is already 0 and stays so.
                SaveDatabase::LimitDisk(0);
                database.Put("u", "coins", coins);
                ASSERT_TRUE(database.HoldsInMemory());
                EXPECT_EQ(database.Get("__local__", fmt::format("key{}", kRows)), Value(kRows))
                    << "the file's saves came along";
                SaveDatabase::LimitDisk(std::nullopt);
                EXPECT_TRUE(database.WriteBack());
            }
            SaveDatabase again(folder);
            EXPECT_EQ(again.Get("u", "coins"), coins);
            EXPECT_EQ(again.Keys("__local__").size(), std::size_t(kRows));
            EXPECT_EQ(again.IntegrityCheck(), "ok");
        }
    }
}

TEST_F(SaveDamageTest, ATransactionThatMeetsAFullDiskGoesOnInMemoryAsItStood) {
    const LogCapture log;
    SaveDatabase database(folder);
    {
        SaveDatabase::Transaction outer(database);
        database.Put("u", "gift", "1");
        {
            // Left without a commit, so its destructor undoes the 2 and `gift` is 1 again before
            // the disk fills.
            SaveDatabase::Transaction abandoned(database);
            database.Put("u", "gift", "2");
        }
        SaveDatabase::Transaction inner(database);
        database.Put("u", "end", "1");
        // The pages reach the disk with the commit, which is where a full disk is met.
        SaveDatabase::LimitDisk(0);
        database.Put("u", "last", "1");
        // Inner before outer: the inner commit only joins its writes to the outer transaction,
        // whose commit then decides for both.
        inner.Commit();
        outer.Commit();
    }
    EXPECT_TRUE(database.HoldsInMemory());
    EXPECT_EQ(database.Get("u", "gift"), "1") << "the abandoned write stays undone";
    EXPECT_EQ(database.Get("u", "end"), "1");
    EXPECT_EQ(database.Get("u", "last"), "1");
    {
        // Not committed either, so the 3 must be undone although the data now lives in memory.
        SaveDatabase::Transaction rolledBack(database);
        database.Put("u", "gift", "3");
    }
    EXPECT_EQ(database.Get("u", "gift"), "1") << "in memory, a transaction still rolls back";
    EXPECT_EQ(database.Get("__local__", fmt::format("key{}", kRows)), Value(kRows)) << "the file's saves came along";
}

// Closing while the disk is still full loses what memory held, but must leave the file as it last
// stood: `coins` is 10, not 20, and the erased store is still there.
TEST_F(SaveDamageTest, ClosingOnAFullDiskLeavesTheLastWrittenSave) {
    const LogCapture log;
    {
        SaveDatabase database(folder);
        database.Put("u", "coins", "10");
        SaveDatabase::LimitDisk(0);
        database.Put("u", "coins", "20");
        database.EraseStore("__local__");
    }
    // Checked after the inner scope, because this error comes from closing the database.
    EXPECT_THAT(log.errors.back(), HasSubstr("the saves held in memory are lost"));
    SaveDatabase::LimitDisk(std::nullopt);
    SaveDatabase again(folder);
    // The file is older than the lost writes but undamaged, so it does not count as having lost
    // rows.
    EXPECT_FALSE(again.LostSome());
    EXPECT_EQ(again.Get("u", "coins"), "10");
    EXPECT_EQ(again.Get("__local__", "key1"), Value(1));
}

// A game that must end without closing its store, as when its display is gone, writes what a full disk left in memory
// once the disk has room again, as closing the store would.
TEST_F(SaveDamageTest, AGameThatEndsWithoutClosingItsStoreWritesWhatMemoryHeld) {
    const LogCapture log;
    // Set before `Database()` is asked for, so that the shared store opens in this test's folder.
    app::Settings().dataFolder = folder;
    // A reference to the shared store, which this test does not own and so does not close before
    // reading the file.
    SaveDatabase& database = app::store::Database();
    SaveDatabase::LimitDisk(0);
    database.Put("u", "coins", "20");
    ASSERT_TRUE(database.HoldsInMemory());
    SaveDatabase::LimitDisk(std::nullopt);
    // Takes no database: it works on the shared store, and only after the limit is lifted can it
    // reach the file.
    app::store::WriteBackHeldSaves();
    // Read as the next start reads it, while this one is still open, as a process that ends at once leaves it.
    SaveDatabase next(folder);
    EXPECT_EQ(next.Get("u", "coins"), "20");
    EXPECT_EQ(next.Get("__local__", "key1"), Value(1));
}

}  // namespace

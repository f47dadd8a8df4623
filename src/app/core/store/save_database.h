#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/store/page_reader.h"

struct sqlite3;
struct sqlite3_stmt;

namespace app::store {

/// The save file: one SQLite database in the data folder, in WAL mode with `synchronous=FULL`, so that a write has
/// reached the disk when it returns and a kill at any moment leaves the last committed state.
///
///     save_rows(id INTEGER PRIMARY KEY, store TEXT, key TEXT, value TEXT, UNIQUE(store, key))
///         A row per store (a user id, "__local__" or "_GLOBAL_") and key. `value` is the JSON text of the value, the
///         empty text for null. Rewriting a key keeps its row, so ordering by `id` gives a store's keys in the order
///         they were first written.
///     bare_prefs(key TEXT PRIMARY KEY, value TEXT)
///         The oldest layout: JSON text under a bare key, with no store, all of it the device's own user's. The game
///         only reads it; it holds what a device brought over from that layout.
///
/// A file that cannot be opened or fails its integrity check is moved aside, next to it with the date in its name,
/// and every row that can still be read is carried over into a fresh one. A file that cannot be written (a full disk,
/// a read-only folder) leaves the saves in memory: every write still succeeds there, and what memory holds is written
/// to the file again on a later write, once it can be, and when the store closes. Only a value that SQLite cannot take
/// throws `SaveError`.
class SaveDatabase {
public:
    static constexpr std::string_view kFileName = "save.db";

    /// Opens the database in `folder` (made when missing), or one in memory when `folder` is empty.
    explicit SaveDatabase(const std::filesystem::path& folder);
    /// Writes what memory still holds, if it can; never throws.
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    /// The stored text; nothing when the row is absent.
    std::optional<std::string> Get(std::string_view store, std::string_view key);
    bool Has(std::string_view store, std::string_view key);
    void Put(std::string_view store, std::string_view key, std::string_view text);
    void Erase(std::string_view store, std::string_view key);
    void EraseStore(std::string_view store);
    /// A store's keys in first-written order.
    std::vector<std::string> Keys(std::string_view store);

    std::optional<std::string> GetBare(std::string_view key);

    /// What `PRAGMA integrity_check` answers: "ok" for a sound file.
    std::string IntegrityCheck();

    /// Whether the file could not be read whole when it was opened, so that some of the player's progress may be gone.
    bool LostSome() const { return lostSome; }
    /// Whether the saves are held in memory, since the file cannot be written now.
    bool HoldsInMemory() const { return inMemory; }
    /// Tries at once to write what memory holds to the file; true when the saves are on the disk again.
    bool WriteBack();
    /// What closing does: writes what memory still holds, if it can, and says in the log when it cannot. Never throws.
    void WriteBackAsItCloses();

    /// From now on, every write to a save file of this process fails as on a full disk once `bytes` more have been
    /// written, until it is called with nothing. For tests of a full disk.
    static void LimitDisk(std::optional<std::int64_t> bytes);

    /// Writes made while it lives commit together in `Commit`; destroyed without one, they are rolled back. One made
    /// while another is open joins it: its writes commit with the outer one, and only its own are rolled back.
    class Transaction {
    public:
        explicit Transaction(SaveDatabase& database);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        SaveDatabase& database;
        const int depth;
        bool open = true;
    };

    /// One write, kept while a transaction is open so that it can be made again in memory.
    struct Change {
        enum Kind { Put, Erase, EraseStore } kind;
        std::string store, key, text;
    };
    /// A row of the file as it was read, for carrying it over.
    using Row = FoundRow;

private:
    class Statement;

    void Open(const std::filesystem::path& folder);
    /// Moves a damaged or unwritable file aside, and carries over what can be read; in memory when no fresh file can
    /// be made.
    void Replace(std::vector<Row> rows, const std::filesystem::path& aside, std::string_view why);
    /// From now on in memory, holding `rows`.
    void HoldInMemory(const std::vector<Row>& rows, std::string_view why);
    /// After a write to the file failed: the file's last state and the open transaction's writes go on in memory.
    void GoToMemory(std::string_view why);
    void Write(const Change& change);
    void Apply(const Change& change);
    /// Runs the statement on the file, or, where the disk refuses it, moves to memory and runs it there.
    void ExecuteOrGoOnInMemory(const std::string& sql);
    void Begin(int depth);
    void End(int depth, bool commit);
    void WriteBackWhenDue();

    Statement& Prepare(std::string_view sql);
    void Execute(std::string_view sql);

    /// Empty for a store that lives in memory by design.
    std::filesystem::path file;
    sqlite3* connection = nullptr;
    std::vector<std::unique_ptr<Statement>> statements;
    /// Transactions open now, the outermost first.
    int transactionDepth = 0;
    /// The writes of the open transaction, and for it and each nested one still open, its depth and where its writes
    /// begin among them.
    std::vector<Change> changes;
    struct OpenTransaction {
        int depth;
        std::size_t firstChange;
    };
    std::vector<OpenTransaction> openTransactions;
    bool inMemory = false;
    bool lostSome = false;
    std::chrono::steady_clock::time_point nextWriteBack{};
};

/// The world's save file, opened on first use in the data folder of the world's settings (in memory when the
/// settings name none, as in tests that never look at the disk).
SaveDatabase& Database();

/// Where the world's save file is open and holds saves in memory, writes them to the file if it can, as its closing
/// would: for a program that must end without closing it, as when its display is gone. Opens nothing.
void WriteBackHeldSaves();

/// What the player is told about the save, once each in a run of the game.
enum class SaveNotice { SomeProgressUnreadable, CannotSave };
struct DueSaveNotice {
    SaveNotice notice;
    /// Raised as the save was opened, at the start of the game, rather than during play.
    bool atOpening = false;
};
/// The oldest notice that is due and was not shown yet.
std::optional<DueSaveNotice> DueNotice();
void NoticeShown(SaveNotice notice);

}  // namespace app::store

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
/// Every write outside a `Transaction` is a transaction of its own. Failures throw `SaveError`.
class SaveDatabase {
public:
    static constexpr std::string_view kFileName = "save.db";

    /// Opens the database in `folder` (made when missing), or one in memory when `folder` is empty.
    explicit SaveDatabase(const std::filesystem::path& folder);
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
        std::string Savepoint() const;

        SaveDatabase& database;
        const int depth;
        bool open = true;
    };

private:
    class Statement;

    Statement& Prepare(std::string_view sql);
    void Execute(std::string_view sql);

    sqlite3* connection = nullptr;
    std::vector<std::unique_ptr<Statement>> statements;
    /// Transactions open now, the outermost first.
    int transactionDepth = 0;
};

/// The world's save file, opened on first use in the data folder of the world's settings (in memory when the
/// settings name none, as in tests that never look at the disk).
SaveDatabase& Database();

}  // namespace app::store

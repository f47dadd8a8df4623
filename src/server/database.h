#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace server {

/// The database could not do what was asked. The request that met it is rolled back and refused.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A value bound to a statement's parameter. Outside input only ever reaches SQL this way.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string_view>;

/// One prepared statement, run row by row. It belongs to its database, which keeps it for the next use.
class Statement {
public:
    explicit Statement(sqlite3_stmt* statement) : statement(statement) {}
    Statement(Statement&& other) noexcept : statement(std::exchange(other.statement, nullptr)) {}
    Statement& operator=(Statement&&) = delete;
    /// Ends the run, so that the statement holds no lock once its rows are read.
    ~Statement();

    /// Whether a row came; false at the end.
    bool Step();
    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* statement;
};

/// One SQLite file, in write-ahead mode with full syncing: a transaction that has committed survives a kill of the
/// process and a loss of power.
class Database {
public:
    enum class Access {
        kReadWrite,
        /// Writes whose commits the connection does not sync itself: its owner syncs the log (`LogSync`) before it
        /// counts a commit as kept, and checkpoints the log (`Checkpoint`) from another connection.
        kWriteSyncedByOwner,
        /// Refuses every write, and leaves the file's mode to the connection that writes.
        kReadOnly,
    };

    /// Throws `engine::SqliteFileError`, which names the file and what is wrong with it, for a file that cannot be
    /// opened or holds no database or a damaged schema.
    explicit Database(const std::string& path, Access access = Access::kReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs statements without parameters, such as the schema.
    void Execute(std::string_view sql);
    /// Prepares (once) and binds a statement; run it with `Step`.
    Statement Query(std::string_view sql, std::initializer_list<SqlValue> values = {});
    /// Runs a statement to its end and returns the number of rows it changed.
    int Run(std::string_view sql, std::initializer_list<SqlValue> values = {});
    /// The first column of the first row, if there is one.
    std::optional<std::int64_t> Int(std::string_view sql, std::initializer_list<SqlValue> values = {});
    std::optional<std::string> Text(std::string_view sql, std::initializer_list<SqlValue> values = {});
    std::int64_t LastInsertId() const;
    /// The rows that statements on this connection have changed since it opened, kept or undone.
    std::int64_t TotalChanges() const;

    void Begin() { Run("BEGIN IMMEDIATE"); }
    void Commit() { Run("COMMIT"); }
    void Rollback();

    /// Calls `grown` with the log's length in pages after each commit, in place of checkpointing in the commit; it may
    /// checkpoint this connection itself.
    void OnLogGrowth(std::function<void(int pages)> grown);
    /// Copies what it can of the log into the database file, beside the readers and the writer.
    void Checkpoint();
    /// Reads every page, and throws `engine::SqliteFileError` for a damaged one.
    void CheckPages();

private:
    [[noreturn]] void Fail(std::string_view what) const;

    std::string path;
    sqlite3* connection = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
    std::function<void(int)> logGrown;
};

/// Syncs a database's write-ahead log to the disk from outside the connection that writes it, so that the writer goes
/// on with the next transaction while the last one is synced. A commit is kept once a sync that began after it ends.
class LogSync {
public:
    /// The log of the database at `path`, which a connection in write-ahead mode holds open.
    explicit LogSync(const std::string& path);
    ~LogSync();
    LogSync(const LogSync&) = delete;
    LogSync& operator=(const LogSync&) = delete;

    /// Whether everything written to the log so far is on the disk.
    bool Sync();

private:
    int file = -1;
};

}  // namespace server

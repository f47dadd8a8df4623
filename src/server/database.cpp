/*
 * Wraps one SQLite connection: SQL text goes in with its values, rows or a single value come out,
 * and a refused statement throws `DatabaseError`. `Query` finds or prepares a statement, binds the
 * values and hands out a `Statement`, which is stepped and, when destroyed, reset for reuse;
 * `Run`, `Int` and `Text` build on it. `Execute` bypasses that cache. The log is synced through a
 * descriptor of its own, without touching the connection.
 */
#include "server/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/core.h>

#include "engine/host/log.h"
#include "engine/host/sqlite_file.h"

namespace server {
namespace {

/// How long a statement waits for a lock that another process holds before it fails.
constexpr int kBusyTimeoutMilliseconds = 5'000;

/// Why SQLite refused: a full disk is said as one, whatever part of SQLite met it; an input or output error on a disk
/// without room left is one too.
std::string Why(sqlite3* connection) {
    if (!connection) return "out of memory";
    // The low byte is the primary code, whatever the extended one: a failed write, 778, becomes 10
    // after the mask, which is `SQLITE_IOERR`.
    const int code = sqlite3_errcode(connection) & 0xff;
    const int system = sqlite3_system_errno(connection);
    if (code == SQLITE_FULL || system == ENOSPC || system == EDQUOT) return "the disk is full";
    if (const char* file = sqlite3_db_filename(connection, "main"); code == SQLITE_IOERR && file && *file) {
        struct statvfs disk {};
        const std::string folder = std::filesystem::path(file).parent_path().string();
        if (statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return "the disk is full";
    }
    return sqlite3_errmsg(connection);
}

}  // namespace

Statement::~Statement() {
    if (statement) sqlite3_reset(statement);
}

bool Statement::Step() {
    const int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw DatabaseError(Why(sqlite3_db_handle(statement)));
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement, column);
}

std::string Statement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // The length is asked for after the text, because fetching the text may convert the value.
    // NULL becomes an empty string, which only `IsNull` tells apart.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

Database::Database(const std::string& path, Access access)
    : path(path),
      connection(engine::OpenSqliteFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX)) {
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
    try {
        if (access == Access::kReadOnly) {
            Execute("PRAGMA query_only=ON");
            return;
        }
        Execute("PRAGMA journal_mode=WAL");
        // Without the sync on commit, the log is still synced before each checkpoint and the database file after it.
        Execute(access == Access::kWriteSyncedByOwner ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL");
        Execute("PRAGMA foreign_keys=ON");
    } catch (const DatabaseError&) {
        const engine::SqliteFileError error = engine::SqliteFileFailure(path, connection);
        sqlite3_close(connection);
        throw error;
    } catch (...) {
        // A constructor that throws has no destructor to close the connection.
        sqlite3_close(connection);
        throw;
    }
}

void Database::CheckPages() {
    engine::CheckSqlitePages(connection, path);
}

void Database::OnLogGrowth(std::function<void(int pages)> grown) {
    logGrown = std::move(grown);
    // The hook takes the place of SQLite's automatic checkpoint. It holds `this`, so the object
    // must stay at one address, as the deleted copy ensures.
    sqlite3_wal_hook(
        connection,
        [](void* self, sqlite3*, const char*, int pages) {
            // Nothing may be thrown through the library.
            try {
                static_cast<Database*>(self)->logGrown(pages);
            } catch (const std::exception& error) {
                engine::Log::Warning("the database's log could not be checkpointed: {}", error.what());
            }
            return SQLITE_OK;
        },
        this);
}

void Database::Checkpoint() {
    // Passive mode waits for no reader or writer, and a busy answer is not a failure: what stays
    // in the log is left to a later checkpoint.
    if (sqlite3_wal_checkpoint_v2(connection, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK &&
        sqlite3_errcode(connection) != SQLITE_BUSY)
        Fail("cannot checkpoint");
}

LogSync::LogSync(const std::string& path) {
    const std::filesystem::path log = path + "-wal";
    file = ::open(log.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) throw DatabaseError(fmt::format("cannot open {}: {}", log.string(), std::strerror(errno)));
    // The log's name in its folder must be on the disk too, for what is synced to it to be found again.
    std::filesystem::path folder = log.parent_path();
    if (folder.empty()) folder = ".";
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = directory >= 0 && ::fsync(directory) == 0;
    const int error = errno;
    if (directory >= 0) ::close(directory);
    // The destructor does not run for a constructor that throws, so the log's descriptor is closed
    // here.
    if (!synced) {
        ::close(file);
        throw DatabaseError(fmt::format("cannot sync the folder of {}: {}", log.string(), std::strerror(error)));
    }
}

LogSync::~LogSync() {
    ::close(file);
}

bool LogSync::Sync() {
    // The descriptor is read-only, but the sync applies to the file, so it covers what the
    // database connection wrote through its own.
    return ::fdatasync(file) == 0;
}

Database::~Database() {
    // SQLite refuses to close a connection that still has statements, so they are finalized first.
    for (const auto& [sql, statement] : prepared) sqlite3_finalize(statement);
    sqlite3_close(connection);
}

void Database::Fail(std::string_view what) const {
    throw DatabaseError(std::string(what) + ": " + Why(connection));
}

void Database::Execute(std::string_view sql) {
    char* error = nullptr;
    if (sqlite3_exec(connection, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const int code = sqlite3_errcode(connection) & 0xff;
        const std::string why = code == SQLITE_FULL || code == SQLITE_IOERR || !error ? Why(connection) : error;
        sqlite3_free(error);
        throw DatabaseError(why);
    }
}

void Database::Rollback() {
    // SQLite ends the transaction itself after some errors, such as a full disk; autocommit is
    // then on again and there is nothing left to roll back.
    if (!sqlite3_get_autocommit(connection)) sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The SQL text is the key, so two live `Statement`s from the same text share one cursor, and
// asking for the second restarts the first. Finish with one before querying the same text again.
Statement Database::Query(std::string_view sql, std::initializer_list<SqlValue> values) {
    auto [found, isNew] = prepared.try_emplace(std::string(sql), nullptr);
    if (isNew &&
        sqlite3_prepare_v3(connection, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &found->second, nullptr) != SQLITE_OK) {
        // A null entry left behind would pass for a prepared statement at the next call.
        prepared.erase(found);
        Fail("cannot prepare a statement");
    }
    sqlite3_stmt* statement = found->second;
    // Values can be bound only to a statement that is not running. Clearing the old ones makes a
    // parameter without a value NULL, instead of what the last call gave it.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    int index = 0;
    for (const SqlValue& value : values) {
        ++index;
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string_view>(&value)) {
            // SQLite copies the text here, since the caller's view may be gone by the time the
            // statement is stepped.
            sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index);
        }
    }
    return Statement(statement);
}

int Database::Run(std::string_view sql, std::initializer_list<SqlValue> values) {
    Statement statement = Query(sql, values);
    while (statement.Step()) {
    }
    // This counts the rows of the last INSERT, UPDATE or DELETE on the connection; after another
    // statement, such as BEGIN, it still holds the earlier count.
    return sqlite3_changes(connection);
}

std::optional<std::int64_t> Database::Int(std::string_view sql, std::initializer_list<SqlValue> values) {
    Statement statement = Query(sql, values);
    // No row and a NULL both give nothing: MAX over an empty table, for example, returns one row
    // that holds NULL.
    if (!statement.Step() || statement.IsNull(0)) return std::nullopt;
    return statement.Int(0);
}

std::optional<std::string> Database::Text(std::string_view sql, std::initializer_list<SqlValue> values) {
    Statement statement = Query(sql, values);
    if (!statement.Step() || statement.IsNull(0)) return std::nullopt;
    return statement.Text(0);
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(connection);
}

std::int64_t Database::TotalChanges() const {
    return sqlite3_total_changes64(connection);
}

}  // namespace server

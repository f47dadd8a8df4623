#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

// Opening a database file so that a failure names the file and says what is wrong with it. The library's own words
// ("unable to open database file", "file is not a database", "database disk image is malformed") name no file, and
// the first of them none of the usual causes either. Only what links SQLite includes this header.

namespace engine {

/// A database file that could not be opened or read. `what()` names the file and what is wrong with it.
class SqliteFileError : public std::runtime_error {
public:
    SqliteFileError(std::filesystem::path file, int code, const std::string& problem)
        : std::runtime_error(fmt::format("cannot open the database {}: {}", file.string(), problem)),
          file(std::move(file)),
          code(code) {}

    /// The file is there but holds no database, or a damaged one: reading it again will not help, moving it aside
    /// would.
    bool IsDamaged() const {
        const int primary = code & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }

    std::filesystem::path file;
    int code;  ///< The library's extended result code.
};

/// What is wrong with a database file, in words, for a result `code` of the library with its `message` and the
/// system's `systemError` (errno, or 0). A file that cannot be opened is looked at to tell why.
inline std::string SqliteFileProblem(const std::filesystem::path& file, int code, std::string_view message,
                                     int systemError = 0) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    switch (code & 0xff) {
        case SQLITE_CANTOPEN:
            if (fs::is_directory(file, ignored)) return "it is a folder, not a file";
            if (!fs::exists(folder, ignored)) return fmt::format("its folder {} does not exist", folder.string());
            if (!fs::is_directory(folder, ignored)) return fmt::format("{} is a file, not a folder", folder.string());
            if (fs::exists(file, ignored) && ::access(file.c_str(), R_OK | W_OK) != 0)
                return "no permission to read and write it";
            if (!fs::exists(file, ignored) && ::access(folder.c_str(), W_OK | X_OK) != 0)
                return fmt::format("no permission to make it in {}", folder.string());
            break;
        case SQLITE_NOTADB: return "it is no database (" + std::string(message) + ")";
        case SQLITE_CORRUPT: return "it is damaged (" + std::string(message) + ")";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY:
        case SQLITE_PERM: return "no permission to write it (" + std::string(message) + ")";
        default: break;
    }
    if (systemError == ENOSPC) return "the disk is full";
    if (systemError != 0) return fmt::format("{} ({})", message, std::strerror(systemError));
    return std::string(message);
}

/// The error for the last failure on an open connection to `file`.
inline SqliteFileError SqliteFileFailure(const std::filesystem::path& file, sqlite3* connection) {
    const int code = connection ? sqlite3_extended_errcode(connection) : SQLITE_NOMEM;
    const std::string message = connection ? sqlite3_errmsg(connection) : "out of memory";
    return {file, code, SqliteFileProblem(file, code, message, connection ? sqlite3_system_errno(connection) : 0)};
}

/// Opens a database file and reads its header and schema, so that a file that cannot be opened, holds no database
/// or a damaged schema fails here, and not at the first query that comes. `flags` are those of `sqlite3_open_v2`.
/// Throws `SqliteFileError`; the connection is closed then.
inline sqlite3* OpenSqliteFile(const std::filesystem::path& file, int flags) {
    sqlite3* connection = nullptr;
    const bool opened =
        sqlite3_open_v2(file.c_str(), &connection, flags, nullptr) == SQLITE_OK &&
        sqlite3_exec(connection, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (opened) return connection;
    const SqliteFileError error = SqliteFileFailure(file, connection);
    sqlite3_close(connection);
    throw error;
}

/// Reads every page of an open database (`PRAGMA quick_check`), and throws `SqliteFileError` with the first fault
/// that it finds. Damage inside a table otherwise shows only when a query happens to read it.
inline void CheckSqlitePages(sqlite3* connection, const std::filesystem::path& file) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(connection, "PRAGMA quick_check(1)", -1, &check, nullptr) != SQLITE_OK)
        throw SqliteFileFailure(file, connection);
    if (sqlite3_step(check) != SQLITE_ROW) {
        const SqliteFileError error = SqliteFileFailure(file, connection);
        sqlite3_finalize(check);
        throw error;
    }
    const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string verdict = first ? first : "";
    sqlite3_finalize(check);
    if (verdict == "ok") return;
    // The verdict may open with a line that names the schema ("*** in database main ***"); one line is told.
    if (const std::size_t end = verdict.find('\n'); verdict.starts_with("***") && end != std::string::npos)
        verdict.erase(0, end + 1);
    std::ranges::replace(verdict, '\n', ' ');
    throw SqliteFileError(file, SQLITE_CORRUPT, "it is damaged (" + verdict + ")");
}

/// Moves aside a folder that stands where the write-ahead log or the shared-memory index of the database `file`
/// belongs: the library cannot open the database beside one, and a folder holds nothing of the database. Each goes
/// next to it under its own name and ".folder" (with a number when that is taken). The folders moved, and where to.
inline std::vector<std::pair<std::filesystem::path, std::filesystem::path>> MoveJournalFoldersAside(
    const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    constexpr int kMostAttempts = 100;
    std::vector<std::pair<fs::path, fs::path>> moved;
    for (const std::string_view suffix : {"-wal", "-shm"}) {
        const fs::path journal = file.string() + std::string(suffix);
        std::error_code error;
        if (!fs::is_directory(fs::symlink_status(journal, error))) continue;
        for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
            const fs::path aside =
                journal.string() + ".folder" + (attempt ? fmt::format("-{}", attempt) : std::string());
            if (fs::exists(fs::symlink_status(aside, error))) continue;
            fs::rename(journal, aside, error);
            if (!error) moved.emplace_back(journal, aside);
            break;
        }
    }
    return moved;
}

}  // namespace engine

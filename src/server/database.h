#pragma once

#include <cstdint>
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
    explicit Database(const std::string& path);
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

    void Begin() { Execute("BEGIN IMMEDIATE"); }
    void Commit() { Execute("COMMIT"); }
    void Rollback();

private:
    [[noreturn]] void Fail(std::string_view what) const;

    sqlite3* connection = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> prepared;
};

}  // namespace server

#include "app/core/store/save_database.h"

#include <initializer_list>

#include <fmt/format.h>
#include <sqlite3.h>

#include "app/core/data_mgr.h"

namespace app::store {

namespace {

/// How long a second program on the same data folder (the driver's `save`, say) may hold the file.
constexpr int kBusyMilliseconds = 5000;

constexpr std::string_view kSchema = R"(
    CREATE TABLE IF NOT EXISTS save_rows(
        id INTEGER PRIMARY KEY, store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(store, key));
    CREATE TABLE IF NOT EXISTS bare_prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

[[noreturn]] void Fail(sqlite3* connection, std::string_view doing) {
    throw SaveError(
        fmt::format("save store: {} failed: {}", doing, connection ? sqlite3_errmsg(connection) : "no memory"));
}

}  // namespace

class SaveDatabase::Statement {
public:
    Statement(sqlite3* connection, std::string_view sql) : sql(sql) {
        if (sqlite3_prepare_v3(connection, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &handle, nullptr) !=
            SQLITE_OK)
            Fail(connection, "preparing a statement");
    }
    ~Statement() { sqlite3_finalize(handle); }

    const std::string sql;
    sqlite3_stmt* handle = nullptr;
};

namespace {

/// One run of a prepared statement: binds its parameters, steps it, and resets it when it ends, whatever happens.
class Run {
public:
    Run(sqlite3* connection, sqlite3_stmt* statement, std::initializer_list<std::string_view> parameters)
        : connection(connection), statement(statement) {
        int index = 1;
        for (std::string_view parameter : parameters) {
            // The texts outlive the run, so SQLite need not copy them.
            if (sqlite3_bind_text(statement, index++, parameter.data(), int(parameter.size()), SQLITE_STATIC) !=
                SQLITE_OK)
                Fail(connection, "binding a value");
        }
    }
    ~Run() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    /// True while there is a row to read.
    bool Step() {
        const int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        Fail(connection, sqlite3_sql(statement));
    }

    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string(text, std::size_t(sqlite3_column_bytes(statement, column))) : std::string();
    }

private:
    sqlite3* connection;
    sqlite3_stmt* statement;
};

}  // namespace

SaveDatabase::SaveDatabase(const std::filesystem::path& folder) {
    std::string file = ":memory:";
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
            throw SaveError(
                fmt::format("save store: cannot make the data folder {}: {}", folder.string(), error.message()));
        file = (folder / kFileName).string();
    }
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string why = connection ? sqlite3_errmsg(connection) : "no memory";
        sqlite3_close(connection);
        throw SaveError(fmt::format("save store: cannot open {}: {}", file, why));
    }
    try {
        sqlite3_busy_timeout(connection, kBusyMilliseconds);
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=FULL");
        Execute(kSchema);
    } catch (...) {
        sqlite3_close(connection);
        throw;
    }
}

SaveDatabase::~SaveDatabase() {
    statements.clear();
    sqlite3_close(connection);
}

SaveDatabase::Statement& SaveDatabase::Prepare(std::string_view sql) {
    for (const auto& statement : statements)
        if (statement->sql == sql) return *statement;
    return *statements.emplace_back(std::make_unique<Statement>(connection, sql));
}

void SaveDatabase::Execute(std::string_view sql) {
    char* message = nullptr;
    if (sqlite3_exec(connection, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : sqlite3_errmsg(connection);
        sqlite3_free(message);
        throw SaveError(fmt::format("save store: {} failed: {}", sql, why));
    }
}

std::optional<std::string> SaveDatabase::Get(std::string_view store, std::string_view key) {
    Run run(connection, Prepare("SELECT value FROM save_rows WHERE store = ?1 AND key = ?2").handle, {store, key});
    if (!run.Step()) return std::nullopt;
    return run.Text(0);
}

bool SaveDatabase::Has(std::string_view store, std::string_view key) {
    Run run(connection, Prepare("SELECT 1 FROM save_rows WHERE store = ?1 AND key = ?2").handle, {store, key});
    return run.Step();
}

void SaveDatabase::Put(std::string_view store, std::string_view key, std::string_view text) {
    Run run(connection,
            Prepare("INSERT INTO save_rows(store, key, value) VALUES(?1, ?2, ?3) "
                    "ON CONFLICT(store, key) DO UPDATE SET value = excluded.value")
                .handle,
            {store, key, text});
    run.Step();
}

void SaveDatabase::Erase(std::string_view store, std::string_view key) {
    Run run(connection, Prepare("DELETE FROM save_rows WHERE store = ?1 AND key = ?2").handle, {store, key});
    run.Step();
}

void SaveDatabase::EraseStore(std::string_view store) {
    Run run(connection, Prepare("DELETE FROM save_rows WHERE store = ?1").handle, {store});
    run.Step();
}

std::vector<std::string> SaveDatabase::Keys(std::string_view store) {
    Run run(connection, Prepare("SELECT key FROM save_rows WHERE store = ?1 ORDER BY id").handle, {store});
    std::vector<std::string> keys;
    while (run.Step()) keys.push_back(run.Text(0));
    return keys;
}

std::optional<std::string> SaveDatabase::GetBare(std::string_view key) {
    Run run(connection, Prepare("SELECT value FROM bare_prefs WHERE key = ?1").handle, {key});
    if (!run.Step()) return std::nullopt;
    return run.Text(0);
}

std::string SaveDatabase::IntegrityCheck() {
    Run run(connection, Prepare("PRAGMA integrity_check").handle, {});
    std::string answer;
    while (run.Step()) answer += (answer.empty() ? "" : "\n") + run.Text(0);
    return answer;
}

SaveDatabase::Transaction::Transaction(SaveDatabase& database)
    : database(database), depth(++database.transactionDepth) {
    try {
        database.Execute(depth == 1 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT " + Savepoint());
    } catch (...) {
        --database.transactionDepth;
        throw;
    }
}

SaveDatabase::Transaction::~Transaction() {
    if (open) {
        const std::string undo = depth == 1 ? std::string("ROLLBACK")
                                            : "ROLLBACK TO " + Savepoint() + "; RELEASE " + Savepoint();
        sqlite3_exec(database.connection, undo.c_str(), nullptr, nullptr, nullptr);
    }
    --database.transactionDepth;
}

void SaveDatabase::Transaction::Commit() {
    database.Execute(depth == 1 ? std::string("COMMIT") : "RELEASE " + Savepoint());
    open = false;
}

std::string SaveDatabase::Transaction::Savepoint() const {
    return "nested" + std::to_string(depth);
}

}  // namespace app::store

#include "app/core/store/save_database.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>

#include <fmt/format.h>
#include <sqlite3.h>

#include "app/core/boot/service_catalogue.h"
#include "app/core/data_mgr.h"
#include "app/core/store/limited_disk.h"
#include "engine/host/log.h"
#include "engine/host/sqlite_file.h"
#include "engine/scene/world.h"

namespace app::store {

namespace fs = std::filesystem;

namespace {

/// How long a second program on the same data folder (the driver's `save`, say) may hold the file.
constexpr int kBusyMilliseconds = 5000;
/// How often saves held in memory try to reach the file again, at most.
constexpr std::chrono::seconds kWriteBackPause{10};
/// How many row ids past the last one read are tried one by one when a damaged page stops reading.
constexpr std::int64_t kRowIdsTriedPastDamage = 4096;
/// A damaged file larger than this is not read page by page: no save grows so large.
constexpr std::uintmax_t kLargestFileReadByPages = std::uintmax_t(256) << 20;

constexpr std::string_view kSchema = R"(
    CREATE TABLE IF NOT EXISTS save_rows(
        id INTEGER PRIMARY KEY, store TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, UNIQUE(store, key));
    CREATE TABLE IF NOT EXISTS bare_prefs(key TEXT PRIMARY KEY, value TEXT NOT NULL);
)";

/// Why SQLite refused, as a player or a developer would say it.
std::string Why(sqlite3* connection, int result) {
    if (!connection) return "no memory";
    const int code = result & 0xff;
    const int system = sqlite3_system_errno(connection);
    if (code == SQLITE_FULL || system == ENOSPC || system == EDQUOT) return "the disk is full";
    // SQLite meets a full disk as an input or output error in some of its files.
    if (const char* file = sqlite3_db_filename(connection, "main"); code == SQLITE_IOERR && file && *file) {
        struct statvfs disk {};
        const std::string folder = fs::path(file).parent_path().string();
        if (statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0) return "the disk is full";
    }
    if (code == SQLITE_READONLY || system == EROFS) return "the file or its folder is read-only";
    return sqlite3_errmsg(connection);
}

/// A write that SQLite refused; `SaveError` for whoever is told.
class WriteFailure : public SaveError {
public:
    WriteFailure(std::string_view doing, std::string why)
        : SaveError(fmt::format("save store: {} failed: {}", doing, why)), why(std::move(why)) {}

    /// Why, without what was being done.
    const std::string why;
};

[[noreturn]] void FailSaving(sqlite3* connection, int result, std::string_view doing) {
    throw WriteFailure(doing, Why(connection, result));
}

/// Runs SQL on a connection; false, with the reason, when it fails.
bool RunSql(sqlite3* connection, std::string_view sql, std::string* why = nullptr) {
    char* message = nullptr;
    const int result = sqlite3_exec(connection, std::string(sql).c_str(), nullptr, nullptr, &message);
    const int code = result & 0xff;
    if (result != SQLITE_OK && why)
        *why = message && code != SQLITE_FULL && code != SQLITE_IOERR ? message : Why(connection, result);
    sqlite3_free(message);
    return result == SQLITE_OK;
}

struct NoticeState {
    std::vector<DueSaveNotice> due;
    std::vector<SaveNotice> shown;
};

NoticeState& TheNotices() {
    return engine::World::Shared<NoticeState>();
}

/// Makes a notice due, once, and asks the forms to show it on a coming frame.
void Raise(SaveNotice notice, bool atOpening) {
    NoticeState& notices = TheNotices();
    if (std::ranges::count(notices.shown, notice)) return;
    for (const DueSaveNotice& due : notices.due)
        if (due.notice == notice) return;
    notices.due.push_back({notice, atOpening});
    if (const auto queue = engine::World::MainThread()) queue->Post([] { ServiceCatalogue::Run("SaveNotices.Show"); });
}

/// The name of a file put aside on `at`: "save.db" becomes "save.2026-12-30-160312.damaged.db".
fs::path AsideName(const fs::path& file, std::string_view tag, std::time_t at, int attempt) {
    std::tm local{};
    localtime_r(&at, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local);
    const std::string counter = attempt ? fmt::format("-{}", attempt) : std::string();
    return file.parent_path() /
           fmt::format("{}.{}{}.{}{}", file.stem().string(), date, counter, tag, file.extension().string());
}

/// Moves a file aside with its journal files, keeping them together; the new name, or empty when it cannot be moved.
fs::path MoveAside(const fs::path& file, std::string_view tag) {
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    fs::path aside;
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = AsideName(file, tag, now, attempt);
        if (!fs::exists(fs::symlink_status(aside, error))) break;
    }
    fs::rename(file, aside, error);
    if (error) {
        engine::Log::Error("save store: {} cannot be moved aside to {}: {}", file.string(), aside.string(),
                           error.message());
        return {};
    }
    for (const std::string_view journal : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = file.string() + std::string(journal);
        if (fs::exists(fs::symlink_status(companion, error)))
            fs::rename(companion, aside.string() + std::string(journal), error);
    }
    return aside;
}

/// Reads a table's rows one by one through the row ids, so that a damaged page costs only the rows on it.
void ReadRows(sqlite3* connection, bool bare, std::vector<SaveDatabase::Row>& rows, int& stops) {
    const std::string_view columns =
        bare ? "rowid, '', key, value FROM bare_prefs" : "id, store, key, value FROM save_rows";
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* one = nullptr;
    const std::string scanSql = fmt::format("SELECT {} WHERE rowid >= ?1 ORDER BY rowid", columns);
    const std::string oneSql = fmt::format("SELECT {} WHERE rowid = ?1", columns);
    if (sqlite3_prepare_v2(connection, scanSql.c_str(), -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(connection, oneSql.c_str(), -1, &one, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        sqlite3_finalize(one);
        ++stops;
        return;
    }
    const auto take = [&](sqlite3_stmt* statement) {
        SaveDatabase::Row row;
        row.bare = bare;
        row.id = sqlite3_column_int64(statement, 0);
        std::string* fields[] = {&row.store, &row.key, &row.value};
        for (int column = 1; column <= 3; ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            if (text) fields[column - 1]->assign(text, std::size_t(sqlite3_column_bytes(statement, column)));
        }
        rows.push_back(std::move(row));
    };
    std::int64_t next = INT64_MIN;
    for (bool reading = true; reading;) {
        sqlite3_reset(scan);
        sqlite3_bind_int64(scan, 1, next);
        int result;
        while ((result = sqlite3_step(scan)) == SQLITE_ROW) {
            take(scan);
            next = rows.back().id + 1;
        }
        if (result == SQLITE_DONE) break;
        // A damaged page: the rows past it are looked up one id at a time, until one reads again.
        ++stops;
        reading = false;
        if (next == INT64_MIN) next = 1;
        for (std::int64_t id = next; id < next + kRowIdsTriedPastDamage; ++id) {
            sqlite3_reset(one);
            sqlite3_bind_int64(one, 1, id);
            if (sqlite3_step(one) == SQLITE_ROW) {
                take(one);
                next = id + 1;
                reading = true;
                break;
            }
        }
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(one);
}

/// Every row of a save file that can still be read, the save's rows first; `stops` counts where reading broke off.
std::vector<SaveDatabase::Row> ReadWhatCanBeRead(const fs::path& file, bool immutable, int& stops) {
    std::vector<SaveDatabase::Row> rows;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return rows;
    sqlite3* connection = nullptr;
    // A file in a folder that cannot be written is read as it lies, without its journal; the path is escaped for
    // the URI.
    std::string name = file.string();
    // Without a journal beside it, the file is read as it lies, so that reading leaves nothing behind.
    immutable = immutable || !fs::exists(name + "-wal", error);
    if (immutable) {
        std::string escaped;
        for (const char letter : name)
            escaped += letter == '%' || letter == '?' || letter == '#' ? fmt::format("%{:02X}", int(letter))
                                                                       : std::string(1, letter);
        name = "file:" + escaped + "?immutable=1";
    }
    if (sqlite3_open_v2(name.c_str(), &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, LimitedDiskName()) ==
        SQLITE_OK) {
        ReadRows(connection, false, rows, stops);
        ReadRows(connection, true, rows, stops);
    } else {
        ++stops;
    }
    sqlite3_close(connection);
    // Where SQLite could not get past the damage, the pages are read one by one; what it read stands first, so that
    // a row found on both ways keeps SQLite's reading.
    if (stops > 0 && fs::file_size(file, error) <= kLargestFileReadByPages) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<SaveDatabase::Row> found = ReadRowsFromPages(bytes);
        rows.insert(rows.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return rows;
}

/// What opening a file found.
enum class Verdict { Sound, Damaged, ReadOnly, Unwritable };

struct Opening {
    Verdict verdict = Verdict::Sound;
    std::string why;
    sqlite3* connection = nullptr;
};

/// Opens the save file and checks that it can be read, written and is a save.
Opening OpenSaveFile(const fs::path& file) {
    Opening opening;
    const auto refuse = [&](Verdict verdict, std::string why) {
        sqlite3_close(opening.connection);
        opening = {.verdict = verdict, .why = std::move(why)};
        return opening;
    };
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    const bool exists = fs::exists(status);
    if (exists && fs::is_directory(status)) return refuse(Verdict::Damaged, "it is a folder, not a file");
    if (exists && !fs::is_regular_file(fs::status(file, error)))
        return refuse(Verdict::Damaged, "it is not a plain file");
    if (exists && fs::file_size(file, error) == 0 && !fs::exists(file.string() + "-wal", error))
        return refuse(Verdict::Damaged, "it is empty");
    if (exists && ::access(file.c_str(), R_OK) != 0)
        return refuse(Verdict::Damaged, fmt::format("it cannot be read: {}", std::strerror(errno)));
    const int opened = sqlite3_open_v2(file.c_str(), &opening.connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       LimitedDiskName());
    if (opened != SQLITE_OK) return refuse(Verdict::Unwritable, Why(opening.connection, opened));
    sqlite3* connection = opening.connection;
    sqlite3_busy_timeout(connection, kBusyMilliseconds);
    const auto failed = [&](std::string_view why) {
        const int code = sqlite3_errcode(connection) & 0xff;
        const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
        return refuse(damaged ? Verdict::Damaged : Verdict::Unwritable, std::string(why));
    };
    std::string why;
    std::string answer;
    const auto collect = [](void* into, int, char** values, char**) {
        auto& text = *static_cast<std::string*>(into);
        text += (text.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "");
        return 0;
    };
    if (sqlite3_exec(connection, "PRAGMA integrity_check", collect, &answer, nullptr) != SQLITE_OK)
        return failed(Why(connection, sqlite3_errcode(connection)));
    if (answer != "ok") return refuse(Verdict::Damaged, "its integrity check failed: " + answer.substr(0, 200));
    std::string tables;
    sqlite3_exec(connection, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'", collect, &tables,
                 nullptr);
    if (!tables.empty() && tables.find("save_rows") == std::string::npos)
        return refuse(Verdict::Damaged, fmt::format("it holds no save, but the tables {}", tables));
    if (sqlite3_db_readonly(connection, "main") == 1) return refuse(Verdict::ReadOnly, "the file is read-only");
    if (!RunSql(connection, "PRAGMA journal_mode=WAL", &why) || !RunSql(connection, "PRAGMA synchronous=FULL", &why) ||
        !RunSql(connection, kSchema, &why))
        return failed(why);
    return opening;
}

void CopyRows(sqlite3* connection, const std::vector<SaveDatabase::Row>& rows) {
    sqlite3_stmt* save = nullptr;
    sqlite3_stmt* bare = nullptr;
    sqlite3_prepare_v2(connection, "INSERT OR IGNORE INTO save_rows(id, store, key, value) VALUES(?1, ?2, ?3, ?4)", -1,
                       &save, nullptr);
    sqlite3_prepare_v2(connection, "INSERT OR IGNORE INTO bare_prefs(rowid, key, value) VALUES(?1, ?3, ?4)", -1, &bare,
                       nullptr);
    int result = save && bare ? SQLITE_OK : SQLITE_ERROR;
    for (const SaveDatabase::Row& row : rows) {
        if (result != SQLITE_OK) break;
        sqlite3_stmt* statement = row.bare ? bare : save;
        sqlite3_reset(statement);
        sqlite3_bind_int64(statement, 1, row.id);
        if (!row.bare) sqlite3_bind_text(statement, 2, row.store.data(), int(row.store.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, row.key.data(), int(row.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 4, row.value.data(), int(row.value.size()), SQLITE_STATIC);
        if (const int step = sqlite3_step(statement); step != SQLITE_DONE) result = step;
    }
    sqlite3_finalize(save);
    sqlite3_finalize(bare);
    if (result != SQLITE_OK) FailSaving(connection, result, "carrying the saves over");
}

/// The saves in memory, in pages of `pageSize` bytes (SQLite's own size for 0). A copy between memory and the file
/// needs the file's size: SQLite copies only between pages of one size, where the file keeps a log beside it.
sqlite3* OpenMemory(int pageSize = 0) {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(memory);
        throw SaveError("save store: no memory for the saves");
    }
    if (pageSize > 0) RunSql(memory, fmt::format("PRAGMA page_size={}", pageSize));
    RunSql(memory, kSchema);
    return memory;
}

/// The size of a database's pages; 0 when it cannot be asked.
int PageSize(sqlite3* connection) {
    int size = 0;
    sqlite3_exec(
        connection, "PRAGMA page_size",
        [](void* into, int, char** values, char**) {
            if (values[0]) *static_cast<int*>(into) = std::atoi(values[0]);
            return 0;
        },
        &size, nullptr);
    return size;
}

/// The size of a save file's pages, as its header gives it; 0 for a file that cannot be read as a database.
int PageSizeOfFile(const fs::path& file) {
    unsigned char header[100] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return 0;
    const int size = header[16] << 8 | header[17];
    if (size == 1) return 65536;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 0;
}

}  // namespace

class SaveDatabase::Statement {
public:
    Statement(sqlite3* connection, std::string_view sql) : sql(sql) {
        const int result =
            sqlite3_prepare_v3(connection, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &handle, nullptr);
        if (result != SQLITE_OK) FailSaving(connection, result, "preparing a statement");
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
            if (const int result =
                    sqlite3_bind_text(statement, index++, parameter.data(), int(parameter.size()), SQLITE_STATIC);
                result != SQLITE_OK)
                throw SaveError(fmt::format("save store: binding a value failed: {}", Why(connection, result)));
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
        FailSaving(connection, result, sqlite3_sql(statement));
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

SaveDatabase::SaveDatabase(const fs::path& folder) {
    Open(folder);
}

void SaveDatabase::Open(const fs::path& folder) {
    if (folder.empty()) {
        connection = OpenMemory();
        return;
    }
    file = folder / kFileName;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return HoldInMemory({}, fmt::format("the data folder {} cannot be made: {}", folder.string(), error.message()));
    for (const auto& [journal, aside] : engine::MoveJournalFoldersAside(file))
        engine::Log::Warning("save store: {} is a folder where the save's journal belongs; it is moved aside to {}",
                             journal.string(), aside.string());
    Opening opening = OpenSaveFile(file);
    if (opening.verdict == Verdict::Sound) {
        connection = opening.connection;
        return;
    }
    int stops = 0;
    if (opening.verdict == Verdict::Damaged) {
        engine::Log::Error("save store: {} is damaged ({}); it is moved aside and what can be read is carried over",
                           file.string(), opening.why);
        lostSome = true;
        Raise(SaveNotice::SomeProgressUnreadable, true);
        const fs::path aside = MoveAside(file, "damaged");
        std::vector<Row> rows = ReadWhatCanBeRead(aside.empty() ? file : aside, aside.empty(), stops);
        engine::Log::Info("save store: {} rows read from {}", rows.size(), (aside.empty() ? file : aside).string());
        if (aside.empty()) return HoldInMemory(rows, "the damaged file cannot be moved aside");
        return Replace(std::move(rows), aside, opening.why);
    }
    // Sound, as far as it could be read, but not to be written here: moved aside when the folder lets it be, so that
    // the saves go on in a file of their own; kept in memory otherwise.
    const bool folderWritable = ::access(folder.c_str(), W_OK | X_OK) == 0;
    const bool exists = fs::exists(file, error);
    if (opening.verdict == Verdict::ReadOnly && exists && folderWritable) {
        const fs::path aside = MoveAside(file, "read-only");
        if (!aside.empty()) {
            std::vector<Row> rows = ReadWhatCanBeRead(aside, false, stops);
            engine::Log::Warning(
                "save store: {} cannot be written ({}); it is moved aside to {} and its {} rows are "
                "carried over",
                file.string(), opening.why, aside.string(), rows.size());
            return Replace(std::move(rows), aside, opening.why);
        }
    }
    std::vector<Row> rows = exists ? ReadWhatCanBeRead(file, true, stops) : std::vector<Row>();
    HoldInMemory(rows, opening.why);
}

void SaveDatabase::Replace(std::vector<Row> rows, const fs::path& aside, std::string_view why) {
    Opening fresh = OpenSaveFile(file);
    if (fresh.verdict != Verdict::Sound) return HoldInMemory(rows, fresh.why);
    connection = fresh.connection;
    std::string failed;
    try {
        if (!RunSql(connection, "BEGIN IMMEDIATE", &failed)) throw SaveError(failed);
        CopyRows(connection, rows);
        if (!RunSql(connection, "COMMIT", &failed)) throw SaveError(failed);
    } catch (const SaveError& error) {
        RunSql(connection, "ROLLBACK");
        sqlite3_close(std::exchange(connection, nullptr));
        return HoldInMemory(rows, error.what());
    }
    engine::Log::Info("save store: a fresh {} holds the {} rows carried over from {} ({})", file.string(), rows.size(),
                      aside.string(), why);
}

void SaveDatabase::HoldInMemory(const std::vector<Row>& rows, std::string_view why) {
    connection = OpenMemory(file.empty() ? 0 : PageSizeOfFile(file));
    CopyRows(connection, rows);
    inMemory = true;
    nextWriteBack = std::chrono::steady_clock::now() + kWriteBackPause;
    engine::Log::Error("save store: {} cannot be written ({}); the game saves in memory until it can be", file.string(),
                       why);
    Raise(SaveNotice::CannotSave, true);
}

SaveDatabase::~SaveDatabase() {
    WriteBackAsItCloses();
    statements.clear();
    sqlite3_close(connection);
}

void SaveDatabase::WriteBackAsItCloses() {
    try {
        if (inMemory && !file.empty() && !WriteBack())
            engine::Log::Error("save store: {} still cannot be written; the saves held in memory are lost",
                               file.string());
    } catch (...) {
        // The log itself failed; nothing is left to tell.
    }
}

bool SaveDatabase::WriteBack() {
    if (!inMemory || file.empty() || !openTransactions.empty()) return !inMemory;
    nextWriteBack = std::chrono::steady_clock::now() + kWriteBackPause;
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(file, error))) return false;
    sqlite3* target = nullptr;
    std::string why;
    bool written = sqlite3_open_v2(file.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   LimitedDiskName()) == SQLITE_OK &&
                   sqlite3_db_readonly(target, "main") == 0;
    if (written) {
        sqlite3_busy_timeout(target, kBusyMilliseconds);
        // A file made new here takes the pages of memory, which a file of its own keeps already.
        written = RunSql(target, fmt::format("PRAGMA page_size={}", PageSize(connection)), &why) &&
                  RunSql(target, "PRAGMA journal_mode=WAL", &why) && RunSql(target, "PRAGMA synchronous=FULL", &why);
    }
    if (written) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", connection, "main");
        written = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        written = sqlite3_backup_finish(backup) == SQLITE_OK && written;
    }
    if (!written) {
        sqlite3_close(target);
        return false;
    }
    statements.clear();
    sqlite3_close(std::exchange(connection, target));
    inMemory = false;
    engine::Log::Info("save store: {} can be written again, and holds every save", file.string());
    return true;
}

void SaveDatabase::WriteBackWhenDue() {
    if (inMemory && !file.empty() && openTransactions.empty() && std::chrono::steady_clock::now() >= nextWriteBack)
        WriteBack();
}

void SaveDatabase::LimitDisk(std::optional<std::int64_t> bytes) {
    SetDiskAllowance(bytes);
}

void SaveDatabase::GoToMemory(std::string_view why) {
    if (!sqlite3_get_autocommit(connection)) RunSql(connection, "ROLLBACK");
    sqlite3* memory = OpenMemory(PageSize(connection));
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", connection, "main");
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    if (sqlite3_backup_finish(backup) != SQLITE_OK || !copied)
        engine::Log::Error("save store: {} cannot be read either: {}", file.string(), sqlite3_errmsg(memory));
    statements.clear();
    sqlite3_close(std::exchange(connection, memory));
    inMemory = true;
    nextWriteBack = std::chrono::steady_clock::now() + kWriteBackPause;
    engine::Log::Error("save store: {} cannot be written ({}); the game saves in memory until it can be", file.string(),
                       why);
    Raise(SaveNotice::CannotSave, false);
    // The open transaction goes on where it stood.
    for (std::size_t index = 0; index < openTransactions.size(); ++index) {
        const OpenTransaction& open = openTransactions[index];
        Execute(index == 0 ? std::string("BEGIN IMMEDIATE") : fmt::format("SAVEPOINT nested{}", open.depth));
        const std::size_t to =
            index + 1 < openTransactions.size() ? openTransactions[index + 1].firstChange : changes.size();
        for (std::size_t change = open.firstChange; change < to; ++change) Apply(changes[change]);
    }
}

SaveDatabase::Statement& SaveDatabase::Prepare(std::string_view sql) {
    for (const auto& statement : statements)
        if (statement->sql == sql) return *statement;
    return *statements.emplace_back(std::make_unique<Statement>(connection, sql));
}

void SaveDatabase::Execute(std::string_view sql) {
    std::string why;
    if (!RunSql(connection, sql, &why)) throw WriteFailure(sql, why);
}

void SaveDatabase::Apply(const Change& change) {
    switch (change.kind) {
        case Change::Put: {
            Run run(connection,
                    Prepare("INSERT INTO save_rows(store, key, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(store, key) DO UPDATE SET value = excluded.value")
                        .handle,
                    {change.store, change.key, change.text});
            run.Step();
            break;
        }
        case Change::Erase: {
            Run run(connection, Prepare("DELETE FROM save_rows WHERE store = ?1 AND key = ?2").handle,
                    {change.store, change.key});
            run.Step();
            break;
        }
        case Change::EraseStore: {
            Run run(connection, Prepare("DELETE FROM save_rows WHERE store = ?1").handle, {change.store});
            run.Step();
            break;
        }
    }
}

void SaveDatabase::Write(const Change& change) {
    const bool inTransaction = !openTransactions.empty();
    if (inTransaction) changes.push_back(change);
    try {
        Apply(change);
    } catch (const WriteFailure& failure) {
        if (inMemory || file.empty()) throw;
        GoToMemory(failure.why);
        // Made again in memory with the transaction, or on its own.
        if (!inTransaction) Apply(change);
    }
    if (!inTransaction) WriteBackWhenDue();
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
    Write({Change::Put, std::string(store), std::string(key), std::string(text)});
}

void SaveDatabase::Erase(std::string_view store, std::string_view key) {
    Write({Change::Erase, std::string(store), std::string(key), {}});
}

void SaveDatabase::EraseStore(std::string_view store) {
    Write({Change::EraseStore, std::string(store), {}, {}});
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

void SaveDatabase::ExecuteOrGoOnInMemory(const std::string& sql) {
    try {
        Execute(sql);
    } catch (const WriteFailure& failure) {
        if (inMemory || file.empty()) throw;
        GoToMemory(failure.why);
        Execute(sql);
    }
}

void SaveDatabase::Begin(int depth) {
    // Not open yet while it begins, so that a move to memory replays only those open around it.
    ExecuteOrGoOnInMemory(depth == 1 ? std::string("BEGIN IMMEDIATE") : fmt::format("SAVEPOINT nested{}", depth));
    openTransactions.push_back({depth, changes.size()});
}

void SaveDatabase::End(int depth, bool commit) {
    const std::string name = fmt::format("nested{}", depth);
    if (commit) {
        ExecuteOrGoOnInMemory(depth == 1 ? std::string("COMMIT") : "RELEASE " + name);
    } else {
        const std::string undo = depth == 1 ? std::string("ROLLBACK") : "ROLLBACK TO " + name + "; RELEASE " + name;
        sqlite3_exec(connection, undo.c_str(), nullptr, nullptr, nullptr);
        changes.resize(openTransactions.back().firstChange);
    }
    openTransactions.pop_back();
    if (depth == 1) changes.clear();
}

SaveDatabase::Transaction::Transaction(SaveDatabase& database)
    : database(database), depth(++database.transactionDepth) {
    try {
        database.Begin(depth);
    } catch (...) {
        --database.transactionDepth;
        throw;
    }
}

SaveDatabase::Transaction::~Transaction() {
    if (open) {
        try {
            database.End(depth, false);
        } catch (...) {
            // A rollback only gives up what was never committed.
        }
    }
    --database.transactionDepth;
    if (depth == 1) {
        try {
            database.WriteBackWhenDue();
        } catch (...) {
            // Tried again on the next write.
        }
    }
}

void SaveDatabase::Transaction::Commit() {
    database.End(depth, true);
    open = false;
}

std::optional<DueSaveNotice> DueNotice() {
    const NoticeState& notices = TheNotices();
    if (notices.due.empty()) return std::nullopt;
    return notices.due.front();
}

void NoticeShown(SaveNotice notice) {
    NoticeState& notices = TheNotices();
    std::erase_if(notices.due, [notice](const DueSaveNotice& due) { return due.notice == notice; });
    notices.shown.push_back(notice);
}

}  // namespace app::store

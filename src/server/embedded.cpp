#include "server/embedded.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/host/log.h"
#include "engine/host/sqlite_file.h"
#include "engine/scene/world.h"
#include "server/database.h"

/// Where the content lies in the source tree; the build defines it.
extern const char kContentFolder[];

namespace server {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPacksFolder = "packs";

/// Takes the calendar at the start of every frame of the world, for as long as `following` lives: each run posts
/// the next one, which the queue runs at the start of the following frame.
void TakeCalendarEachFrame(std::weak_ptr<int> following, std::weak_ptr<std::atomic<std::int64_t>> calendar) {
    const std::shared_ptr<std::atomic<std::int64_t>> taken = calendar.lock();
    if (!taken || following.expired()) return;
    taken->store(engine::Time::UnixMilliseconds());
    engine::World::MainThread()->Post([following = std::move(following), calendar = std::move(calendar)]() mutable {
        TakeCalendarEachFrame(std::move(following), std::move(calendar));
    });
}

/// What is wrong with the database file, when something is: it cannot be read, is no database, or fails its check.
/// Nothing for a sound file, or none at all.
std::optional<std::string> DamageOf(const fs::path& file) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) return std::nullopt;
    if (fs::is_directory(status)) return "it is a folder, not a file";
    if (!fs::is_regular_file(fs::status(file, error))) return "it is not a plain file";
    if (fs::file_size(file, error) == 0 && !fs::exists(file.string() + "-wal", error)) return "it is empty";
    if (::access(file.c_str(), R_OK) != 0) return fmt::format("it cannot be read: {}", std::strerror(errno));
    sqlite3* connection = nullptr;
    std::string answer;
    const auto collect = [](void* into, int, char** values, char**) {
        auto& text = *static_cast<std::string*>(into);
        text += (text.empty() ? "" : "; ") + std::string(values[0] ? values[0] : "");
        return 0;
    };
    // Only what the file holds counts: one that merely cannot be written here is met when the backend opens it.
    const auto damaged = [&] {
        const int code = sqlite3_errcode(connection) & 0xff;
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_FORMAT;
    };
    std::optional<std::string> damage;
    if (sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (damaged()) damage = sqlite3_errmsg(connection);
    } else if (sqlite3_exec(connection, "PRAGMA quick_check", collect, &answer, nullptr) != SQLITE_OK) {
        if (damaged()) damage = sqlite3_errmsg(connection);
    } else if (answer != "ok") {
        damage = "its integrity check failed: " + answer.substr(0, 200);
    }
    sqlite3_close(connection);
    return damage;
}

/// Moves the database aside, next to it with the date in its name, with its log; the new name, or empty when it
/// cannot be moved (said in the log).
fs::path PutAside(const fs::path& file, std::string_view tag) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d-%H%M%S", &local);
    std::error_code error;
    fs::path aside;
    for (int attempt = 0; attempt < 100; ++attempt) {
        aside = file.parent_path() / fmt::format("{}.{}{}.{}{}", file.stem().string(), date,
                                                 attempt ? fmt::format("-{}", attempt) : "", tag,
                                                 file.extension().string());
        if (!fs::exists(fs::symlink_status(aside, error))) break;
    }
    fs::rename(file, aside, error);
    if (error) {
        engine::Log::Error("the backend's database {} cannot be moved aside: {}", file.string(), error.message());
        return {};
    }
    for (const std::string_view journal : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + std::string(journal);
        if (fs::exists(fs::symlink_status(companion, error)))
            fs::rename(companion, aside.string() + std::string(journal), error);
    }
    return aside;
}

/// Moves a database that cannot be used aside, so that a fresh one starts in its place; false when it cannot be moved.
bool MoveAside(const fs::path& file, std::string_view why) {
    const fs::path aside = PutAside(file, "damaged");
    if (aside.empty()) return false;
    engine::Log::Error(
        "the backend's database {} cannot be used ({}); it is moved aside to {} and a fresh one is started",
        file.string(), why, aside.string());
    return true;
}

}  // namespace

std::string ShippedPacksFolder() {
    std::error_code ignored;
    const fs::path program = fs::read_symlink("/proc/self/exe", ignored);
    // What the build made beside the programs comes first: the source tree holds only what it is made from.
    for (const fs::path& content : std::array<fs::path, 2>{program.parent_path() / "content", kContentFolder}) {
        const fs::path packs = content / kPacksFolder;
        if (fs::is_directory(packs / "levelupdate", ignored)) return packs.string();
    }
    return {};
}

EmbeddedBackend::EmbeddedBackend(const fs::path& dataFolder, std::int64_t unixMilliseconds)
    : calendar(std::make_shared<std::atomic<std::int64_t>>(unixMilliseconds)) {
    Settings settings;
    settings.host = engine::backend::kHost;
    settings.port = 0;
    settings.databasePath = (dataFolder / kDatabaseName).string();
    settings.bots = kBots;
    settings.packsFolder = ShippedPacksFolder();
    if (settings.packsFolder.empty()) engine::Log::Warning("the backend has no level packs to serve");
    settings.clock = [calendar = calendar] { return calendar->load(); };
    // The players on this device sign in again to a fresh backend when its database cannot be used; the game keeps
    // its own save.
    const fs::path file = settings.databasePath;
    const bool folderWritable = ::access(file.parent_path().c_str(), W_OK | X_OK) == 0;
    for (const auto& [journal, aside] : engine::MoveJournalFoldersAside(file))
        engine::Log::Warning("{} is a folder where the backend's database keeps its journal; it is moved aside to {}",
                             journal.string(), aside.string());
    if (const std::optional<std::string> damage = DamageOf(file)) {
        MoveAside(file, *damage);
    } else if (folderWritable && fs::exists(file) && ::access(file.c_str(), W_OK) != 0) {
        // A sound file that may not be written: its records go on in a copy that may.
        if (const fs::path aside = PutAside(file, "read-only"); !aside.empty()) {
            std::error_code copying;
            for (const std::string_view part : {"", "-wal"})
                if (fs::exists(aside.string() + std::string(part), copying))
                    fs::copy_file(aside.string() + std::string(part), file.string() + std::string(part), copying);
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, copying);
            engine::Log::Warning(
                "the backend's database {} could not be written; it goes on in a copy, and the file itself is moved "
                "aside to {}",
                file.string(), aside.string());
        }
    }
    // The file read as sound: what failed is writing, on a full disk or in a folder that cannot be written, unless
    // the file is a database of something else.
    const auto workOnACopy = [&](const std::string& why) {
        const bool writing = why.find("disk") != std::string::npos || why.find("readonly") != std::string::npos ||
                             why.find("unable to open") != std::string::npos ||
                             why.find("permission") != std::string::npos;
        if (writing || !folderWritable || !fs::exists(fs::symlink_status(file)) || !MoveAside(file, why)) {
            // The backend works on a copy of its records, for this run only.
            temporaryFolder = fs::temp_directory_path() / fmt::format("zodoz-ivid-backend-{}", ::getpid());
            const fs::path elsewhere = temporaryFolder / kDatabaseName;
            std::error_code copying;
            fs::create_directories(temporaryFolder, copying);
            for (const std::string_view part : {"", "-wal"})
                if (fs::exists(file.string() + std::string(part), copying))
                    fs::copy_file(file.string() + std::string(part), elsewhere.string() + std::string(part),
                                  fs::copy_options::overwrite_existing, copying);
            engine::Log::Error("the backend's database {} cannot be written ({}); this run works on a copy in {}",
                               file.string(), why, elsewhere.string());
            settings.databasePath = elsewhere.string();
        }
    };
    try {
        server = std::make_unique<Server>(settings);
        return;
    } catch (const DatabaseError& error) {
        workOnACopy(error.what());
    } catch (const engine::SqliteFileError& error) {
        workOnACopy(error.what());
    }
    try {
        server = std::make_unique<Server>(std::move(settings));
    } catch (const DatabaseError& error) {
        throw DatabaseError(fmt::format("the backend's database {} cannot be used: {}", file.string(), error.what()));
    } catch (const engine::SqliteFileError& error) {
        throw DatabaseError(fmt::format("the backend's database {} cannot be used: {}", file.string(), error.what()));
    }
}

EmbeddedBackend::~EmbeddedBackend() {
    server.reset();
    std::error_code ignored;
    if (!temporaryFolder.empty()) fs::remove_all(temporaryFolder, ignored);
}

void EmbeddedBackend::FollowCalendar() {
    following = std::make_shared<int>();
    TakeCalendarEachFrame(following, calendar);
}

void EmbeddedBackend::TakeCalendar() {
    calendar->store(engine::Time::UnixMilliseconds());
}

}  // namespace server

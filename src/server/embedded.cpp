#include "server/embedded.h"

#include <array>

#include "engine/host/log.h"
#include "engine/scene/world.h"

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
    server = std::make_unique<Server>(std::move(settings));
}

EmbeddedBackend::~EmbeddedBackend() = default;

void EmbeddedBackend::FollowCalendar() {
    following = std::make_shared<int>();
    TakeCalendarEachFrame(following, calendar);
}

void EmbeddedBackend::TakeCalendar() {
    calendar->store(engine::Time::UnixMilliseconds());
}

}  // namespace server

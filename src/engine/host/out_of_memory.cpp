#include "engine/host/out_of_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <system_error>

#include <fontconfig/fontconfig.h>
#include <glib.h>

namespace engine {
namespace {

/// Written when the program starts, so that saying it needs no memory.
std::string& OutOfMemoryLine() {
    static std::string line = "out of memory\n";
    return line;
}

bool& EndingWhenMemoryRunsOut() {
    static bool ending = false;
    return ending;
}

std::terminate_handler& FormerTerminate() {
    static std::terminate_handler former = nullptr;
    return former;
}

void EndOnUncaughtOutOfMemory() {
    if (const std::exception_ptr uncaught = std::current_exception()) {
        try {
            std::rethrow_exception(uncaught);
        } catch (const std::exception& error) {
            if (IsOutOfMemory(error)) EndOutOfMemory();
        } catch (...) {
        }
    }
    if (FormerTerminate()) FormerTerminate()();
    std::abort();
}

/// GLib ends the process on a failed allocation or thread start with a fatal log message; these are their openings.
bool SaysOutOfMemory(std::string_view message) {
    return message.find("failed to allocate") != std::string_view::npos ||
           message.find("creating thread") != std::string_view::npos;
}

void HearGlibLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer data) {
    if ((level & G_LOG_LEVEL_ERROR) && message && SaysOutOfMemory(message)) EndOutOfMemory();
    g_log_default_handler(domain, level, message, data);
}

}  // namespace

bool IsOutOfMemory(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return true;
    const auto* system = dynamic_cast<const std::system_error*>(&error);
    return system && system->code() == std::errc::resource_unavailable_try_again;
}

void EndIfOutOfMemory(const std::exception& error) {
    if (EndingWhenMemoryRunsOut() && IsOutOfMemory(error)) EndOutOfMemory();
}

void EndOutOfMemory() {
    const std::string& line = OutOfMemoryLine();
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
    ::_exit(1);
}

bool HasAddressSpaceFor(std::size_t bytes) {
    void* room = ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

void ReadFontConfigurationFirst() {
    // A configuration that cannot be read is the text layout's to report, as it would without this.
    FcInit();
}

void EndCleanlyWhenMemoryRunsOut(std::string_view program) {
    OutOfMemoryLine() = std::string(program) + ": out of memory\n";
    EndingWhenMemoryRunsOut() = true;
    FormerTerminate() = std::set_terminate(EndOnUncaughtOutOfMemory);
    g_log_set_default_handler(HearGlibLog, nullptr);
}

}  // namespace engine

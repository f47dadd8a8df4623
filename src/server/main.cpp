// zodoz-server [--port N] [--db FILE] [--bots N] [--packs DIR] [--schedule FILE]: the local backend, alone, for several
// clients at once. It runs until it is interrupted. Without --packs it serves the level packs that ship with the game,
// as the backend inside the game does.

#include <charconv>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include <fmt/core.h>

#include "engine/host/out_of_memory.h"
#include "engine/net/address.h"
#include "server/embedded.h"
#include "server/server.h"

namespace {

volatile std::sig_atomic_t stopping = 0;

void Stop(int) {
    stopping = 1;
}

constexpr std::string_view kUsage =
    "usage: zodoz-server [--port N] [--db FILE] [--bots N] [--packs DIR] [--schedule FILE]\n";

int Usage(std::string_view problem) {
    std::cerr << problem << "\n" << kUsage;
    return 2;
}

/// A value that the option cannot take, in one line.
int Refuse(std::string_view option, std::string_view value, std::string_view wanted) {
    std::cerr << fmt::format("zodoz-server: {} {} is refused: it needs {}\n", option, value, wanted);
    return 2;
}

/// A count written in full: digits only, no sign, no space.
std::optional<int> ParseCount(std::string_view text) {
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    engine::EndCleanlyWhenMemoryRunsOut("zodoz-server");
    server::Settings settings;
    settings.packsFolder = server::ShippedPacksFolder();
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (i + 1 >= argc) return Usage(fmt::format("{} needs a value", option));
        const std::string value = argv[++i];
        if (option == "--port") {
            const std::optional<int> port = engine::ParsePort(value);
            if (!port) return Refuse(option, value, "a port from 0 to 65535 (0 takes a free one)");
            settings.port = *port;
        } else if (option == "--db") {
            settings.databasePath = value;
        } else if (option == "--bots") {
            const std::optional<int> bots = ParseCount(value);
            if (!bots) return Refuse(option, value, "a count of 0 or more");
            settings.bots = *bots;
        } else if (option == "--packs") {
            settings.packsFolder = value;
        } else if (option == "--schedule") {
            settings.scheduleFile = value;
        } else {
            return Usage(fmt::format("unknown option {}", option));
        }
    }
    try {
        server::Server running(settings);
        std::signal(SIGINT, Stop);
        std::signal(SIGTERM, Stop);
        std::cout << "zodoz-server: " << running.Url() << ", database " << settings.databasePath << ", level packs "
                  << (settings.packsFolder.empty() ? "none" : settings.packsFolder) << std::endl;
        while (!stopping) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } catch (const std::exception& error) {
        engine::EndIfOutOfMemory(error);
        std::cerr << "zodoz-server: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

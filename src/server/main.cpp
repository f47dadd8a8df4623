// zodoz-server [--port N] [--db FILE] [--bots N] [--packs DIR] [--schedule FILE]: the local backend, alone, for several
// clients at once. It runs until it is interrupted. Without --packs it serves the level packs that ship with the game,
// as the backend inside the game does.

#include <csignal>
#include <chrono>
#include <iostream>
#include <thread>

#include <fmt/core.h>

#include "engine/host/out_of_memory.h"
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
        try {
            if (option == "--port") {
                settings.port = std::stoi(value);
            } else if (option == "--db") {
                settings.databasePath = value;
            } else if (option == "--bots") {
                settings.bots = std::stoi(value);
            } else if (option == "--packs") {
                settings.packsFolder = value;
            } else if (option == "--schedule") {
                settings.scheduleFile = value;
            } else {
                return Usage(fmt::format("unknown option {}", option));
            }
        } catch (const std::logic_error&) {
            return Usage(fmt::format("{} needs a number", option));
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

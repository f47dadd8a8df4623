/*
 * Holds a dialogue over standard input and output, one answer for each line read, until the input
 * ends.
 */
#include <iostream>

#include "tools/commands.h"
#include "tools/driver/driver.h"

namespace tools {
namespace {

class DriveCommand : public Command {
    void Declare(CommandLine& line) override {
        line.Add("--seed", seed, "The seed of the game's generator");
        line.Add("--size", size, "The size of the screen in pixels");
    }

    void Run() override {
        // Must stand before the driver, whose game hosts the core in the current world and is
        // destroyed first.
        const engine::World world({.seed = static_cast<std::uint64_t>(seed), .screenSize = size});
        Driver driver;
        // std::endl flushes each answer, so a program at the other end of a pipe can read it
        // before it sends the next line.
        for (std::string line; std::getline(std::cin, line);) std::cout << driver.Execute(line) << std::endl;
    }

    int seed = 1;
    engine::Vec2 size = engine::WorldOptions().screenSize;
};

}  // namespace

TOOL_COMMAND(DriveCommand, "drive", "Play without a display: one command a line in, one line of JSON out");

}  // namespace tools

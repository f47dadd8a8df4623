/*
 * Reads commands from the standard input and answers each with one line from Driver::Execute,
 * until the input ends. With --game the driver owns a session of the whole game, and the output
 * streams are rearranged before it boots. Otherwise a bare world is made here and the driver plays
 * in it.
 */
#include <chrono>
#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "app/core/date_time.h"
#include "platform/data_folder.h"
#include "tools/commands.h"
#include "tools/whole_game/driver.h"

namespace tools {
namespace {

class DriveCommand : public Command {
    bool Draws() const override { return true; }

    void Declare(CommandLine& line) override {
        line.Add("--seed", seed, "The seed of the game's generator");
        line.Add("--size", size, "The size of the screen in pixels");
        line.Add("--game", wholeGame, "Boot the whole game, not only the core");
        line.Add("--data", data, "With --game: the game's data folder");
        line.Add("--clock", clock, "With --game: start the calendar at this moment (ISO 8601, UTC)");
        line.Add("--test-mode", testMode, "With --game: turn on the testers' panel and shortcuts");
    }

    void Run() override {
        if (wholeGame) {
            GameOptions options{.dataFolder = data.empty() ? platform::DefaultDataFolder() : std::filesystem::path(data),
                                .unixMilliseconds = StartOfCalendar(),
                                .seed = static_cast<std::uint64_t>(seed),
                                .screenSize = size,
                                .testMode = testMode};
            // The whole game prints lines of its own to the standard output (the backend client logs there): the
            // answers keep the original stream to themselves, and everything else goes to the standard error.
            std::fflush(stdout);
            // The order matters: dup keeps the original output before dup2 points its descriptor
            // at the standard error.
            std::FILE* answers = fdopen(dup(STDOUT_FILENO), "w");
            if (!answers || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
                throw std::runtime_error("drive: cannot set up its output");
            // Building the driver boots the game, so it waits until the output is redirected.
            Driver driver(std::move(options));
            for (std::string line; std::getline(std::cin, line);) {
                const std::string answer = driver.Execute(line);
                std::fputs(answer.c_str(), answers);
                std::fputc('\n', answers);
                // A caller may wait for this answer before sending its next command, so it must
                // not stay in the buffer.
                std::fflush(answers);
            }
            std::fclose(answers);
            return;
        }
        // Declared before the driver, so it is destroyed after it.
        const engine::World world({.seed = static_cast<std::uint64_t>(seed), .screenSize = size});
        Driver driver;
        Serve(driver);
    }

    static void Serve(Driver& driver) {
        for (std::string line; std::getline(std::cin, line);) std::cout << driver.Execute(line) << std::endl;
    }

    std::int64_t StartOfCalendar() const {
        // Without --clock the calendar starts at the present, cut to whole milliseconds.
        if (clock.empty())
            return std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
        const auto moment = app::DateTime::Parse(clock);
        if (!moment) throw std::runtime_error("--clock: not an ISO 8601 moment: " + clock);
        return moment->UnixMilliseconds();
    }

    // A fixed default, so runs without --seed start from the same seed.
    int seed = 1;
    engine::Vec2 size = engine::WorldOptions().screenSize;
    bool wholeGame = false;
    bool testMode = false;
    std::string data;
    std::string clock;
};

}  // namespace

TOOL_COMMAND(DriveCommand, "drive", "Play without a display: one command a line in, one line of JSON out");

}  // namespace tools

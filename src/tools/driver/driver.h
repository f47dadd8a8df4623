#pragma once

#include <memory>
#include <string>

#include "tools/driver/game.h"

namespace engine {
class Display;
}

namespace tools {

/// Plays the game in the current world by text commands (docs/tools.md).
class Driver {
public:
    Driver();
    ~Driver();

    /// Runs one command, and answers with one line of JSON.
    std::string Execute(const std::string& line);

private:
    struct Commands;

    Game game;
    std::unique_ptr<engine::Display> display;  ///< Opened for the first picture.
    int errorsBefore;
};

}  // namespace tools

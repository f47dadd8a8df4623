#pragma once

#include <memory>
#include <string>

#include "tools/driver/game.h"
#include "tools/whole_game/game_session.h"

namespace engine {
class Display;
}

namespace tools {

/// Plays by text commands (docs/tools.md): the core alone in the current world, or the whole game in a world of
/// its own.
class Driver {
public:
    Driver();
    explicit Driver(GameOptions game);
    ~Driver();

    /// Runs one command, and answers with one line of JSON.
    std::string Execute(const std::string& line);

private:
    struct Commands;

    std::unique_ptr<GameSession> session;      ///< The whole game, when the driver plays it.
    std::unique_ptr<Game> game;
    std::unique_ptr<engine::Display> display;  ///< Opened for the first picture.
    int errorsBefore;
};

}  // namespace tools

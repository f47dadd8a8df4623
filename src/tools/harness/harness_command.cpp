/*
 * Opens the level harness in a window, either at the choice of levels or straight in a level. The
 * level is parsed and checked before the world exists; the world then comes before the window and
 * the scene, which live in it. A level given on the command line is offered first, then selected
 * and shown, all before the window's loop begins. Each frame the window draws is reported to the
 * harness for its frame rate.
 */
#include <chrono>

#include "engine/host/window.h"
#include "tools/commands.h"
#include "tools/driver/game.h"
#include "tools/harness/demo.h"

namespace tools {
namespace {

class HarnessCommand : public Command {
    bool Draws() const override { return true; }

    void Declare(CommandLine& line) override {
        line.Add("--level", levelText,
                 "Start this level at once: a number, or a file (a sketch when it ends in .yaml)");
        line.Add("--seed", seed, "The seed of the game's generator; by default, a new one each time");
        line.Add("--size", size, "The size of the screen in pixels");
    }

    void Run() override {
        std::optional<LevelChoice> level;
        if (!levelText.empty()) {
            level = LevelChoice::Parse(levelText);
            level->RequireLoads(level->text ? levelText : "level " + levelText);
        }

        const engine::World world(
            {.seed = static_cast<std::uint64_t>(seed), .screenSize = size, .unixMilliseconds = started});
        engine::Window window("Zodoz Ivid");
        const engine::Ref<EliminateDemo> harness = EliminateDemo::Open();
        if (level) {
            level->Offer();
            harness->SetLevel(level->number);
            harness->Show();
        }
        window.Run([harness] { harness->OnFrameDrawn(); });
    }

    std::int64_t started = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
    std::string levelText;
    // Members are initialised in the order of their declaration, so this must stay below the start
    // time it is taken from. The cast keeps the low bits of the milliseconds, which differ from
    // one start to the next.
    int seed = static_cast<int>(started);
    engine::Vec2 size = engine::WorldOptions().screenSize;
};

}  // namespace

TOOL_COMMAND(HarnessCommand, "harness", "Choose and play levels in a window");

}  // namespace tools

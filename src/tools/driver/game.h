#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/board/table.h"
#include "core/controller/types.h"
#include "tools/level/sketch.h"

namespace tools {

/// Which level to play: a shipped one, or the text of one from elsewhere.
struct LevelChoice {
    /// A number, or the path of a sketch (".yaml") or of a level text. Throws when the file cannot be read or compiled.
    static LevelChoice Parse(const std::string& numberOrFile);
    static LevelChoice FromSketch(std::string_view sketch);

    /// Makes the core find this level under `number`, and every other level where `otherwise` finds it (by default the
    /// core's shipped files).
    void Offer(std::function<std::string(const std::string& path)> otherwise = {}) const;
    /// The path under which the core asks for this level's text.
    std::string Path() const;
    /// Tries the level in a world of its own, so there must be no other. Throws one line that says what is wrong.
    void RequireLoads(const std::string& name, int times = 1) const;

    /// Beyond every shipped level, so that no table of theirs applies to a level from elsewhere. Each level from
    /// elsewhere that a world reads takes the next number from here, so that the core never mistakes one for another.
    static constexpr int kGuestNumber = 9999;
    static constexpr std::size_t kLongestLevelFile = tools::kLongestLevelFile;

    int number = 1;
    std::optional<std::string> text{};
    /// Where the text came from, for what the core says of it.
    std::optional<std::string> source{};
    /// Set before the level is shown; without one, whatever the core has stays in force.
    std::optional<core::DynamicStrategyInfo> strategy{};
};

struct PieceState {
    friend bool operator==(const PieceState&, const PieceState&) = default;

    int h = 0;
    int w = 0;
    core::EliminateLayer layer{};
    core::ItemType type{};
    int life = 0;  ///< Lives left: 1 on the last.
};

/// The core in the current world, hosted without a window and played by pointer input. The driver and the tests use it.
class Game : public engine::Object {
public:
    static constexpr int kBoosterStock = 99;
    static constexpr int kLongestSettle = 60 * 60;
    /// After a win the leftover specials fire and make new ones, wave after wave: a player may tap to cut it short,
    /// and left alone it can run beyond a minute.
    static constexpr int kLongestBonus = 5 * 60 * 60;

    struct Settling {
        bool settled = false;
        int frames = 0;
    };

    /// Hosts the core in the current world, as the harness does.
    Game();
    /// Only watches the core, which the whole game hosts: its callbacks stay the game's, and the levels that it is not
    /// shown come from where the game reads them.
    struct Watching {
        std::function<std::string(const std::string& path)> levels;
    };
    explicit Game(Watching watching);

    /// Closes any level, and shows this one with a full stock of boosters.
    core::LoadingState Show(const LevelChoice& level, int times = 1,
                            core::LevelDifficulty difficulty = core::LevelDifficulty::NotSet);
    static void Step(int frames = 1);
    /// Runs until the board rests and takes input, or the end of the level is reported. The phase after a win has an
    /// allowance of its own.
    Settling Settle() const;

    // Each gesture runs the few frames that it takes.
    void Swap(core::Cell from, core::Cell to) const;
    void Tap(core::Cell cell) const;
    /// Clicks the middle of a widget. The path may start at any active node.
    static void Click(std::string_view nodePath);
    /// Clicks a booster's button.
    static void Choose(core::PropType booster);

    engine::Ref<core::EliminateManager> Manager() const;
    /// Row by row from the bottom left, and the lowest layer first.
    engine::List<PieceState> Pieces() const;
    /// What is left of each goal.
    engine::OrderedMap<core::ItemType, int> Targets() const;
    int Moves() const;
    int Score() const;
    bool Won() const;
    /// True from the report of a loss until moves are added.
    bool Lost() const;

private:
    engine::Vec2 ScreenPoint(core::Cell cell) const;

    bool hosting = true;
    std::function<std::string(const std::string& path)> otherLevels;
    bool won = false;
    bool lossReported = false;
};

}  // namespace tools

#pragma once

#include <string>

#include "core/controller/auto_player.h"
#include "tools/player/combination.h"
#include "tools/player/level_statistics.h"

namespace tools {

/// The automatic player. It looks at the scene several times a second, waits until the board rests, and plays the move
/// that scores best with a simulated finger. It acts only from a node named "AI", and once auto mode is switched on.
class AIMatching : public engine::Component, public core::AutoPlayer {
public:
    enum class MoveToward { UP, DOWN, LEFT, RIGHT, DOUBLE };

    /// What is to be tested, which the host works through.
    struct Plan {
        int nowLevel = 0;
        int autoTestTimce = 1;  ///< The runs still to start on this level.
        bool isAutoToNextLevel = false;
        bool isToggleNext = false;  ///< This level is done, and the next one is due.
        int autoTestLevels = 50;    ///< The levels still to test when it goes on by itself.
    };

    /// The scene's player from its first frame on, or null.
    static engine::Ref<AIMatching> GetInstance();

    // Controls

    /// Switches auto mode on or off.
    void UIToggleChange();
    /// Sets the number of runs; an empty text leaves it.
    void AutoTestTimce(const std::string& text);
    void SetAutoNextLevel();

    // The core's calls

    bool IsAutoMatchingModel() const override { return isAutoMatching; }
    void MyInteractInfo(core::InteractInfo& touch) override;
    void StarAutoMatching() override;
    void OnLevelProgress(int moves, const engine::List<core::ItemType>& targetTypes,
                         const engine::List<int>& targetCounts) override;
    void ParticleSet(engine::Ref<engine::Node> effect) override { ParticleSet(effect->Name()); }

    // The finger (ai_touch.cpp). Positions are in the board's world.

    void WaitToMove(engine::Vec2 start, engine::Vec2 target);
    void WaitToMove(engine::Vec2 start, MoveToward toward);
    void WaitToClick(engine::Vec2 position);
    bool IsSwitching() const { return finger.isMoving; }

    /// Holds the finger back while an effect of this name plays.
    void ParticleSet(std::string_view effectName);
    /// Holds it back for as long as such a move takes to play out, counting from now.
    void SetDelayTime(CombinationType kind);
    bool IsBoosterCombaAndSwitchTime() const { return waitToEndTime.IsRunning(); }
    /// Holds it back for the time of a colour ball.
    void SetColorTime(bool value);

    // Statistics

    /// The host has bought more moves for this run.
    void AddGrantedSteps(int count) { levelStepMax += count; }
    int NowLevelUsedStep() const { return levelStepMax - progress.levelStep; }
    void RecordWin() { statistics.AddRun(NowLevelUsedStep(), levelStepMaxNoChange); }
    void ShowLevelLog() const;

    void Fields(auto& field) { field("showOtherLog", showOtherLog); }
    void Methods(auto& method) {
        method("UIToggleChange", &AIMatching::UIToggleChange);
        method("SetAutoNextLevel", &AIMatching::SetAutoNextLevel);
    }

    Plan plan;
    LevelStatistics statistics;
    bool isAutoMatching = false;
    /// While set, the finger's touches do not reach the game.
    bool isTestStopping = false;

private:
    struct Finger {
        core::InteractInfo touch;
        bool isMoving = false;
        bool wasPressSeen = false;  ///< The game was listening when it came down.
    };

    struct Attempt {
        bool operator==(const Attempt&) const = default;

        core::Cell from;
        core::Cell to;
    };

    void OnFirstFrame() override;
    void Update() override;

    engine::Routine BeginRun();
    engine::Routine Poll();
    engine::Routine IsTrueAllStopping();
    void AutoNormalMatching();
    void Reaction(const Combination& move);
    void LogCombinations() const;

    void Press(engine::Vec2 screenPoint);
    engine::Routine Drag(engine::Vec2 start, engine::Vec2 end, float holdSeconds);
    engine::Routine DoubleClick(engine::Vec2 screenPoint);
    engine::Routine EndColorTime();

    bool showOtherLog = false;  ///< Whether the core logs while the player plays.

    Weights weights;
    LevelProgress progress;
    BoardSnapshot board{weights, progress};
    int levelStepMaxNoChange = 0;  ///< The level's own moves.
    int levelStepMax = 0;          ///< Those and the bought ones.

    engine::RoutineHandle switchCorotinue;
    engine::RoutineHandle settlingTest;
    bool allItemStoppingTrue = false;
    /// The moves tried since the counter last changed, which the game must therefore have refused.
    engine::List<Attempt> attempts;

    Finger finger;
    engine::RoutineHandle waitToEndTime;
    bool isColorTime = false;
};

}  // namespace tools

#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/whole_game/game_session.h"

namespace tools {

class Driver;

/// A seeded random player of the whole game: any button that a finger can reach on the screen, the back key, drags,
/// moves on the board, the calendar moved by hours and days, the backend switched off and on, stand-ins that answer
/// yes, no or fail, soft restarts and restarts of the game. After each action it looks for what a player must never
/// meet: a logged error, a screen without a way out for a minute, and a restart that loses what the game held.
class Wanderer {
public:
    /// The longest a screen may offer nothing to press, outside a level, before it counts as a dead end: as long
    /// by the game's own time, and as long by a watch, since what the game waits for may come from the backend's
    /// threads, which answer in real time, however fast the frames are stepped.
    static constexpr float kLongestDeadEndSeconds = 60;

    /// `deadEndSeconds` stands in for the minute above, for a test of the dead ends themselves.
    Wanderer(GameOptions options, std::uint64_t seed, float deadEndSeconds = kLongestDeadEndSeconds);
    ~Wanderer();

    /// Plays one action and the frames after it; the fault it met, if any.
    std::optional<std::string> Act();
    /// The same for an action of its choosing: "tap", "board", "back", "wait", "long wait", "soft restart" and the
    /// others that it picks from.
    std::optional<std::string> Act(const std::string& action);
    /// What the game holds of the player as the game itself sees it: the user, the coins, lives and boosters, and
    /// the level records. A restart must find the same.
    nlohmann::ordered_json PlayerState() const;
    /// Whether a new start's state keeps everything of the old one's. The lives may differ as the calendar has them,
    /// which a new start applies at once where a running game waits for its timers: the timers count the game's own
    /// running time, which a calendar moved by hours or days leaves behind (on a phone the two run together), and its
    /// clock hears of the move only from the backend. So the lives may be fewer only down to the ordinary cap, when the
    /// VIP's end lies behind the calendar, and more only by refills up to the cap, which must be the calendar's.
    static bool Keeps(const nlohmann::ordered_json& before, const nlohmann::ordered_json& after);
    /// Lets the game's timers catch up with the calendar, before its state is taken for a restart to compare.
    void Settle();
    /// Where the calendar stands, for a game started after this one is killed.
    std::int64_t UnixMilliseconds() const;
    /// The actions played, each as a line, for the report of a fault.
    const std::vector<std::string>& History() const { return history; }

private:
    struct Reachable;

    std::vector<Reachable> ReachableButtons() const;
    std::string Choose();
    std::string TapButton();
    std::string Drag();
    std::string MoveOnBoard();
    void Restart();
    std::optional<std::string> Look(const std::string& action);
    /// Whether the player has a way on: a board takes moves; elsewhere something must be there to press.
    bool HasWayOut() const;
    void FoundWayOut();
    /// A screen without a way out for the game's minute: the frames go on at a person's pace until a way out shows
    /// or the minute has passed by the watch too. Whether one showed.
    bool WaitAsAPerson();

    std::unique_ptr<Driver> driver;
    std::mt19937_64 random;
    std::vector<std::string> history;
    int errorsSeen = 0;
    float deadEndSeconds;
    /// The last frame that offered a way on, and when that was by the watch; a restart starts the count again.
    int lastWayOutFrame = 0;
    std::chrono::steady_clock::time_point lastWayOutTime = std::chrono::steady_clock::now();
    bool online = true;
    std::optional<std::string> restartFault;
};

}  // namespace tools

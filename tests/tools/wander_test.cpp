// A seeded random player over the whole game, killed with SIGKILL now and then and started again on the same data
// folder. `make test` plays a short round; ZODOZ_WANDER_ACTIONS sets a long one and ZODOZ_WANDER_SEED another seed.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/data_mgr.h"
#include "app/core/store/save_database.h"
#include "app/core/temporary_data.h"
#include "engine/host/input.h"
#include "engine/host/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/pointer.h"
#include "meta/levelflow/all_level_data.h"
#include "meta/levelflow/neighbour_hooks.h"
#include "support/scratch_folder.h"
#include "tools/whole_game/driver.h"
#include "tools/whole_game/wanderer.h"
#include "drive_steps.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

/// Tuesday 29 December 2026, 08:00 UTC.
constexpr std::int64_t kMorning = 1'798'531'200'000;

int WanderActions() {
    const char* text = std::getenv("ZODOZ_WANDER_ACTIONS");
    return text ? std::max(1, std::atoi(text)) : 150;
}

std::uint64_t WanderSeed() {
    const char* text = std::getenv("ZODOZ_WANDER_SEED");
    return text ? std::strtoull(text, nullptr, 10) : 1;
}

/// One in this many actions ends with the game killed while it rests between touches, after it said what it held.
constexpr int kRestKillOdds = 80;
/// Other kills land at a random moment: after this many actions at most, and up to this long after one.
constexpr int kMostActionsBeforeAHardKill = 120;
constexpr int kMostMicrosecondsIntoAnAction = 40'000;
/// Odd seeds start as a new player; even ones as a player who has passed this many levels, and so meets the events,
/// the shop's offers and the teams.
constexpr int kLevelsPassedAhead = 40;
/// The lines of the history that a fault reports.
constexpr std::size_t kHistoryShown = 40;

/// A save of a player who has passed the first levels with three stars each.
void PassLevelsAhead(const fs::path& folder) {
    const engine::World world;
    app::Settings().dataFolder = folder;
    app::DataMgr::Init();
    meta::levelflow::LevelMap levels;
    for (int level = 1; level <= kLevelsPassedAhead; ++level)
        levels[level] = {.Score = 5000, .Star = 3, .Type = meta::levelflow::LevelBtnType::Pass};
    levels[kLevelsPassedAhead + 1] = {.Type = meta::levelflow::LevelBtnType::Unlock};
    app::DataMgr::SaveObjectData<std::string>(meta::levelflow::AllLevelData::kSaveKey,
                                              meta::levelflow::AllLevelData::Dictionary2String(levels));
}

void Send(int channel, const Json& message) {
    const std::string text = message.dump();
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    if (write(channel, &size, sizeof size) != sizeof size ||
        write(channel, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        _exit(2);
}

std::optional<Json> Receive(int channel) {
    std::uint32_t size = 0;
    if (read(channel, &size, sizeof size) != sizeof size) return std::nullopt;
    std::string text(size, '\0');
    for (std::size_t got = 0; got < size;) {
        const ssize_t part = read(channel, text.data() + got, size - got);
        if (part <= 0) return std::nullopt;
        got += static_cast<std::size_t>(part);
    }
    return Json::parse(text);
}

/// A game process: boots on the folder, checks that it holds what the killed one held at rest, and plays on,
/// reporting every action; it stops itself now and then at rest for the parent to kill.
[[noreturn]] void Wander(const fs::path& folder, std::int64_t calendar, std::uint64_t seed, int actions,
                         const std::optional<Json>& expected, int channel) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Log::SetListener(nullptr);
    engine::Log::SetLevel(engine::Log::Level::Error);
    Wanderer wanderer(GameOptions{.dataFolder = folder, .unixMilliseconds = calendar, .seed = seed}, seed);
    for (int frame = 0; frame < 3; ++frame) engine::World::Step();
    if (expected && !Wanderer::Keeps(*expected, wanderer.PlayerState()))
        Send(channel, {{"fault", fmt::format("the kill lost what the game held: before {}, after {}", expected->dump(),
                                             wanderer.PlayerState().dump())}});
    std::mt19937 odds(static_cast<std::uint32_t>(seed));
    for (int action = 0; action < actions; ++action) {
        if (const std::optional<std::string> fault = wanderer.Act()) {
            const auto& history = wanderer.History();
            const auto from = history.end() - std::min(history.size(), kHistoryShown);
            Send(channel, {{"fault", *fault}, {"history", std::vector<std::string>(from, history.end())}});
            _exit(1);
        }
        const bool rest = std::uniform_int_distribution<int>(1, kRestKillOdds)(odds) == 1;
        if (rest) wanderer.Settle();
        Send(channel, {{"action", action},
                       {"line", wanderer.History().back()},
                       {"calendar", wanderer.UnixMilliseconds()},
                       {"state", wanderer.PlayerState()},
                       {"rest", rest}});
        if (rest) raise(SIGSTOP);
    }
    if (std::getenv("ZODOZ_WANDER_TRACE"))
        for (const std::string& line : wanderer.History()) fmt::print(stderr, "wander: {}\n", line);
    Send(channel, {{"done", true}});
    _exit(0);
}

TEST(Wander, ANewStartKeepsWhatTheGameHeldButForTheLivesTheCalendarMoves) {
    const Json held = {{"user", "u"}, {"kinds", {{"1", 300}}}, {"lives", 8}, {"lifeCap", 8}, {"vipRunOut", false}};
    const auto with = [&](Json changes, const Json& from) {
        Json state = from;
        state.update(changes);
        return state;
    };
    const Json runOut = with({{"vipRunOut", true}}, held);
    const Json ordinary = with({{"lives", 3}, {"lifeCap", 5}}, held);
    struct Case {
        const char* what;
        Json before, after;
        bool keeps;
    };
    const Case cases[] = {
        {"the same", held, held, true},
        {"the VIP ran out on the calendar: capped at 5", runOut, with({{"lives", 5}, {"lifeCap", 5}}, held), true},
        {"the VIP ran out, and the new start kept its cap", runOut, held, false},
        {"the VIP runs on, and lives went", held, with({{"lives", 5}, {"lifeCap", 5}}, held), false},
        {"refilled by the calendar", ordinary, with({{"lives", 5}}, ordinary), true},
        {"a life less", ordinary, with({{"lives", 2}}, ordinary), false},
        {"coins went", held, with({{"kinds", {{"1", 200}}}}, held), false},
        {"coins came from nowhere", held, with({{"kinds", {{"1", 400}}}}, held), false},
        {"a scene's gift owed at the kill, paid by the new start", with({{"scene", "garden"}}, held),
         with({{"scene", "playground"}, {"kinds", {{"1", 600}}}}, held), true},
        {"a scene's gift paid, and coins went", with({{"scene", "garden"}}, held),
         with({{"scene", "playground"}, {"kinds", {{"1", 200}}}}, held), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Wanderer::Keeps(c.before, c.after), c.keeps) << c.what;
}

// Met by the random player: the guide of the teams took the first control called team for the one that it lets
// touches through to, and once the leaderboard had its rows, that was a row's team name off the screen.
TEST(Wander, TheTeamGuideLetsAFingerThroughToTheTeamTabWhenTheLeaderboardHasItsRows) {
    const ScratchFolder folder(fs::path(testing::TempDir()) / fmt::format("zodoz-team-guide-{}", getpid()));
    PassLevelsAhead(folder.path);
    Driver driver(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMorning});
    const auto front = [&] {
        const auto forms = Json::parse(driver.Execute("forms"))["forms"];
        return forms.empty() ? std::string() : forms.front().get<std::string>();
    };
    const auto main = [] { return engine::Node::FindInScene("Canvas/canvas/Normal/MainUIForm"); };
    ASSERT_TRUE(StepUntil(driver, [&] { return main() != nullptr; }));
    driver.Execute("click tabs/row/leaderboard");
    ASSERT_TRUE(StepUntil(driver, [&] { return main()->FindDescendant("LeaderboardItem") != nullptr; }));
    driver.Execute("click tabs/row/home");
    // The home page's queue shows its popups one by one; each goes until the guide comes.
    ASSERT_TRUE(StepUntil(driver, [&] {
        const std::string top = front();
        if (top == "Guide9") return true;
        // The pass's guide ends with a tap on the reward that it points at, once the list has scrolled; the pass
        // stays on the back key once its own guide has run, and its close button takes it away.
        if (top == "Guide10") driver.Execute("click Guide10/claim/step");
        else if (top == "PassCheckUIForm") driver.Execute("click PassCheckUIForm/close");
        else if (top != "MainUIForm") driver.Execute("back");
        return false;
    }));
    driver.Execute("step 60");
    const engine::Ref<engine::Node> tab = main()->Find("tabs/row/team");
    ASSERT_TRUE(tab);
    const engine::Rect rect = engine::Pointer::ScreenRect(*tab);
    const engine::Vec2 centre = (rect.min + rect.max) / 2.0f;
    engine::Input::Press(centre);
    driver.Execute("step 3");
    engine::Input::Release(centre);
    driver.Execute("step 60");
    EXPECT_EQ(front(), "MainUIForm");
}

// Met by the random player: a soft restart in the frame in which a new player's first level comes in. The closed
// loading screen lives to the end of that frame and entered the level, and the new one's entry met a board shown.
TEST(Wander, ASoftRestartWhileANewPlayersFirstLevelLoadsEntersItOnce) {
    // The loading screen has asked for the level, whose resources come a few frames later: the soft restart comes
    // in each of those frames.
    constexpr int kFramesOfTheResources = 4;
    for (int frames = 0; frames <= kFramesOfTheResources; ++frames) {
        SCOPED_TRACE(fmt::format("{} frames after the level was asked for", frames));
        const ScratchFolder folder(fs::path(testing::TempDir()) / fmt::format("zodoz-soft-restart-{}", getpid()));
        Driver driver(GameOptions{.dataFolder = folder.path, .unixMilliseconds = kMorning});
        app::TemporaryData& play = app::TemporaryData::Instance();
        ASSERT_TRUE(StepUntil(driver, [&] { return play.DepositLife == 1 && !play.IsInLevel; }));
        driver.Execute(fmt::format("step {}", frames));
        const int errors = engine::Log::ErrorCount();
        if (app::StartGame* boot = app::StartGame::GetInstance()) boot->Afresh();
        app::ServiceCatalogue::Run("UIMgr.ShowLoagingUIForm");
        ASSERT_TRUE(StepUntil(driver, [&] { return play.IsInLevel; }));
        driver.Execute("step 120");
        EXPECT_TRUE(play.IsInLevel);
        EXPECT_EQ(engine::Log::ErrorCount(), errors) << "no second entry onto the board";
    }
}

/// The loading screen's level-pack check, answered the way a backend whose threads are starved answers: in real time,
/// a second by the watch after the frames, stepped as fast as they go, have waited for it as long as the random
/// player's patience; or never.
class LateLevelCheck {
public:
    LateLevelCheck(int patienceFrames, bool answers) : patienceFrames(patienceFrames), answers(answers) {}

    void StandIn() {
        meta::levelflow::Neighbours().checkLevelUpdate = [this](std::function<void(const std::string&, int)> done) {
            pending = std::move(done);
            askedFrame = engine::Time::Frame();
            if (answers) Watch();
        };
    }

private:
    static constexpr std::chrono::seconds kLateBy{1};

    void Watch() {
        engine::World::MainThread()->Post([this] {
            if (engine::Time::Frame() - askedFrame >= patienceFrames) {
                if (!overdue) overdue = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - *overdue >= kLateBy)
                    return std::exchange(pending, nullptr)("", 0);
            }
            Watch();
        });
    }

    int patienceFrames;
    bool answers;
    std::function<void(const std::string&, int)> pending;
    int askedFrame = 0;
    std::optional<std::chrono::steady_clock::time_point> overdue;
};

// Met by the random player on a loaded machine: after a soft restart in a level, the loading screen waited for the
// backend's answer to its level-pack check, which came in real time, long after the frames had passed the minute.
// A wait that a person sees end is no dead end; one that never ends still is.
TEST(Wander, ALoadingScreenWaitingForALateBackendIsNoDeadEndButOneWaitingForEverIs) {
    constexpr float kPatienceSeconds = 8;
    // Each tap on a screen with nothing to press is followed by a glance of a few frames, and nothing else.
    constexpr int kMostTaps = 200;
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the check is answered late" : "the check is never answered");
        const fs::path folder = fs::path(testing::TempDir()) / fmt::format("zodoz-late-check-{}", getpid());
        fs::remove_all(folder);
        LateLevelCheck check(static_cast<int>(kPatienceSeconds / engine::Time::kStep), answers);
        {
            Wanderer wanderer(GameOptions{.dataFolder = folder, .unixMilliseconds = kMorning}, 1, kPatienceSeconds);
            app::TemporaryData& play = app::TemporaryData::Instance();
            // A new player's first level is entered straight from the loading screen.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!play.IsInLevel && std::chrono::steady_clock::now() < end) {
                engine::World::Step();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(play.IsInLevel);
            ASSERT_EQ(wanderer.Act("wait"), std::nullopt);
            check.StandIn();
            std::optional<std::string> fault = wanderer.Act("soft restart");
            for (int taps = 0; !fault && !play.IsInLevel && taps < kMostTaps; ++taps) fault = wanderer.Act("tap");
            if (answers) {
                EXPECT_EQ(fault, std::nullopt);
                EXPECT_TRUE(play.IsInLevel);
            } else {
                ASSERT_TRUE(fault);
                EXPECT_NE(fault->find("nothing to press"), std::string::npos) << *fault;
                EXPECT_NE(fault->find("LoagingUIForm"), std::string::npos) << *fault;
            }
        }
        fs::remove_all(folder);
    }
}

TEST(Wander, TheWholeGameSurvivesARandomPlayerKillsAndRestarts) {
    const fs::path folder = fs::path(testing::TempDir()) / fmt::format("zodoz-wander-{}", getpid());
    fs::remove_all(folder);
    const std::uint64_t seed = WanderSeed();
    std::mt19937 killer(static_cast<std::uint32_t>(seed * 7919));
    std::int64_t calendar = kMorning;
    std::optional<Json> expected;
    if (seed % 2 == 0) PassLevelsAhead(folder);
    int left = WanderActions();
    // The last actions over the games, for a fault that a new start finds: what led to it was played by the game before.
    std::deque<std::string> recent;
    for (int round = 0; left > 0; ++round) {
        SCOPED_TRACE(fmt::format("seed {}, game {}, {} actions left", seed, round, left));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            Wander(folder, calendar, seed + round, left, expected, channel[1]);
        }
        close(channel[1]);
        expected.reset();
        const int hardKillAfter = std::uniform_int_distribution<int>(1, kMostActionsBeforeAHardKill)(killer);
        bool killed = false, done = false;
        for (int reports = 0; !killed;) {
            const std::optional<Json> message = Receive(channel[0]);
            if (!message) break;
            if (message->contains("fault")) {
                std::string history;
                if (!message->contains("history")) recent.push_back("(killed, and started again)");
                for (const auto& line : message->value("history", Json(recent))) history += "\n  " + line.get<std::string>();
                ADD_FAILURE() << message->at("fault").get<std::string>() << "; the last actions:" << history;
                continue;
            }
            if (message->contains("done")) {
                done = true;
                continue;
            }
            --left;
            recent.push_back(message->value("line", ""));
            if (recent.size() > kHistoryShown) recent.pop_front();
            calendar = message->at("calendar").get<std::int64_t>();
            if (message->at("rest").get<bool>()) {
                // It stopped itself at rest: what it held must be there after the kill.
                int status = 0;
                waitpid(child, &status, WUNTRACED);
                kill(child, SIGKILL);
                expected = message->at("state");
                killed = true;
            } else if (++reports == hardKillAfter && left > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(
                    std::uniform_int_distribution<int>(0, kMostMicrosecondsIntoAnAction)(killer)));
                kill(child, SIGKILL);
                killed = true;
            }
        }
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && done)
                << "the game ended by itself: status " << status;
            break;
        }
        if (HasFailure()) break;
        EXPECT_EQ(app::store::SaveDatabase(folder).IntegrityCheck(), "ok");
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tools


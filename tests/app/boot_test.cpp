/*
 * Boots the application with small services that write their construction and their Init into a
 * shared journal, and compares that journal with the exact order expected. Further tests drive the
 * soft restart, the tester's key and the pause signal of the window, and look at the journal, a
 * win counter or the clock hooks for the effect. The journal and the counter are static and
 * outlive a test, so they are cleared before use.
 */
#include <gtest/gtest.h>

#include "small_level.h"

#include "app/core/app_settings.h"
#include "app/core/boot/service_catalogue.h"
#include "app/core/boot/start_game.h"
#include "app/core/host_hooks.h"
#include "app/core/message_center.h"
#include "app/core/temporary_data.h"
#include "core/controller/eliminate.h"
#include "core/controller/manager.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "support/world_test.h"

namespace {

// Services made for this test under names that the boot knows, recording the order of what happens to them. They
// are services of the meta game, which this test program never links, so their names stay free here.
std::vector<std::string>& Journal() {
    // A static inside a function is built on the first call, so the journal is ready however early
    // a service asks for it.
    static std::vector<std::string> journal;
    return journal;
}

// The # operator turns the class name into text, so AllLevelData logs "new AllLevelData" when made
// and "AllLevelData.Init" when initialised.
#define RECORDING_SERVICE(Name)                                               \
    class Name : public app::Service {                                        \
    public:                                                                   \
        Name() { Journal().push_back("new " #Name); }                         \
        void Init() override { Journal().push_back(#Name ".Init"); }          \
    };                                                                        \
    APP_SERVICE(Name)

RECORDING_SERVICE(LevelConfigServices);
RECORDING_SERVICE(AllLevelData);
RECORDING_SERVICE(TurntableActivityServices);
RECORDING_SERVICE(IndividualCompetitionServices);
RECORDING_SERVICE(UserDataUpdateServices);

// The level flow's shortcut that wins the level on show, counted.
int& TesterWins() {
    static int wins = 0;
    return wins;
}
APP_BOOT_STEP("EliminateServices.WinByTester", [] { ++TesterWins(); });

class BootTest : public WorldTest {
protected:
    void SetUp() override { Journal().clear(); }
};

TEST_F(BootTest, ServicesAreMadeInTheirOrderThenInitialisedInTheOther) {
    app::StartGame::Boot(false);
    Step();
    // Init does not follow the order of construction: AllLevelData comes before
    // LevelConfigServices. UserDataUpdateServices is made here but not initialised; that waits for
    // the soft restart.
    const std::vector<std::string> expected = {
        "new LevelConfigServices", "new AllLevelData", "new TurntableActivityServices",
        "new IndividualCompetitionServices", "new UserDataUpdateServices", "AllLevelData.Init",
        "LevelConfigServices.Init", "TurntableActivityServices.Init", "IndividualCompetitionServices.Init"};
    EXPECT_EQ(Journal(), expected);
    // The application core's own services are among them, all in the order of registration.
    const std::vector<std::string> names = app::ServiceMgr::Instance().Names();
    const auto& order = app::StartGame::RegistrationOrder();
    // Each search starts where the last one ended, so names may be skipped in the registration
    // order but not go backwards. A name that stands earlier is not found, and place then stays at
    // the end, failing the names after it too.
    auto place = order.begin();
    for (const std::string& name : names) {
        place = std::find(place, order.end(), name);
        EXPECT_NE(place, order.end()) << name << " is registered out of order";
    }
    // Five of the nine are the recording services above; at least four more must come from the
    // application itself.
    EXPECT_GE(names.size(), 9u);
}

TEST_F(BootTest, TheSoftRestartInitialisesThePlayerStateAgainAndStartsTheUserDataUpload) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Step();
    // Drops the entries of the boot, so what follows shows the restart alone.
    Journal().clear();
    boot.Afresh();
    // No "new" entry appears, as the restart keeps the existing objects, and LevelConfigServices
    // is not initialised a second time.
    const std::vector<std::string> expected = {"AllLevelData.Init", "TurntableActivityServices.Init",
                                               "IndividualCompetitionServices.Init", "UserDataUpdateServices.Init"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(BootTest, TheSoftRestartClosesTheLevelOnShowAndLeavesIt) {
    app::StartGame& boot = app::StartGame::Boot(false);
    Step();
    tools::Game game;
    ASSERT_EQ(ShowSmallLevel(game), core::LoadingState::OK);
    // Set by hand so that the restart has a flag to clear besides the level on show.
    app::TemporaryData::Instance().IsInLevel = true;
    boot.Afresh();
    EXPECT_FALSE(core::Eliminate::Instance().GetManager()->IsShowing());
    EXPECT_FALSE(app::TemporaryData::Instance().IsInLevel);
}

TEST_F(BootTest, ReleasingVWinsTheLevelOnlyForATesterInALevel) {
    app::StartGame::Boot(false);
    Step();
    struct Case {
        bool debug;
        bool inLevel;
        int wins;
    };
    app::TemporaryData& play = app::TemporaryData::Instance();
    for (const Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
        TesterWins() = 0;
        play.IsDebugMode = c.debug;
        play.IsInLevel = c.inLevel;
        engine::Input::PressKey(engine::Key{'v'});
        // The key is held for a frame, so that its release arrives as an event of its own.
        Step();
        engine::Input::ReleaseKey(engine::Key{'v'});
        Step(2);
        EXPECT_EQ(TesterWins(), c.wins) << "debug " << c.debug << ", in a level " << c.inLevel;
    }
}

TEST_F(BootTest, AWindowMinimisedAndShownAgainTellsTheTrustedClockThatTheGameWentAwayAndCameBack) {
    app::StartGame::Boot(false);
    Step();
    std::vector<std::string> told;
    app::DeviceTimeHooks& plugin = app::DeviceTime();
    // The hooks are global and the lambdas below refer to locals of this test, so the earlier
    // hooks must be put back before it ends.
    const app::DeviceTimeHooks before = plugin;
    plugin.appActive = [&] { told.push_back("active"); };
    plugin.appInactive = [&] { told.push_back("inactive"); };
    plugin.offset = [&]() -> std::optional<std::int64_t> {
        told.push_back("offset");
        return 0;
    };
    engine::Device::Paused().Emit(true);
    engine::Device::Paused().Emit(false);
    plugin = before;
    // Going away sends one call; coming back reports the activity first and then asks for the
    // offset.
    EXPECT_EQ(told, (std::vector<std::string>{"inactive", "active", "offset"}));
}

TEST_F(BootTest, AWindowMinimisedAndShownAgainBeforeTheFirstFrameLeavesTheBootAsItWas) {
    // On a device in another language than the texts' default, coming back looks like a change of language.
    app::Settings().language = "de_DE";
    // No frame passes between the boot and the two signals, so they reach a boot that has not yet
    // had its first step.
    app::StartGame::Boot(false);
    engine::Device::Paused().Emit(true);
    engine::Device::Paused().Emit(false);
    Step();
    // The settings are shared by the whole program, so the language must not stay set for later
    // tests.
    app::Settings().language.reset();
    const std::vector<std::string> expected = {"new LevelConfigServices",           "new AllLevelData",
                                               "new TurntableActivityServices",     "new IndividualCompetitionServices",
                                               "new UserDataUpdateServices",        "AllLevelData.Init",
                                               "LevelConfigServices.Init",          "TurntableActivityServices.Init",
                                               "IndividualCompetitionServices.Init"};
    // The list equals that of an undisturbed boot: no service is made or initialised twice.
    EXPECT_EQ(Journal(), expected);
}

}  // namespace

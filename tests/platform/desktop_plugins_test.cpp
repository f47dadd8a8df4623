/*
 * Drives the desktop plug-ins through engine::Native::Call and checks both the answers and the
 * files left in a data folder. Relaunch ends the running world and builds another over the same
 * folder, so a test can tell what a device keeps from one run to the next. A Call answers at once,
 * while messages to a component arrive when World::Step runs a frame, so tests with a receiver
 * step the world before they look at its counters. Tracker lines may still be waiting in memory,
 * which is why Lines asks for a flush before it reads a file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/native.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "platform/desktop.h"
#include "support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::Native::Call;
using Json = nlohmann::json;

/// Stands where the game's utility bridge stands, and counts what the plug-in tells it.
class UtilityReceiver : public engine::Component {
public:
    void Started() { ++starts; }
    void Back() { ++backs; }
    void Methods(auto& method) {
        // A message finds its method by this string and not by the C++ name, so the text has to
        // match what the plug-in sends, letter for letter.
        method("OnInitializedEvent", &UtilityReceiver::Started);
        method("OnBackButtonClickCallBack", &UtilityReceiver::Back);
    }

    int starts = 0;
    int backs = 0;
};
ENGINE_COMPONENT(UtilityReceiver);

/// A device: a data folder that outlives each run of the game on it, and the stand-ins of the running one.
class DesktopTest : public testing::Test {
protected:
    // Members are set before this body runs, so folder already has its value. The tests of one
    // process share that path, and clearing it here keeps out whatever an earlier run left.
    DesktopTest() { fs::remove_all(folder); }
    ~DesktopTest() override {
        // The world has to end before the folder is removed; in the other order, those lines could
        // be written into a folder already deleted.
        world.reset();  // which writes out the last lines
        fs::remove_all(folder);
    }

    /// Starts the game again on the same device.
    void Relaunch(std::string locale = "de_DE.UTF-8") {
        // Without this line the new world would be built while the old one still lived, because
        // the assignment below releases the old object only after make_unique has returned.
        world.reset();
        world = std::make_unique<engine::World>(engine::WorldOptions{.draws = false});
        platform::InstallDesktopPlugins({.dataFolder = folder, .appVersion = "2.3.4", .locale = std::move(locale)});
    }

    // Parses each line as a JSON document of its own; a line that is not JSON throws and fails the
    // test. A file that does not exist gives an empty vector, since the first getline already
    // fails.
    std::vector<Json> Lines(std::string_view file) const {
        Call(platform::classes::Script, "flush");
        std::vector<Json> lines;
        std::ifstream stream(folder / std::string(file));
        for (std::string line; std::getline(stream, line);) lines.push_back(Json::parse(line));
        return lines;
    }

    // The process id keeps two test programs that run at the same time out of each other's folder.
    const fs::path folder = fs::path(testing::TempDir()) / ("zodoz-desktop-" + std::to_string(getpid()));
    std::unique_ptr<engine::World> world;
};

TEST_F(DesktopTest, TheDeviceKeepsItsIdAndItsCountryAcrossLaunches) {
    Relaunch();
    const std::string id = *Call("UtilityPlugin", "getGAID");
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(Call("UtilityPlugin", "getGeo"), "DE");
    EXPECT_EQ(Call("UtilityPlugin", "isEu"), "True");
    EXPECT_EQ(Call("UtilityPlugin", "getAppVersion"), "2.3.4");

    Call("UtilityPlugin", "setGeo", {"BR"});
    Call("UtilityPlugin", "setPolicyResult", {"True"});
    // The new locale alone would give US, so BR below shows that the stored country wins. isEu
    // answered True for DE and now answers False, as it follows the stored country too.
    Relaunch("en_US.UTF-8");
    EXPECT_EQ(Call("UtilityPlugin", "getGAID"), id);
    EXPECT_EQ(Call("UtilityPlugin", "getGeo"), "BR");
    EXPECT_EQ(Call("UtilityPlugin", "isEu"), "False");
    // The country is still BR, so the True that follows comes from this call and not from the
    // country.
    Call("UtilityPlugin", "setEu", {"True"});
    EXPECT_EQ(Call("UtilityPlugin", "isEu"), "True");
    // An empty country takes the stored BR away, and the answer falls back to the locale en_US,
    // hence US and not an empty text.
    Call("UtilityPlugin", "setGeo", {""});
    EXPECT_EQ(Call("UtilityPlugin", "getGeo"), "US");

    // The consent was given before the relaunch, so it has outlived a new start and the setter
    // calls after it. The text True is kept as a JSON boolean.
    std::ifstream kept(folder / std::string(platform::files::Utility));
    EXPECT_EQ(Json::parse(kept)["consent"], true);
}

TEST_F(DesktopTest, AStateThatCannotBeWrittenIsSaidAndLeavesNoHalfWrittenFileBehind) {
    Relaunch();
    const fs::path file = folder / std::string(platform::files::Utility);
    // A directory with something in it stands where the state file belongs. No file can be written
    // to or renamed onto that path, even by root, whom missing write permissions would not stop.
    fs::create_directories(file / "inside");
    const LogCapture log;
    Call("UtilityPlugin", "setPolicyResult", {"True"});
    EXPECT_TRUE(std::ranges::any_of(log.lines, [&](const std::string& line) {
        return line.find("cannot write " + file.string()) != std::string::npos;
    }));
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
    EXPECT_TRUE(fs::is_directory(file / "inside")) << "what stands there stays";
}

/// Opens a pipe from its other end for a moment once a call has waited on it for seconds, so that the call goes on
/// (a line written, or the end of the file read) and the test can say that it waited.
class PipeWatch {
public:
    // The thread starts with the object, so a watch has to be made before the call that may block.
    // It sleeps until Stop is called or five seconds have passed, and touches the pipe only in the
    // second case.
    explicit PipeWatch(const fs::path& pipe)
        : watcher([this, pipe] {
              std::unique_lock lock(mutex);
              // wait_for returns the value of the predicate: true means that Stop came in time,
              // and released stays false. A wake-up without a cause only tests done again.
              if (ended.wait_for(lock, std::chrono::seconds(5), [this] { return done; })) return;
              released = true;
              // On Linux, O_RDWR opens a pipe without waiting for a partner and counts as reader
              // and writer at once, so a call blocked in either direction goes on. The pause gives
              // it time to do so; the close then lets a reader see the end of the file.
              const int end = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              if (end >= 0) ::close(end);
          }) {}
    ~PipeWatch() { Stop(); }
    /// Whether the call had to be let go.
    bool Stop() {
        {
            // The flag changes under the mutex, so the thread cannot miss it between testing the
            // predicate and falling asleep.
            const std::lock_guard lock(mutex);
            done = true;
        }
        ended.notify_one();
        // After a first Stop the thread is no longer joinable, so the destructor may call Stop
        // again. Once joined, the thread cannot change released any more, and it is read without
        // the lock.
        if (watcher.joinable()) watcher.join();
        return released;
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool released = false;
    // Has to stay the last member: members are initialised in the order of their declaration, and
    // the thread uses all the others from its first moment.
    std::thread watcher;
};

/// A record's file may be anything that a hand or another program left there. The stand-ins read and write only plain
/// files, and a kept state far larger than any real one is not read: a pipe would hold the game's start, or its last
/// flush, for as long as nobody opened its other end, and a file of gigabytes took half a minute and as many
/// gigabytes of memory at every call.
TEST_F(DesktopTest, RecordsThatAreNotPlainFilesOrFarTooLargeArePassedOverWithoutWaiting) {
    struct Case {
        std::string_view name;
        std::string_view file;
        bool pipe;
        std::function<bool()> call;
    };
    // Two times 2^20 makes 2,097,152 letters. The text is valid JSON with a deviceId, so a plug-in
    // that did read it would answer with an id of that length and not of 36.
    const std::string oversized = R"({"deviceId": ")" + std::string(std::size_t(2) << 20, 'a') + R"("})";
    const auto freshId = [] { return Call("UtilityPlugin", "getGAID").value_or("").size() == 36; };
    const Case cases[] = {
        {"the device's state as a pipe", platform::files::Utility, true, freshId},
        {"the device's state of megabytes", platform::files::Utility, false, freshId},
        {"the signed-in profile as a pipe", platform::files::SocialSession, true,
         [] { return Call("FacebookSignIn", "isLogin") == "False"; }},
        {"a tracker's file as a pipe", platform::files::DataAgent, true,
         [] {
             // Tracking may do no more than queue the line, so the flush is what forces the write
             // onto the pipe. There is no answer to judge, hence the plain true; this row is
             // decided by the watch and the log.
             Call("DataAgent", "trackEvent", {"use_steps", "n=1"});
             Call(platform::classes::Script, "flush");
             return true;
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(folder);
        // The record is put in place after the launch, so it is the call in the row that meets it.
        Relaunch();
        fs::create_directories(folder);
        const fs::path file = folder / std::string(row.file);
        if (row.pipe) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else {
            std::ofstream(file) << oversized;
        }
        PipeWatch watch(file);
        const LogCapture log;
        EXPECT_TRUE(row.call());
        EXPECT_FALSE(watch.Stop()) << "the call waited on the pipe";
        // front() is evaluated only when the expectation fails, because the macro keeps its
        // message in the failure branch; an empty list is not asked for its first element.
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_TRUE(std::ranges::any_of(log.lines, [&](const std::string& line) {
            return line.find(file.string()) != std::string::npos;
        })) << "what is passed over is said";
        world.reset();
    }
}

TEST_F(DesktopTest, CountriesComeFromTheLocale) {
    // The country is the part after "_" or "-", without the encoding: pt_BR.UTF-8 gives BR. No
    // separator (C, nl) or nothing behind it (de_) gives US. For en_us the result is US whether
    // the small letters are raised or passed over.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_BR.UTF-8", "BR"}, {"zh_TW", "TW"}, {"fr-CA", "CA"}, {"C", "US"}, {"", "US"},
        {"en_us", "US"},       {"nl", "US"},    {"de_", "US"},
    };
    for (const auto& [locale, country] : cases) EXPECT_EQ(platform::CountryOfLocale(locale), country) << locale;
}

TEST_F(DesktopTest, OnlineParametersComeFromAFileThatMayBeMissingOrBroken) {
    Relaunch();
    // No file exists yet. The expected empty text differs from an optional without a value, so
    // this also shows that the call was answered.
    EXPECT_EQ(Call("UtilityPlugin", "getOnlineParam", {"levels"}), "");
    fs::create_directories(folder);
    std::ofstream(folder / std::string(platform::files::OnlineParameters)) << R"({"levels": "v7", "limit": 3})";
    EXPECT_EQ(Call("UtilityPlugin", "getOnlineParam", {"levels"}), "v7");
    EXPECT_EQ(Call("UtilityPlugin", "getOnlineParam", {"limit"}), "3");
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next call. That call must see the change without a relaunch, so the values cannot be kept
    // from the first read.
    std::ofstream(folder / std::string(platform::files::OnlineParameters)) << "{not json";
    LogCapture log;
    EXPECT_EQ(Call("UtilityPlugin", "getOnlineParam", {"levels"}), "");
    EXPECT_TRUE(log.errors.empty());
}

/// The stand-ins' records are files that anyone may edit: a member of the wrong type counts as missing, so that one
/// bad field neither fails every later call nor keeps a profile from signing in.
TEST_F(DesktopTest, MembersOfTheWrongTypeInTheRecordsCountAsMissing) {
    Relaunch();
    // The profiles live beside the data folder and not in it, so the fixture's clean-up does not
    // reach them and the test removes them itself at the end.
    const fs::path social = folder.parent_path() / "zodoz-ivid-social";
    fs::create_directories(social);
    fs::create_directories(folder);
    // The first profile has a number for an id, the second a usable id but a list for a name, and
    // the third is whole.
    std::ofstream(social / "social_accounts.json")
        << R"({"profiles": [{"id": 5, "name": "Odd"}, {"id": "local-1", "name": ["Ada"], "pictureUri": 7},
                            {"id": "local-2", "name": "Mira", "pictureUri": "head2"}]})";
    std::ofstream(folder / std::string(platform::files::SocialSession)) << R"({"signedIn": 5})";
    std::ofstream(folder / std::string(platform::files::Utility)) << R"({"reviewRequests": "many"})";
    LogCapture log;
    EXPECT_EQ(Call("FacebookSignIn", "isLogin"), "False");
    EXPECT_EQ(Call("FacebookSignIn", "getProfileJson"), "");
    EXPECT_EQ(Call("UtilityPlugin", "rateUs"), "");
    // The script names the profile that answers the login, so no sheet has to be tapped. The login
    // replaces the broken session, and isLogin is True without a frame in between.
    Call(platform::classes::Script, "social", {"Mira"});
    Call("FacebookSignIn", "login");
    EXPECT_EQ(Call("FacebookSignIn", "isLogin"), "True");
    EXPECT_EQ(Json::parse(*Call("FacebookSignIn", "getProfileJson"))["id"], "local-2");
    // Signs the second profile in by editing the session file. Its id still finds it, while the
    // list in place of its name comes back as an empty text.
    std::ofstream(folder / std::string(platform::files::SocialSession)) << R"({"signedIn": "local-1"})";
    EXPECT_EQ(Json::parse(*Call("FacebookSignIn", "getProfileJson"))["name"], "");
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    fs::remove_all(social);
}

TEST_F(DesktopTest, EscapeIsTheBackKeyOnceThePluginHasStarted) {
    Relaunch();
    // A frame passes with nobody listening. The start event must not be lost by that: the receiver
    // made afterwards still hears it, once.
    engine::World::Step();
    const engine::Ref<UtilityReceiver> receiver =
        engine::Node::Create(std::string(platform::UtilityReceiver))->AddComponent<UtilityReceiver>();
    engine::Input::PressKey(engine::Key::Escape);
    engine::World::Step();
    EXPECT_EQ(receiver->starts, 1);
    EXPECT_EQ(receiver->backs, 1);
    Call("UtilityPlugin", "pressBack");
    EXPECT_EQ(receiver->backs, 1) << "a callback waits for the next frame";
    // More frames than the callback needs, so that a second start or a repeated back key would
    // show up in the counters.
    for (int frame = 0; frame < 3; ++frame) engine::World::Step();
    EXPECT_EQ(receiver->starts, 1);
    EXPECT_EQ(receiver->backs, 2);
}

TEST_F(DesktopTest, EveryTrackerWritesOneLineAnEventInItsOwnFile) {
    Relaunch();
    Call("AttributionAgent", "trackEvent", {"df01"});
    Call("DataAgent", "trackEvent", {"ad_end", "dungeon_id=57,view_reason=revive,view_complete=True"});
    Call("DataAgent", "trackUserSetOnce", {R"({"user_category":"B"})"});
    Call("AnalyticsClient", "logEvent", {"ad_impression_50", R"({"currency":"USD","value":0.5})"});
    for (int i = 0; i < 100; ++i) Call("DataAgent", "trackEvent", {"use_steps", "n=" + std::to_string(i)});

    const auto attribution = Lines(platform::files::Attribution);
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0]["token"], "df01");
    EXPECT_TRUE(attribution[0].contains("time"));
    const auto data = Lines(platform::files::DataAgent);
    // One trackEvent, one trackUserSetOnce and the 100 of the loop share this file: 102 lines, the
    // last at index 101 with n=99.
    ASSERT_EQ(data.size(), 102u);
    EXPECT_EQ(data[0]["params"], "dungeon_id=57,view_reason=revive,view_complete=True");
    EXPECT_EQ(data[1]["properties"]["user_category"], "B");
    EXPECT_EQ(data[101]["params"], "n=99") << "lines keep their order";
    EXPECT_EQ(Lines(platform::files::Analytics).at(0)["params"]["value"], 0.5);
}

TEST_F(DesktopTest, ATrackersFileThatCannotBeWrittenIsSaidOnceAndWrittenAgainOnceItCanBe) {
    Relaunch();
    const fs::path file = folder / std::string(platform::files::DataAgent);
    fs::create_directories(file);
    const LogCapture log;
    for (int i = 0; i < 50; ++i) Call("DataAgent", "trackEvent", {"use_steps", "n=" + std::to_string(i)});
    Call(platform::classes::Script, "flush");
    // Fifty events and a flush may lead to several attempts to write, yet the trouble is logged a
    // single time.
    EXPECT_EQ(std::ranges::count_if(
                  log.lines, [](const std::string& line) { return line.find("cannot write") != std::string::npos; }),
              1);
    fs::remove_all(file);
    Call("DataAgent", "trackEvent", {"use_steps", "n=50"});
    const auto lines = Lines(platform::files::DataAgent);
    // The 50 events from the time when the file could not be written are dropped and not kept for
    // later, so n=50 stands alone.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"], "n=50");
}

TEST_F(DesktopTest, TheBridgeRefusesUnknownCallsAndSurvivesAFaultyPlugin) {
    Relaunch();
    LogCapture log;
    for (int time = 0; time < 2; ++time) {
        EXPECT_FALSE(Call("NoSuchPlugin", "getGAID"));
        EXPECT_FALSE(Call("UtilityPlugin", "noSuchMethod"));
    }
    // Four calls fail but two lines are logged: one for the class and one for the method, with
    // nothing added in the second round.
    EXPECT_EQ(log.lines.size(), 2u) << "a missing plug-in is reported once";
    engine::Native::Define("Broken", "explode",
                           [](const engine::Native::Arguments&) -> std::string { throw std::runtime_error("boom"); });
    // The bridge catches what a plug-in throws: the caller gets no value, and the exception ends
    // up as one logged error.
    EXPECT_FALSE(Call("Broken", "explode"));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(engine::Native::Deliver("nobody", "OnBackButtonClickCallBack"));
}

TEST_F(DesktopTest, WithoutAMotorVibrationsAndTheSplashScreenAreQuiet) {
    Relaunch();
    LogCapture log;
    engine::Device::Vibrate(40);
    Call("VibrationPlugin", "vibrateShort");
    EXPECT_EQ(Call("GameActivity", "closeSplashView"), "");
    EXPECT_EQ(Call("DeviceTimePlugin", "getOffset"), "0");
    // The two vibrations take different ways, one through the engine's device and one through the
    // plug-in, and both end in the log. The splash screen and the time offset add no line.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"desktop: vibrate 40 ms", "desktop: vibrate short"}));
}

TEST_F(DesktopTest, WithoutADataFolderNothingIsWrittenWhereTheProgramStarted) {
    const engine::World bare({.draws = false});
    platform::InstallDesktopPlugins({});
    const std::string id = *Call("UtilityPlugin", "getGAID");
    // With no folder to keep it in, the id still has to stay the same for as long as the world
    // runs.
    EXPECT_EQ(Call("UtilityPlugin", "getGAID"), id);
    Call("AttributionAgent", "trackEvent", {"df01"});
    Call(platform::classes::Script, "flush");
    // These are bare file names, so exists looks in the current directory, which is where an empty
    // folder joined with a name would lead.
    for (const std::string_view file : {platform::files::Utility, platform::files::Attribution})
        EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(DesktopTest, ACallbackFromAnotherThreadArrivesOnTheMainThread) {
    Relaunch();
    const engine::Ref<UtilityReceiver> receiver =
        engine::Node::Create(std::string(platform::UtilityReceiver))->AddComponent<UtilityReceiver>();
    // The thread is joined at once, so the message has certainly been sent when backs is still 0:
    // it waits in a queue and is delivered by the Step on this thread.
    std::thread([] { engine::Native::SendMessage("SdkUtils", "OnBackButtonClickCallBack"); }).join();
    EXPECT_EQ(receiver->backs, 0);
    engine::World::Step();
    EXPECT_EQ(receiver->backs, 1);
}

}  // namespace

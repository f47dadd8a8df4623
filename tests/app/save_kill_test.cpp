#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include <gmock/gmock.h>

#include "app/core/app_settings.h"
#include "app/core/data_mgr.h"
#include "app/core/store/preferences.h"
#include "app/core/store/save_database.h"
#include "engine/host/log.h"
#include "engine/scene/world.h"

namespace {

namespace fs = std::filesystem;
using app::DataMgr;
using app::json::Json;

/// Kills in a round of `make test`; set ZODOZ_SAVE_KILLS for a long one.
int Rounds() {
    const char* text = std::getenv("ZODOZ_SAVE_KILLS");
    return text ? std::max(1, std::atoi(text)) : 20;
}
/// Each round's saves count on from here, so that a value tells its round.
constexpr int kRoundStride = 1'000'000;
/// Every this many saves, the child replaces its whole save as a cloud save would.
constexpr int kReplaceEvery = 4;
constexpr auto kLongestWaitBeforeTheKill = std::chrono::microseconds(25'000);
/// A child that outlives this has not been killed: it gives up, which fails the round.
constexpr auto kChildGivesUpAfter = std::chrono::seconds(30);

Json WholeSave(int value) {
    return Json{{"GameDataGold", value},
                {"PassA", value},
                {"PassB", {{"n", value}, {"pad", std::string(4000, 'p')}}},
                {"PassC", value}};
}

/// The child: saves for ever, and after each save call returns, tells the parent which one (a replacement of the
/// whole save as the negative value).
[[noreturn]] void SaveUntilKilled(const fs::path& folder, int firstValue, int tell) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::Log::SetLevel(engine::Log::Level::Error);
    engine::World world;
    app::Settings().dataFolder = folder;
    DataMgr::Init();
    const auto giveUp = std::chrono::steady_clock::now() + kChildGivesUpAfter;
    for (int value = firstValue; std::chrono::steady_clock::now() < giveUp; ++value) {
        DataMgr::SaveObjectData("GameDataGold", value);
        if (write(tell, &value, sizeof value) != sizeof value) _exit(2);
        if (value % kReplaceEvery == 0) {
            if (!DataMgr::SetUserData(WholeSave(value))) _exit(3);
            const int replaced = -value;
            if (write(tell, &replaced, sizeof replaced) != sizeof replaced) _exit(2);
        }
    }
    _exit(4);
}

TEST(SaveKillTest, EverySaveThatReturnedBeforeAKillIsThereAndWhole) {
    const fs::path folder = fs::path(testing::TempDir()) / fmt::format("zodoz-save-kill-{}", getpid());
    fs::remove_all(folder);
    std::mt19937 random(20261229);
    std::uniform_int_distribution<long> waitMicroseconds(0, kLongestWaitBeforeTheKill.count());
    // Whether a replacement of the whole save has returned in any round so far: from then on the save is whole.
    bool replaced = false;

    for (int round = 1, rounds = Rounds(); round <= rounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            SaveUntilKilled(folder, round * kRoundStride + 1, channel[1]);
        }
        close(channel[1]);

        int heard = 0;
        ASSERT_EQ(read(channel[0], &heard, sizeof heard), ssize_t(sizeof heard)) << "the child saved nothing";
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        kill(child, SIGKILL);
        int lastSave = heard, lastReplace = 0;
        while (read(channel[0], &heard, sizeof heard) == ssize_t(sizeof heard))
            (heard > 0 ? lastSave : lastReplace) = std::abs(heard);
        close(channel[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        const engine::World world;
        app::Settings().dataFolder = folder;
        EXPECT_EQ(app::store::Database().IntegrityCheck(), "ok");
        // The save under way when the kill came may have landed too, but nothing older is lost.
        const int gold = DataMgr::GetObjectData<int>("GameDataGold");
        EXPECT_GE(gold, lastSave);
        EXPECT_LE(gold, lastSave + 1);
        // A whole save is the old one or the new one, never a mix.
        const std::vector<std::string> keys = DataMgr::GetPreferences().GetAllKeys();
        replaced = replaced || lastReplace != 0;
        // Until then the kills may all come before the first replacement: on a loaded machine the child makes only a
        // few saves before each.
        if (keys.size() == 1) {
            EXPECT_FALSE(replaced);
            continue;
        }
        EXPECT_THAT(keys, testing::ElementsAre("GameDataGold", "PassA", "PassB", "PassC"));
        const int passA = DataMgr::GetObjectData<int>("PassA");
        EXPECT_EQ(DataMgr::GetObjectData<Json>("PassB"), WholeSave(passA)["PassB"]);
        EXPECT_EQ(DataMgr::GetObjectData<int>("PassC"), passA);
        if (lastReplace) {
            EXPECT_THAT(passA, testing::AnyOf(lastReplace, lastReplace + kReplaceEvery));
        }
    }
    fs::remove_all(folder);
}

}  // namespace

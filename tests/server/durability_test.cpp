#include <signal.h>
#include <sys/wait.h>

#include <future>
#include <thread>

#include "backend_test.h"
#include "server/backend.h"
#include "server/database.h"
#include "server/users.h"
#include "server_program.h"
#include "support/log_capture.h"

namespace server {
namespace {

/// Runs a backend in a child process, which the test can kill at any moment; the child reports its port on a pipe.
pid_t StartBackendProcess(const std::string& database, int& port) {
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe[0]);
        Settings settings;
        settings.port = 0;
        settings.databasePath = database;
        Server running(settings);
        const int chosen = running.Port();
        if (write(pipe[1], &chosen, sizeof chosen) != sizeof chosen) _exit(1);
        for (;;) pause();
    }
    close(pipe[1]);
    EXPECT_EQ(read(pipe[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(pipe[0]);
    return child;
}

/// What a kill must leave: a whole database, and on the restarted backend each player's last answered save (or the one
/// in flight at the kill, which may have been kept without its answer), its deltas added once each; and the game goes
/// on saving.
void ExpectEveryAnsweredSave(const std::string& database, const std::vector<const Player*>& players,
                             const std::vector<int>& answered) {
    {
        Database db(database);
        EXPECT_EQ(db.Text("PRAGMA integrity_check"), "ok");
    }
    Settings settings;
    settings.port = 0;
    settings.databasePath = database;
    Server restarted(settings);
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_GT(answered[i], 3);
        Player again(restarted.Port(), players[i]->projectId);
        again.userId = players[i]->userId;
        const nlohmann::ordered_json data = again.Record()["userData"];
        EXPECT_THAT(data["Counter"].get<int>(), testing::AnyOf(answered[i], answered[i] + 1));
        EXPECT_EQ(data["RacingActivityDataNum"], data["Counter"]);
        EXPECT_EQ(again.SaveUserData({{"Counter", 0}})->code, 200);
    }
    restarted.Stop();
}

TEST(Durability, AKillDuringAStreamOfSavesLosesNoAnsweredSaveAndLeavesTheDatabaseWhole) {
    const std::string folder = testing::TempDir() + "zodoz-kill-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    const std::string database = folder + "backend.db";
    int port = 0;
    const pid_t child = StartBackendProcess(database, port);
    ASSERT_GT(child, 0);

    Player player(port, std::string(engine::backend::kProjectId));
    player.Register();
    std::thread killer([child] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        kill(child, SIGKILL);
    });
    int answered = 0;
    for (int save = 1;; ++save) {
        const auto reply = player.SaveUserData({{"Counter", save}, {"RacingActivityDataNum", 1}});
        if (!reply) break;
        ASSERT_EQ(reply->code, 200);
        answered = save;
    }
    killer.join();
    waitpid(child, nullptr, 0);
    ASSERT_GT(answered, 3);
    ExpectEveryAnsweredSave(database, {&player}, {answered});
    std::filesystem::remove_all(folder);
}

TEST(Durability, TheServerProgramKilledWhilePlayersAndBotsSaveAtOnceKeepsEveryAnsweredSave) {
    constexpr int kPlayers = 4;
    const std::string folder = testing::TempDir() + "zodoz-kill-many-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    const std::string database = folder + "backend.db";
    ServerProgram program(database, {"--bots", "6"});
    const int port = program.port;
    ASSERT_GT(port, 0);

    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < kPlayers; ++i) {
        players.push_back(std::make_unique<Player>(port, std::string(engine::backend::kProjectId)));
        players.back()->Register();
    }
    std::vector<int> answered(kPlayers, 0);
    std::vector<std::thread> saving;
    for (int i = 0; i < kPlayers; ++i)
        saving.emplace_back([&, i] {
            for (int save = 1;; ++save) {
                const auto reply = players[i]->SaveUserData({{"Counter", save}, {"RacingActivityDataNum", 1}});
                if (!reply || reply->code != 200) return;
                answered[i] = save;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(program.pid, SIGKILL);
    for (std::thread& thread : saving) thread.join();
    program.End(SIGKILL);
    std::vector<const Player*> saved;
    for (const auto& player : players) saved.push_back(player.get());
    ExpectEveryAnsweredSave(database, saved, answered);
    std::filesystem::remove_all(folder);
}

TEST_F(BackendTest, ABatchThatFailsWhileItsFailureIsAnsweredIsUndoneAndTheBackendAnswersOn) {
    Player player = NewPlayer();
    const std::string before = player.Record()["userData"].dump();
    // Something other than a refusal or a library's error escapes the batch, as running out of memory does while
    // the batch's failure is answered.
    EXPECT_THROW(server->GetBackend().Transact([&](Context& context) {
        context.db.Run("UPDATE users SET record = '{}' WHERE id = ?", {player.userId});
        throw 42;
    }),
                 DatabaseError);
    auto saving = std::async(std::launch::async, [&] { return player.SaveUserData({{"PlayerLevel", 4}}); });
    ASSERT_EQ(saving.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the backend stopped answering";
    const auto saved = saving.get();
    ASSERT_TRUE(saved) << "the backend stopped answering";
    EXPECT_EQ(saved->code, 200);
    nlohmann::ordered_json data = player.Record()["userData"];
    EXPECT_EQ(data["PlayerLevel"], 4);
    data.erase("PlayerLevel");
    EXPECT_EQ(data.dump(), nlohmann::ordered_json::parse(before).dump()) << "the failed batch's write is undone";
}

TEST_F(BackendTest, BatchesThatFailToCommitAreSaidOnceUntilABatchCommitsAgain) {
    Player player = NewPlayer();
    const LogCapture log;
    // A member of a team that does not exist passes its statement with the checks put off, and fails the commit, as
    // every batch does on a full disk.
    const auto failToCommit = [&] {
        EXPECT_THROW(server->GetBackend().Transact([&](Context& context) {
            context.db.Run("PRAGMA defer_foreign_keys = ON");
            context.db.Run("INSERT INTO members(user_id, team_id, joined) VALUES(?, 'none', 0)", {player.userId});
        }),
                     DatabaseError);
    };
    const auto said = [&](std::string_view what) {
        return std::ranges::count_if(log.lines, [&](const std::string& line) { return line.find(what) != line.npos; });
    };
    failToCommit();
    failToCommit();
    // A batch that writes nothing commits whatever the disk holds.
    server->GetBackend().Transact([](Context&) {});
    failToCommit();
    EXPECT_EQ(said("could not commit"), 1);
    EXPECT_EQ(said("commits again"), 0);
    ASSERT_EQ(player.SaveUserData({{"PlayerLevel", 4}})->code, 200);
    EXPECT_EQ(said("commits again"), 1);
    failToCommit();
    EXPECT_EQ(said("could not commit"), 2);
}

TEST_F(BackendTest, AReadIsAnsweredWhileABatchOfWritesRunsAndSeesOnlyWhatWasCommitted) {
    Player player = NewPlayer();
    ASSERT_EQ(player.SaveUserData({{"PlayerLevel", 3}})->code, 200);
    const auto levelRead = [&] {
        const auto reply = player.Call<sdk::Res_QueryUserData>("v2/queryUserData", player.projectId, player.userId,
                                                                player.platform);
        return nlohmann::ordered_json::parse(*reply->serverUserInfo->data)["userData"]["PlayerLevel"].get<int>();
    };
    std::promise<void> written;
    std::promise<void> release;
    auto batch = std::async(std::launch::async, [&, released = release.get_future()] {
        server->GetBackend().Transact([&](Context& context) {
            UserRow user = RequireUser(context, player.userId);
            user.record["userData"]["PlayerLevel"] = 9;
            StoreUser(context.db, user);
            written.set_value();
            released.wait();
        });
    });
    written.get_future().wait();
    auto reading = std::async(std::launch::async, levelRead);
    const bool answered = reading.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    release.set_value();
    batch.get();
    ASSERT_TRUE(answered) << "the read waited for the batch of writes";
    EXPECT_EQ(reading.get(), 3) << "a read sees nothing that is not committed";
    EXPECT_EQ(levelRead(), 9);
}

TEST_F(BackendTest, TheLogIsCopiedIntoTheDatabaseFileAndStartsAgainRatherThanGrowWithoutEnd) {
    constexpr std::uintmax_t kPage = 4096;
    // Each batch writes 640 KiB, some 160 pages of the log: 10,000 pages in all, twice what the log may hold before
    // the writer copies it, and ten times the length at which it is copied beside the writer.
    const std::string event(64 * 1024, 'e');
    for (int batch = 0; batch < 64; ++batch)
        server->GetBackend().Transact([&](Context& context) {
            for (int i = 0; i < 10; ++i)
                context.db.Run("INSERT INTO data_events(project, user_id, base, event, received) VALUES('', '', '', ?, 0)",
                               {event});
        });
    EXPECT_LT(std::filesystem::file_size(folder + "backend.db-wal"), 5'000 * kPage);
    Database db(folder + "backend.db");
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM data_events"), 640);
    EXPECT_EQ(db.Text("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace server

// The local backend under load: simulated players on loopback, each registering, launching, saving 20 times and
// reading the leaderboard, against a backend in this process, as the game embeds it.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <httplib.h>

#include "sdk/replies.h"
#include "server/server.h"

namespace {

constexpr int kPlayers = 1000;
constexpr int kSavesEach = 20;
/// Players at once: each has its own connection, as each game does.
constexpr int kConnections = 50;

using Clock = std::chrono::steady_clock;

// One connection to the backend, over which the sessions of many players run one after another. A
// call that gets no reply, or a status other than 200, throws and so ends the session under way.
class LoadPlayer {
public:
    explicit LoadPlayer(int port) : http("127.0.0.1", port) {
        // Without keep-alive each request would open a connection of its own, and the latencies
        // would include the handshake.
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
    }

    /// Sends one request as the game's client writes it, times it, and returns the reply.
    template <class Record>
    Record Call(std::vector<double>& latencies, std::string_view path, const auto&... values) {
        sdk::Writer write;
        write(values...);
        // The clock covers masking the body and the round trip; packing before it and decoding
        // after it are left out.
        const Clock::time_point start = Clock::now();
        const auto response = http.Post("/ossiluneServer/" + std::string(path), Mask(write.bytes), "application/x-msgpack");
        // Recorded before the checks below, so a request that fails is counted too.
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!response) throw std::runtime_error(fmt::format("no reply to {}: {}", path, httplib::to_string(response.error())));
        if (response->status != 200) throw std::runtime_error(fmt::format("{} answered {}", path, response->status));
        return sdk::Deserialize<Record>(Mask(response->body));
    }

    // One session is 23 requests: register, launch, 20 saves and the leaderboard. The later calls
    // need the id that the registration returns.
    void Play(std::vector<double>& latencies, int index) {
        const std::string project(engine::backend::kProjectId);
        const auto registered =
            Call<sdk::Res_UserRegister>(latencies, "v1/userRegister", project, "DE", 2, 1, "1.0", "A", "", "");
        const std::string userId = *registered.serverUserInfo->userId;
        sdk::LaunchParams launch{{1, 2, 3, 4, 6}, {1, 2, 3, 4, 5}, {}};
        Call<sdk::Res_Launch>(latencies, "v5/launch", project, userId, "", 2, 1, launch);
        for (int save = 0; save < kSavesEach; ++save) {
            // userData is a string that itself holds JSON, hence the escaped quotes. Player 3's
            // last save (save 19) has 3 * 7 + 19 = 40 stars and level 20.
            const std::string data = fmt::format(R"({{"userData":"{{\"PlayerStars\":{},\"PlayerLevel\":{}}}"}})",
                                                 (index * 7 + save) % 900, save + 1);
            // The reply carries a code of its own, checked besides the HTTP status that Call
            // checks.
            if (Call<sdk::Res_UserSaveData>(latencies, "v2/userSaveData", project, userId, data, 2).code != 200)
                throw std::runtime_error("a save was refused");
        }
        Call<sdk::Res_TopInfo>(latencies, "v4/queryTopInfo", project, userId, 2, engine::List<int>{1, 2, 4});
    }

private:
    // XOR with the same byte undoes itself, so this one function both masks requests and unmasks
    // replies.
    static std::string Mask(std::string_view bytes) {
        std::string masked(bytes);
        for (char& byte : masked) byte = static_cast<char>(byte ^ engine::backend::kBodyMask);
        return masked;
    }

    httplib::Client http;
};

// Reorders `values` in place, and needs at least one. The position is rounded down: for 50 values
// and 0.5 it is 24.5, so index 24 of the sorted order.
double Percentile(std::vector<double>& values, double fraction) {
    const auto at = values.begin() + static_cast<long>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

/// The median time that the disk under `folder` takes to sync a write of 4 KiB, in milliseconds: what each answered
/// write waits for at least, and what the figures follow.
double DiskSyncMilliseconds(const std::string& folder) {
    const std::string path = folder + "/sync-probe";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // -1 stands for no measurement, here and when not one write succeeds.
    if (file < 0) return -1;
    const std::string page(4096, 'x');
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        // Each page goes past the end of the last, so the file grows and the sync has its new size
        // to store as well. Only the sync is timed.
        if (::pwrite(file, page.data(), page.size(), static_cast<off_t>(i) * 4096) < 0) break;
        const Clock::time_point start = Clock::now();
        ::fdatasync(file);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    ::close(file);
    std::filesystem::remove(path);
    return times.empty() ? -1 : Percentile(times, 0.5);
}

void ThousandPlayersOnTheEmbeddedBackend(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / ("zodoz-load-" + std::to_string(getpid()));
    for (auto _ : state) {
        // Each iteration starts from an empty database.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.counters["disk_sync_ms"] = DiskSyncMilliseconds(folder);
        double load[1] = {0};
        if (getloadavg(load, 1) == 1) state.counters["load_average"] = load[0];
        server::Settings settings;
        // Port 0 lets the system pick a free one, which backend.Port() then gives to the players.
        settings.port = 0;
        settings.databasePath = folder + "/backend.db";
        server::Server backend(settings);

        // Sized before the threads start, and each thread appends only to its own entry, so no
        // lock is needed.
        std::vector<std::vector<double>> latencies(kConnections);
        std::atomic<int> next = 0;
        std::mutex failures;
        std::string failure;
        const Clock::time_point start = Clock::now();
        std::vector<std::thread> threads;
        for (int connection = 0; connection < kConnections; ++connection)
            threads.emplace_back([&, connection] {
                // An exception that left the thread's function would end the whole process.
                try {
                    LoadPlayer player(backend.Port());
                    // The atomic increment hands each player to exactly one thread; a thread stops
                    // once it draws 1000 or more.
                    for (int index = next++; index < kPlayers; index = next++) player.Play(latencies[connection], index);
                } catch (const std::exception& error) {
                    const std::lock_guard lock(failures);
                    // A later failure replaces an earlier one, and the other threads carry on.
                    failure = fmt::format("{} after {} requests", error.what(), latencies[connection].size());
                }
            });
        // After the joins, `failure` and the latencies can be read without the lock.
        for (std::thread& thread : threads) thread.join();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!failure.empty()) state.SkipWithError(failure.c_str());

        std::vector<double> all;
        for (const auto& each : latencies) all.insert(all.end(), each.begin(), each.end());
        state.counters["requests"] = static_cast<double>(all.size());
        // Uses the load's own clock, since the iteration's time also includes the disk probe and
        // the server's start.
        state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = Percentile(all, 0.50);
        state.counters["p99_ms"] = Percentile(all, 0.99);
        backend.Stop();
    }
    std::filesystem::remove_all(folder);
}
// The work runs on other threads while this one waits in join, so real time is reported, not this
// thread's CPU time.
BENCHMARK(ThousandPlayersOnTheEmbeddedBackend)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

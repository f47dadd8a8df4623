/*
 * Times two pieces of client work: decoding a leaderboard reply packed here with the SDK's own
 * Writer, and the call that starts a login, without waiting for its answer.
 */
#include <benchmark/benchmark.h>

#include "engine/scene/world.h"
#include "sdk/ossilune_sdk.h"

namespace {

void DecodeLeaderboardOf500Rows(benchmark::State& state) {
    sdk::Writer write;
    // The four elements are 200, 60, a map and the closing 1.
    write.WriteArrayHeader(4);
    write(200, 60);
    // The MessagePack header of a map with one pair: the category name is its key, the 500 rows
    // its value.
    write.bytes += '\x81';
    write(sdk::Constants::top_category_global);
    write.WriteArrayHeader(500);
    for (int row = 0; row < 500; ++row)
        write.WriteEntry(std::string(32, 'a'), "The Berries", "team-1234", std::string(120, 'd'));
    write(std::int64_t{1});
    for (auto _ : state) benchmark::DoNotOptimize(sdk::Deserialize<sdk::Res_TopInfo>(write.bytes));
}
BENCHMARK(DecodeLeaderboardOf500Rows)->Unit(benchmark::kMicrosecond);

/// What the main thread pays. The requests go to a closed port of this machine.
void StartARequest(benchmark::State& state) {
    const engine::World world;
    const auto config = std::make_shared<sdk::SdkConfig>();
    config->hostName = "127.0.0.1";
    config->port = 1;
    sdk::OssiluneSdk::SetLogStatus(false);
    sdk::OssiluneSdk::Init(config);
    for (auto _ : state) sdk::OssiluneSdk::UserLogin("user", {});
}
BENCHMARK(StartARequest)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

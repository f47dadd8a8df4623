#include "engine/render/cpu/band_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace engine::cpu {
namespace {

// Rounds that ask for more helpers, fewer and none in turn, as frames of the blast and frames at rest do: each round's
// work runs on exactly the threads asked for, and all of it is done by the time the round returns.
TEST(BandThreads, EveryRoundRunsOnTheThreadsAskedForAndEndsWithThem) {
    BandThreads threads;
    for (const unsigned helpers : {3u, 7u, 1u, 0u, 7u, 2u, 5u, 0u, 3u}) {
        for (int round = 0; round < 50; round++) {
            std::atomic<int> next{0};
            std::atomic<int> done{0};
            std::atomic<unsigned> runs{0};
            constexpr int kShares = 64;
            threads.Run(helpers, [&] {
                runs++;
                for (int share = next++; share < kShares; share = next++) done++;
            });
            EXPECT_EQ(done.load(), kShares);
            EXPECT_EQ(runs.load(), helpers + 1) << helpers << " helpers, round " << round;
        }
    }
}

// The helpers are kept from round to round rather than started again, and the first round starts them: a round's work
// sees the same threads as the last's.
TEST(BandThreads, KeepsItsHelpersBetweenRounds) {
    BandThreads threads;
    const auto idsOf = [&](unsigned helpers) {
        std::mutex mutex;
        std::set<std::thread::id> ids;
        std::atomic<unsigned> arrived{0};
        threads.Run(helpers, [&] {
            {
                const std::lock_guard lock(mutex);
                ids.insert(std::this_thread::get_id());
            }
            // Each waits for all, so that no thread can run twice in a round.
            arrived++;
            while (arrived.load() < helpers + 1) std::this_thread::yield();
        });
        return ids;
    };
    const std::set<std::thread::id> first = idsOf(4);
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(idsOf(4), first);
    EXPECT_TRUE(first.contains(std::this_thread::get_id()));
}

}  // namespace
}  // namespace engine::cpu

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

// Frames are shared out only once frames drawn alone say that they take long: one that redraws most of the window
// when its pixels would take 5 ms, one that redraws less, as a frame at rest does, when it would not be done in 10 ms.
TEST(DrawingPace, SharesOutOnlyWhatTakesLongAlone) {
    constexpr long kWindow = 720 * 1280;
    DrawingPace pace;
    EXPECT_FALSE(pace.SharesOut(kWindow, kWindow, 0)) << "no pace yet";
    pace.DrawnAlone(49'000, 1.0);
    EXPECT_EQ(pace.SecondsPerPixel(), 0) << "too small to set the pace";
    pace.DrawnAlone(100'000, 100'000 * 20e-9);
    EXPECT_DOUBLE_EQ(pace.SecondsPerPixel(), 20e-9);
    const struct {
        long pixels;
        double soFar;
        bool sharedOut;
    } cases[] = {
        {kWindow, 0, true},       // the blast drawn whole: 18 ms alone
        {470'000, 0, true},       // most of the window, 9.4 ms
        {260'000, 0.001, false},  // the idle animations, 5.2 ms
        {440'000, 0.001, false},  // 8.8 ms
        {440'000, 0.0013, true},  // 8.8 ms, with 1.3 ms of laying out and comparing before it
        {149'000, 0.009, false},  // too few pixels to share out, however late
    };
    for (const auto& [pixels, soFar, sharedOut] : cases) {
        EXPECT_EQ(pace.SharesOut(pixels, kWindow, soFar), sharedOut) << pixels << " pixels, " << soFar << " s so far";
    }
}

// One frame that found its memory cold moves the pace a quarter of the way, so the frames after it at rest stay alone;
// and of frames at rest shared out, one in so many is drawn alone, so that the pace can come down again.
TEST(DrawingPace, KeepsFramesAtRestAloneAndTrue) {
    constexpr long kWindow = 720 * 1280;
    constexpr long kAtRest = 275'000;
    DrawingPace pace;
    pace.DrawnAlone(kAtRest, kAtRest * 20e-9);
    pace.DrawnAlone(kAtRest, kAtRest * 60e-9);
    EXPECT_DOUBLE_EQ(pace.SecondsPerPixel(), 30e-9);
    EXPECT_FALSE(pace.SharesOut(kAtRest, kWindow, 0.001));

    for (int frame = 0; frame < 4; frame++) pace.DrawnAlone(kAtRest, kAtRest * 60e-9);
    constexpr int kFrames = 6 * DrawingPace::kSharedBetweenAlone;
    int alone = 0;
    for (int frame = 0; frame < kFrames; frame++) alone += !pace.SharesOut(kAtRest, kWindow, 0.001);
    EXPECT_EQ(alone, 6);
    int blastAlone = 0;
    for (int frame = 0; frame < kFrames; frame++) blastAlone += !pace.SharesOut(kWindow, kWindow, 0.001);
    EXPECT_EQ(blastAlone, 0) << "frames that redraw most of the window are never held back";
}

}  // namespace
}  // namespace engine::cpu

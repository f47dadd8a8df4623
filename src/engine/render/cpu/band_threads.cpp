/*
 * Runs one function on the calling thread and on reusable helpers at once, and judges from
 * measured drawing times when a frame is worth sharing out.
 */
#include "engine/render/cpu/band_threads.h"

namespace engine::cpu {

BandThreads::~BandThreads() {
    {
        const std::lock_guard lock(mutex);
        ending = true;
    }
    roundBegun.notify_all();
    // Joins the helpers while the mutex and the conditions still exist; as members declared after
    // the threads, those would otherwise be destroyed first.
    threads.clear();
}

void BandThreads::Run(unsigned helpers, const std::function<void()>& work) {
    if (helpers == 0) return work();
    {
        const std::lock_guard lock(mutex);
        while (threads.size() < helpers) {
            const auto index = static_cast<unsigned>(threads.size());
            threads.emplace_back([this, index] { Help(index); });
        }
        // Points at the caller's function, which stays valid because Run returns only after the
        // last helper is done.
        round = &work;
        rounds++;
        asked = helpers;
        running = helpers;
    }
    roundBegun.notify_all();
    work();
    std::unique_lock lock(mutex);
    roundDone.wait(lock, [this] { return running == 0; });
    round = nullptr;
}

void BandThreads::Help(unsigned index) {
    unsigned long seen = 0;
    std::unique_lock lock(mutex);
    for (;;) {
        // If seven helpers exist and a round asks for three, only indices 0 to 2 run it.
        roundBegun.wait(lock, [&] { return ending || (rounds != seen && index < asked); });
        if (ending) return;
        seen = rounds;
        const std::function<void()>& work = *round;
        lock.unlock();
        work();
        lock.lock();
        if (--running == 0) roundDone.notify_one();
    }
}

bool DrawingPace::SharesOut(long pixels, long windowPixels, double secondsSoFar) {
    if (pixels < kPixelsForThreads) return false;
    // Zero until a pace is known, so early frames tend to be drawn alone. At 10 nanoseconds a
    // pixel, 600,000 pixels of a 900,000 pixel window take 6 milliseconds and are shared out.
    const double alone = static_cast<double>(pixels) * secondsPerPixel;
    if (2 * pixels >= windowPixels) return alone >= kSecondsAloneForMost;
    if (secondsSoFar + alone < kSecondsForFrame) return false;
    if (++sharedSinceAlone >= kSharedBetweenAlone) {
        sharedSinceAlone = 0;
        return false;
    }
    return true;
}

void DrawingPace::DrawnAlone(long pixels, double seconds) {
    if (pixels < kPixelsForPace) return;
    const double pace = seconds / static_cast<double>(pixels);
    // A quarter of the way at a time, so that one frame that found its memory cold does not send the next to threads.
    secondsPerPixel = secondsPerPixel == 0 ? pace : secondsPerPixel + (pace - secondsPerPixel) / 4;
}

}  // namespace engine::cpu

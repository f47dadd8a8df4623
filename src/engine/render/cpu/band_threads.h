#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::cpu {

/// Threads that help the one that draws with the bands of a large frame. They are started when a frame first asks for
/// them and then wait, asleep, for the next: starting a few threads for each frame costs more than waking them, and a
/// frame at rest asks for none, so they cost nothing while the window rests.
class BandThreads {
public:
    BandThreads() = default;
    BandThreads(const BandThreads&) = delete;
    BandThreads& operator=(const BandThreads&) = delete;
    ~BandThreads();

    /// Runs `work` on the calling thread and on `helpers` more at once, and returns when all have returned. `work`
    /// takes its share itself, as from a counter, and must be safe to run on several threads at once.
    void Run(unsigned helpers, const std::function<void()>& work);

private:
    void Help(unsigned index);

    std::vector<std::jthread> threads;
    std::mutex mutex;
    /// Wakes the helpers for a round, or to end.
    std::condition_variable roundBegun;
    /// Wakes the caller once the last helper of a round is done.
    std::condition_variable roundDone;
    const std::function<void()>* round = nullptr;
    /// Counts the rounds, so that a helper runs each once and knows a new one from the last.
    unsigned long rounds = 0;
    /// How many threads the round asked for, and how many of them are still at it.
    unsigned asked = 0;
    unsigned running = 0;
    bool ending = false;
};

/// Whether a frame takes long enough to draw that sharing it out among the band threads pays, from what frames drawn
/// alone took a pixel. Threads keep the blast at sixty frames a second, but together they take more of the processor
/// than the frame alone would, each reading its rows from memory, so a frame that is done within its sixtieth of a
/// second alone is drawn alone.
class DrawingPace {
public:
    /// Frames of fewer pixels are drawn alone; nor do they set the pace, as in them the set-up outweighs the pixels.
    static constexpr long kPixelsForThreads = 150'000;
    static constexpr long kPixelsForPace = 50'000;
    /// A frame that redraws most of the window, as the blast's do, is shared out once its pixels alone would take
    /// this long.
    static constexpr double kSecondsAloneForMost = 0.005;
    /// One that redraws less, as frames at rest do, once the frame so far and its pixels alone would take this long,
    /// which leaves the rest of a sixtieth of a second to present it and step the scene.
    static constexpr double kSecondsForFrame = 0.010;
    /// Of the frames shared out that redraw less than half the window, one in this many is drawn alone to keep the
    /// pace true: the bands' time says nothing of what the frame would take alone.
    static constexpr int kSharedBetweenAlone = 30;

    /// Whether a frame that redraws `pixels` of a window of `windowPixels`, `secondsSoFar` into it, is to be shared
    /// out. Counts the frames shared out, so ask once a frame.
    bool SharesOut(long pixels, long windowPixels, double secondsSoFar);
    /// A frame drawn alone took `seconds` for its `pixels`.
    void DrawnAlone(long pixels, double seconds);
    /// None before the first frame large enough has been drawn alone.
    double SecondsPerPixel() const { return secondsPerPixel; }

private:
    double secondsPerPixel = 0;
    int sharedSinceAlone = 0;
};

}  // namespace engine::cpu

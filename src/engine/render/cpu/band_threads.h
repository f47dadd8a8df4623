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

}  // namespace engine::cpu

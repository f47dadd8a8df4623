#include "engine/render/cpu/band_threads.h"

namespace engine::cpu {

BandThreads::~BandThreads() {
    {
        const std::lock_guard lock(mutex);
        ending = true;
    }
    roundBegun.notify_all();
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

}  // namespace engine::cpu

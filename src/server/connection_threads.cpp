/*
 * Runs queued jobs on a pool of worker threads that grows with demand, with one mutex guarding the
 * queue, the idle count and the stop flag. `enqueue` adds a job, may start another worker, then
 * wakes one; each worker loops in `Serve`, taking the oldest job and running it outside the lock.
 * Once shutdown begins, a worker leaves only when it finds the queue empty.
 */
#include "server/connection_threads.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/host/log.h"

namespace server {

std::thread StartThread(std::function<void()> work) {
    return std::thread(std::move(work));
}

ConnectionThreads::ConnectionThreads(std::size_t most, ThreadStarter starter)
    : most(std::max<std::size_t>(most, 1)), start(std::move(starter)) {
    // Room for all of them now, so that a thread that starts is always kept.
    threads.reserve(this->most);
    threads.push_back(start([this] { Serve(); }));
}

ConnectionThreads::~ConnectionThreads() {
    shutdown();
}

void ConnectionThreads::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex);
    try {
        jobs.push_back(std::move(job));
    } catch (const std::bad_alloc&) {
        // No room to queue it: the accepting thread serves this connection itself, rather than drop it.
        lock.unlock();
        job();
        return;
    }
    // Only waiting workers count as idle: with one of them, a first job starts no thread (1 > 1 is
    // false), but a second queued before the first is taken does (2 > 1).
    if (jobs.size() > idle && threads.size() < most) {
        try {
            threads.push_back(start([this] { Serve(); }));
        } catch (const std::exception& error) {
            if (!std::exchange(warned, true))
                engine::Log::Warning("the backend serves {} connections at once: {}", threads.size(), error.what());
        }
    }
    lock.unlock();
    wake.notify_one();
}

void ConnectionThreads::shutdown() {
    {
        const std::lock_guard lock(mutex);
        // Set under the lock, or a worker that has tested its condition but not yet gone to sleep
        // would miss the wake.
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& thread : threads) {
        if (thread.joinable()) thread.join();
    }
}

std::size_t ConnectionThreads::ThreadCount() const {
    const std::lock_guard lock(mutex);
    return threads.size();
}

void ConnectionThreads::Serve() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex);
            ++idle;
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            --idle;
            if (jobs.empty()) return;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception& error) {
            engine::Log::Warning("the backend dropped a connection: {}", error.what());
        }
    }
}

}  // namespace server

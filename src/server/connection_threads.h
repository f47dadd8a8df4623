#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace server {

/// Starts a thread that runs the work; throws when the system has no thread to give.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

std::thread StartThread(std::function<void()> work);

/// The threads that serve the connections, one connection at a time each. They start as connections come, up to
/// `most`, so that a backend with few clients holds few threads. When no further thread can start, the connection
/// waits for one of those that run: the backend serves fewer clients at once, and still serves them all.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    /// Starts the first thread, so that a backend that cannot have even one fails where it is made.
    explicit ConnectionThreads(std::size_t most, ThreadStarter start = StartThread);
    ~ConnectionThreads() override;
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    void enqueue(std::function<void()> job) override;
    /// Runs what is queued, then ends every thread and waits for them. Safe to call twice.
    void shutdown() override;

    std::size_t ThreadCount() const;

private:
    void Serve();

    const std::size_t most;
    const ThreadStarter start;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::vector<std::thread> threads;
    std::size_t idle = 0;
    bool stopping = false;
    bool warned = false;
};

}  // namespace server

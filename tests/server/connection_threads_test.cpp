#include <atomic>
#include <chrono>
#include <latch>
#include <new>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "server/connection_threads.h"

namespace server {
namespace {

using namespace std::chrono_literals;

/// Starts threads until it has started `room` of them; then the system has no more to give.
ThreadStarter StarterWithRoomFor(int room) {
    auto started = std::make_shared<std::atomic<int>>(0);
    return [started, room](std::function<void()> work) {
        if (++*started > room) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
}

/// Connections that each hold their thread until they are let go, as a client that keeps its connection alive does.
struct HeldConnections {
    explicit HeldConnections(int count) : running(count) {}
    std::function<void()> Next() {
        return [this] {
            running.count_down();
            while (!letGo) std::this_thread::sleep_for(1ms);
            ++served;
        };
    }
    std::latch running;
    std::atomic<bool> letGo = false;
    std::atomic<int> served = 0;
};

TEST(ConnectionThreads, StartThreadsAsConnectionsComeAndNoMoreThanAllowed) {
    ConnectionThreads threads(3);
    EXPECT_EQ(threads.ThreadCount(), 1u);
    HeldConnections connections(3);
    for (int i = 0; i < 5; ++i) threads.enqueue(connections.Next());
    // Three are served at once, the other two wait for a thread.
    connections.running.wait();
    EXPECT_EQ(threads.ThreadCount(), 3u);
    connections.letGo = true;
    threads.shutdown();
    EXPECT_EQ(connections.served, 5);
}

TEST(ConnectionThreads, ServeEveryConnectionWhenNoFurtherThreadCanStart) {
    ConnectionThreads threads(128, StarterWithRoomFor(2));
    std::atomic<int> served = 0;
    std::latch first(1);
    threads.enqueue([&] {
        first.wait();
        ++served;
    });
    for (int i = 0; i < 20; ++i) threads.enqueue([&] { ++served; });
    EXPECT_EQ(threads.ThreadCount(), 2u);
    first.count_down();
    threads.shutdown();
    EXPECT_EQ(served, 21);
}

TEST(ConnectionThreads, FailWhereTheyAreMadeWhenNotEvenOneThreadCanStart) {
    EXPECT_THROW(ConnectionThreads(128, StarterWithRoomFor(0)), std::system_error);
}

}  // namespace
}  // namespace server

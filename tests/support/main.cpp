#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/host/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The software renderer draws on this thread alone: its helper threads, still winding down as a test's process
    // ends, can bring down the leak checker's scan of the threads.
    setenv("LP_NUM_THREADS", "0", 0);
    // Any logged error fails the running test, unless a `LogCapture` is there to take it.
    engine::Log::SetListener([](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) ADD_FAILURE() << "logged error: " << line;
    });
    return RUN_ALL_TESTS();
}

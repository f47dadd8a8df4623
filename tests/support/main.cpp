#include <cstdlib>

#include <gtest/gtest.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ZODOZ_CHECKS_LEAKS 1
#endif
#endif

#include "engine/host/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The software renderer draws on this thread alone and keeps no shader cache on disk: neither the cache's writer
    // nor the rasteriser's helpers are left to wind down while the process ends.
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    // Any logged error fails the running test, unless a `LogCapture` is there to take it.
    engine::Log::SetListener([](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) ADD_FAILURE() << "logged error: " << line;
    });
    const int result = RUN_ALL_TESTS();
#ifdef ZODOZ_CHECKS_LEAKS
    // Leaks are looked for now, while every thread still runs or waits, and not at the process's end: there the
    // threads that static objects join are still leaving as the leak checker stops the world to scan it, which can
    // bring the checker down.
    __lsan_do_leak_check();
#endif
    return result;
}

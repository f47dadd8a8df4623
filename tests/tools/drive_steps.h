#pragma once

#include <chrono>
#include <thread>

#include "tools/whole_game/driver.h"

namespace tools {

/// Runs frames, a little apart so that the transfers on other threads move between them, until `done` or a real
/// deadline.
template <class F>
bool StepUntil(Driver& driver, F done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        driver.Execute("step 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tools

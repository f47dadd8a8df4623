#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "tools/whole_game/driver.h"

namespace tools {

/// The calendar that the whole-game tests start on, in Unix milliseconds: Monday 4 January 2027, 05:59 UTC, the
/// first morning of a week, three hours into the week's first window of the weekly events.
constexpr std::int64_t kMondayMorning = 1'799'042'340'000;

/// Runs frames, a little apart so that the transfers on other threads move between them, until `done` or a real
/// deadline of `seconds`.
template <class F>
bool StepUntil(Driver& driver, F done, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        driver.Execute("step 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace tools

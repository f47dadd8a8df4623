#pragma once

#include <chrono>
#include <thread>

#include "engine/scene/world.h"

/// Frames, a little apart so that the loopback exchanges move between them, until `done` or a real deadline.
template <class F>
bool StepUntil(F done, std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::World::Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

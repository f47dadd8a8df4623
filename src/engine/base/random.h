#pragma once

#include <cstdint>

namespace engine {

/// A small seeded generator (PCG32) with distributions of our own, so that a seed means the same on every platform.
class Generator {
public:
    explicit Generator(std::uint64_t seed = 0);

    std::uint32_t Next();
    /// Uniform in [min, max); `min` when the range is empty.
    int Range(int min, int max);
    /// Uniform in [min, max].
    float Range(float min, float max);

private:
    std::uint64_t state = 0;
};

/// The world's generator for game logic. Make each draw a statement of its own.
struct Random {
    static void Seed(std::uint64_t seed);
    static int Range(int min, int max) { return Logic().Range(min, max); }
    static float Range(float min, float max) { return Logic().Range(min, max); }

    static Generator& Logic();
    /// For draws that only change the look, and so must not disturb the game.
    static Generator& Looks();
};

}  // namespace engine

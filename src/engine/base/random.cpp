/*
 * Steps a 64-bit state and scrambles its value from before the step into 32 bits, which both
 * ranges then scale.
 */
#include "engine/base/random.h"

namespace engine {

Generator::Generator(std::uint64_t seed) {
    Next();
    state += seed;
    Next();
}

std::uint32_t Generator::Next() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005u + 1442695040888963407u;
    const auto mixed = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto turn = static_cast<std::uint32_t>(old >> 59);
    return (mixed >> turn) | (mixed << (-turn & 31));
}

int Generator::Range(int min, int max) {
    if (max <= min) return min;
    const auto span = static_cast<std::uint64_t>(std::int64_t{max} - min);
    // Takes the high half of the product: with a span of 6, a draw of 0x80000000 gives 3.
    return static_cast<int>(min + static_cast<std::int64_t>((Next() * span) >> 32));
}

float Generator::Range(float min, float max) {
    // 24 bits fit a float exactly, so the largest draw gives a quotient of 1.
    constexpr float kLargest = (1 << 24) - 1;
    return min + (max - min) * (static_cast<float>(Next() >> 8) / kLargest);
}

}  // namespace engine

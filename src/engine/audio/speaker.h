#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/scene/ref.h"

namespace engine {

struct Recipe;

/// Brings the sum of all voices up to full level without ever clipping it, by turning down at once and back up slowly.
class Limiter {
public:
    /// Voices are mixed this many times too quietly, so that their sum has room.
    static constexpr float kHeadroom = 6;
    static constexpr float kCeiling = 29000;

    void Process(std::span<std::int16_t> samples);

private:
    float gain = kHeadroom;
};

/// The sound device. While one exists, audio sources are heard; otherwise they only keep time.
class Speaker : public Object {
public:
    /// Null when the machine has no sound.
    static std::unique_ptr<Speaker> Open();
    /// The speaker of the current world, if it has one.
    static Ref<Speaker> Current();
    ~Speaker() override;

    /// Returns a number for the voice that is never used again.
    int Play(const Recipe& recipe, float volume, float pitch, bool loop);
    /// Does nothing when the voice has ended.
    void Stop(int voice);

private:
    struct State;
    Speaker();

    std::unique_ptr<State> state;
};

}  // namespace engine

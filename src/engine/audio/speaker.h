#pragma once

#include <cstddef>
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

    /// Returns a number for the voice that is never used again. A long sound, as a tune, is rendered on a thread of
    /// its own the first time, and its voice starts at the first `Update` after that is done.
    int Play(const Recipe& recipe, float volume, float pitch, bool loop);
    /// Does nothing when the voice has ended.
    void Stop(int voice);
    /// Once a frame: starts the voices whose sounds have been rendered since, and once a second lets go of the long
    /// sounds, as a closed level's tune, that no voice has played for five seconds up to `now` (seconds, on any clock
    /// that the caller keeps to). A sound played again is rendered again; the short ones, the effects, are kept.
    void Update(double now);
    /// The bytes of the sounds rendered and kept.
    std::size_t RenderedBytes() const;

private:
    struct State;
    struct Rendering;
    Speaker();
    void Start(int voice, Rendering& rendering, float volume, bool loop);

    std::unique_ptr<State> state;
};

}  // namespace engine

#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {

/// One voice. Whether it is playing follows the engine's clock, so it is the same with and without a sound device.
/// It falls silent when its node is deactivated or destroyed.
class AudioSource : public Component {
public:
    /// Starts from the beginning, also when already playing.
    void Play();
    void Stop();
    bool IsPlaying() const;

    void Fields(auto& field) {
        field("sound", sound);
        field("volume", volume);
        field("pitch", pitch);
        field("loop", loop);
        field("playOnEnable", playOnEnable);
    }

    std::string sound;  ///< The name of a recipe in content/sounds/.
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnEnable = false;

private:
    void Validate(const Value& definition) override;
    void OnEnable() override;
    void OnDisable() override;

    double endsAt = 0;
    int voice = -1;
};

}  // namespace engine

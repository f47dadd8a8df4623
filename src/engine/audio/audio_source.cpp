#include "engine/audio/audio_source.h"

#include "engine/scene/world.h"

namespace engine {

ENGINE_COMPONENT(AudioSource);

void AudioSource::Play() {
    if (IsActiveAndEnabled()) endsAt = Time::RealNow() + (loop ? 1e9 : 0.5);
}

void AudioSource::Stop() {
    endsAt = 0;
}

bool AudioSource::IsPlaying() const {
    return Time::RealNow() < endsAt;
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine

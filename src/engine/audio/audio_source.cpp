/*
 * Plays a recipe through the current speaker, but works out from the clock alone when the sound
 * ends, so a missing speaker leaves IsPlaying unaffected.
 */
#include "engine/audio/audio_source.h"

#include <limits>

#include "engine/audio/recipe.h"
#include "engine/audio/speaker.h"
#include "engine/scene/world.h"

namespace engine {

ENGINE_COMPONENT(AudioSource);

void AudioSource::Play() {
    Stop();
    if (!IsActiveAndEnabled()) return;
    const Recipe& recipe = Recipe::Named(sound);
    // A higher pitch ends sooner: a recipe of 3 seconds at pitch 1.5 is over after 2.
    endsAt = loop ? std::numeric_limits<double>::infinity() : Time::RealNow() + recipe.Length() / pitch;
    if (const Ref<Speaker> speaker = Speaker::Current()) voice = speaker->Play(recipe, volume, pitch, loop);
}

void AudioSource::Stop() {
    if (voice >= 0 && Speaker::Current()) Speaker::Current()->Stop(voice);
    // Forgotten so that a second Stop does not reach for the same voice again.
    voice = -1;
    endsAt = 0;
}

bool AudioSource::IsPlaying() const {
    return Time::RealNow() < endsAt;
}

void AudioSource::Validate(const Value& definition) {
    if (!Recipe::Exists(sound)) definition.Fail("there is no sound \"" + sound + "\"");
    if (pitch <= 0) definition.Fail("a pitch must be above zero");
}

void AudioSource::OnEnable() {
    if (playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine

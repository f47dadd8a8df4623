/*
 * Plays the game's sounds from a library of templates and keeps one background track. InitialSound
 * must run first: it builds a list of variants for each sound type, and a variant then makes
 * copies of its template as they are needed and reuses the silent ones. All variants measure their
 * repeat guard against one clock, which Update advances.
 */
#include "core/presentation/sound.h"

#include "core/presentation/item_sound.h"
#include "engine/audio/audio_source.h"

namespace core {

ENGINE_COMPONENT(EliminateSound);

namespace {

using engine::AudioSource;

constexpr float kTimeControlThreshold = 0.1f;
constexpr int kMaxCopiesPlaying = 11;
/// The clock starts again before a float grows too coarse for the repeat guard.
constexpr float kClockLimit = 100000;

// An entry with its own source is its only variant; otherwise its children are the variants, in
// order, and the index picks among them.
List<Ref<Node>> VariantsOf(Ref<Node> entry) {
    if (entry->GetComponent<AudioSource>()) return {entry};
    List<Ref<Node>> variants;
    for (const auto& child : entry->Children()) variants.push_back(child.get());
    return variants;
}

}  // namespace

void EliminateSound::OneSound::PlaySound(float currentTime, Vec3 position) {
    if (currentTime - lastTime < kTimeControlThreshold) return;
    // Set before the limit on copies is checked, so a call dropped by that limit also holds back
    // the next 0.1 seconds.
    lastTime = currentTime;

    int playing = 0;
    Ref<AudioSource> idle;
    for (const auto& copy : soundList) {
        if (copy->IsPlaying()) {
            ++playing;
        } else {
            idle = copy;
        }
    }
    if (playing >= kMaxCopiesPlaying) return;
    // A new copy is made only when all are playing, so a variant never has more than 11.
    if (!idle) idle = soundList.emplace_back(Instantiate(originSound, instanceHook)->GetComponent<AudioSource>());
    idle->GetNode()->SetPosition(position);
    idle->Play();
}

void EliminateSound::OneSound::StopSound() {
    for (const auto& copy : soundList) copy->Stop();
}

void EliminateSound::OneSound::Clear() {
    for (const auto& copy : soundList) copy->GetNode()->Destroy();
    soundList.clear();
}

void EliminateSound::InitialSound() {
    ClearBackground();
    if (!backgrounds.empty()) {
        // Each call moves on to the next track and wraps round: with three, 2 is followed by 0.
        // The track stays silent until PlayBackground.
        backgroundIndex = (backgroundIndex + 1) % backgrounds.Count();
        const Ref<Node> music = Instantiate(backgrounds[backgroundIndex], instanceHook);
        music->SetPosition(Vec3(0));
        currentBackgroundAudioSource = music->GetComponent<AudioSource>();
    }

    // The copies must be destroyed before the lists are refilled, since AddOneSoundType only drops
    // the entries and would leave their nodes behind.
    Clear();
    const auto names = EnumNames(SoundType{});
    for (int type = static_cast<int>(SoundType::Refresh); type < kSoundTypeCount; ++type) {
        // A type without an entry in the library gets no variants, and playing it does nothing.
        if (const Ref<Node> entry = library->Find(names[type])) {
            AddOneSoundType(static_cast<SoundType>(type), VariantsOf(entry));
        }
    }
    soundCurrentTime = 0;
}

void EliminateSound::AddOneSoundType(SoundType soundType, const List<Ref<Node>>& soundGOs) {
    List<OneSound>& variants = sounds[static_cast<int>(soundType)];
    variants.clear();
    for (const auto& origin : soundGOs) variants.emplace_back(origin, instanceHook);
}

// Null for an index out of range. The pointer is valid only until the variants are rebuilt, so
// don't keep it.
EliminateSound::OneSound* EliminateSound::Find(SoundType soundType, int index) {
    List<OneSound>& variants = sounds[static_cast<int>(soundType)];
    return index >= 0 && index < variants.Count() ? &variants[index] : nullptr;
}

void EliminateSound::PlaySound(SoundType soundType, Vec3 position, bool timeControl, int index) {
    OneSound* sound = Find(soundType, index);
    if (!sound) return;
    // Lifts the repeat guard for this call; the limit on copies still holds.
    if (!timeControl) sound->ResetTime();
    sound->PlaySound(soundCurrentTime, position);
}

void EliminateSound::PlaySound(ItemType itemType, Vec3 position, bool timeControl, int lifeCount) {
    const SoundChoice choice = SoundOfItem(itemType, lifeCount);
    PlaySound(choice.type, position, timeControl, choice.index);
}

void EliminateSound::StopSound(SoundType soundType, int index) {
    if (OneSound* sound = Find(soundType, index)) sound->StopSound();
}

void EliminateSound::Clear() {
    for (auto& variants : sounds) std::ranges::for_each(variants, &OneSound::Clear);
}

void EliminateSound::Update() {
    soundCurrentTime += Time::Delta();
    if (soundCurrentTime <= kClockLimit) return;
    soundCurrentTime = 0;
    // The guards must restart with the clock. A last time near 100000 against a clock at 0 would
    // silence that sound until the clock caught up.
    for (auto& variants : sounds) std::ranges::for_each(variants, &OneSound::ResetTime);
}

void EliminateSound::PlayBackground() {
    if (currentBackgroundAudioSource && !currentBackgroundAudioSource->IsPlaying())
        currentBackgroundAudioSource->Play();
}

void EliminateSound::MuteBackground() {
    if (currentBackgroundAudioSource) currentBackgroundAudioSource->Stop();
}

void EliminateSound::ClearBackground() {
    // The reference is emptied as the node goes, so playing or muting afterwards does nothing.
    if (const auto music = std::exchange(currentBackgroundAudioSource, nullptr)) music->GetNode()->Destroy();
}

}  // namespace core

#pragma once

#include "core/board/item_type.h"
#include "core/prelude.h"
#include "core/presentation/sound_type.h"

namespace engine {
class AudioSource;
}

namespace core {

/// The level's music and sound effects. Only the controller calls it, after minding the player's switches.
///
/// `library` has a child for each sound type, named like it: either an audio source, or the parent of one audio source
/// for each variant. They and the `backgrounds` are only ever copied, so they should lie below an inactive node.
class EliminateSound : public Component {
public:
    /// One sound, and the copies that play it.
    class OneSound {
    public:
        OneSound(Ref<Node> originSound, Ref<Node> instanceHook)
            : originSound(originSound), instanceHook(instanceHook) {}

        void PlaySound(float currentTime, Vec3 position);
        void StopSound();
        void Clear();
        /// Lets the next request pass the repeat guard.
        void ResetTime() { lastTime = kLongAgo; }

    private:
        static constexpr float kLongAgo = -100;

        Ref<Node> originSound;
        Ref<Node> instanceHook;
        float lastTime = kLongAgo;
        List<Ref<engine::AudioSource>> soundList;
    };

    /// Starts a level: takes the next track, still silent, and forgets what was played.
    void InitialSound();
    void AddOneSoundType(SoundType soundType, const List<Ref<Node>>& soundGOs);

    /// With `timeControl` a sound is dropped when it has only just played. An unknown variant plays nothing.
    void PlaySound(SoundType soundType, Vec3 position, bool timeControl = true, int index = 0);
    /// The sound of a piece that is hit, by its life index before the hit.
    void PlaySound(ItemType itemType, Vec3 position, bool timeControl, int lifeCount);
    void StopSound(SoundType soundType, int index = 0);
    /// Destroys the copies of every effect.
    void Clear();

    void PlayBackground();
    void MuteBackground();
    void ClearBackground();

    void Fields(auto& field) {
        field("backgrounds", backgrounds);
        field("library", library);
        field("instanceHook", instanceHook);
    }

private:
    void Update() override;
    OneSound* Find(SoundType soundType, int index);

    List<Ref<Node>> backgrounds;
    Ref<Node> library;
    Ref<Node> instanceHook;

    int backgroundIndex = -1;
    Ref<engine::AudioSource> currentBackgroundAudioSource;
    Array<List<OneSound>, kSoundTypeCount> sounds;
    float soundCurrentTime = 0;
};

}  // namespace core

#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/resources_mgr.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"

namespace app {

/// The music and the named sound effects of the screens around the board, and the player's two switches for them,
/// which the save store keeps. Effects play on pooled players, so that frequent button sounds make no new objects.
/// Without a sound device everything runs the same, silently.
class SoundMgr : public engine::Component {
public:
    static constexpr const char* kMusicKey = "SettingMusic";
    static constexpr const char* kSoundKey = "SettingVoice";
    static constexpr const char* kMusicMessage = "Message_Update_Music";
    static constexpr const char* kSoundMessage = "Message_Update_Sound";
    /// The resource folder whose every clip is known by its name.
    static constexpr std::string_view kAudioFolder = "Audios";
    /// The pool of effect players, and the template that it makes them from.
    static constexpr std::string_view kEffectPool = "Sound";

    /// Made on first use as "_SoundManager", under the boot object when there is one.
    static engine::Ref<SoundMgr> GetInstance();

    /// Makes the clip the music and plays it while music is on; an unknown name changes nothing.
    void PlayBGAudio(std::string_view audioName);
    void StopSound();
    /// Plays the effect `timce` times, the i-th after `delyTime` + i * `everyTimceTime` seconds of game time. The
    /// sound switch is asked as each one is due.
    void PlayAudioEffect(std::string audioEffectName, float delyTime = 0, int timce = 1, float everyTimceTime = 0.1f);
    void SetMusic(bool pd);
    void SetSound(bool pd);
    bool GetMusic() const { return _SettingMusic; }
    bool GetVoice() const { return _SettingVoice; }

    /// The clip names known, the effect players now playing, and those waiting in the pool.
    std::vector<std::string> ClipNames() const;
    int PlayingEffects() const { return static_cast<int>(audioSourceEffect.size()); }
    int PooledPlayers() const;
    engine::Ref<engine::AudioSource> MusicPlayer() const { return bgAudioSource; }

protected:
    void OnCreate() override;
    void Update() override;

private:
    engine::Routine PlayLater(std::string audioEffectName, float delay);
    void PlayNow(const std::string& audioEffectName);
    engine::Ref<engine::AudioSource> TakePlayer();
    static void ReturnPlayer(const engine::Ref<engine::AudioSource>& player);

    std::map<std::string, AudioClip, std::less<>> _soundDictionary;
    engine::Ref<engine::AudioSource> bgAudioSource;
    std::vector<engine::Ref<engine::AudioSource>> audioSourceEffect;
    bool _SettingMusic = true;
    bool _SettingVoice = true;
};

}  // namespace app

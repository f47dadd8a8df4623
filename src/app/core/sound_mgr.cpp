/*
 * Plays one looping music track and any number of overlapping effects, looking up both in a
 * dictionary filled once on creation. An effect waits out its delay in a routine, takes a player
 * from the pool and is listed while it sounds; Update returns finished players to the pool. The
 * two switches are read from the save store at creation, and a change is saved, applied to what is
 * playing and then announced by message.
 */
#include "app/core/sound_mgr.h"

#include "app/core/manager_node.h"
#include "app/core/data_mgr.h"
#include "app/core/message_center.h"
#include "app/ui/object_pool_mgr.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace app {
namespace {

struct SoundSlot {
    engine::Ref<SoundMgr> live;
};

}  // namespace

engine::Ref<SoundMgr> SoundMgr::GetInstance() {
    engine::Ref<SoundMgr>& live = engine::World::Shared<SoundSlot>().live;
    if (!live) live = MakeManager<SoundMgr>("_SoundManager");
    return live;
}

void SoundMgr::OnCreate() {
    // The clips are not cached by the resource manager, since the dictionary keeps them.
    for (AudioClip& clip : ResourcesMgr::GetInstance()->LoadAllResource<AudioClip>(kAudioFolder, false)) {
        // The key is the part after the last slash: "a/click" gives "click", and a name without a
        // slash stays whole. Of two clips with the same key the first is kept.
        std::string name = clip.name.substr(clip.name.find_last_of('/') + 1);
        _soundDictionary.emplace(std::move(name), std::move(clip));
    }
    _SettingMusic = DataMgr::GetObjectData<bool>(kMusicKey, true);
    _SettingVoice = DataMgr::GetObjectData<bool>(kSoundKey, true);
    bgAudioSource = OwnNode().AddComponent<engine::AudioSource>();
    bgAudioSource->loop = true;
}

std::vector<std::string> SoundMgr::ClipNames() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : _soundDictionary) names.push_back(name);
    return names;
}

void SoundMgr::PlayBGAudio(std::string_view audioName) {
    const auto clip = _soundDictionary.find(audioName);
    if (clip == _soundDictionary.end()) return;
    // Set even while music is off, so that SetMusic(true) can start this track later.
    bgAudioSource->sound = clip->second.name;
    if (_SettingMusic) bgAudioSource->Play();
}

void SoundMgr::StopSound() {
    // With the name cleared, switching music on later does not bring the stopped track back.
    bgAudioSource->sound.clear();
    bgAudioSource->Stop();
}

void SoundMgr::PlayAudioEffect(std::string audioEffectName, float delyTime, int timce, float everyTimceTime) {
    // With a delay of 0.5, three times and a step of 0.1, the effect is due at 0.5, 0.6 and 0.7
    // seconds. A count of zero or less plays nothing.
    for (int i = 0; i < timce; ++i)
        Start(PlayLater(audioEffectName, delyTime + static_cast<float>(i) * everyTimceTime));
}

// The name is taken by value because the routine outlives the call that started it.
engine::Routine SoundMgr::PlayLater(std::string audioEffectName, float delay) {
    co_await engine::Delay(delay);
    PlayNow(audioEffectName);
}

void SoundMgr::PlayNow(const std::string& audioEffectName) {
    const auto clip = _soundDictionary.find(audioEffectName);
    if (clip == _soundDictionary.end() || !_SettingVoice) return;
    const engine::Ref<engine::AudioSource> player = TakePlayer();
    if (!player) return;
    audioSourceEffect.push_back(player);
    player->sound = clip->second.name;
    player->Play();
}

engine::Ref<engine::AudioSource> SoundMgr::TakePlayer() {
    const engine::Ref<ObjectPoolMgr> pools = ObjectPoolMgr::GetInstance();
    // A pool keeps the first path that it was registered with, so asking each time costs nothing.
    pools->Registered(kEffectPool, kEffectPool);
    const engine::Ref<engine::Node> node = pools->TakePrefab(kEffectPool, GetNode(), engine::Vec3(0));
    if (!node) return nullptr;
    return node->GetComponent<engine::AudioSource>();
}

void SoundMgr::ReturnPlayer(const engine::Ref<engine::AudioSource>& player) {
    if (!player) return;
    player->Stop();
    ObjectPoolMgr::GetInstance()->SavePrefab(kEffectPool, player->GetNode());
}

int SoundMgr::PooledPlayers() const {
    return ObjectPoolMgr::GetInstance()->WaitingCount(kEffectPool);
}

void SoundMgr::Update() {
    for (auto player = audioSourceEffect.rbegin(); player != audioSourceEffect.rend();) {
        // An empty reference falls through too: ReturnPlayer ignores it and the entry is dropped.
        if (*player && (*player)->IsPlaying()) {
            ++player;
            continue;
        }
        ReturnPlayer(*player);
        // A reverse iterator's base lies one past its element, so the next one's base is the
        // element itself. In [A, B, C] with B finished, erase answers C's position, and the
        // reverse iterator made from it points to A.
        player = decltype(player)(audioSourceEffect.erase(std::next(player).base()));
    }
}

void SoundMgr::SetMusic(bool pd) {
    _SettingMusic = pd;
    DataMgr::SaveObjectData(kMusicKey, pd);
    if (pd && !bgAudioSource->sound.empty()) bgAudioSource->Play();
    else bgAudioSource->Stop();
    MessageCenter::SendMessage(kMusicMessage);
}

void SoundMgr::SetSound(bool pd) {
    _SettingVoice = pd;
    DataMgr::SaveObjectData(kSoundKey, pd);
    if (pd) {
        // Switching off empties the list and PlayNow adds nothing while off, so players are found
        // here only if sound was already on.
        for (const auto& player : audioSourceEffect)
            if (player) player->Play();
    } else {
        for (const auto& player : audioSourceEffect) ReturnPlayer(player);
        audioSourceEffect.clear();
    }
    MessageCenter::SendMessage(kSoundMessage);
}

ENGINE_COMPONENT(SoundMgr);

}  // namespace app

// Sound and music, and what the screen's own buttons and texts need of the host.

#include "core/presentation/sound.h"

#include "core/controller/manager.h"
#include "core/presentation/gaming_ui.h"
#include "core/presentation/pop.h"

namespace core {

// A sound asked for while muted is dropped, not kept for later.
void EliminateManager::PlaySound(EliminateSoundType soundType, Vec3 position, bool timeControl, int index) {
    if (!muteSound && sounds) sounds->PlaySound(soundType, position, timeControl, index);
}

void EliminateManager::PlaySound(ItemType itemType, Vec3 position, bool timeControl, int lifeCount) {
    if (!muteSound && sounds) sounds->PlaySound(itemType, position, timeControl, lifeCount);
}

// Doesn't look at muteSound, so a sound that began before muting can still be stopped.
void EliminateManager::StopSound(EliminateSoundType soundType) {
    if (sounds) sounds->StopSound(soundType, 0);
}

// The flags are stored before the UI is told and before the music starts, because
// PlayBackgroundMuslc reads muteMusic. They are kept even when sounds is missing.
void EliminateManager::SetMusicAndSound(bool shouldPlaySound, bool shouldPlayMusic) {
    muteSound = !shouldPlaySound;
    muteMusic = !shouldPlayMusic;
    if (gamingUI) gamingUI->SetMusicAndSoundState();
    if (!sounds) return;

    // While the level isn't showing nothing plays, whatever was asked: with both arguments true
    // the flags say on, yet the sounds are cleared and the music is muted.
    if (muteSound || !isShowing) sounds->Clear();
    if (shouldPlayMusic && isShowing) {
        PlayBackgroundMuslc();
    } else {
        MuteBackgroundMusic();
    }
}

void EliminateManager::PlayBackgroundMuslc() {
    if (!muteMusic && sounds) sounds->PlayBackground();
}

void EliminateManager::MuteBackgroundMusic() {
    if (sounds) sounds->MuteBackground();
}

// The host gets the opposite of the mute flags: true means on. SetMusicAndSound doesn't call this
// itself.
void EliminateManager::NotifyMusicAndSoundChanged() {
    CallHost(host.OnMusicAndSoundChanged, !muteSound, !muteMusic);
}

void EliminateManager::BackButtonClicked() {
    CallHost(host.OnBackButtonClicked);
}

void EliminateManager::SetButtonClicked() {
    CallHost(host.OnSetButtonClicked);
}

// With no handler, or an empty answer, the number itself is shown: ID 17 becomes "17".
std::string EliminateManager::GetLocalizationTextByID(int id) const {
    const std::string text = host.GetLocalizationTextEvent ? host.GetLocalizationTextEvent(id) : std::string();
    return text.empty() ? std::to_string(id) : text;
}

// Without pop the language is not remembered here.
void EliminateManager::SetLanguage(int language) {
    if (pop) pop->SetLanguage(language);
}

}  // namespace core

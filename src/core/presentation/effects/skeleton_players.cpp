/*
 * Starts skeleton clips from component callbacks, in two ways. EliminateSpineClips keeps its own
 * timer and plays named clips singly, while PlayClipChain hands the whole chain to the skeleton at
 * once, with delays worked out in advance.
 */
#include "core/presentation/effects/skeleton_players.h"

#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateSpineClips);
ENGINE_COMPONENT(EliminatePlaySpineOnEnable);
ENGINE_COMPONENT(EliminateSpineClear);

void PlayClipChain(engine::Skeleton& skeleton, const List<int>& clips, bool loopLast) {
    if (clips.empty()) return;
    skeleton.Play(0, clips[0], false);
    float delay = 0;
    for (int track = 1; track < clips.Count(); ++track) {
        // Delays add up from the start of the chain: after clips of 1 s and 2 s, the third is
        // queued at 3 s.
        delay += skeleton.ClipDuration(clips[track - 1]);
        skeleton.Queue(track, clips[track], loopLast && track == clips.Count() - 1, delay);
    }
}

void EliminateSpineClips::StartPlay() {
    currentIndex = 0;
    // Below zero, so the next Update starts the first clip without waiting.
    timeLeft = -1;
}

void EliminateSpineClips::OnFirstFrame() {
    skeleton = OwnNode().GetComponent<engine::Skeleton>();
}

void EliminateSpineClips::Update() {
    if (currentIndex >= clip.Count()) return;
    if (timeLeft < 0) {
        const std::string& name = clip[currentIndex++];
        skeleton->Reset();
        // The index has already moved on, so it equals the count exactly when this is the last
        // clip.
        skeleton->Play(0, name, endLoop && currentIndex == clip.Count());
        timeLeft = skeleton->ClipDuration(skeleton->ClipIndex(name));
    }
    timeLeft -= Time::Delta();
}

void EliminatePlaySpineOnEnable::OnEnable() {
    if (spinePlayClips.empty()) return;
    for (const auto& skeleton : {spineAnimator, spineUI}) {
        if (!skeleton) continue;
        skeleton->GetNode()->SetActive(true);
        skeleton->Reset();
        if (skeleton == spineAnimator) skeleton->ClearTracks();
        PlayClipChain(*skeleton, spinePlayClips);
    }
}

void EliminateSpineClear::OnEnable() {
    OwnNode().GetComponent<engine::Skeleton>()->Reset();
}

}  // namespace core

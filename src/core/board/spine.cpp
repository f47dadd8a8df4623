/*
 * Plays a skeleton's clips by hand from two callbacks of the level: one advances the time, the
 * later one applies the pose. Both do nothing unless the play flag is set and the node is active.
 * Choosing a clip resets and poses the skeleton but leaves that flag alone, so the owner sets it
 * through `ActiveAnimator`. The end of the last clip clears it unless that clip loops. The fall
 * clips leave this scheme: `InitializeFall` comes first and hands the updating back to the
 * skeleton.
 */
#include "core/board/spine.h"

#include "core/controller/manager.h"
#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateSpine);

void EliminateSpine::InitialSpine(Ref<EliminateManager> levelManager) {
    // Drops earlier subscriptions, so that a component initialised twice is not advanced twice a
    // frame.
    OnRelease();
    // Kept once found, so the listener below is added a single time however often this runs.
    if (!animator) {
        animator = OwnNode().GetComponent<engine::Skeleton>();
        if (!animator) return;
        animator->completed.Add(Bind([this](int track) { OnSpineComplete(track); }));
    }

    animator->SetEnabled(false);
    manager = levelManager;
    shouldPlaySpine = false;
    enableLoop = false;
    originTimeScale = animator->timeScale;
    updates = manager->AddSpineUpdate(Bind([this](float deltaTime) { SpineUpdate(deltaTime); }));
    lateUpdates = manager->AddSpineLateUpdate(Bind([this] { SpineLateUpdate(); }));
}

void EliminateSpine::OnRelease() {
    if (!manager) return;
    manager->RemoveSpineUpdate(updates);
    manager->RemoveSpineLateUpdate(lateUpdates);
    manager = nullptr;
}

void EliminateSpine::SpineUpdate(float deltaTime) {
    if (shouldPlaySpine && OwnNode().ActiveInHierarchy()) animator->Advance(deltaTime);
}

void EliminateSpine::SpineLateUpdate() {
    if (shouldPlaySpine && OwnNode().ActiveInHierarchy()) animator->Apply();
}

void EliminateSpine::OnSpineComplete(int track) {
    if (!animator->loop && track == lastClipIndex) {
        shouldPlaySpine = false;
        // The late update stops posing once the flag is off, so the final pose is applied here.
        animator->Apply();
    }
    onAnimationComplete(track);
}

void EliminateSpine::ForceReload(Ref<engine::Skeleton> skeleton) {
    skeleton->Reset();
    skeleton->Apply();
}

void EliminateSpine::Reload() {
    ForceReload(animator);
    lastClipIndex = 0;
}

bool EliminateSpine::LifeChanged(int lifeIndex, bool isDying) {
    // Dying at index 2 takes entry 2, the resting clip of index 1; dying at index 0 takes entry 0.
    const int entry = isDying ? lifeIndex : lifeIndex + 1;
    if (!animator || lifeIndex < 0 || entry >= indexMap.Count() || entry >= loopMap.Count()) return false;
    enableLoop = loopMap[entry];
    const int clip = indexMap[entry];
    if (clip < 0 || clip >= animator->ClipCount()) return false;

    animator->clip = animator->ClipName(clip);
    animator->loop = enableLoop;
    Reload();
    return true;
}

void EliminateSpine::ChangeSkin(int index) {
    if (!animator || index < 0 || index >= skinMap.Count()) return;
    animator->skin = animator->SkinName(skinMap[index]);
    Reload();
}

void EliminateSpine::Play(int index) {
    if (!animator || index < 0 || index >= animator->ClipCount()) return;
    animator->clip = animator->ClipName(index);
    Reload();
    animator->timeScale = originTimeScale;
}

void EliminateSpine::Play(int index, bool loop) {
    Play(List<int>{index}, List<bool>{loop});
}

// The lists must not be empty, and `loops` needs an entry for each index.
void EliminateSpine::Play(const List<int>& indexes, const List<bool>& loops) {
    if (!animator) return;
    Reload();
    animator->timeScale = originTimeScale;
    animator->ClearTracks();
    animator->Play(0, indexes[0], loops[0]);

    float delay = 0;
    // With clips of 0.5, 0.3 and 1 seconds, tracks 1 and 2 start after 0.5 and 0.8.
    for (int track = 1; track < indexes.Count(); ++track) {
        delay += animator->ClipDuration(indexes[track - 1]);
        animator->Queue(track, indexes[track], loops[track], delay);
    }
    // Set after `Reload`, which puts it back to 0.
    lastClipIndex = indexes.Count() - 1;
    enableLoop = loops.back();
    animator->loop = enableLoop;
}

void EliminateSpine::InitializeFall() {
    if (!animator || fallIdle < 0) return;
    animator->SetEnabled(true);
    shouldPlaySpine = false;
    OnRelease();
    animator->ClearTracks();
    animator->Play(0, fallIdle, true);
}

void EliminateSpine::Fall() {
    if (!animator || falling < 0) return;
    animator->ClearTracks();
    animator->Play(0, falling, false);
}

void EliminateSpine::FallFinish() {
    if (!animator || fallFinish < 0 || fallIdle < 0) return;
    animator->ClearTracks();
    animator->Play(0, fallFinish, false);
    animator->Queue(1, fallIdle, true, animator->ClipDuration(fallFinish));
}

void EliminateSpine::FlipX(bool shouldFlip) {
    if (animator) animator->flipX = shouldFlip;
}

void EliminateSpine::FlipY(bool shouldFlip) {
    if (animator) animator->flipY = shouldFlip;
}

}  // namespace core

#pragma once

#include "core/prelude.h"

namespace core {

/// Drives the skeleton beside it from the level's frame loop, and only while it has something to play.
class EliminateSpine : public Component {
public:
    void InitialSpine(Ref<EliminateManager> levelManager);
    /// Leaves the level's frame loop.
    void OnRelease();

    /// A looping clip plays on regardless.
    void ActiveAnimator(bool shouldActive) { shouldPlaySpine = shouldActive || enableLoop; }
    bool IsSpinePlaying() const { return shouldPlaySpine; }

    /// Switches to the clip of a life, and says whether there is one.
    bool LifeChanged(int lifeIndex, bool isDying);
    void ChangeSkin(int index);
    void Play(int index);
    void Play(int index, bool loop);
    /// Plays the clips one after another, each on a track of its own.
    void Play(const List<int>& indexes, const List<bool>& loops);
    /// The listener gets the track whose clip ended.
    void AddOnCompleteEvent(Action<int> listener) { onAnimationComplete = std::move(listener); }

    /// A skeleton with fall clips never rests, so it goes back to updating itself.
    void InitializeFall();
    void Fall();
    void FallFinish();

    /// Take effect at the next reload.
    void FlipX(bool shouldFlip);
    void FlipY(bool shouldFlip);
    /// Starts a skeleton afresh and poses it, so that a new clip or skin shows at once.
    static void ForceReload(Ref<engine::Skeleton> skeleton);

    void SpineUpdate(float deltaTime);
    void SpineLateUpdate();

    void Fields(auto& field) {
        field("indexMap", indexMap);
        field("loopMap", loopMap);
        field("skinMap", skinMap);
        field("falling", falling);
        field("fallFinish", fallFinish);
        field("fallIdle", fallIdle);
    }

    bool shouldPlaySpine = false;

private:
    void Reload();
    void OnSpineComplete(int track);

    List<int> indexMap;  ///< Entry 0 is the clip of the death; entry L + 1 that of resting at life index L.
    List<bool> loopMap;
    List<int> skinMap;
    int falling = -1;
    int fallFinish = -1;
    int fallIdle = -1;

    Ref<engine::Skeleton> animator;
    Ref<EliminateManager> manager;
    Action<int> onAnimationComplete;
    engine::Subscription updates{}, lateUpdates{};
    int lastClipIndex = 0;  ///< The track of the last clip of the chain.
    float originTimeScale = 1;
    bool enableLoop = false;
};

}  // namespace core

#pragma once

// Components that play a skeleton's clips without any code asking them to.

#include <string>

#include "core/prelude.h"

namespace core {

/// Plays clips one after another, each on a track of its own so that it is posed over those before.
void PlayClipChain(engine::Skeleton& skeleton, const List<int>& clips, bool loopLast = false);

/// Plays named clips of the skeleton beside it in turn, starting again whenever it is enabled.
class EliminateSpineClips : public Component {
public:
    void StartPlay();

    void Fields(auto& field) {
        field("clip", clip);
        field("endLoop", endLoop);
    }

private:
    void OnEnable() override { StartPlay(); }
    void OnFirstFrame() override;
    void Update() override;

    List<std::string> clip;
    bool endLoop = false;

    Ref<engine::Skeleton> skeleton;
    int currentIndex = 0;
    float timeLeft = -1;
};

/// Plays a chain of clips on a skeleton of the board, one of the screen, or both.
class EliminatePlaySpineOnEnable : public Component {
public:
    void Fields(auto& field) {
        field("spineAnimator", spineAnimator);
        field("spineUI", spineUI);
        field("spinePlayClips", spinePlayClips);
    }

private:
    void OnEnable() override;

    Ref<engine::Skeleton> spineAnimator;
    Ref<engine::Skeleton> spineUI;
    List<int> spinePlayClips;
};

/// Starts the skeleton beside it afresh whenever it is enabled.
class EliminateSpineClear : public Component {
private:
    void OnEnable() override;
};

}  // namespace core

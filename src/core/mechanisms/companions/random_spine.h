#pragma once

#include "core/prelude.h"

namespace core {

/// Clips that play together, and the pause that follows them.
struct RandomSpineClipGroup {
    void Fields(auto& field) {
        field("clips", clips);
        field("defaultClip", defaultClip);
        field("timeGap", timeGap);
        field("infinite", infinite);
        field("playTimes", playTimes);
    }

    List<std::string> clips;  ///< At least one.
    std::string defaultClip;  ///< Loops through the pause, unless empty.
    Vec2 timeGap{};           ///< The shortest and the longest pause.
    bool infinite = true;
    int playTimes = 1;  ///< How often it plays when it is not infinite.
};

/// Plays groups of clips on the skeleton beside it, in turn or at random.
class EliminateRandomSpine : public Component {
public:
    /// Starts the current group.
    void PlayGroup();

    void Fields(auto& field) {
        field("random", random);
        field("loop", loop);
        field("groups", groups);
    }

private:
    void OnFirstFrame() override;
    void Update() override;
    bool ChooseNextGroup();

    bool random = false;
    bool loop = false;  ///< In turn: starts over after the last group.
    List<RandomSpineClipGroup> groups;

    Ref<engine::Skeleton> spine;
    List<RandomSpineClipGroup> groupList;  ///< Those still in play.
    int groupIndex = 0;
    float time = 0;  ///< Until the next group.
    bool stopPlay = true;
};

}  // namespace core

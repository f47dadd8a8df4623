/*
 * Works through a list of clip groups. PlayGroup lays one group's clips on tracks and sets the
 * time, Update counts it down, and ChooseNextGroup picks the next. They share groupIndex, and a
 * group that has used up its plays drops out of groupList.
 */
#include "core/mechanisms/companions/random_spine.h"

#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateRandomSpine);

void EliminateRandomSpine::OnFirstFrame() {
    spine = OwnNode().GetComponent<engine::Skeleton>();
    groupList = groups;
    stopPlay = groupList.empty();
    if (!stopPlay) PlayGroup();
}

void EliminateRandomSpine::Update() {
    if (groupList.empty()) stopPlay = true;
    if (stopPlay) return;
    time -= Time::Delta();
    if (time >= 0) return;

    stopPlay = !ChooseNextGroup();
    if (!stopPlay) PlayGroup();
}

/// False when the last group has had its turn.
bool EliminateRandomSpine::ChooseNextGroup() {
    if (random) {
        groupIndex = Random::Looks().Range(0, groupList.Count());
    } else if (++groupIndex >= groupList.Count()) {
        if (!loop) return false;
        groupIndex = 0;
    }
    return true;
}

void EliminateRandomSpine::PlayGroup() {
    RandomSpineClipGroup& group = groupList[groupIndex];
    spine->Reset();

    // Each clip has a track of its own, on which it waits for the length of the clip before it.
    float lastLength = 0;
    float timeTotal = 0;
    for (int track = 0; track < group.clips.Count(); ++track) {
        const std::string& clip = group.clips[track];
        if (track == 0) {
            spine->Play(track, clip, false);
        } else {
            spine->Queue(track, clip, false, lastLength);
        }
        lastLength = spine->ClipDuration(spine->ClipIndex(clip));
        timeTotal += lastLength;
    }
    if (!group.defaultClip.empty()) spine->Queue(group.clips.Count(), group.defaultClip, true, lastLength);
    // Clips of 2 and 3 seconds with a gap of 1 to 2 bring the next group after 6 to 7.
    time = timeTotal + Random::Looks().Range(group.timeGap.x, group.timeGap.y);

    // Must stay last, as the removal invalidates group. The step back lets the next ++groupIndex
    // land on the group that moved up: removing index 0 gives -1, then 0.
    if (!group.infinite && --group.playTimes <= 0) groupList.RemoveAt(groupIndex--);
}

}  // namespace core

/*
 * Keeps a row of moles in step with a life count and plays short idle clips on those that are
 * waiting. ChangeLife compares the wanted state with the clip a mole is playing, so the skeleton
 * itself stores whether a mole is away. Update counts down two timers for each mole: one until the
 * next fidget, and one that PlayOnce sets to keep a fidget from cutting a clip short.
 */
#include "core/mechanisms/mole/whack_a_mole.h"

#include "core/board/animator.h"
#include "core/controller/manager.h"
#include "core/rules/react.h"
#include "engine/animation/animator.h"
#include "engine/animation/skeleton.h"

namespace core {

ENGINE_COMPONENT(EliminateWhackAMole);

namespace {

constexpr int kOnceTrack = 0;
constexpr int kIdleTrack = 1;

}  // namespace

void EliminateWhackAMole::Validate(const engine::Value& definition) {
    // The timer arrays have kMaxMoles entries and are indexed by mole.
    if (moles.Count() > kMaxMoles) definition.Fail(fmt::format("there can be at most {} moles", kMaxMoles));
    if (holes.Count() != moles.Count()) definition.Fail("every mole needs a hole");
    if (variedIdleNames.empty() || variedIdleCircle.empty()) {
        definition.Fail("variedIdleNames and variedIdleCircle need an entry each");
    }
}

void EliminateWhackAMole::OnFirstFrame() {
    SetIdleCircleTime(-1);
}

void EliminateWhackAMole::SetIdleCircleTime(int index) {
    for (int i = 0; i < moles.Count(); ++i) {
        if (index >= 0 && i != index) continue;
        const Vec2 range = variedIdleCircle[i < variedIdleCircle.Count() ? i : 0];
        // A range whose ends are equal or reversed gives a fixed wait: {3, 3} waits three seconds.
        idleCircleTimeLeft[i] = range.x >= range.y ? range.x : Random::Looks().Range(range.x, range.y);
    }
}

void EliminateWhackAMole::Update() {
    bool shouldResetCircle = false;
    for (int i = 0; i < moles.Count(); ++i) {
        idleCircleTimeLeft[i] -= Time::Delta();
        changeAnimaForbidTimeLeft[i] -= Time::Delta();
        if (idleCircleTimeLeft[i] >= 0) continue;

        // A mole that is busy or away misses this fidget. Its wait is drawn anew all the same, so
        // the fidget is skipped and not put off.
        if (changeAnimaForbidTimeLeft[i] <= 0 && IsIdling(i)) {
            const int choice = Random::Looks().Range(0, variedIdleNames.Count());
            PlayOnce(i, variedIdleNames[choice], true);
        }
        shouldResetCircle = true;
        if (variedIdleCircle.Count() == moles.Count()) SetIdleCircleTime(i);
    }
    // With one shared range, the first wait to run out restarts the waits of all moles. This
    // happens after the loop so that every mole is still checked against its old timer.
    if (shouldResetCircle && variedIdleCircle.Count() == 1) SetIdleCircleTime(-1);
}

void EliminateWhackAMole::ChangeLife(int life, Ref<EliminateManager> manager) {
    for (int i = 0; i < moles.Count(); ++i) {
        const bool shouldBeUp = i <= life;
        // Skips a mole that is already as it should be. With life 1, moles 0 and 1 should be up
        // and 2 and 3 away; a life of -1 sends all of them away.
        if (shouldBeUp != IsAway(i)) continue;

        PlayOnce(i, shouldBeUp ? showName : hideName, shouldBeUp);
        EliminateAnimator::Play(holes[i], shouldBeUp ? "show" : "hide");
        if (!shouldBeUp && manager) {
            manager->reactions->ShowBaseParticle(EliminateConstant::PARTICLE_WHACK_A_MOLE_HIDE,
                                                 moles[i]->GetNode()->Position(), {.lifeIndex = 0});
        }
    }
}

bool EliminateWhackAMole::IsAway(int index) const {
    const int clip = moles[index]->CurrentClip(kOnceTrack);
    return clip >= 0 && moles[index]->ClipName(clip) == hideName;
}

bool EliminateWhackAMole::IsIdling(int index) const {
    const engine::Skeleton& mole = *moles[index];
    // Falls back to the once track while the idle track has no clip, so a mole whose idle loop was
    // started there counts as idling too.
    const int clip = mole.CurrentClip(mole.CurrentClip(kIdleTrack) >= 0 ? kIdleTrack : kOnceTrack);
    return clip >= 0 && mole.ClipName(clip) == defaultIdleName;
}

void EliminateWhackAMole::PlayOnce(int index, const std::string& clip, bool thenIdle) {
    engine::Skeleton& mole = *moles[index];
    mole.Reset();
    mole.Play(kOnceTrack, clip, false);
    const float length = mole.ClipDuration(mole.ClipIndex(clip));
    // The idle loop goes on a track of its own and is given the clip's length, so that it takes
    // over when the clip ends. A leaving mole gets none, which keeps IsIdling false for it.
    if (thenIdle) mole.Queue(kIdleTrack, defaultIdleName, true, length);
    changeAnimaForbidTimeLeft[index] = length;
}

}  // namespace core

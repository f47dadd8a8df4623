/*
 * Plays clips as the states of a machine. Setters only store parameters and wake the component;
 * Animate then takes at most one transition from the list, advances the clip, poses the nodes and
 * fires the events passed. Every entry into a state goes through Enter, which raises `entries`.
 * Code that has called events or hooks compares that counter, since any of them may have entered
 * another state or dropped them all.
 */
#include "engine/animation/animator.h"

#include <charconv>

#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// Sums of frame times fall just short of round lengths; this keeps a clip of 0.2 s from taking a thirteenth frame.
constexpr float kTimeSlack = 1e-4f;

// The name getters return references, so the empty name must outlive the call.
const std::string kNoName;

// A failed from_chars leaves the number alone, so "true" stays 1 and any other word 0, while "3"
// gives 3.
int ParameterValue(std::string_view text) {
    int number = text == "true";
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

ENGINE_COMPONENT(Animator);

const ClipSet& Animator::States() const {
    static const ClipSet none;
    return states ? *states : none;
}

const ClipSet::Entry* Animator::FindState(std::string_view state) const {
    for (const ClipSet::Entry& entry : States())
        if (entry.first == state) return &entry;
    return nullptr;
}

const ClipSet::Entry* Animator::Current() const {
    // Until a state is entered this answers with the one that would be entered first, so the name
    // getters work before OnEnable.
    if (current || States().empty()) return current;
    return start.empty() ? &*states->begin() : FindState(start);
}

bool Animator::HasState(std::string_view state) const {
    return FindState(state) != nullptr;
}

const std::string& Animator::CurrentState() const {
    return Current() ? Current()->first : kNoName;
}

const std::string& Animator::CurrentClip() const {
    return Current() ? Current()->second->name : kNoName;
}

float Animator::NormalizedTime() const {
    // Reads `current` itself, so it is 0 before any state is entered, and also for a clip of no
    // length.
    return current && current->second->length > 0 ? time / current->second->length : 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    if (const ClipSet::Entry* found = FindState(state)) Enter(*found, normalizedTime);
}

void Animator::SetInteger(std::string_view name, int value) {
    const int* stored = parameters.Find(name);
    // A parameter never set counts as 0, so resetting an unknown trigger neither stores anything
    // nor wakes the component.
    if ((stored ? *stored : 0) == value) return;
    parameters[std::string(name)] = value;
    mayTransition = true;
    SetAnimating(true);
}

void Animator::ClearStates() {
    // The clips are let go only with the component, since one of their events may be what called this.
    retiredStates = std::exchange(states, nullptr);
    current = nullptr;
    // Tells a PlayOn further up the call stack that its state is gone.
    ++entries;
}

void Animator::OnEnable() {
    // A state kept through a disable goes on from its time; only after a deactivation is the start
    // state entered anew.
    if (!current && Current()) Enter(*Current(), 0);
}

void Animator::OnDeactivate() {
    current = nullptr;
    ++entries;
    for (auto& [name, value] : parameters) value = 0;
    player.RestAll();
}

void Animator::Validate(const Value& definition) {
    const auto require = [&](const std::string& state) {
        if (!HasState(state)) definition.Fail("the animator has no state \"" + state + "\"");
    };
    // Comes before the loop below, which dereferences every clip.
    for (const auto& [name, clip] : States())
        if (!clip) definition.Fail("the state \"" + name + "\" has no clip; write {} for an empty one");
    for (const auto& [name, clip] : States())
        if (!clip->next.empty()) require(clip->next);
    if (!start.empty()) require(start);
    if (speed <= 0) definition.Fail("an animator's speed must be above zero");
    if (!transitions) return;
    for (const Transition& transition : *transitions) {
        require(transition.to);
        for (const std::string& state : transition.from) require(state);
    }
}

void Animator::Enter(const ClipSet::Entry& state, float normalizedTime) {
    current = &state;
    ++entries;
    time = normalizedTime * state.second->length;
    // Events fire strictly after this time, so -1 lets one at 0 fire. Entering a clip of 2 s at
    // 0.25 gives 0.5 and passes over events up to and including 0.5.
    eventsFiredTo = time > 0 ? time : -1;
    mayTransition = true;
    SetAnimating(true);
    // Must come before Pose, which would otherwise keep the old state's values as the ones to go
    // back to.
    player.RestAll();
    player.Pose(OwnNode(), *state.second, time);
}

bool Animator::Allows(const Transition& transition) const {
    const auto valueOf = [this](const std::string& name) {
        const int* value = parameters.Find(name);
        return value ? *value : 0;
    };
    // Without a trigger, a transition to the current state is refused, or it would restart that
    // state again and again. With one, the state may be re-entered.
    if (transition.trigger.empty() ? transition.to == current->first : !valueOf(transition.trigger)) return false;
    if (!transition.from.empty() && !transition.from.Contains(current->first)) return false;
    return std::ranges::all_of(transition.when, [&](const auto& condition) {
        return valueOf(condition.first) == ParameterValue(condition.second);
    });
}

bool Animator::TakeTransition() {
    if (!transitions) return false;
    // Written order is priority: the first allowed transition wins.
    for (const Transition& transition : *transitions) {
        if (!Allows(transition)) continue;
        ResetTrigger(transition.trigger);
        Play(transition.to);
        return true;
    }
    return false;
}

/// False when an event has left the state.
bool Animator::FireEventsUpTo(float until) {
    const int entry = entries;
    const auto sameState = [&] { return entries == entry; };
    // The mark moves on before any event runs. An event that enters a state sets its own mark,
    // which a later write would spoil.
    current->second->FireEvents(OwnNode(), std::exchange(eventsFiredTo, until), until, sameState);
    return sameState();
}

void Animator::Animate() {
    // The flag is cleared first because entering a state raises it again for the next call.
    if (current && std::exchange(mayTransition, false)) TakeTransition();
    if (!current) return SetAnimating(false);
    PlayOn(*current->second);
}

void Animator::PlayOn(const Clip& clip) {
    time += Time::Delta() * speed;
    const bool atEnd = time >= clip.length - kTimeSlack;
    if (atEnd && clip.loop) {
        // The rest of this round's events fire before time wraps: at length 1, time 1.05 becomes
        // 0.05. Length is above zero here, as Clip::Read stops an empty clip from looping.
        if (!FireEventsUpTo(clip.length)) return;
        time = std::fmod(std::max(time, clip.length), clip.length);
        eventsFiredTo = -1;
    } else if (atEnd) {
        time = clip.length;
    }

    // Taken before Pose, whose hooks may enter another state.
    const int entry = entries;
    player.Pose(OwnNode(), clip, time);
    if (entries != entry || !FireEventsUpTo(time) || !atEnd || clip.loop) return;
    if (!clip.next.empty()) return Play(clip.next);
    // A parameter changed by an event at the very end still needs one more Animate to be looked
    // at, so the component stays awake for it.
    SetAnimating(mayTransition);
}

}  // namespace engine

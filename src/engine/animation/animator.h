#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/clip.h"

namespace engine {

/// A state machine whose states are clips. Disabling it pauses it; deactivating its node returns it to the start.
/// Leaving a state puts back what only that state moved. Unknown states and parameters are ignored.
class Animator : public Component {
public:
    struct Transition {
        void Fields(auto& field) {
            field("from", from);
            field("to", to);
            field("trigger", trigger);
            field("when", when);
        }

        List<std::string> from;  ///< Empty for any state.
        std::string to;
        std::string trigger;
        OrderedMap<std::string, std::string> when;  ///< Parameters and the values that they must have.
    };

    bool HasState(std::string_view state) const;
    /// Enters a state at once, also the current one, at a fraction of its length.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Empty without a state.
    const std::string& CurrentState() const;
    /// The `name` of the current state's clip, which is the state's own unless the template gives another.
    const std::string& CurrentClip() const;
    float NormalizedTime() const;

    /// A trigger stays set until a transition uses it. Transitions are taken in the clip phase.
    void SetTrigger(std::string_view name) { SetInteger(name, 1); }
    void ResetTrigger(std::string_view name) { SetInteger(name, 0); }
    void SetBool(std::string_view name, bool value) { SetInteger(name, value); }
    void SetInteger(std::string_view name, int value);

    /// Drops the states, after which the component does nothing.
    void ClearStates();
    const ClipSet& States() const;

    void Fields(auto& field) {
        field("start", start);
        field("states", states);
        field("transitions", transitions);
        field("speed", speed);
    }

    float speed = 1;

private:
    void OnEnable() override;
    void OnDeactivate() override;
    void Validate(const Value& definition) override;
    void Animate() override;

    const ClipSet::Entry* FindState(std::string_view state) const;
    const ClipSet::Entry* Current() const;
    void Enter(const ClipSet::Entry& state, float normalizedTime);
    bool Allows(const Transition& transition) const;
    bool TakeTransition();
    bool FireEventsUpTo(float until);
    void PlayOn(const Clip& clip);

    std::string start;  ///< The first state when empty.
    std::shared_ptr<const ClipSet> states;
    std::shared_ptr<const List<Transition>> transitions;

    std::shared_ptr<const ClipSet> retiredStates;
    ClipPlayer player;
    OrderedMap<std::string, int> parameters;
    const ClipSet::Entry* current = nullptr;
    float time = 0;
    float eventsFiredTo = -1;
    int entries = 0;  ///< Counts state changes, to notice one made by an event.
    bool mayTransition = true;
};

}  // namespace engine

/*
 * Gathers the touches, keys and text that the host reports and shows them to the game one frame at
 * a time. Reports pile up in `reported` and `reportedKeyboard`; `BeginFrame` carries them over
 * into `touches`, `keyboard` and `down`, which the queries read and which then stay as they are
 * until the next `BeginFrame`. Keys and text go over all at once, while a touch event may have to
 * wait for a later frame.
 */
#include "engine/host/input.h"

#include "engine/base/containers.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

struct Keyboard {
    List<Key> pressed;
    List<Key> released;
    std::string typed;
};

struct InputState {
    List<Touch> touches;
    // Events in the order they came, some perhaps held over from earlier frames. One finger may
    // stand here several times, but only once in `touches`.
    List<Touch> reported;
    Keyboard keyboard;
    Keyboard reportedKeyboard;
    /// The keys still down after this frame's presses and releases.
    List<Key> down;
    bool textWanted = false;
};

InputState& State() {
    return World::Shared<InputState>();
}

bool IsOver(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

/// Folds a reported event into this frame's touches. False when its finger has already had its phase for the frame.
bool Absorb(List<Touch>& touches, const Touch& event) {
    const auto touch = std::ranges::find(touches, event.finger, &Touch::finger);
    if (touch == touches.end()) {
        // A move or an end of a finger that is not down is dropped, yet counts as absorbed, so
        // that it does not wait for ever.
        if (event.phase == TouchPhase::Began) touches.push_back(event);
        return true;
    }
    // Moves of one frame merge and the last position wins; any other second event has to wait.
    const bool movesOn = touch->phase == TouchPhase::Moved && event.phase == TouchPhase::Moved;
    if (touch->phase != TouchPhase::Stationary && !movesOn) return false;
    *touch = event;
    return true;
}

}  // namespace

std::span<const Touch> Input::Touches() {
    return State().touches;
}

bool Input::KeyPressed(Key key) {
    return State().keyboard.pressed.Contains(key);
}

bool Input::KeyReleased(Key key) {
    return State().keyboard.released.Contains(key);
}

bool Input::KeyHeld(Key key) {
    const InputState& state = State();
    return state.down.Contains(key) || state.keyboard.pressed.Contains(key);
}

const std::string& Input::TypedText() {
    return State().keyboard.typed;
}

void Input::Press(Vec2 position, int finger) {
    State().reported.push_back({finger, position, TouchPhase::Began});
}

void Input::Move(Vec2 position, int finger) {
    State().reported.push_back({finger, position, TouchPhase::Moved});
}

void Input::Release(Vec2 position, int finger) {
    State().reported.push_back({finger, position, TouchPhase::Ended});
}

void Input::CancelTouches() {
    InputState& state = State();
    // Events not yet shown are dropped, and only touches the game has seen are canceled. One
    // already over gets a cancel too, which `Absorb` drops because `BeginFrame` has removed the
    // touch by then.
    state.reported.clear();
    for (const Touch& touch : state.touches)
        state.reported.push_back({touch.finger, touch.position, TouchPhase::Canceled});
}

void Input::PressKey(Key key) {
    State().reportedKeyboard.pressed.push_back(key);
}

void Input::ReleaseKey(Key key) {
    State().reportedKeyboard.released.push_back(key);
}

void Input::Type(std::string_view text) {
    State().reportedKeyboard.typed += text;
}

void Input::SetTextInput(bool wanted) {
    State().textWanted = wanted;
}

bool Input::TextInputWanted() {
    return State().textWanted;
}

// May still be true right after `BeginFrame`, when touch events were held over.
bool Input::HasPending() {
    const InputState& state = State();
    return !state.reported.empty() || !state.reportedKeyboard.pressed.empty() ||
           !state.reportedKeyboard.released.empty() || !state.reportedKeyboard.typed.empty();
}

void Input::BeginFrame() {
    InputState& state = State();
    state.keyboard = std::exchange(state.reportedKeyboard, {});
    // A key that goes down and comes up within one frame is held in that frame only.
    for (const Key key : state.keyboard.pressed)
        if (!state.down.Contains(key)) state.down.push_back(key);
    std::erase_if(state.down, [&](Key key) { return state.keyboard.released.Contains(key); });

    // Finished touches must go before the phases are reset, since the reset would turn them back
    // into resting fingers.
    std::erase_if(state.touches, IsOver);
    for (Touch& touch : state.touches) touch.phase = TouchPhase::Stationary;

    // Once an event of a finger has to wait, so do its later ones.
    List<Touch> waiting;
    // A press, move and release of one finger reported together take three frames: the press is
    // absorbed and the others wait, then the move finds the finger stationary, then the release
    // does.
    for (const Touch& event : state.reported) {
        const bool queuedBehind = std::ranges::find(waiting, event.finger, &Touch::finger) != waiting.end();
        if (queuedBehind || !Absorb(state.touches, event)) waiting.push_back(event);
    }
    state.reported = std::move(waiting);
}

}  // namespace engine

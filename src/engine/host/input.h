#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger on the screen, or the mouse with its button down.
struct Touch {
    int finger = 0;
    Vec2 position{};  ///< Screen pixels.
    TouchPhase phase = TouchPhase::Began;
};

/// A key that prints is its lower-case character, as in `Key{'q'}`. The others have the desktop's numbers.
enum class Key : int {
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Delete = 127,
    Right = 0x4000004f,
    Left = 0x40000050,
    Home = 0x4000004a,
    End = 0x4000004d,
    LeftCtrl = 0x400000e0,
    RightCtrl = 0x400000e4,
};

struct Input {
    /// This frame's touches. Each shows one phase a frame: a press and release that arrive together take two frames.
    static std::span<const Touch> Touches();
    /// Whether the key went down in this frame.
    static bool KeyPressed(Key key);
    /// Whether the key came up in this frame.
    static bool KeyReleased(Key key);
    /// Whether the key is down in this frame: it went down in this frame or before, and has not come up.
    static bool KeyHeld(Key key);
    /// The text typed in this frame.
    static const std::string& TypedText();

    // The window or a driver reports what happens; the game sees it from the next frame on.
    static void Press(Vec2 position, int finger = 0);
    static void Move(Vec2 position, int finger = 0);
    static void Release(Vec2 position, int finger = 0);
    static void CancelTouches();
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void Type(std::string_view text);
    /// Asks the host for typed text, which on a phone shows the keyboard; a field asks while it is being edited.
    static void SetTextInput(bool wanted);
    static bool TextInputWanted();
    /// Whether reported events still wait for their frame.
    static bool HasPending();

    static void BeginFrame();
};

}  // namespace engine

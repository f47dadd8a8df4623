#pragma once

#include <string>

#include "engine/base/math.h"
#include "engine/scene/signal.h"

namespace engine {

/// How far notches, rounded corners and system bars reach into the screen from each edge, in pixels.
struct Insets {
    friend bool operator==(const Insets&, const Insets&) = default;

    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

/// The drawing surface, in pixels from its bottom left corner.
struct Screen {
    static Vec2 Size();
    static int Width() { return static_cast<int>(Size().x); }
    static int Height() { return static_cast<int>(Size().y); }
    static void SetSize(Vec2 size);

    /// The part that no notch or system bar covers; on a desktop, all of it.
    static Rect SafeArea();
    static Insets SafeInsets();
    /// The host sets them from what the device tells; a test, as it likes.
    static void SetInsets(Insets insets);
    static void SetInsets(float top, float bottom) { SetInsets(Insets{0, 0, top, bottom}); }
};

/// What the game may know of the machine, and the few things that it may ask of it.
struct Device {
    struct Facts {
        std::string model;
        std::string operatingSystem;
        int processorCount = 8;
        int systemMemoryMegabytes = 8192;
        int graphicsMemoryMegabytes = 2048;
        int graphicsVendorId = 0;
        int targetFrameRate = 60;
    };

    /// A window fills these in; without one they keep their defaults, so that headless runs are alike everywhere.
    static Facts& Info();

    /// A window passes this on to a game pad that can rumble.
    static void Vibrate(int milliseconds) { Vibrated().Emit(milliseconds); }
    static Signal<int>& Vibrated();
    static Signal<>& LowMemory();
    /// A window says `true` when it goes out of sight, minimised or hidden, and `false` when it is shown again: what a
    /// phone tells a game sent to the background and brought back.
    static Signal<bool>& Paused();
};

}  // namespace engine

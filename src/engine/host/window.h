#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/math.h"

namespace engine {

class Display;
class Speaker;

/// Decides how many fixed steps are due as real time passes.
class FramePacer {
public:
    /// After a long pause the lost time is forgotten rather than raced through.
    static constexpr int kMostStepsAtOnce = 4;

    explicit FramePacer(double now) : nextStep(now) {}

    int StepsDue(double now);
    double SecondsToNextStep(double now) const { return std::max(0.0, nextStep - now); }
    /// The real time forgotten since the last call, which the world's clocks must still be told of.
    double TakeForgottenSeconds() { return std::exchange(forgotten, 0.0); }

private:
    double nextStep;
    double forgotten = 0;
};

/// A desktop system does not warn a program that memory runs short, so the window watches what is still available and
/// gives the low-memory notice itself: once as it falls below a twentieth of the whole, and again only after it has
/// risen above a tenth.
class MemoryWatch {
public:
    static constexpr double kLowShare = 0.05;
    static constexpr double kRecoveredShare = 0.1;

    /// Whether the notice is due now. Readings that make no sense change nothing.
    bool IsNoticeDue(double availableBytes, double totalBytes);

private:
    bool low = false;
};

/// A desktop window onto the current world, which feeds it input and steps it in real time.
class Window {
public:
    /// Has the shape of the world's screen, and its size unless the desktop is smaller. Throws without a desktop. Where
    /// the connection to the desktop breaks while the window is open, the program ends at once with exit code 1, after
    /// one line in the log and `lastWrites`, which writes what the program still holds and must not touch the window
    /// (`x11::ConnectionLoss`).
    explicit Window(const std::string& title, std::function<void()> lastWrites = {});
    ~Window();

    /// Returns when the window is closed. `onDrawn` follows every frame that is drawn.
    void Run(const std::function<void()>& onDrawn = {});
    /// Asks the window to close, as its close button does: `Run` returns after the frame that asked.
    static void Close();

private:
    struct Desktop;

    std::unique_ptr<Display> display;
    std::unique_ptr<Speaker> speaker;
    std::unique_ptr<Desktop> desktop;
};

}  // namespace engine

#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace engine {

/// What a GL context made in a process of its own said that its renderer is.
struct GlProbeAnswer {
    /// As GL names it (`GL_RENDERER`); empty where no context could be made or the process gave no answer.
    std::string renderer;
    /// Why there is no renderer.
    std::string failure;
};

/// Asks, in a child process, what GL's renderer would be, so that this process loads GL's libraries only where it will
/// draw with them: a context shows its renderer only once the driver is loaded, and Mesa's software renderer, once
/// loaded, stays in the process for good. The child is this program again, which answers before it does anything else
/// (see `AnswerGlProbe`), so nothing of this process's threads or libraries is copied into it.
class GlProbe {
public:
    /// Long enough for a graphics card's driver to make its first context on a slow machine.
    static constexpr std::chrono::milliseconds kPatience{4000};

    /// Starts asking for a window's context, or an off-screen one.
    static GlProbe OfThisProgram(bool offScreen);

    /// Runs `command`, whose standard output answers as the program does, with `environment` added to this process's.
    GlProbe(const std::vector<std::string>& command, const std::vector<std::string>& environment);
    GlProbe(GlProbe&& other) noexcept;
    GlProbe& operator=(GlProbe&&) = delete;
    /// Ends the child if it is still running.
    ~GlProbe();

    /// Waits for the answer for at most `patience` since the child started, and ends the child if it has none by
    /// then. A child that fails, crashes or hangs gives no renderer.
    GlProbeAnswer Answer(std::chrono::milliseconds patience = kPatience);

private:
    /// Waits for the child to end, and says how it did where that tells something.
    std::string Ended();

    pid_t child = -1;
    int answers = -1;
    std::chrono::steady_clock::time_point started;
    std::string spawnFailure;
};

/// The variable that makes a program answer the probe, and what it is set to.
inline constexpr const char* kGlProbeVariable = "ZODOZ_ANSWER_GL_PROBE";
inline constexpr const char* kGlProbeWindow = "window";
inline constexpr const char* kGlProbeOffScreen = "off screen";

/// Where the variable asks for it, writes the line that `GlProbe` reads, "renderer NAME" or "none WHY", to standard
/// output and ends the process. Every program that links the engine calls it before anything else of its own runs.
void AnswerGlProbe();

}  // namespace engine

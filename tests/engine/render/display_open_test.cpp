/*
 * Checks which renderer displays::Open settles on, without a window, a driver or SDL. OpenOn turns
 * a Machine into fake openers, hands them to displays::Open and writes down in an Opened what was
 * tried, logged, opened or thrown. The tests are tables of machines with the Opened they expect.
 * The fakes share OpenOn's locals by reference, so they are good only while that call runs.
 */
#include <gtest/gtest.h>

#include "engine/render/display_state.h"
#include "support/log_capture.h"

namespace engine {
namespace {

/// A renderer's state that draws nothing, for what opens which.
struct OpenedState final : Display::State {
    explicit OpenedState(RendererKind renderer) : renderer(renderer) {}
    RendererKind DrawsWith() const override { return renderer; }
    bool Draw() override { return false; }
    void Present() override {}
    Bitmap Capture() override { return {}; }
    Bitmap Shown() const override { return {}; }
    int DrawCalls() const override { return 0; }
    int GraphicsVendorId() const override { return 0; }
    SDL_Window* Window() const override { return nullptr; }
    RendererKind renderer;
};

// SoftwareAfterAll is GL that the game finds to draw in software: it gives no state while only
// hardware will do, and opens otherwise.
enum class Outcome { Opens, SoftwareAfterAll, Fails };

/// What the machine says, what the probe answers and how each renderer opens; what opens, or a failure.
struct Machine {
    // The fake `choose` returns this as it stands, whatever renderer it is asked about.
    RendererChoice choice;
    GlProbeAnswer probe;
    // Both renderers open by default, so a case spells out only what goes wrong.
    Outcome gl = Outcome::Opens;
    Outcome cpu = Outcome::Opens;
};

struct Opened {
    /// Automatic where the opening failed.
    RendererKind renderer = RendererKind::Automatic;
    // What the exception from the opening says; empty where a renderer opened.
    std::string error;
    bool probed = false;
    // Set on the attempt, so it is true also where GL then failed or was dropped.
    bool glTried = false;
    /// Whether SDL's video subsystem was held up from before GL was tried until the CPU's state was made.
    bool videoHeldForCpu = false;
    std::string logged;
};

Opened OpenOn(const Machine& machine) {
    Opened opened;
    // Weak, so that watching the hold on the video does not prolong it: it expires once the code
    // under test lets go.
    std::weak_ptr<void> video;
    bool videoHeldForGl = false;
    const auto opener = [&](RendererKind renderer, Outcome outcome) {
        // The renderer and outcome are copied because they are parameters of `opener`, which has
        // returned by the time this runs; the rest lives in OpenOn.
        return [&, renderer, outcome](const displays::Opening& opening) -> std::unique_ptr<Display::State> {
            if (renderer == RendererKind::Gl) {
                opened.glTried = true;
                videoHeldForGl = !video.expired();
            } else {
                // False also where GL was not tried before the CPU, as videoHeldForGl is then
                // still unset.
                opened.videoHeldForCpu = videoHeldForGl && !video.expired();
            }
            if (outcome == Outcome::Fails) {
                throw std::runtime_error(renderer == RendererKind::Gl ? "GL has no driver"
                                                                      : "the window has no surface of its own");
            }
            // With onlyHardware a null state means "not this one" rather than a failure. Without
            // it the same GL opens, which is how a second attempt can succeed after the CPU has
            // failed.
            if (outcome == Outcome::SoftwareAfterAll && opening.onlyHardware) return nullptr;
            return std::make_unique<OpenedState>(renderer);
        };
    };
    const displays::Openers openers{
        .choose = [&](RendererKind) { return machine.choice; },
        .gl = opener(RendererKind::Gl, machine.gl),
        .cpu = opener(RendererKind::Cpu, machine.cpu),
        .probe = [&](bool) {
            opened.probed = true;
            return machine.probe;
        },
        .holdVideo = [&](bool) {
            // Any shared object will do as the hold, as only its lifetime is looked at.
            std::shared_ptr<void> held = std::make_shared<int>();
            video = held;
            return held;
        },
    };
    const LogCapture log;
    try {
        // The state is dropped at the end of this statement. If Open throws, the assignment does
        // not happen and the renderer stays Automatic.
        opened.renderer = displays::Open({.title = "test"}, RendererKind::Automatic, openers)->DrawsWith();
    } catch (const std::exception& error) {
        opened.error = error.what();
    }
    // The lines are joined without a separator, so a test looks for a part of one line, whichever
    // line it is.
    for (const std::string& line : log.lines) opened.logged += line;
    return opened;
}

TEST(DisplayOpening, GlOpensInThisProcessOnlyWhereTheProbeFoundAGraphicsCard) {
    using enum RendererKind;
    // Automatic leaves the decision to the probe; the three choices below name a renderer, and
    // none of their cases expects a probe.
    const RendererChoice machineLeavesIt{.renderer = Automatic, .forced = false, .why = "GL, unless"};
    const RendererChoice noDevice{.renderer = Cpu, .forced = false, .why = "there is no graphics device"};
    const RendererChoice cpuAsked{.renderer = Cpu, .forced = true, .why = "as asked"};
    const RendererChoice glAsked{.renderer = Gl, .forced = true, .why = "as asked"};
    const GlProbeAnswer card{.renderer = "AMD Radeon RX 6600 (radeonsi, navi23)", .failure = {}};
    const GlProbeAnswer software{.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)", .failure = {}};
    // An empty renderer with a reason stands for a probe that found nothing; the reason is
    // expected in the log.
    const GlProbeAnswer none{.renderer = {}, .failure = "the probe gave no answer within 4000 ms"};
    struct Case {
        const char* what;
        Machine machine;
        RendererKind opened;
        bool probed;
        bool glTried;
        // A part of the log that names the renderer or the reason, not the whole of it.
        const char* logged;
    };
    // Take "a card to the probe, software to the game" where there is no surface: the probe names
    // a card, GL gives no state while only hardware will do, the CPU throws, and GL opens on a
    // further attempt that accepts software. So the renderer is Gl, with both flags true.
    const Case cases[] = {
        {"a graphics card", {machineLeavesIt, card}, Gl, true, true, "with GL in a window: GL draws through AMD"},
        {"a software renderer", {machineLeavesIt, software}, Cpu, true, false, "GL would draw in software (llvmpipe"},
        {"a probe without an answer", {machineLeavesIt, none}, Cpu, true, false, "within 4000 ms"},
        {"a card to the probe, software to the game", {machineLeavesIt, card, Outcome::SoftwareAfterAll}, Cpu, true,
         true, "drawing on the CPU in a window: GL draws in software"},
        {"a card whose GL fails", {machineLeavesIt, card, Outcome::Fails}, Cpu, true, true, "GL has no driver"},
        {"no graphics device", {noDevice, card}, Cpu, false, false, "on the CPU in a window: there is no graphics"},
        {"GL asked for", {glAsked, software, Outcome::SoftwareAfterAll}, Gl, false, true, "with GL in a window: as"},
        {"the CPU asked for", {cpuAsked, card}, Cpu, false, false, "on the CPU in a window: as asked"},
        // Where the window gives the CPU nothing to draw into, GL shows it, even in software.
        {"no surface, no device", {noDevice, card, Outcome::Opens, Outcome::Fails}, Gl, false, true,
         "drawing with GL in a window: the CPU cannot: the window has no surface"},
        {"no surface, software", {machineLeavesIt, software, Outcome::SoftwareAfterAll, Outcome::Fails}, Gl, true, true,
         "the CPU cannot"},
        {"no surface, a card to the probe, software to the game",
         {machineLeavesIt, card, Outcome::SoftwareAfterAll, Outcome::Fails}, Gl, true, true, "the CPU cannot"},
    };
    for (const Case& open : cases) {
        SCOPED_TRACE(open.what);
        const Opened opened = OpenOn(open.machine);
        EXPECT_EQ(opened.error, "");
        EXPECT_EQ(opened.renderer, open.opened);
        EXPECT_EQ(opened.probed, open.probed);
        EXPECT_EQ(opened.glTried, open.glTried);
        EXPECT_NE(opened.logged.find(open.logged), std::string::npos) << opened.logged;
    }
}

// Quitting SDL's video subsystem between the two closes GL's connection to the display, and starting it again for the
// CPU could find none: the player would have no window at all.
TEST(DisplayOpening, TheCpuOpensOnTheVideoThatGlHadWhereGlIsDropped) {
    using enum RendererKind;
    const RendererChoice machineLeavesIt{.renderer = Automatic, .forced = false, .why = "GL, unless"};
    const GlProbeAnswer card{.renderer = "AMD Radeon RX 6600 (radeonsi, navi23)", .failure = {}};
    // Both ways of dropping GL count: a null state returned and an exception thrown.
    for (const Outcome gl : {Outcome::SoftwareAfterAll, Outcome::Fails}) {
        SCOPED_TRACE(gl == Outcome::Fails ? "GL that fails" : "GL that draws in software");
        const Opened opened = OpenOn({machineLeavesIt, card, gl});
        EXPECT_EQ(opened.renderer, Cpu);
        EXPECT_TRUE(opened.videoHeldForCpu);
    }
}

// A forced choice does not fall back: the other renderer would open in the first two cases, yet
// the error names only the one asked for, with the choice's `why` and the opener's own reason.
// Where the machine chose the CPU unforced, GL is tried as well, and the error gives both reasons.
TEST(DisplayOpening, ARendererAskedForThatCannotOpenFailsClearly) {
    const RendererChoice cpuAsked{.renderer = RendererKind::Cpu, .forced = true, .why = "as ZODOZ_RENDERER says"};
    const RendererChoice glAsked{.renderer = RendererKind::Gl, .forced = true, .why = "as asked"};
    struct Case {
        const char* what;
        Machine machine;
        const char* error;
    };
    const Case cases[] = {
        {"the CPU without a surface", {cpuAsked, {}, Outcome::Opens, Outcome::Fails},
         "cannot draw on the CPU in a window, as ZODOZ_RENDERER says: the window has no surface of its own"},
        {"GL that fails", {glAsked, {}, Outcome::Fails}, "cannot draw with GL in a window, as asked: GL has no driver"},
        {"neither, where the machine chose the CPU",
         {{.renderer = RendererKind::Cpu, .forced = false, .why = "there is no graphics device"},
          {},
          Outcome::Fails,
          Outcome::Fails},
         "cannot draw in a window: not on the CPU (the window has no surface of its own), nor with GL (GL has no driver)"},
    };
    for (const Case& open : cases) {
        SCOPED_TRACE(open.what);
        const Opened opened = OpenOn(open.machine);
        // Automatic is what Opened starts with, so this shows that no renderer opened.
        EXPECT_EQ(opened.renderer, RendererKind::Automatic);
        EXPECT_EQ(opened.error, open.error);
        EXPECT_FALSE(opened.probed);
    }
}

}  // namespace
}  // namespace engine

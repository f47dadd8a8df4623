#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/templates.h"
#include "engine/host/device.h"
#include "engine/host/log.h"
#include "engine/host/window.h"
#include "engine/render/camera.h"
#include "engine/render/renderer_choice.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "support/renderers.h"
#include "support/scratch_folder.h"
#include "virtual_desktop.h"

namespace engine {
namespace {

constexpr std::string_view kTitle = "A window on a desktop of its own";
constexpr glm::ivec2 kScreen{180, 320};
/// Room for the window at its own size and grown.
constexpr glm::ivec2 kDesktop{400, 600};

/// A size that the window's corner is dragged to, and one that it passes on the way, if any.
struct Resize {
    glm::ivec2 size;
    std::optional<glm::ivec2> passing;
};

const Resize kResizes[] = {
    // A pixel wider: the picture keeps its place and size, and only the window's surface is new.
    {{181, 320}, {}},
    // Another shape, with bars beside the picture.
    {{240, 360}, {}},
    // Out and back to the same size at once, as a hand that wavers does: the new surface has the size of the last.
    {{240, 360}, {{270, 390}}},
};

/// Far more pixels than a window is drawn at, as X allows a window to have: SDL's surface of this size would have
/// only a tenth of the memory that it needs, and the frame drawn into it would run past the end.
constexpr glm::ivec2 kAbsurdSize{34464, 34464};

/// The camera's clear colour, which fills the window beside the turning square, bars included.
constexpr std::uint32_t kBackground = 0x336699;
/// What a new window surface holds before anything is drawn into it; no colour of the scene.
constexpr std::uint32_t kUndrawn = 0x000000;
/// How far from the window's middle the square reaches at either size, turned or not.
constexpr int kSquareReach = 40;

/// A square that turns in every step, so that every frame at rest changes a little of the window.
constexpr std::string_view kScene = R"(
subject:
  children:
    camera: {position: [0, 0, -10], Camera: {orthographicSize: 6.4, clearColor: "#336699"}}
    square: {scale: [1.6, 1.6, 1], MeshRenderer: {quad: true, color: [1, 0.8, 0.2, 1]}}
)";

/// At rest the window draws at least once every few steps (as many as it takes between two looks at the desktop), so
/// that many steps in a row without a frame show that it has stopped drawing.
constexpr int kQuietSteps = 30;
/// Frames in a row that show that the window draws at rest.
constexpr std::size_t kRestFrames = 5;
/// How long what is awaited may take on a loaded machine: far longer than it does.
constexpr auto kPatience = std::chrono::seconds(30);

/// The window as the test sees it from outside, frame after frame.
struct Session {
    struct Frame {
        int step = 0;
        /// Whether what it put into the window covered all of it, rather than only what changed.
        bool whole = false;
        /// Whether it put anything into the window.
        bool any = false;
    };

    /// Follows each frame that the window draws.
    void Drawn() {
        const std::vector<VirtualDesktop::Box> drawing = desktop.TakeDrawing();
        frames.push_back({Time::Frame(), VirtualDesktop::CoverAll(drawing, desktop.SizeOf(game)), !drawing.empty()});
    }

    /// A few frames have been drawn after the first `since`, and where the renderer puts only what changed into the
    /// window, the last few each did.
    bool DrawsAtRest(std::size_t since) const {
        if (frames.size() < since + kRestFrames) return false;
        return !showsOnlyChanges ||
               std::none_of(frames.end() - kRestFrames, frames.end(), [](const Frame& frame) { return frame.whole; });
    }

    /// No frame has been drawn for a while since step `since`.
    bool IsQuiet(int since) const {
        const int last = frames.empty() ? since : std::max(since, frames.back().step);
        return Time::Frame() - last >= kQuietSteps;
    }

    /// Once the window has been resized from `before` to `size`: whether it shows the frame all over, the clear colour
    /// everywhere beside the square. Throws when, where it showed a frame before, it shows black: none of the frame's
    /// colours, nor the desktop's, but a surface that was never drawn.
    bool ShowsWholeFrame(glm::ivec2 before, glm::ivec2 size) const {
        const VirtualDesktop::Shot shot = desktop.Grab(game);
        const glm::ivec2 kept = glm::min(glm::min(before, size), shot.size);
        for (int y = 0; y < kept.y; ++y) {
            for (int x = 0; x < kept.x; ++x) {
                if (shot.At(x, y) == kUndrawn) throw std::runtime_error("the window showed a frame never drawn");
            }
        }
        if (shot.size != size) return false;
        for (int y = 0; y < size.y; ++y) {
            for (int x = 0; x < size.x; ++x) {
                const bool nearSquare =
                    std::abs(x - size.x / 2) < kSquareReach && std::abs(y - size.y / 2) < kSquareReach;
                if (!nearSquare && shot.At(x, y) != kBackground) return false;
            }
        }
        return true;
    }

    VirtualDesktop& desktop;
    VirtualDesktop::WindowId game;
    /// The CPU renderer puts only what changed into the window; GL on Mesa's software renderer puts it all.
    bool showsOnlyChanges;
    std::vector<Frame> frames;
};

/// A way in which a window stops showing, and its undoing.
struct Hiding {
    std::string_view hidden;
    std::string_view undone;
    void (*hide)(Session& session);
    void (*show)(Session& session);
};

const Hiding kHidings[] = {
    {"minimised", "restored", [](Session& s) { s.desktop.Iconify(s.game); },
     [](Session& s) { s.desktop.Restore(s.game); }},
    {"wholly covered", "uncovered", [](Session& s) { s.desktop.Cover(); }, [](Session& s) { s.desktop.Uncover(); }},
};

/// Tells the window what SDL tells it after a change of its size, at the size that it has.
void ReportSizeChanged() {
    // SDL numbers its windows from 1 as they open; this process may have opened others before.
    for (Uint32 id = 1; id < 1024; ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (!window || SDL_GetWindowTitle(window) != kTitle) continue;
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        SDL_GetWindowSize(window, &event.window.data1, &event.window.data2);
        SDL_PushEvent(&event);
        return;
    }
    throw std::runtime_error("the window is not among SDL's");
}

/// Waits step by step until `met` holds; throws, saying what was awaited, when it has not in all the time allowed.
Routine Until(std::string what, std::function<bool()> met) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (!met()) {
        if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("never: " + what);
        co_await NextFrame();
    }
}

Routine Play(Session* s) {
    const std::string atRest =
        s->showsOnlyChanges ? "frames at rest, each putting only what changed into the window" : "frames at rest";
    co_await Until(atRest, [s] { return s->DrawsAtRest(0); });
    for (const Hiding& hiding : kHidings) {
        hiding.hide(*s);
        const int hiddenAt = Time::Frame();
        co_await Until(fmt::format("a while without a frame, {}", hiding.hidden),
                       [s, hiddenAt] { return s->IsQuiet(hiddenAt); });
        hiding.show(*s);
        const std::size_t before = s->frames.size();
        co_await Until(fmt::format("{} once {}", atRest, hiding.undone),
                       [s, before] { return s->DrawsAtRest(before); });
    }
    for (const auto& [size, passing] : kResizes) {
        const glm::ivec2 was = s->desktop.SizeOf(s->game);
        if (passing) s->desktop.Resize(s->game, *passing);
        s->desktop.Resize(s->game, size);
        const std::string resized = fmt::format("resized to {} x {}", size.x, size.y);
        co_await Until("the whole frame shown once " + resized,
                       [s, was, size] { return s->ShowsWholeFrame(was, size); });
        const std::size_t before = s->frames.size();
        co_await Until(fmt::format("{} once {}", atRest, resized), [s, before] { return s->DrawsAtRest(before); });
    }
    {
        // Grown absurdly large, the window is left as it is for a few frames; once it is small again it shows the
        // whole frame.
        const glm::ivec2 was = s->desktop.SizeOf(s->game);
        s->desktop.Resize(s->game, kAbsurdSize);
        const std::size_t before = s->frames.size();
        co_await Until("frames in a row that put nothing into the window at an absurd size", [s, before] {
            return s->frames.size() >= before + kRestFrames &&
                   std::none_of(s->frames.end() - kRestFrames, s->frames.end(), [](const auto& f) { return f.any; });
        });
        s->desktop.Resize(s->game, was);
        co_await Until("the whole frame shown once small again", [s, was] { return s->ShowsWholeFrame(was, was); });
    }
    if (s->showsOnlyChanges) {
        // SDL makes the window's surface anew after each change of size, and may give the new one the old one's
        // memory: so the CPU renderer takes any change of size that SDL reports as a new surface, whatever its
        // address, and draws the next frame whole.
        const std::size_t before = s->frames.size();
        ReportSizeChanged();
        co_await Until("a frame once SDL reports a change of size", [s, before] { return s->frames.size() > before; });
        EXPECT_TRUE(s->frames[before].whole) << "the frame after a change of size was drawn in part";
    }
}

/// Turns the square a little in every step, for as long as it lives.
Routine Turn(Ref<Node> square) {
    for (float angle = 0; square; angle += 7) {
        square->SetLocalAngle(angle);
        co_await NextFrame();
    }
}

/// Plays a session and closes the window, whether it passes or not; `progress` says how far the window had got.
Routine PlayAndClose(Routine play, std::function<std::string()> progress) {
    try {
        co_await std::move(play);
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << " (" << progress() << ")";
    }
    Window::Close();
}

/// SDL's sound through no device, while this lives.
struct NoSound {
    NoSound() : former(Former()) { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    ~NoSound() {
        if (former) {
            setenv("SDL_AUDIODRIVER", former->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    static std::optional<std::string> Former() {
        const char* value = std::getenv("SDL_AUDIODRIVER");
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    const std::optional<std::string> former;
};

class WindowOnADesktop : public testing::TestWithParam<RendererKind> {};

// A person minimises the window and brings it back, covers it with another and uncovers it, and drags its corner,
// while a square turns in it: the window draws at rest, draws nothing while nothing of it shows and goes on once
// something does, and after each resize shows the whole frame at its new size, never blanked in between, where the
// CPU renderer then goes back to putting into the window only what changed. Grown absurdly large, it is not drawn.
TEST_P(WindowOnADesktop, DrawsOnlyWhileItShowsAndAllOverOnceResized) {
    VirtualDesktop desktop(kDesktop);
    const NoSound quiet;
    const ChosenRenderer renderer(GetParam());
    const World world({.screenSize = kScreen});
    Templates::Define(kScene, "window_test.yaml");
    const Ref<Node> scene = Instantiate(Templates::Require("subject"));
    Window window{std::string(kTitle)};
    const std::optional<VirtualDesktop::WindowId> game = desktop.Find(kTitle);
    ASSERT_TRUE(game) << "the window is not on the desktop";
    ASSERT_EQ(desktop.SizeOf(*game), kScreen);
    desktop.WatchDrawing(*game);

    Session session{
        .desktop = desktop, .game = *game, .showsOnlyChanges = GetParam() == RendererKind::Cpu, .frames = {}};
    const Ref<Camera> camera = scene->Find("camera")->GetComponent<Camera>();
    camera->Start(Turn(scene->Find("square")));
    camera->Start(PlayAndClose(Play(&session), [&session] {
        const int last = session.frames.empty() ? 0 : session.frames.back().step;
        return fmt::format("{} frames drawn, the last in step {}, and now step {}", session.frames.size(), last,
                           Time::Frame());
    }));
    window.Run([&session] { session.Drawn(); });
}

INSTANTIATE_TEST_SUITE_P(Renderers, WindowOnADesktop, testing::Values(RendererKind::Cpu, RendererKind::Gl),
                         [](const testing::TestParamInfo<RendererKind>& info) {
                             return std::string(NameOf(info.param));
                         });

class AWindowWhoseDisplayEnds : public testing::TestWithParam<RendererKind> {};

/// Frames that the window draws before its X server ends.
constexpr int kFramesBeforeTheEnd = 3;

/// Whether a program's standard error says once, in the engine's words and not the X library's, that the connection
/// to its display was lost.
bool SaysOnceThatTheDisplayWasLost(const std::string& said) {
    const std::string line = "the connection to the display :";
    const std::size_t first = said.find(line);
    return first != std::string::npos && said.find(line, first + 1) == std::string::npos &&
           said.find("was lost; the program ends", first) != std::string::npos &&
           said.find("X connection to") == std::string::npos;
}

// The X server ends under a window that draws, as when the session logs out: the program ends at once, with exit code
// 1, once it has said so in one line of its own log that names the display, not in the X library's words, and has
// written what it still held.
TEST_P(AWindowWhoseDisplayEnds, EndsTheProgramInItsOwnWordsAfterItsLastWrites) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScratchFolder folder(std::filesystem::path(testing::TempDir()) /
                               ("display_ends_" + std::string(NameOf(GetParam()))));
    std::filesystem::create_directories(folder.path);
    const std::filesystem::path held = folder.path / "held";
    // In a process of its own, which the end of its display ends.
    const auto drawUntilTheDisplayEnds = [this, &held] {
        VirtualDesktop desktop(kDesktop);
        const NoSound quiet;
        const ChosenRenderer renderer(GetParam());
        // The log goes to standard error, where the test reads it.
        Log::SetListener([](Log::Level, std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        const World world({.screenSize = kScreen});
        Templates::Define(kScene, "window_test.yaml");
        const Ref<Node> scene = Instantiate(Templates::Require("subject"));
        Window window{std::string(kTitle), [&held] { std::ofstream(held) << "written"; }};
        scene->Find("camera")->GetComponent<Camera>()->Start(Turn(scene->Find("square")));
        int frames = 0;
        window.Run([&] {
            if (++frames == kFramesBeforeTheEnd) desktop.EndServer();
        });
    };
    EXPECT_EXIT(drawUntilTheDisplayEnds(), testing::ExitedWithCode(1), testing::Truly(SaysOnceThatTheDisplayWasLost));
    std::ifstream written(held);
    std::string text;
    written >> text;
    EXPECT_EQ(text, "written") << "what the program held was not written as it ended";
}

INSTANTIATE_TEST_SUITE_P(Renderers, AWindowWhoseDisplayEnds, testing::Values(RendererKind::Cpu, RendererKind::Gl),
                         [](const testing::TestParamInfo<RendererKind>& info) {
                             return std::string(NameOf(info.param));
                         });

/// A game controller that SDL alone knows of, which notes the rumbles asked of it.
struct VirtualPad {
    VirtualPad() = default;
    VirtualPad(const VirtualPad&) = delete;
    ~VirtualPad() { Unplug(); }

    void PlugIn() {
        SDL_VirtualJoystickDesc description{};
        description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        description.naxes = SDL_CONTROLLER_AXIS_MAX;
        description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        description.userdata = this;
        description.Rumble = [](void* pad, Uint16 low, Uint16 high) {
            // A rumble stops as one of no strength.
            static_cast<VirtualPad*>(pad)->rumbling = low || high;
            static_cast<VirtualPad*>(pad)->rumbles += low || high;
            return 0;
        };
        const int index = SDL_JoystickAttachVirtualEx(&description);
        if (index < 0) throw std::runtime_error(fmt::format("no game controller plugs in: {}", SDL_GetError()));
        instance = SDL_JoystickGetDeviceInstanceID(index);
    }

    void Unplug() {
        if (!instance) return;
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_JoystickGetDeviceInstanceID(index) == *instance) SDL_JoystickDetachVirtual(index);
        }
        instance.reset();
        rumbling = false;
    }

    std::optional<SDL_JoystickID> instance;
    int rumbles = 0;
    bool rumbling = false;
};

/// SDL's game controllers, kept going by the test as well as by the window, so that the pads outlive the window.
struct ControllersHeld {
    ControllersHeld() { SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); }
    ~ControllersHeld() { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
    ControllersHeld(const ControllersHeld&) = delete;
};

enum class Plug { In, Out };

/// A pad, by its letter, plugged in or unplugged, and the pads that a vibration then reaches.
struct PadChange {
    char pad;
    Plug plug;
    std::string_view rumbles;
};

const PadChange kPadChanges[] = {
    {'A', Plug::In, "A"},
    // A second pad leaves the first the one that rumbles, and so does unplugging the second.
    {'B', Plug::In, "A"},
    {'B', Plug::Out, "A"},
    // Unplugging the one that rumbles hands over to one still plugged in.
    {'C', Plug::In, "A"},
    {'A', Plug::Out, "C"},
    // With none left nothing rumbles, and the window goes on to hear of the next.
    {'C', Plug::Out, ""},
    {'D', Plug::In, "D"},
};

/// A vibration brief enough to be over by the next frame.
constexpr int kBuzzMilliseconds = 1;

using Pads = std::array<VirtualPad, 4>;

Routine PlugAndUnplug(Pads* pads, const int* framesDrawn) {
    const auto still = [pads] {
        return std::none_of(pads->begin(), pads->end(), [](auto& pad) { return pad.rumbling; });
    };
    for (const auto& [letter, plug, rumbles] : kPadChanges) {
        const std::string change = fmt::format("{} {}", letter, plug == Plug::In ? "plugged in" : "unplugged");
        co_await Until("every pad still before " + change, still);
        VirtualPad& pad = (*pads)[letter - 'A'];
        if (plug == Plug::In) {
            pad.PlugIn();
        } else {
            pad.Unplug();
        }
        // The window hears of a controller's coming and going in the pump after, before its next step.
        const int before = *framesDrawn;
        co_await Until("a frame drawn once the window has heard of " + change, [framesDrawn, before] {
            return *framesDrawn > before && !SDL_HasEvents(SDL_CONTROLLERDEVICEADDED, SDL_CONTROLLERDEVICEREMOVED);
        });
        std::array<int, std::tuple_size_v<Pads>> rumbledBefore{};
        std::transform(pads->begin(), pads->end(), rumbledBefore.begin(), [](auto& pad) { return pad.rumbles; });
        Device::Vibrate(kBuzzMilliseconds);
        std::string reached;
        for (std::size_t i = 0; i < pads->size(); ++i) {
            if ((*pads)[i].rumbles > rumbledBefore[i]) reached += static_cast<char>('A' + i);
        }
        EXPECT_EQ(reached, rumbles) << "the pads that a vibration reaches once " << change;
    }
}

// Game pads come and go under a window that rumbles one of them at a time: the first plugged in until it goes, then
// another still there, then none; and the one open when the window closes is let go of.
TEST(AWindowWithGamePads, RumblesOneStillPluggedInAndLetsGoOfItAsItGoes) {
    VirtualDesktop desktop(kDesktop);
    const NoSound quiet;
    const ChosenRenderer renderer(RendererKind::Cpu);
    const World world({.screenSize = kScreen});
    Templates::Define(kScene, "window_test.yaml");
    const Ref<Node> scene = Instantiate(Templates::Require("subject"));
    const ControllersHeld held;
    Pads pads;
    int framesDrawn = 0;
    {
        Window window{std::string(kTitle)};
        const Ref<Camera> camera = scene->Find("camera")->GetComponent<Camera>();
        camera->Start(Turn(scene->Find("square")));
        camera->Start(PlayAndClose(PlugAndUnplug(&pads, &framesDrawn),
                                   [&framesDrawn] { return fmt::format("{} frames drawn", framesDrawn); }));
        window.Run([&framesDrawn] { ++framesDrawn; });
    }
    const VirtualPad& last = pads[kPadChanges[std::size(kPadChanges) - 1].pad - 'A'];
    ASSERT_TRUE(last.instance);
    EXPECT_FALSE(SDL_GameControllerFromInstanceID(*last.instance)) << "the closed window kept its pad open";
}

}  // namespace
}  // namespace engine

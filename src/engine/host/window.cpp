#include "engine/host/window.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <SDL.h>

#include "engine/audio/speaker.h"
#include "engine/host/device.h"
#include "engine/host/input.h"
#include "engine/host/x11/connection_lost.h"
#include "engine/host/x11/covering.h"
#include "engine/host/x11/events_waiting.h"
#include "engine/render/display.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

/// Leaves room for the title bar.
constexpr float kShareOfDesktop = 0.92f;
constexpr int kMouseFinger = 0;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FitToDesktop(SDL_Window* window) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return;
    const Vec2 room = Vec2(usable.w, usable.h) * kShareOfDesktop / Screen::Size();
    const Vec2 size = glm::round(Screen::Size() * std::min({1.0f, room.x, room.y}));
    SDL_SetWindowSize(window, static_cast<int>(size.x), static_cast<int>(size.y));
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void DescribeMachine(const Display& display) {
    Device::Facts& facts = Device::Info();
    facts.graphicsVendorId = display.GraphicsVendorId();
    facts.model = "Desktop";
    facts.operatingSystem = SDL_GetPlatform();
    facts.processorCount = SDL_GetCPUCount();
    facts.systemMemoryMegabytes = SDL_GetSystemRAM();
}

/// Once a second is soon enough to hear of a shortage, and costs nothing to speak of.
constexpr double kSecondsBetweenMemoryChecks = 1;
/// How soon a game controller plugged in is heard of while none is open. Looking for one polls the system's device
/// monitors, which SDL's event pump would otherwise do in every frame: two fifths of the pump's time at rest.
constexpr double kSecondsBetweenControllerChecks = 0.25;
/// How often SDL's event pump runs while nothing arrives from the desktop, for what it does on its own clock: the quit
/// that a signal asks for, the screen saver held off, a change of focus that it holds back for a moment.
constexpr double kSecondsBetweenQuietPumps = 0.25;
/// How long the pump runs in every frame after it found an event, for what SDL does a little after an event.
constexpr double kSecondsPumpedAfterAnEvent = 1;

/// What /proc/meminfo says of available and total memory, in bytes; zeros when it cannot be read.
std::pair<double, double> ReadMemory() {
    std::ifstream meminfo("/proc/meminfo");
    double available = 0, total = 0;
    std::string key;
    double kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        if (key == "MemAvailable:") available = kilobytes * 1024;
        if (key == "MemTotal:") total = kilobytes * 1024;
    }
    return {available, total};
}

}  // namespace

bool MemoryWatch::IsNoticeDue(double availableBytes, double totalBytes) {
    if (!(totalBytes > 0) || !(availableBytes >= 0)) return false;
    const double share = availableBytes / totalBytes;
    if (low) {
        low = share <= kRecoveredShare;
        return false;
    }
    low = share < kLowShare;
    return low;
}

int FramePacer::StepsDue(double now) {
    if (now < nextStep) return 0;
    const int due = 1 + static_cast<int>(std::min((now - nextStep) / Time::kStep, 1e6));
    if (due > kMostStepsAtOnce) {
        forgotten += now - nextStep;
        nextStep = now + Time::kStep;
        return 1;
    }
    nextStep += due * double{Time::kStep};
    return due;
}

/// Turns the desktop's events into the engine's.
struct Window::Desktop : Object {
    Desktop(Display& display, std::function<void()> lastWrites) : display(display) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Controllers are looked at by `FollowControllers`, not by every pump of the events.
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_StopTextInput();
        x11::WatchCovering(display.Window());
        waiting = x11::EventsWaiting::For(display.Window());
        loss = x11::ConnectionLoss::For(display.Window(), std::move(lastWrites));
        Device::Vibrated().Add(Bind([this](int milliseconds) {
            if (pad) SDL_GameControllerRumble(pad, 0x6000, 0x6000, static_cast<Uint32>(milliseconds));
        }));
    }

    ~Desktop() override {
        if (pad) SDL_GameControllerClose(pad);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void Poll(double now) {
        FollowTextInput();
        FollowControllers(now);
        if (!IsPumpDue(now)) return;
        nextPump = now + kSecondsBetweenQuietPumps;
        for (SDL_Event event; SDL_PollEvent(&event);) {
            pumpUntil = now + kSecondsPumpedAfterAnEvent;
            switch (event.type) {
                case SDL_QUIT: closed = true; break;
                case SDL_APP_LOWMEMORY: Device::LowMemory().Emit(); break;
                case SDL_KEYDOWN:
                    // A held key acts once, as the back key does on a phone; only a field being edited takes the
                    // desktop's repeats, so that a held Backspace or arrow goes on.
                    if (!event.key.repeat || typing) Input::PressKey(Key{event.key.keysym.sym});
                    break;
                case SDL_KEYUP: Input::ReleaseKey(Key{event.key.keysym.sym}); break;
                case SDL_TEXTINPUT: Input::Type(event.text.text); break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
                case SDL_MOUSEMOTION: OnMouseMotion(event.motion); break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: OnFinger(event.tfinger); break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad) pad = SDL_GameControllerOpen(event.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED: OnControllerRemoved(event.cdevice.which); break;
                case SDL_SYSWMEVENT: covered = x11::CoveringOf(event).value_or(covered); break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::CancelTouches();
                    FollowPause(event.window.event);
                    // The desktop may have lost what was under another window, and a still frame is not drawn again.
                    // Before the first frame there is nothing to show again: the first frame is shown whole.
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED && drawn) display.Present();
                    break;
            }
        }
    }

    /// Whether SDL's event pump has anything to do. At rest a pump reads the display's connection four times to find it
    /// empty; so unless something came lately, or the connection or SDL's own queue holds something, it runs only a
    /// few times a second. Typed text may come from an input method over another connection, so it runs in every
    /// frame while a field is edited; a controller's events go into SDL's queue.
    bool IsPumpDue(double now) const {
        return !waiting || typing || now < pumpUntil || now >= nextPump ||
               SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || waiting->Any();
    }

    /// An open controller is updated in every frame, so that its rumble stops on time; otherwise the devices are looked
    /// at a few times a second, for a controller plugged in, which arrives as an event of this or a later pump.
    void FollowControllers(double now) {
        if (!pad && now < nextControllerCheck) return;
        nextControllerCheck = now + kSecondsBetweenControllerChecks;
        SDL_GameControllerUpdate();
    }

    /// One controller is open at a time, the first plugged in while it stays; once it goes, another still plugged in
    /// takes its place, if there is one.
    void OnControllerRemoved(SDL_JoystickID which) {
        if (!pad || SDL_GameControllerFromInstanceID(which) != pad) return;
        SDL_GameControllerClose(pad);
        pad = nullptr;
        for (int index = 0; index < SDL_NumJoysticks() && !pad; ++index) {
            if (SDL_IsGameController(index)) pad = SDL_GameControllerOpen(index);
        }
    }

    /// Typed text arrives only while a field asks for it.
    void FollowTextInput() {
        if (Input::TextInputWanted() == typing) return;
        typing = Input::TextInputWanted();
        if (typing) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }

    void OnMouseButton(const SDL_MouseButtonEvent& event) const {
        if (event.button != SDL_BUTTON_LEFT) return;
        const auto report = event.state == SDL_PRESSED ? Input::Press : Input::Release;
        report(display.WindowToScreen({event.x, event.y}), kMouseFinger);
    }

    void OnMouseMotion(const SDL_MouseMotionEvent& event) const {
        if (event.state & SDL_BUTTON_LMASK) Input::Move(display.WindowToScreen({event.x, event.y}), kMouseFinger);
    }

    void OnFinger(const SDL_TouchFingerEvent& event) const {
        int width = 0, height = 0;
        SDL_GetWindowSize(display.Window(), &width, &height);
        const auto report = event.type == SDL_FINGERDOWN ? Input::Press
                            : event.type == SDL_FINGERUP ? Input::Release
                                                         : Input::Move;
        const int finger = kMouseFinger + 1 + static_cast<int>(event.fingerId & 0xffff);
        report(display.WindowToScreen(Vec2(event.x, event.y) * Vec2(width, height)), finger);
    }

    void WatchMemory(double now) {
        if (now < nextMemoryCheck) return;
        nextMemoryCheck = now + kSecondsBetweenMemoryChecks;
        const auto [available, total] = ReadMemory();
        if (memory.IsNoticeDue(available, total)) Device::LowMemory().Emit();
    }

    /// A window minimised or hidden is a game sent to the background; shown again, it is back.
    void FollowPause(Uint8 change) {
        const bool away = change == SDL_WINDOWEVENT_MINIMIZED || change == SDL_WINDOWEVENT_HIDDEN;
        const bool back = change == SDL_WINDOWEVENT_RESTORED || change == SDL_WINDOWEVENT_SHOWN ||
                          change == SDL_WINDOWEVENT_MAXIMIZED;
        if ((away || back) && away != paused) Device::Paused().Emit(paused = away);
    }

    bool IsVisible() const {
        return !covered && !(SDL_GetWindowFlags(display.Window()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
    }

    Display& display;
    /// What tells whether the X server has sent anything; null where the window is not an X11 one, so that the events
    /// are pumped in every frame.
    std::unique_ptr<x11::EventsWaiting> waiting;
    /// What ends the program in its own words once the X server's connection breaks; null where the window is not an
    /// X11 one.
    std::unique_ptr<x11::ConnectionLoss> loss;
    double nextPump = 0;
    double pumpUntil = 0;
    SDL_GameController* pad = nullptr;
    MemoryWatch memory;
    double nextMemoryCheck = 0;
    double nextControllerCheck = 0;
    bool closed = false;
    /// Whether a frame has been drawn and shown yet.
    bool drawn = false;
    /// Wholly under other windows, where the desktop says so.
    bool covered = false;
    /// Minimised or hidden, as the game was last told.
    bool paused = false;
    bool typing = false;
};

Window::Window(const std::string& title, std::function<void()> lastWrites)
    : display(Display::OpenWindow(title, Screen::Width(), Screen::Height())) {
    FitToDesktop(display->Window());
    DescribeMachine(*display);
    speaker = Speaker::Open();
    desktop = std::make_unique<Desktop>(*display, std::move(lastWrites));
}

Window::~Window() = default;

void Window::Close() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

void Window::Run(const std::function<void()>& onDrawn) {
    const std::function<void()> draw = [&] {
        display->Draw();
        desktop->drawn = true;
        if (onDrawn) onDrawn();
    };
    FramePacer pacer(Now());
    while (true) {
        std::this_thread::sleep_for(std::chrono::duration<double>(pacer.SecondsToNextStep(Now())));
        desktop->Poll(Now());
        if (desktop->closed) return;
        desktop->WatchMemory(Now());
        if (speaker) speaker->Update(Now());
        const int due = pacer.StepsDue(Now());
        Time::AddPausedTime(pacer.TakeForgottenSeconds());
        if (due > 0) Time::SetHostSeconds(Now());
        for (int steps = due; steps > 0; --steps) World::Step(steps == 1 && desktop->IsVisible() ? draw : nullptr);
    }
}

}  // namespace engine

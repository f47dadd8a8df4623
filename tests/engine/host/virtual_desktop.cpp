#include "virtual_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <glm/common.hpp>

#include "support/game_process.h"

// Last, since they define names as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

constexpr const char* kServerProgram = "/usr/bin/Xvfb";
/// Display numbers far above a desktop's own and a developer's usual ones, tried in turn, since tests run side by side.
constexpr int kFirstDisplay = 100;
constexpr int kDisplays = 40;
/// A server starts in a fraction of a second, and in several on a machine loaded by a parallel build.
constexpr auto kStartLimit = std::chrono::seconds(30);

/// Reads what the server writes to `fd` until the line that gives its display number, which it writes once it takes
/// connections; none when the pipe closes first or it takes too long.
std::optional<int> AwaitReady(int fd) {
    const auto giveUp = std::chrono::steady_clock::now() + kStartLimit;
    std::string said;
    while (said.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
        const int polled = poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return std::nullopt;
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return std::nullopt;
        said.append(buffer, static_cast<std::size_t>(got));
    }
    int number = 0;
    const auto [end, error] = std::from_chars(said.data(), said.data() + said.size(), number);
    return error == std::errc{} ? std::optional<int>(number) : std::nullopt;
}

struct Started {
    pid_t pid;
    int number;
};

/// Starts the server on display `number` and waits until it takes connections; its pid and display, or none when it
/// cannot, as when the display is taken.
std::optional<Started> StartServer(int number, glm::ivec2 screen) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return std::nullopt;
    // Only the local socket: no TCP.
    std::vector<std::string> words = {"Xvfb",
                                      fmt::format(":{}", number),
                                      "-screen",
                                      "0",
                                      fmt::format("{}x{}x24", screen.x, screen.y),
                                      "-nolisten",
                                      "tcp",
                                      "-displayfd",
                                      std::to_string(ready[1])};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);
        fcntl(ready[1], F_SETFD, 0);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        testing::RunInstead(kServerProgram, std::move(words));
    }
    close(ready[1]);
    const std::optional<int> shown = pid > 0 ? AwaitReady(ready[0]) : std::nullopt;
    close(ready[0]);
    if (shown) return Started{pid, *shown};
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return std::nullopt;
}

/// An X error, as asking about a window that has just gone, fails the request alone: the default handler would end the
/// whole test process, and with it every other test in it, without stopping the server.
int IgnoreError(::Display*, XErrorEvent*) {
    return 0;
}

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

/// The server's process, stopped and waited for when this ends.
struct VirtualDesktop::Server {
    explicit Server(glm::ivec2 screen) {
        for (int tried = kFirstDisplay; tried < kFirstDisplay + kDisplays; ++tried) {
            if (const std::optional<Started> started = StartServer(tried, screen)) {
                pid = started->pid;
                number = started->number;
                return;
            }
        }
        throw std::runtime_error(fmt::format("no X server could start: {} on displays :{} to :{}", kServerProgram,
                                             kFirstDisplay, kFirstDisplay + kDisplays - 1));
    }

    ~Server() { End(); }

    void End() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(std::exchange(pid, -1), nullptr, 0);
    }

    Server(const Server&) = delete;

    pid_t pid = -1;
    int number = 0;
};

struct VirtualDesktop::State {
    explicit State(glm::ivec2 screen) : server(screen) {
        const std::string name = fmt::format(":{}", server.number);
        x = XOpenDisplay(name.c_str());
        if (!x) throw std::runtime_error("cannot connect to the X server on " + name);
        int errors = 0;
        if (!XDamageQueryExtension(x, &damageEvents, &errors)) {
            XCloseDisplay(x);
            throw std::runtime_error("the X server cannot tell what is drawn");
        }
        formerDisplay = Variable("DISPLAY");
        setenv("DISPLAY", name.c_str(), 1);
        formerHandler = XSetErrorHandler(&IgnoreError);
        root = DefaultRootWindow(x);
        wmState = XInternAtom(x, "WM_STATE", False);
        netWmState = XInternAtom(x, "_NET_WM_STATE", False);
        netWmStateHidden = XInternAtom(x, "_NET_WM_STATE_HIDDEN", False);
    }

    ~State() {
        if (x) XCloseDisplay(x);
        XSetErrorHandler(formerHandler);
        if (formerDisplay) {
            setenv("DISPLAY", formerDisplay->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

    /// ICCCM's state: the window shown, or iconic.
    void SetWmState(::Window window, long wm) const {
        const long data[2] = {wm, None};
        XChangeProperty(x, window, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(data),
                        2);
    }

    /// EWMH's list of states, with or without the hidden one, the others kept.
    void SetHidden(::Window window, bool hidden) const {
        std::vector<Atom> states;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, window, netWmState, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            if (format == 32) states.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
            XFree(data);
        }
        std::erase(states, netWmStateHidden);
        if (hidden) states.push_back(netWmStateHidden);
        XChangeProperty(x, window, netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    }

    Server server;
    std::optional<std::string> formerDisplay;
    XErrorHandler formerHandler = nullptr;
    ::Display* x = nullptr;
    ::Window root = 0;
    ::Window cover = 0;
    int damageEvents = 0;
    Atom wmState = None;
    Atom netWmState = None;
    Atom netWmStateHidden = None;
};

VirtualDesktop::VirtualDesktop(glm::ivec2 screen) : state(std::make_unique<State>(screen)) {}

VirtualDesktop::~VirtualDesktop() = default;

void VirtualDesktop::EndServer() {
    // Closed first, so that the test itself does not find its own connection broken.
    XCloseDisplay(std::exchange(state->x, nullptr));
    state->server.End();
}

std::optional<VirtualDesktop::WindowId> VirtualDesktop::Find(std::string_view title) const {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::optional<WindowId> found;
    if (!XQueryTree(state->x, state->root, &root, &parent, &children, &count)) return found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(state->x, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

glm::ivec2 VirtualDesktop::SizeOf(WindowId window) const {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(state->x, window, &attributes)) return {0, 0};
    return {attributes.width, attributes.height};
}

void VirtualDesktop::Iconify(WindowId window) {
    state->SetWmState(window, IconicState);
    state->SetHidden(window, true);
    XUnmapWindow(state->x, window);
    XSync(state->x, False);
}

void VirtualDesktop::Restore(WindowId window) {
    state->SetWmState(window, NormalState);
    state->SetHidden(window, false);
    XMapWindow(state->x, window);
    XSync(state->x, False);
}

void VirtualDesktop::Cover() {
    Uncover();
    const Screen* screen = DefaultScreenOfDisplay(state->x);
    state->cover = XCreateSimpleWindow(state->x, state->root, 0, 0, static_cast<unsigned>(screen->width),
                                       static_cast<unsigned>(screen->height), 0, 0, WhitePixelOfScreen(screen));
    XMapRaised(state->x, state->cover);
    XSync(state->x, False);
}

void VirtualDesktop::Uncover() {
    if (!state->cover) return;
    XDestroyWindow(state->x, state->cover);
    state->cover = 0;
    XSync(state->x, False);
}

void VirtualDesktop::Resize(WindowId window, glm::ivec2 size) {
    XResizeWindow(state->x, window, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
    // The server leaves whatever was there, which may look like a frame of the new size; the window shows the
    // desktop's grey instead until its program draws it again. That drawing is the desktop's own, and not told of.
    const GC grey = XCreateGC(state->x, window, 0, nullptr);
    XSetForeground(state->x, grey, kLeftOver);
    XFillRectangle(state->x, window, grey, 0, 0, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y));
    XFreeGC(state->x, grey);
    TakeDrawing();
}

void VirtualDesktop::WatchDrawing(WindowId window) {
    XDamageCreate(state->x, window, XDamageReportRawRectangles);
    XSync(state->x, False);
}

std::vector<VirtualDesktop::Box> VirtualDesktop::TakeDrawing() {
    // What others drew before this reached the server has been told of by the time that it answers.
    XSync(state->x, False);
    std::vector<Box> boxes;
    while (XPending(state->x)) {
        XEvent event;
        XNextEvent(state->x, &event);
        if (event.type != state->damageEvents + XDamageNotify) continue;
        const XRectangle& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
        boxes.push_back({{area.x, area.y}, {area.width, area.height}});
    }
    return boxes;
}

bool VirtualDesktop::CoverAll(const std::vector<Box>& boxes, glm::ivec2 size) {
    std::vector<bool> covered(static_cast<std::size_t>(size.x) * size.y);
    for (const Box& box : boxes) {
        const glm::ivec2 low = glm::clamp(box.corner, glm::ivec2(0), size);
        const glm::ivec2 high = glm::clamp(box.corner + box.size, glm::ivec2(0), size);
        for (int y = low.y; y < high.y; ++y) {
            std::fill_n(covered.begin() + static_cast<std::ptrdiff_t>(y) * size.x + low.x, high.x - low.x, true);
        }
    }
    return std::all_of(covered.begin(), covered.end(), [](bool pixel) { return pixel; });
}

VirtualDesktop::Shot VirtualDesktop::Grab(WindowId window) const {
    const glm::ivec2 size = SizeOf(window);
    Shot shot{.size = size, .pixels = {}};
    XImage* image = XGetImage(state->x, window, 0, 0, static_cast<unsigned>(size.x), static_cast<unsigned>(size.y),
                              AllPlanes, ZPixmap);
    if (!image) return {};
    shot.pixels.reserve(static_cast<std::size_t>(size.x) * size.y);
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) shot.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    }
    XDestroyImage(image);
    return shot;
}

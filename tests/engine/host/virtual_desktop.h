#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

/// An X server of the test's own, on a local socket only, with no window manager: the test does to a program's window
/// what a window manager and a person would, and watches what the program puts into it, as a compositor does. X11's
/// headers stay in the source file, since they define names that clash with the engine's.
class VirtualDesktop {
public:
    using WindowId = unsigned long;

    /// A part of a window, from its top left.
    struct Box {
        glm::ivec2 corner;
        glm::ivec2 size;
    };

    /// What a window shows: 0xRRGGBB for each pixel, row by row from the top.
    struct Shot {
        glm::ivec2 size{0, 0};
        std::vector<std::uint32_t> pixels;

        std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size.x + x]; }
    };

    /// Starts the server with a screen of that size, and points DISPLAY at it for as long as this lives. Throws when
    /// no server can start.
    explicit VirtualDesktop(glm::ivec2 screen);
    /// Stops the server, by its own pid, and puts DISPLAY back.
    ~VirtualDesktop();

    /// The top-level window of that title, if one is there.
    std::optional<WindowId> Find(std::string_view title) const;
    glm::ivec2 SizeOf(WindowId window) const;

    /// As a window manager minimises a window to an icon: its state becomes iconic and hidden, and it is unmapped.
    void Iconify(WindowId window);
    /// As a window manager brings it back.
    void Restore(WindowId window);
    /// Opens a window of another program over the whole screen.
    void Cover();
    void Uncover();
    /// What a window shows where nothing has drawn it since it was resized.
    static constexpr std::uint32_t kLeftOver = 0x808080;

    /// As a person drags the window's corner. What the window showed is lost: it shows `kLeftOver` until drawn again.
    void Resize(WindowId window, glm::ivec2 size);

    /// From now on, notes each part of the window that anything draws into.
    void WatchDrawing(WindowId window);
    /// The parts drawn into since the last call, once the server has done everything asked of it so far.
    std::vector<Box> TakeDrawing();
    /// Whether the boxes together cover all of an area of that size.
    static bool CoverAll(const std::vector<Box>& boxes, glm::ivec2 size);

    /// Only of a window that is mapped.
    Shot Grab(WindowId window) const;

    /// As the server ends under the programs on it (the session logged out, the server crashed): ends it now, once the
    /// desktop's own connection is closed. Nothing else of the desktop may be used afterwards.
    void EndServer();

private:
    struct Server;
    struct State;

    std::unique_ptr<State> state;
};

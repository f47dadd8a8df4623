#pragma once

#include <memory>
#include <string>

#include "engine/assets/picture.h"
#include "engine/render/renderer_choice.h"

struct SDL_Window;

namespace engine {

struct DrawList;

/// Turns the scene into pixels, in a window or off screen, with GL or on the CPU: both draw the same frames. It is the
/// only owner of a graphics context, and there is one at a time.
class Display {
public:
    /// A resizable window of that many points. Throws when there is no desktop to put it on.
    static std::unique_ptr<Display> OpenWindow(const std::string& title, int width, int height,
                                               RendererKind renderer = RendererKind::Automatic);
    /// Needs no desktop. Its frames have the size of the Screen.
    static std::unique_ptr<Display> OpenOffScreen(RendererKind renderer = RendererKind::Automatic);
    ~Display();

    /// Starts finding out, where the machine leaves the choice to what GL's renderer is, which renderer a window will
    /// draw with, so that opening it waits less. Does nothing where the renderer is named or GL has no graphics device.
    static void ProbeGlAhead();

    /// The renderer that draws: GL or the CPU, never automatic.
    RendererKind DrawsWith() const;

    /// Draws what the cameras of the current world see. A window shows it as large as fits, between bars when its shape
    /// is not the Screen's. Only what changed since the last frame is drawn again, and a frame that changes nothing is
    /// neither drawn nor shown: returns whether it changed anything.
    bool Draw();
    /// Shows the last frame again, as a desktop asks once a window is uncovered.
    void Present();
    /// Draws the scene off screen, whole, and returns its pixels.
    Bitmap Capture();
    /// The pixels of the frame that `Draw` drew last, or none before the first.
    Bitmap Shown() const;
    void SavePng(const std::string& path) { Capture().SavePng(path); }

    /// The draw calls of the last frame, without those that filled render textures.
    int DrawCalls() const;

    /// The PCI vendor of the graphics device as its driver names it (0x8086, 0x1002, 0x10de), or 0 when unknown or
    /// when the CPU draws.
    int GraphicsVendorId() const;

    SDL_Window* Window() const;
    /// From the coordinates of the window's pointer events to the Screen's pixels, whose origin is the bottom left.
    Vec2 WindowToScreen(Vec2 point) const;

    /// How each renderer draws, behind the display.
    struct State;

private:
    explicit Display(std::unique_ptr<State> state);

    std::unique_ptr<State> state;
};

}  // namespace engine

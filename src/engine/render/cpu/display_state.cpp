#include "engine/render/display_state.h"

#include <SDL.h>

#include "engine/host/log.h"
#include "engine/render/cpu/device.h"
#include "engine/render/scene_drawing.h"
#include "engine/scene/world.h"

namespace engine::cpu {
namespace {

/// Whether the surface's pixels are laid out as the CPU renderer draws them, so that it can draw into them directly.
bool DrawsInto(const SDL_Surface& surface) {
    const Uint32 format = surface.format->format;
    return (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) && surface.pitch % 4 == 0;
}

/// The rectangles in the window's coordinates, which count from its top.
std::vector<SDL_Rect> WindowRects(const std::vector<PixelRect>& rects, int height) {
    std::vector<SDL_Rect> windowRects;
    for (const PixelRect& rect : rects) {
        if (rect.IsEmpty()) continue;
        windowRects.push_back({rect.low.x, height - rect.high.y, rect.high.x - rect.low.x, rect.high.y - rect.low.y});
    }
    return windowRects;
}

/// Draws on the CPU, into the window's own surface, and shows only what changed; or off screen into an image of its
/// own. No GL is touched, so none of its libraries is loaded.
class CpuState final : public Display::State {
public:
    explicit CpuState(const displays::Opening& opening) : offScreen(opening.offScreen), video(opening.offScreen) {
        if (offScreen) return;
        // Otherwise SDL would show the surface through a GL texture of its own.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window.reset(SDL_CreateWindow(opening.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      opening.width, opening.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        if (!window) displays::Fail("cannot open a window");
        // Some video drivers show a window only through a GL or Vulkan surface, and give none to draw into.
        if (!SDL_GetWindowSurface(window.get())) displays::Fail("the window has no surface of its own to draw into");
        device.ForgetUnusedPictures();
        SDL_AddEventWatch(&CpuState::WatchResizes, this);
    }

    ~CpuState() override {
        if (window) SDL_DelEventWatch(&CpuState::WatchResizes, this);
    }

    CpuState(const CpuState&) = delete;
    CpuState& operator=(const CpuState&) = delete;

    RendererKind DrawsWith() const override { return RendererKind::Cpu; }

    bool Draw() override {
        if (offScreen) {
            const glm::ivec2 size = displays::ScreenSize();
            if (shown.Size() != size) {
                shown = Image(size);
                history.Forget();
            }
            return DrawScene(shown, shown.Whole(), &history);
        }
        // SDL makes the window's surface at the window's size as it is asked for it.
        if (!sizeLimit.Allows(PixelsOfWindow())) return false;
        SDL_Surface* surface = SDL_GetWindowSurface(window.get());
        if (!surface) {
            // The window had one when it opened: the fault is said once, and each frame tries again.
            if (!surfaceLost) Log::Warning("the window has no surface to draw into: {}", SDL_GetError());
            surfaceLost = true;
            return false;
        }
        surfaceLost = false;
        Take(*surface);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        const bool changed = DrawScene(frame, displays::Fit(frame.Size()), &history);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        if (changed) Show(*surface, frames.Damaged());
        return changed;
    }

    void Present() override {
        // A new surface, as after a resize, holds nothing of the last frame: shown, it would blank the window until
        // the next frame, which is drawn whole. The window keeps what it shows instead, as with GL.
        if (!window || !sizeLimit.Allows(PixelsOfWindow())) return;
        if (SDL_Surface* surface = SDL_GetWindowSurface(window.get()); surface && IsTaken(*surface)) {
            Show(*surface, {});
        }
    }

    Bitmap Capture() override {
        const glm::ivec2 size = displays::ScreenSize();
        if (captured.Size() != size) captured = Image(size);
        DrawScene(captured, captured.Whole(), nullptr);
        return captured.ToBitmap();
    }

    Bitmap Shown() const override { return offScreen ? shown.ToBitmap() : frame.ToBitmap(); }

    int DrawCalls() const override { return frames.Calls(); }

    int GraphicsVendorId() const override { return 0; }

    SDL_Window* Window() const override { return window.get(); }

private:
    glm::ivec2 PixelsOfWindow() const {
        glm::ivec2 pixels;
        SDL_GetWindowSizeInPixels(window.get(), &pixels.x, &pixels.y);
        return pixels;
    }

    bool DrawScene(Image& image, const PixelRect& viewport, FrameHistory* kept) {
        return frames.DrawWith(kept == nullptr, [&](const DrawList& list) {
            return device.DrawFrame(list, image, viewport, Time::ShaderNow(), kept);
        });
    }

    /// Makes `frame` the window's surface, or an image of its size that is copied there; a new surface, as after a
    /// resize, holds nothing of the last frame, which is then drawn whole.
    void Take(SDL_Surface& surface) {
        const glm::ivec2 size(surface.w, surface.h);
        const bool direct = DrawsInto(surface);
        if (IsTaken(surface)) return;
        taken = &surface;
        takenPixels = surface.pixels;
        resized = false;
        frame = direct ? Image(static_cast<Pixel*>(surface.pixels), size, surface.pitch / 4) : Image(size);
        copied.reset(direct ? nullptr
                            : SDL_CreateRGBSurfaceWithFormatFrom(&*frame.Row(size.y - 1), size.x, size.y, 32,
                                                                 size.x * 4, SDL_PIXELFORMAT_ARGB8888));
        history.Forget();
    }

    /// Whether `frame` is the surface's, or copied there, and holds the last frame drawn.
    bool IsTaken(const SDL_Surface& surface) const {
        return frame && !resized && &surface == taken && glm::ivec2(surface.w, surface.h) == frame.Size() &&
               surface.pixels == takenPixels;
    }

    /// SDL makes the window's surface anew after each change of size, and may give the new one the old one's memory
    /// and size, as when the window is resized and back between two frames: so a change of size says that the surface
    /// holds nothing of the last frame, whatever its address.
    static int WatchResizes(void* self, SDL_Event* event) {
        auto& state = *static_cast<CpuState*>(self);
        if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
            event->window.windowID == SDL_GetWindowID(state.window.get())) {
            state.resized = true;
        }
        return 1;
    }

    /// Shows the rectangles of the frame, or all of it when there are none.
    void Show(SDL_Surface& surface, const std::vector<PixelRect>& rects) {
        std::vector<SDL_Rect> windowRects = WindowRects(rects, surface.h);
        if (copied) {
            if (windowRects.empty()) {
                SDL_BlitSurface(copied.get(), nullptr, &surface, nullptr);
            } else {
                for (SDL_Rect rect : windowRects) {
                    SDL_Rect to = rect;
                    SDL_BlitSurface(copied.get(), &rect, &surface, &to);
                }
            }
        }
        if (windowRects.empty()) {
            SDL_UpdateWindowSurface(window.get());
        } else {
            SDL_UpdateWindowSurfaceRects(window.get(), windowRects.data(), static_cast<int>(windowRects.size()));
        }
    }

    bool offScreen;
    displays::Video video;
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window{nullptr, SDL_DestroyWindow};
    Device device;
    /// What a window shows: its surface's pixels, or an image that is copied there.
    Image frame;
    SDL_Surface* taken = nullptr;
    void* takenPixels = nullptr;
    /// Whether the window's size has changed since its surface was taken.
    bool resized = false;
    /// Whether the window had no surface at the last frame, which is said once.
    bool surfaceLost = false;
    displays::WindowSizeLimit sizeLimit;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> copied{nullptr, SDL_FreeSurface};
    /// What `Draw` drew off screen.
    Image shown;
    /// For captures, drawn whole each time.
    Image captured;
    FrameHistory history;
    displays::SceneFrames frames;
};

}  // namespace
}  // namespace engine::cpu

namespace engine::displays {

std::unique_ptr<Display::State> OpenCpuState(const Opening& opening) {
    return std::make_unique<cpu::CpuState>(opening);
}

}  // namespace engine::displays

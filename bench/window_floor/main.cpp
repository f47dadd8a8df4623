// The least that a window at rest can cost on this machine for the pixels that its frames redraw: a window shown as
// the CPU renderer shows its frames (SDL's own surface, no GL), into whose surface, sixty times a second, the same
// rectangles are copied from a picture of the window's size, and shown with SDL_UpdateWindowSurfaceRects. Nothing is
// drawn: what it costs is what writing those pixels and showing them costs, the floor under any frame that redraws as
// many.
//
//   zodoz-window-floor WIDTHxHEIGHT PIXELS RECTANGLES [--show-only]
//
// The rectangles are squares of one size, as many as asked, laid out across the window. With --show-only the surface is
// not written, only shown. It runs until it is closed or killed.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Arguments {
    int width = 540;
    int height = 960;
    long pixels = 0;
    int rectangles = 1;
    bool showOnly = false;
};

bool Parse(int count, char** values, Arguments& arguments) {
    if (count < 4) return false;
    if (std::sscanf(values[1], "%dx%d", &arguments.width, &arguments.height) != 2) return false;
    arguments.pixels = std::strtol(values[2], nullptr, 10);
    arguments.rectangles = static_cast<int>(std::strtol(values[3], nullptr, 10));
    arguments.showOnly = count > 4 && std::string(values[4]) == "--show-only";
    return arguments.width > 0 && arguments.height > 0 && arguments.pixels > 0 && arguments.rectangles > 0;
}

// Squares of one size whose areas add up to the pixels asked, in rows across the window, each within it.
std::vector<SDL_Rect> Rectangles(const Arguments& arguments) {
    const int side =
        static_cast<int>(std::lround(std::sqrt(static_cast<double>(arguments.pixels) / arguments.rectangles)));
    const int across = std::max(1, arguments.width / std::max(side, 1));
    std::vector<SDL_Rect> rectangles;
    for (int k = 0; k < arguments.rectangles; k++) {
        const int x = (k % across) * side;
        const int y = (k / across) * side;
        SDL_Rect rectangle{x, y, std::min(side, arguments.width - x), std::min(side, arguments.height - y)};
        if (rectangle.w > 0 && rectangle.h > 0) rectangles.push_back(rectangle);
    }
    return rectangles;
}

}  // namespace

int main(int count, char** values) {
    Arguments arguments;
    if (!Parse(count, values, arguments)) {
        std::fprintf(stderr, "usage: zodoz-window-floor WIDTHxHEIGHT PIXELS RECTANGLES [--show-only]\n");
        return 2;
    }
    // As the CPU renderer asks: the window's surface in the process's memory, shown through the X server's shared
    // memory, never through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("zodoz-window-floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          arguments.width, arguments.height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr, "no window surface of 32-bit pixels: %s\n", SDL_GetError());
        return 1;
    }
    const std::vector<SDL_Rect> rectangles = Rectangles(arguments);
    // The picture that the rectangles are copied from, as a frame at rest copies them from what lies beneath.
    std::vector<std::uint32_t> beneath(static_cast<size_t>(surface->w) * surface->h);
    for (size_t k = 0; k < beneath.size(); k++)
        beneath[k] = 0xff000000u | static_cast<std::uint32_t>(k * 2654435761u >> 8);

    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::nanoseconds(1'000'000'000 / 60);
    Clock::time_point next = Clock::now();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        if (!arguments.showOnly) {
            for (const SDL_Rect& rectangle : rectangles) {
                for (int y = rectangle.y; y < rectangle.y + rectangle.h && y < surface->h; y++) {
                    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                                 static_cast<size_t>(y) * surface->pitch);
                    const int width = std::min(rectangle.w, surface->w - rectangle.x);
                    std::memcpy(row + rectangle.x, beneath.data() + static_cast<size_t>(y) * surface->w + rectangle.x,
                                sizeof(std::uint32_t) * width);
                }
            }
        }
        SDL_UpdateWindowSurfaceRects(window, rectangles.data(), static_cast<int>(rectangles.size()));
        next += frame;
        const Clock::time_point now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            next = now;
        }
    }
}

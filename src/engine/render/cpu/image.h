#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/picture.h"
#include "engine/render/damage.h"

typedef union pixman_image pixman_image_t;

namespace engine::cpu {

/// One pixel: premultiplied alpha, red, green and blue, eight bits each from the highest byte down, as pixman's
/// a8r8g8b8 and SDL's ARGB8888 lay it out. A window's surface without alpha leaves the highest byte unread.
using Pixel = std::uint32_t;

constexpr Pixel PackPixel(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha) {
    return alpha << 24 | red << 16 | green << 8 | blue;
}
constexpr std::uint32_t AlphaOf(Pixel pixel) { return pixel >> 24; }
constexpr std::uint32_t RedOf(Pixel pixel) { return pixel >> 16 & 0xff; }
constexpr std::uint32_t GreenOf(Pixel pixel) { return pixel >> 8 & 0xff; }
constexpr std::uint32_t BlueOf(Pixel pixel) { return pixel & 0xff; }

/// A premultiplied colour from 0 to 1 as a pixel, each channel rounded as a GPU rounds it into eight bits.
Pixel PixelOf(Vec4 premultiplied);

/// Pixels that the CPU renderer draws into and samples: premultiplied, in rows from the top, as windows and pixman
/// keep them. Its own, or borrowed from a window's surface. Places on it count from the bottom left, as GL's do.
class Image {
public:
    Image() = default;
    /// Clear.
    explicit Image(glm::ivec2 size);
    /// Borrows pixels that stay where they are while it lives; `stride` counts pixels from one row to the next.
    Image(Pixel* pixels, glm::ivec2 size, int stride);
    /// Laid out as a picture's bitmap, whose rows go from the bottom.
    static Image Of(const Bitmap& bitmap);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    glm::ivec2 Size() const { return size; }
    explicit operator bool() const { return pixels != nullptr; }
    PixelRect Whole() const { return {{0, 0}, size}; }

    /// The row `y` pixels from the bottom.
    Pixel* Row(int y) { return pixels + static_cast<std::ptrdiff_t>(size.y - 1 - y) * stride; }
    const Pixel* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(size.y - 1 - y) * stride; }
    Pixel At(int x, int y) const { return Row(y)[x]; }

    /// Fills a part of it with one pixel.
    void Fill(const PixelRect& rect, Pixel pixel);
    /// Copies a part of another image to the same place on this one.
    void CopyFrom(const Image& source, const PixelRect& rect);
    /// As a GL framebuffer reads back: red, green, blue and alpha, in rows from the bottom.
    Bitmap ToBitmap() const;

private:
    friend class PixmanImage;

    std::unique_ptr<Pixel[]> owned;
    Pixel* pixels = nullptr;
    glm::ivec2 size{0, 0};
    int stride = 0;
};

/// An image's pixels as pixman sees them, for as long as this lives. Each caller makes its own, so that threads that
/// draw apart never share pixman's state of one image, its transform and filter among it.
class PixmanImage {
public:
    explicit PixmanImage(const Image& image);
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage();

    pixman_image_t* get() const { return image; }

private:
    pixman_image_t* image;
};

}  // namespace engine::cpu

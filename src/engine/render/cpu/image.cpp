/*
 * Holds the pixel storage that drawing code shares, and converts it to and from byte bitmaps.
 * `Image::Of` and `ToBitmap` mirror each other: both walk y from the bottom through `Row`, which
 * turns it into a place in top-down memory, so the rows flip without a separate pass. `Fill` and
 * `CopyFrom` clip their rectangle before they touch a row. `PixmanImage` wraps the same memory
 * without copying it, so the `Image` has to outlive the wrapper.
 */
#include "engine/render/cpu/image.h"

#include <cstring>

#include <pixman.h>

namespace engine::cpu {

Pixel PixelOf(Vec4 color) {
    // Adding a half before the cast truncates rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
    // Clamping first keeps a channel from spilling into its neighbour when packed.
    const auto channel = [](float value) {
        return static_cast<std::uint32_t>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f);
    };
    return PackPixel(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// `make_unique` zeroes the array, which makes the image clear. `pixels` reads `owned`, so `owned`
// must stay declared first.
Image::Image(glm::ivec2 size)
    : owned(std::make_unique<Pixel[]>(static_cast<size_t>(std::max(size.x, 0)) * std::max(size.y, 0))),
      pixels(owned.get()),
      size(glm::max(size, 0)),
      stride(std::max(size.x, 0)) {}

// `owned` stays null, so destruction leaves borrowed memory alone.
Image::Image(Pixel* pixels, glm::ivec2 size, int stride) : pixels(pixels), size(size), stride(stride) {}

Image Image::Of(const Bitmap& bitmap) {
    Image image({bitmap.width, bitmap.height});
    const std::uint8_t* texel = bitmap.bytes.data();
    // Too few bytes leave the image clear at its full size.
    if (bitmap.bytes.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 4) return image;
    for (int y = 0; y < bitmap.height; y++) {
        Pixel* row = image.Row(y);
        for (int x = 0; x < bitmap.width; x++, texel += 4) row[x] = PackPixel(texel[0], texel[1], texel[2], texel[3]);
    }
    return image;
}

// Emptying `other` keeps it from pointing at pixels it no longer owns.
Image::Image(Image&& other) noexcept
    : owned(std::move(other.owned)),
      pixels(std::exchange(other.pixels, nullptr)),
      size(std::exchange(other.size, {0, 0})),
      stride(std::exchange(other.stride, 0)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this == &other) return *this;
    owned = std::move(other.owned);
    pixels = std::exchange(other.pixels, nullptr);
    size = std::exchange(other.size, {0, 0});
    stride = std::exchange(other.stride, 0);
    return *this;
}

Image::~Image() = default;

void Image::Fill(const PixelRect& rect, Pixel pixel) {
    const PixelRect within = rect.Within(Whole());
    for (int y = within.low.y; y < within.high.y; y++) std::fill(Row(y) + within.low.x, Row(y) + within.high.x, pixel);
}

void Image::CopyFrom(const Image& source, const PixelRect& rect) {
    // Clipped to both images, so their sizes may differ.
    const PixelRect within = rect.Within(Whole()).Within(source.Whole());
    if (within.IsEmpty()) return;
    const size_t bytes = sizeof(Pixel) * (within.high.x - within.low.x);
    // A frame at rest copies pieces of the underlay, which no frame has touched since the one before, into the target.
    // The processor's own fetching ahead follows a row but does not jump to the next, a whole row of the image away,
    // so the lines of the row two on are asked for, where they are read and where they are written, as one is copied.
    constexpr int kRowsAhead = 2;
    constexpr size_t kLine = 64;
    for (int y = within.low.y; y < within.high.y; y++) {
        if (y + kRowsAhead < within.high.y) {
            const char* from = reinterpret_cast<const char*>(source.Row(y + kRowsAhead) + within.low.x);
            const char* to = reinterpret_cast<const char*>(Row(y + kRowsAhead) + within.low.x);
            for (size_t line = 0; line < bytes; line += kLine) {
                __builtin_prefetch(from + line, 0, 3);
                __builtin_prefetch(to + line, 1, 3);
            }
            // A row may start midway through a line, so steps of 64 can miss its last one: 100
            // bytes from offset 60 touch 60 and 124, but end at 159.
            __builtin_prefetch(from + bytes - 1, 0, 3);
            __builtin_prefetch(to + bytes - 1, 1, 3);
        }
        std::memcpy(Row(y) + within.low.x, source.Row(y) + within.low.x, bytes);
    }
}

Bitmap Image::ToBitmap() const {
    Bitmap bitmap{size.x, size.y, std::vector<std::uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
    std::uint8_t* texel = bitmap.bytes.data();
    for (int y = 0; y < size.y; y++) {
        const Pixel* row = Row(y);
        for (int x = 0; x < size.x; x++, texel += 4) {
            texel[0] = static_cast<std::uint8_t>(RedOf(row[x]));
            texel[1] = static_cast<std::uint8_t>(GreenOf(row[x]));
            texel[2] = static_cast<std::uint8_t>(BlueOf(row[x]));
            texel[3] = static_cast<std::uint8_t>(AlphaOf(row[x]));
        }
    }
    return bitmap;
}

PixmanImage::PixmanImage(const Image& from)
    : image(pixman_image_create_bits(PIXMAN_a8r8g8b8, from.size.x, from.size.y, from.pixels,
                                     from.stride * static_cast<int>(sizeof(Pixel)))) {}

PixmanImage::~PixmanImage() {
    if (image) pixman_image_unref(image);
}

}  // namespace engine::cpu

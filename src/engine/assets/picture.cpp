#include "engine/assets/picture.h"

#include <cairo.h>

namespace engine {
namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface NewSurface(cairo_format_t format, int width, int height) {
    Surface surface(cairo_image_surface_create(format, width, height), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(fmt::format("cannot make a picture of {} x {} pixels", width, height));
    }
    return surface;
}

/// Cairo keeps the top row first and a pixel as one ARGB word.
std::uint32_t* RowFromBottom(cairo_surface_t* surface, int y) {
    const int row = cairo_image_surface_get_height(surface) - 1 - y;
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            row * cairo_image_surface_get_stride(surface));
}

}  // namespace

glm::ivec4 Bitmap::At(int x, int y) const {
    const std::uint8_t* pixel = &bytes.at((y * width + x) * 4);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

void Bitmap::SavePng(const std::string& path) const {
    const Surface surface = NewSurface(CAIRO_FORMAT_RGB24, width, height);
    const std::uint8_t* pixel = bytes.data();
    for (int y = 0; y < height; y++) {
        std::uint32_t* row = RowFromBottom(surface.get(), y);
        for (int x = 0; x < width; x++, pixel += 4) row[x] = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
    }
    cairo_surface_mark_dirty(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(fmt::format("cannot write {}", path));
    }
}

Bitmap Picture::Rasterise(int width, int height) const {
    const Surface surface = NewSurface(CAIRO_FORMAT_ARGB32, width, height);
    const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()), cairo_destroy);
    cairo_scale(cairo.get(), width / size.x, height / size.y);
    Paint(cairo.get());
    cairo_surface_flush(surface.get());

    Bitmap bitmap{width, height, std::vector<std::uint8_t>(width * height * 4)};
    std::uint8_t* pixel = bitmap.bytes.data();
    for (int y = 0; y < height; y++) {
        const std::uint32_t* row = RowFromBottom(surface.get(), y);
        for (int x = 0; x < width; x++, pixel += 4) {
            pixel[0] = row[x] >> 16;
            pixel[1] = row[x] >> 8;
            pixel[2] = row[x];
            pixel[3] = row[x] >> 24;
        }
    }
    return bitmap;
}

}  // namespace engine

#include "engine/assets/picture.h"

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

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

/// Rasterised pictures kept between runs, under $XDG_CACHE_HOME, by a hash of their fingerprint and size. Rasterising
/// the pictures of the first frame takes longer than anything else in starting up, and reading them back a fraction
/// of it. A file that cannot be read or written is as if there were no cache.
namespace cache {

namespace fs = std::filesystem;

constexpr std::uint32_t kMagic = 0x5a504944;  // The layout of the files below; another value is another layout.

fs::path Folder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && *cache) return fs::path(cache) / "zodoz-ivid" / "pictures";
    return home && *home ? fs::path(home) / ".cache" / "zodoz-ivid" / "pictures" : fs::path();
}

/// Two FNV-1a hashes with different starts, as 32 hex digits.
std::string HashOf(std::string_view text) {
    std::uint64_t first = 0xcbf29ce484222325ull, second = 0x84222325cbf29ce4ull;
    for (const char c : text) {
        first = (first ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        second = (second ^ static_cast<unsigned char>(c)) * 0x100000001b3ull + 1;
    }
    return fmt::format("{:016x}{:016x}", first, second);
}

std::string NameOf(const std::string& fingerprint, int width, int height) {
    return fmt::format("{}-{}x{}", HashOf(fingerprint), width, height);
}

struct Header {
    std::uint32_t magic = kMagic;
    std::int32_t width = 0;
    std::int32_t height = 0;
    /// The CRC-32 of the pixels, so that a file damaged on the disk is painted again rather than shown.
    std::uint32_t crc = 0;
};

std::uint32_t CrcOf(const std::vector<std::uint8_t>& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (std::size_t done = 0; done < bytes.size();) {
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

std::optional<Bitmap> Read(const fs::path& file, int width, int height) {
    std::ifstream stream(file, std::ios::binary);
    Header header;
    if (!stream.read(reinterpret_cast<char*>(&header), sizeof header) || header.magic != kMagic ||
        header.width != width || header.height != height) {
        return std::nullopt;
    }
    Bitmap bitmap{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4)};
    if (!stream.read(reinterpret_cast<char*>(bitmap.bytes.data()), static_cast<std::streamsize>(bitmap.bytes.size())) ||
        CrcOf(bitmap.bytes) != header.crc)
        return std::nullopt;
    return bitmap;
}

void Write(const fs::path& file, const Bitmap& bitmap) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    // Written whole beside its place, under a name of this process and thread, and then moved there, so that a reader
    // never finds half of one even when several programs start at once.
    const fs::path part = fs::path(file).concat(
        fmt::format(".{}.{}", getpid(), std::hash<std::thread::id>()(std::this_thread::get_id())));
    {
        std::ofstream stream(part, std::ios::binary);
        const Header header{kMagic, bitmap.width, bitmap.height, CrcOf(bitmap.bytes)};
        stream.write(reinterpret_cast<const char*>(&header), sizeof header);
        stream.write(reinterpret_cast<const char*>(bitmap.bytes.data()), static_cast<std::streamsize>(bitmap.bytes.size()));
        if (!stream) return fs::remove(part, ignored), void();
    }
    fs::rename(part, file, ignored);
    if (ignored) fs::remove(part, ignored);
}

}  // namespace cache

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
    const std::filesystem::path folder = cache::Folder();
    const std::string fingerprint = folder.empty() ? std::string() : Fingerprint();
    if (fingerprint.empty()) return Painted(width, height);
    const std::filesystem::path file = folder / cache::NameOf(fingerprint, width, height);
    if (std::optional<Bitmap> kept = cache::Read(file, width, height)) return std::move(*kept);
    Bitmap bitmap = Painted(width, height);
    cache::Write(file, bitmap);
    return bitmap;
}

Bitmap Picture::Painted(int width, int height) const {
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

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"

using cairo_t = struct _cairo;

namespace engine {

/// Premultiplied RGBA bytes, bottom row first.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    /// Red, green, blue and alpha, 0 to 255.
    glm::ivec4 At(int x, int y) const;
    /// Throws when the file cannot be written.
    void SavePng(const std::string& path) const;
};

/// What a Sprite stands for: a drawing that can be rasterised at any size. Pictures are immutable and last as long as
/// the process.
class Picture {
public:
    virtual ~Picture() = default;

    /// Throws when the drawing is malformed. A picture that has a fingerprint is read back from the cache of pictures
    /// when it was rasterised at that size before, by this process or an earlier one.
    Bitmap Rasterise(int width, int height) const;
    /// Whether `Rasterise` may run on any thread, beside others. Pictures from fonts may not: the font machinery is
    /// not to be shared between threads.
    virtual bool RasterisesOnAnyThread() const { return false; }

    std::string name;
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    Border border;

protected:
    /// Draws into the box from (0, 0) at the top left to `size`.
    virtual void Paint(cairo_t* cairo) const = 0;
    /// Everything that the pixels depend on besides the size, or nothing for a picture whose pixels may change under
    /// it, as a font's do when the fonts installed change.
    virtual std::string Fingerprint() const { return {}; }

private:
    Bitmap Painted(int width, int height) const;
};

}  // namespace engine

#pragma once

#include <random>

#include <gtest/gtest.h>

#include "engine/render/cpu/texture.h"

namespace engine::cpu {

/// A picture of random premultiplied texels, a third of them clear and `opaque` of the rest opaque, as render textures
/// and pictures' rims hold them.
inline Image RandomPicture(glm::ivec2 size, std::uint32_t seed, double opaque = 0) {
    std::mt19937 random(seed);
    std::bernoulli_distribution isOpaque(opaque);
    Bitmap bitmap{size.x, size.y, std::vector<std::uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
    for (size_t at = 0; at < bitmap.bytes.size(); at += 4) {
        const std::uint32_t alpha = random() % 3 == 0 ? 0 : opaque > 0 && isOpaque(random) ? 255 : random() % 256;
        for (int channel = 0; channel < 3; channel++) {
            bitmap.bytes[at + channel] = static_cast<std::uint8_t>(alpha == 0 ? 0 : random() % (alpha + 1));
        }
        bitmap.bytes[at + 3] = static_cast<std::uint8_t>(alpha);
    }
    return Image::Of(bitmap);
}

/// A target with something beneath: opaque in the lower half, half clear above, as a frame's layers leave it.
inline Image RandomBeneath(glm::ivec2 size, std::uint32_t seed) {
    Image image(size);
    std::mt19937 random(seed);
    for (int y = 0; y < size.y; y++) {
        for (int x = 0; x < size.x; x++) {
            const std::uint32_t alpha = y < size.y / 2 ? 255 : random() % 256;
            image.Row(y)[x] = PackPixel(random() % (alpha + 1), random() % (alpha + 1), random() % (alpha + 1), alpha);
        }
    }
    return image;
}

/// A grid mask of that size, read pixel for pixel, with every kind of alpha: cells, their edges and between.
inline TextureImage RandomGridMask(glm::ivec2 size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bitmap bitmap{size.x, size.y, std::vector<std::uint8_t>(static_cast<size_t>(size.x) * size.y * 4)};
    for (size_t at = 0; at < bitmap.bytes.size(); at += 4) {
        const auto alpha = static_cast<std::uint8_t>(random() % 2 == 0 ? 255 : random() % 256);
        bitmap.bytes[at] = bitmap.bytes[at + 1] = bitmap.bytes[at + 2] = bitmap.bytes[at + 3] = alpha;
    }
    return {Image::Of(bitmap), false, TextureImage::Filter::Nearest};
}

/// Whether the two images hold the same pixels, and where they first differ if not.
inline testing::AssertionResult SamePixels(const Image& expected, const Image& actual) {
    if (expected.Size() != actual.Size()) return testing::AssertionFailure() << "the sizes differ";
    for (int y = 0; y < expected.Size().y; y++) {
        for (int x = 0; x < expected.Size().x; x++) {
            if (expected.At(x, y) != actual.At(x, y)) return testing::AssertionFailure() << "at " << x << ", " << y;
        }
    }
    return testing::AssertionSuccess();
}

/// The pixels in which the two images differ.
inline long PixelsApart(const Image& a, const Image& b) {
    long apart = 0;
    for (int y = 0; y < a.Size().y; y++) {
        for (int x = 0; x < a.Size().x; x++) apart += a.At(x, y) != b.At(x, y);
    }
    return apart;
}

}  // namespace engine::cpu

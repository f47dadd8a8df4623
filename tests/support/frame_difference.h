#pragma once

#include <glm/glm.hpp>

#include "engine/render/display.h"

/// Where two frames differ: how many pixels, the first of them and the box around them all.
struct FrameDifference {
    int pixels = 0;
    glm::ivec2 first{-1, -1};
    glm::ivec2 low{-1, -1};
    glm::ivec2 high{-1, -1};
};

/// Frames of different sizes differ in all their pixels.
inline FrameDifference CompareFrames(const engine::Bitmap& a, const engine::Bitmap& b) {
    FrameDifference difference;
    if (a.width != b.width || a.height != b.height) return {a.width * a.height + b.width * b.height};
    if (a.bytes == b.bytes) return difference;
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            if (a.At(x, y) == b.At(x, y)) continue;
            if (difference.pixels++ == 0) difference.first = difference.low = difference.high = {x, y};
            difference.low = glm::min(difference.low, glm::ivec2(x, y));
            difference.high = glm::max(difference.high, glm::ivec2(x, y));
        }
    }
    return difference;
}

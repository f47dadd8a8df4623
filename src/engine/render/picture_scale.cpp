#include "engine/render/picture_scale.h"

#include <atomic>
#include <thread>
#include <vector>

#include "engine/host/log.h"

namespace engine {
namespace {

/// The size that pictures are drawn for: on a screen of this size a logical pixel is a pixel.
constexpr Vec2 kDesignSize{720, 1280};
constexpr float kLeastScreenScale = 0.75f;
/// Sprites seldom lie on whole pixels; rasterising them finer than the screen keeps them crisp, and leaves room to
/// swell.
constexpr float kOversampling = 1.4f;
constexpr int kLowestLevel = -2;
constexpr int kHighestLevel = 2;
/// In logical pixels: a picture of a greater area is large, and none is enlarged beyond this side.
constexpr float kLargeSide = 400;
/// Threads that rasterise a frame's new pictures side by side; more gain little, since the first frame holds a few
/// dozen.
constexpr unsigned kMostRasterisingThreads = 8;

}  // namespace

float ScreenScaleOf(glm::ivec2 frameSize) {
    const Vec2 scale = Vec2(frameSize) / kDesignSize;
    return std::max(std::ceil(std::min(scale.x, scale.y) * 8) / 8, kLeastScreenScale);
}

bool IsLarge(const Picture& picture) {
    return picture.size.x * picture.size.y > kLargeSide * kLargeSide ||
           std::max(picture.size.x, picture.size.y) > 2 * kLargeSide;
}

namespace {

/// Stretching along one axis only, as in a beam or the side of a panel, asks for no more detail.
float Needed(Vec2 density, float screenScale) {
    const auto [least, most] = std::minmax(density.x, density.y);
    return std::max(least, std::min(most, screenScale));
}

}  // namespace

PictureLevel LevelFor(const Picture& picture, Vec2 density, float screenScale) {
    const float needed = Needed(density, screenScale);
    const float side = std::max(picture.size.x, picture.size.y);
    const auto scaleOf = [screenScale](int level) { return std::ldexp(screenScale * kOversampling, level); };
    int level = kLowestLevel;
    while (level < kHighestLevel && scaleOf(level) < needed &&
           (level < 0 || std::ldexp(side, level + 1) <= kLargeSide)) {
        level++;
    }
    return {level, scaleOf(level)};
}

float LargeScaleFor(Vec2 density, float screenScale) {
    constexpr float kStep = 1.25f;
    const float needed = Needed(density, screenScale);
    float scale = screenScale;
    while (scale * 1.1f < needed && scale < 1.5f * screenScale) scale *= kStep;
    return scale;
}

float RepeatingScaleFor(const Picture& picture, float screenScale) {
    return screenScale * (IsLarge(picture) ? 1 : kOversampling);
}

Bitmap RasteriseAt(const Picture& picture, float scale, int largestSide) {
    const glm::ivec2 size = glm::clamp(glm::ivec2(glm::ceil(picture.size * scale)), 1, largestSide);
    try {
        return picture.Rasterise(size.x, size.y);
    } catch (const std::exception& error) {
        Log::Error("{}: {}", picture.name, error.what());
        return {1, 1, {255, 0, 255, 255}};
    }
}

void RasteriseAll(std::span<Rasterisation* const> jobs, int largestSide) {
    std::vector<Rasterisation*> anywhere;
    for (Rasterisation* job : jobs) {
        if (job->picture->RasterisesOnAnyThread()) anywhere.push_back(job);
    }
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t k; (k = next++) < anywhere.size();) {
            anywhere[k]->bitmap = RasteriseAt(*anywhere[k]->picture, anywhere[k]->scale, largestSide);
        }
    };
    std::vector<std::jthread> helpers;
    const unsigned threads = std::min({std::max(std::thread::hardware_concurrency(), 1u), kMostRasterisingThreads,
                                       static_cast<unsigned>(anywhere.size())});
    for (unsigned k = 1; k < threads; k++) helpers.emplace_back(work);
    for (Rasterisation* job : jobs) {
        if (!job->picture->RasterisesOnAnyThread()) job->bitmap = RasteriseAt(*job->picture, job->scale, largestSide);
    }
    work();
}

Vec4 InkOf(const Bitmap& bitmap) {
    if (bitmap.bytes.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 4) return {0, 0, 1, 1};
    glm::ivec2 low(bitmap.width, bitmap.height);
    glm::ivec2 high(0, 0);
    const auto* texel = reinterpret_cast<const std::uint8_t*>(bitmap.bytes.data());
    for (int y = 0; y < bitmap.height; y++) {
        for (int x = 0; x < bitmap.width; x++, texel += 4) {
            if ((texel[0] | texel[1] | texel[2] | texel[3]) == 0) continue;
            low = glm::min(low, glm::ivec2(x, y));
            high = glm::max(high, glm::ivec2(x + 1, y + 1));
        }
    }
    if (high.x <= low.x) return Vec4(0);
    // A sample within a pixel of the last texel that is not clear may still blend it in.
    const Vec2 size(std::max(bitmap.width, 1), std::max(bitmap.height, 1));
    return Vec4(Vec2(low - 1) / size, Vec2(high + 1) / size);
}

Vec4 OpaqueOf(const Bitmap& bitmap) {
    constexpr Vec4 kNone{1, 1, 0, 0};
    if (bitmap.width <= 0 || bitmap.bytes.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 4) return kNone;
    // Row by row, the run of opaque pixels that ends in each column, and the widest rectangle that those runs make
    // below a skyline, with a stack of the columns where the runs still rise.
    std::vector<int> run(static_cast<size_t>(bitmap.width) + 1, 0);
    std::vector<int> rising;
    long best = 0;
    glm::ivec2 low{0, 0}, high{0, 0};
    const auto* alpha = reinterpret_cast<const std::uint8_t*>(bitmap.bytes.data()) + 3;
    for (int y = 0; y < bitmap.height; y++) {
        for (int x = 0; x < bitmap.width; x++, alpha += 4) run[x] = *alpha == 255 ? run[x] + 1 : 0;
        rising.clear();
        // The column past the last, of no run, ends every rectangle still open.
        for (int x = 0; x <= bitmap.width; x++) {
            while (!rising.empty() && run[rising.back()] >= run[x]) {
                const int height = run[rising.back()];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (const long area = long{x - left} * height; area > best) {
                    best = area;
                    low = {left, y + 1 - height};
                    high = {x, y + 1};
                }
            }
            rising.push_back(x);
        }
    }
    if (best == 0) return kNone;
    // Beyond the bitmap's edges a sample finds the pixels at the edge again, as the renderers keep their pictures.
    const glm::ivec2 size(bitmap.width, bitmap.height);
    const Vec2 inLow = glm::mix(Vec2(low) + 0.5f, Vec2(0), glm::equal(low, glm::ivec2(0)));
    const Vec2 inHigh = glm::mix(Vec2(high) - 0.5f, Vec2(size), glm::equal(high, size));
    return Vec4(inLow / Vec2(size), inHigh / Vec2(size));
}

}  // namespace engine

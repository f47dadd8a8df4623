#include "engine/render/cpu/pictures.h"

#include <atomic>

namespace engine::cpu {
namespace {

/// The GL atlas starts afresh beyond this many large pictures; so does this, so that both pick the same resolutions.
constexpr size_t kMostLargePictures = 16;

/// Generations are numbered across all the renderers' pictures, so that a frame laid out for one is never taken for
/// one of another's, whose pictures it does not hold.
int NewGeneration() {
    static std::atomic<int> last = 0;
    return ++last;
}

}  // namespace

Pictures::Pictures() : generation(NewGeneration()), white{Image::Of(Bitmap{1, 1, {255, 255, 255, 255}})} {}

void Pictures::BeginFrame(float scale) {
    ++frame;
    Sweep();
    if (scale == screenScale && large.size() <= kMostLargePictures) return;
    screenScale = scale;
    generation = NewGeneration();
    levels.clear();
    large.clear();
    repeating.clear();
}

PictureRegion Pictures::RegionOf(Kept& kept) {
    kept.used = frame;
    return {reinterpret_cast<std::uintptr_t>(&kept.texture), {0, 0, 1, 1}, kept.ink, kept.opaque,
            reinterpret_cast<std::uintptr_t>(&kept)};
}

PictureRegion Pictures::Find(Sprite sprite, Vec2 density) {
    const Picture& picture = sprite.Source();
    if (IsLarge(picture)) {
        const float scale = LargeScaleFor(density, screenScale);
        Kept* kept = FindLargeAt(large, picture, scale);
        if (!kept) {
            if (deferral.Deferring()) return Note({{&picture, scale}});
            kept = &large.try_emplace({&picture, scale}, RasteriseAt(picture, scale), frame).first->second;
        }
        return RegionOf(*kept);
    }
    const auto [level, scale] = LevelFor(picture, density, screenScale);
    auto entry = levels.find({&picture, level});
    if (entry == levels.end()) {
        if (deferral.Deferring()) return Note({{&picture, scale}, level});
        entry = levels.try_emplace({&picture, level}, RasteriseAt(picture, scale), frame).first;
    }
    return RegionOf(entry->second);
}

PictureRegion Pictures::Note(DeferredPicture picture) {
    deferral.Note(std::move(picture));
    return White();
}

bool Pictures::RasteriseDeferred() {
    const PictureDeferral::Ended ended = deferral.End();
    for (const DeferredPicture& picture : ended.rasterised) {
        if (picture.level) {
            levels.try_emplace({picture.picture, *picture.level}, picture.bitmap, frame);
        } else {
            large.try_emplace({picture.picture, picture.scale}, picture.bitmap, frame);
        }
    }
    return ended.findAgain;
}

const TextureImage& Pictures::Repeating(Sprite sprite) {
    const Picture& picture = sprite.Source();
    auto entry = repeating.find(&picture);
    if (entry == repeating.end()) {
        const Bitmap bitmap = RasteriseAt(picture, RepeatingScaleFor(picture, screenScale));
        entry = repeating.try_emplace(&picture, TextureImage{Image::Of(bitmap), true}).first;
    }
    return entry->second;
}

void Pictures::Sweep() {
    if (!forgets || frame % kFramesBetweenSweeps != 0) return;
    const int stale = frame - kFramesUnused;
    const auto isStale = [stale](const auto& entry) { return entry.second.used < stale; };
    // What is let go of here was drawn by no frame since long before the last, so nothing in the last frame's record
    // names it, and a picture that takes its place later differs from everything that record holds: the frames stay
    // comparable, and a countdown whose old texts are let go of each second redraws only what it changes.
    if (std::erase_if(large, isStale) + std::erase_if(levels, isStale) > 0) releases++;
}

long Pictures::PixelsKept() const {
    long pixels = 1;
    const auto count = [&](const TextureImage& texture) { pixels += long{texture.image.Size().x} * texture.image.Size().y; };
    for (const auto& [key, kept] : levels) count(kept.texture);
    for (const auto& [key, kept] : large) count(kept.texture);
    for (const auto& [key, texture] : repeating) count(texture);
    return pixels;
}

}  // namespace engine::cpu

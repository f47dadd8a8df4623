#include "engine/render/cpu/pictures.h"

#include <algorithm>
#include <atomic>
#include <bit>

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

/// Enough for every picture of a busy screen to keep its own, mostly.
constexpr size_t kRememberedSlots = 1024;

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
    Unremember();
}

Pictures::Kept*& Pictures::Remembered(const Picture& picture, std::uint32_t at) {
    if (remembered.empty()) remembered.resize(kRememberedSlots);
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(&picture) ^ (std::uint64_t{at} << 32 | at);
    Remembrance& slot = remembered[(key * 0x9e3779b97f4a7c15) >> 54 & (kRememberedSlots - 1)];
    if (slot.picture != &picture || slot.at != at) slot = {&picture, at, nullptr};
    return slot.kept;
}

void Pictures::Unremember() {
    std::ranges::fill(remembered, Remembrance{});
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
        Kept*& remembers = Remembered(picture, std::bit_cast<std::uint32_t>(scale));
        if (remembers) return RegionOf(*remembers);
        Kept* kept = FindLargeAt(large, picture, scale);
        if (!kept) {
            if (deferral.Deferring()) return Note({{&picture, scale}});
            kept = &large.try_emplace({&picture, scale}, RasteriseAt(picture, scale), frame).first->second;
            // One finer than others asked for serves those too from now on.
            Unremember();
            return RegionOf(*kept);
        }
        remembers = kept;
        return RegionOf(*kept);
    }
    const auto [level, scale] = LevelFor(picture, density, screenScale);
    // Levels and scales apart: a level's bits never match a large picture's scale, as no picture is both.
    Kept*& remembers = Remembered(picture, static_cast<std::uint32_t>(level));
    if (remembers) return RegionOf(*remembers);
    auto entry = levels.find({&picture, level});
    if (entry == levels.end()) {
        if (deferral.Deferring()) return Note({{&picture, scale}, level});
        entry = levels.try_emplace({&picture, level}, RasteriseAt(picture, scale), frame).first;
    }
    remembers = &entry->second;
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
    if (!ended.rasterised.empty()) Unremember();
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
    if (std::erase_if(large, isStale) + std::erase_if(levels, isStale) > 0) {
        releases++;
        Unremember();
    }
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

#include "engine/render/cpu/device.h"

#include <malloc.h>

#include <atomic>
#include <thread>

#include "engine/host/log.h"

namespace engine::cpu {
namespace {

const Counterpart& CounterpartOfFace(std::uintptr_t face) {
    for (const Counterpart& counterpart : Counterparts()) {
        for (const ShaderFace& own : counterpart.faces) {
            if (own.id == face) return counterpart;
        }
    }
    return *CounterpartOf(Material::kSpriteShader);
}

/// A frame that redraws at least this many pixels is shared out among a few threads, in bands; one at rest redraws a
/// small part and stays on the main thread, so it wakes none.
constexpr long kPixelsForThreads = 150'000;
constexpr unsigned kMostThreads = 4;
/// Bands of rows for each thread: a few, so that threads finish together, and not so many that each band walks the
/// frame's batches for little.
constexpr int kBandsPerThread = 6;

}  // namespace

Device::Device()
    : white{Image::Of(Bitmap{1, 1, {255, 255, 255, 255}}), true},
      transparent{Image::Of(Bitmap{1, 1, {0, 0, 0, 0}}), true} {}

Device::~Device() = default;

Drawn Device::DrawFrame(const DrawList& list, Image& target, const PixelRect& viewport, float seconds,
                        FrameHistory* history) {
    const glm::ivec2 size = viewport.high - viewport.low;
    const bool resized = std::exchange(frameSize, size) != size;
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    frameSeconds = seconds;
    const int released = pictures.Releases();
    pictures.BeginFrame(ScreenScaleOf(frameSize));
    // What a closed level or popup held is free by now; the allocator gives back to the system only what lies at the
    // top of its heap unless asked.
    if (++frames % Pictures::kFramesBetweenSweeps == 0 && pictures.Releases() != released) malloc_trim(0);
    return Draw(list, target, viewport, true, history);
}

Drawn Device::Draw(const DrawList& list, Image& target, const PixelRect& viewport, bool withGlobals,
                   FrameHistory* history) {
    FrameRecord record = history ? history->Recycled() : FrameRecord{};
    const FrameLayout layout{.viewport = viewport, .seconds = frameSeconds, .withGlobals = withGlobals};
    const std::vector<Batch> batches = LayOutFrame(list, *this, layout, record);
    const Drawn drawn{static_cast<int>(batches.size()), true};
    if (!history) {
        DrawRects(batches, record, target, {});
        return drawn;
    }
    const Damage damage = history->Compare(std::move(record));
    if (damage.IsNone()) return {drawn.calls, false};
    DrawRects(batches, history->Last(), target, damage.everything ? std::vector<PixelRect>{} : damage.rects);
    return {drawn.calls, true, damage.everything ? std::vector<PixelRect>{} : damage.rects};
}

void Device::DrawRects(const std::vector<Batch>& batches, const FrameRecord& frame, Image& target,
                       const std::vector<PixelRect>& rects) {
    // Drawing everything clears the whole target, as GL clears a framebuffer, bars beside the viewport included.
    const std::vector<PixelRect> parts = rects.empty() ? std::vector<PixelRect>{frame.viewport} : rects;
    const Pixel background = PixelOf(frame.background);
    if (rects.empty()) {
        // The viewport is cleared band by band below; here only the bars beside it.
        const PixelRect whole = target.Whole();
        const PixelRect inside = frame.viewport.Within(whole);
        target.Fill({whole.low, {whole.high.x, inside.low.y}}, background);
        target.Fill({{whole.low.x, inside.high.y}, whole.high}, background);
        target.Fill({{whole.low.x, inside.low.y}, {inside.low.x, inside.high.y}}, background);
        target.Fill({{inside.high.x, inside.low.y}, {whole.high.x, inside.high.y}}, background);
    }
    // Where each batch's triangles reach, so that a rectangle passes over the batches that reach none of it.
    std::vector<PixelRect> batchReach;
    batchReach.reserve(batches.size());
    for (const Batch& batch : batches) {
        PixelRect bounds{frame.viewport.high, frame.viewport.low};
        for (int triangle = batch.first / 3; triangle < (batch.first + batch.count) / 3; triangle++) {
            bounds = bounds.Joined(TriangleBounds(frame, static_cast<size_t>(triangle)));
        }
        batchReach.push_back(bounds);
    }
    long area = 0;
    PixelRect reach{frame.viewport.high, frame.viewport.low};
    for (const PixelRect& part : parts) {
        const PixelRect within = part.Within(frame.viewport);
        area += within.Area();
        reach = reach.Joined(within);
    }
    // Each rectangle is drawn from the background in turn, so that where two overlap the later is drawn once over.
    const auto drawBand = [&](int low, int high) {
        for (const PixelRect& part : parts) {
            const PixelRect band = part.Within(frame.viewport).Within({{part.low.x, low}, {part.high.x, high}});
            if (band.IsEmpty()) continue;
            target.Fill(band, background);
            DrawWithin(batches, batchReach, frame, target, band);
        }
    };
    const unsigned threads = area < kPixelsForThreads ? 1 : std::min(std::max(std::thread::hardware_concurrency(), 1u), kMostThreads);
    if (threads <= 1 || reach.IsEmpty()) return drawBand(reach.low.y, reach.high.y);
    // Narrow bands of rows taken in turn by whichever thread is free, so that a thread whose rows hold little does not
    // wait for the one whose rows hold the most; each band is drawn wholly by one thread, so no two write one pixel.
    const int rows = reach.high.y - reach.low.y;
    const int bands = std::min(rows, static_cast<int>(threads) * kBandsPerThread);
    std::atomic<int> next{0};
    const auto drawBands = [&] {
        for (int band = next++; band < bands; band = next++) {
            drawBand(reach.low.y + rows * band / bands, reach.low.y + rows * (band + 1) / bands);
        }
    };
    std::vector<std::jthread> helpers;
    for (unsigned k = 1; k < threads; k++) helpers.emplace_back(drawBands);
    drawBands();
}

void Device::DrawWithin(const std::vector<Batch>& batches, const std::vector<PixelRect>& batchReach,
                        const FrameRecord& frame, Image& target, const PixelRect& rect) {
    const PixelRect area = rect.Within(frame.viewport).Within(target.Whole());
    for (size_t k = 0; k < batches.size(); k++) {
        const BatchLook& look = frame.looks[k];
        const PixelRect clip = look.scissor.Within(area);
        if (clip.IsEmpty() || !batchReach[k].Overlaps(clip)) continue;
        const Batch& batch = batches[k];
        const Counterpart& counterpart = CounterpartOfFace(look.program);
        const ShaderFace& face = *batch.shader;
        const TriangleJob job{
            .target = &target,
            .viewport = frame.viewport,
            .clip = clip,
            .vertices = std::span(frame.vertices).subspan(static_cast<size_t>(batch.first), static_cast<size_t>(batch.count)),
            .reach = std::span(frame.pixelsOfTriangle).subspan(static_cast<size_t>(batch.first / 3), static_cast<size_t>(batch.count / 3)),
            .inputs = {.face = &face, .values = look.values, .textures = look.textures},
            .masked = batch.masked,
        };
        counterpart.draw(job);
    }
}

std::uintptr_t Device::Resolve(const engine::Texture& texture) {
    if (texture.picture) return reinterpret_cast<std::uintptr_t>(&pictures.Repeating(texture.picture));
    if (!texture.rendered) return reinterpret_cast<std::uintptr_t>(&white);
    const std::shared_ptr<const DrawList>& contents = texture.rendered->Contents();
    if (!contents) return reinterpret_cast<std::uintptr_t>(&transparent);
    auto [entry, isNew] = rendered.try_emplace(contents.get());
    if (isNew) {
        entry->second.source = contents;
        entry->second.texture = {Image(frameSize), false, TextureImage::Filter::Nearest};
        Draw(*contents, entry->second.texture.image, {{0, 0}, frameSize}, false, nullptr);
    }
    return reinterpret_cast<std::uintptr_t>(&entry->second.texture);
}

const ShaderFace& Device::ShaderOf(const std::string& shader, bool masked) {
    if (const Counterpart* counterpart = CounterpartOf(shader)) return counterpart->Face(masked);
    if (missing.insert(shader).second) Log::Error("shaders/{}.frag: the CPU renderer has no such shader", shader);
    return CounterpartOf(Material::kSpriteShader)->Face(masked);
}

}  // namespace engine::cpu

#include "engine/render/cpu/device.h"

#include <malloc.h>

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
    const auto drawWhole = [&](const FrameRecord& frame) {
        target.Fill(target.Whole(), PixelOf(frame.background));
        DrawWithin(batches, frame, target, frame.viewport);
    };
    if (!history) {
        drawWhole(record);
        return drawn;
    }
    const Damage damage = history->Compare(std::move(record));
    if (damage.IsNone()) return {drawn.calls, false};
    const FrameRecord& frame = history->Last();
    if (damage.everything) {
        drawWhole(frame);
        return drawn;
    }
    for (const PixelRect& rect : damage.rects) {
        target.Fill(rect.Within(frame.viewport), PixelOf(frame.background));
        DrawWithin(batches, frame, target, rect);
    }
    return {drawn.calls, true, damage.rects};
}

void Device::DrawWithin(const std::vector<Batch>& batches, const FrameRecord& frame, Image& target,
                        const PixelRect& rect) {
    const PixelRect area = rect.Within(frame.viewport).Within(target.Whole());
    for (size_t k = 0; k < batches.size(); k++) {
        const BatchLook& look = frame.looks[k];
        const PixelRect clip = look.scissor.Within(area);
        if (clip.IsEmpty()) continue;
        const Batch& batch = batches[k];
        const Counterpart& counterpart = CounterpartOfFace(look.program);
        const ShaderFace& face = *batch.shader;
        const TriangleJob job{
            .target = &target,
            .viewport = frame.viewport,
            .clip = clip,
            .vertices = std::span(frame.vertices).subspan(static_cast<size_t>(batch.first), static_cast<size_t>(batch.count)),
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

#include "engine/render/cpu/device.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include "engine/host/log.h"
#include "engine/render/cpu/upright_quad.h"

namespace engine::cpu {
namespace {

const Counterpart& CounterpartOfFace(std::uintptr_t face) {
    // A face is named by its address, within its counterpart: asked for each batch of each part drawn, it is found
    // from where it lies in the table. No face outside the table has such a name.
    const std::span<const Counterpart> all = Counterparts();
    const auto first = reinterpret_cast<std::uintptr_t>(all.data());
    if (face >= first && face < reinterpret_cast<std::uintptr_t>(all.data() + all.size())) {
        const Counterpart& counterpart = all[(face - first) / sizeof(Counterpart)];
        for (const ShaderFace& own : counterpart.faces) {
            if (own.id == face) return counterpart;
        }
    }
    return *CounterpartOf(Material::kSpriteShader);
}

/// At most this many: on a slow processor the blast at 720 x 1280 loses frames with four.
constexpr unsigned kMostThreads = 8;
/// Bands of rows for each thread: a few, so that threads finish together, and not so many that each band walks the
/// frame's batches for little.
constexpr int kBandsPerThread = 6;
/// The other shader whose counterpart draws an upright pair of triangles as one.
constexpr std::string_view kAdjustColorShader = "adjust_color";

}  // namespace

Device::Device()
    : white{Image::Of(Bitmap{1, 1, {255, 255, 255, 255}}), true},
      transparent{Image::Of(Bitmap{1, 1, {0, 0, 0, 0}}), true},
      underlay([this](const FrameRecord& frame, size_t place) { return BoundaryOf(frame, place); }) {}

Device::~Device() = default;

Drawn Device::DrawFrame(const DrawList& list, Image& target, const PixelRect& viewport, float seconds,
                        FrameHistory* history) {
    frameBegan = std::chrono::steady_clock::now();
    const glm::ivec2 size = viewport.high - viewport.low;
    const bool resized = std::exchange(frameSize, size) != size;
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    // A render texture that outlasts the frame that filled it, as a tutorial's dim lasts its step, is read in every
    // frame where it lies under what changes; which of its tiles are clear is found once, so that no frame reads those.
    for (auto& [contents, kept] : rendered) {
        if (!kept.texture.clearTiles) kept.texture.clearTiles = ClearTiles::Of(kept.texture.image, kept.texture.ink);
    }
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
    // A render texture's list is laid out while the frame that shows it is: only the frames of a history keep the
    // memory of their batches.
    std::vector<Batch> own;
    std::vector<Batch>& batches = history ? shownBatches : own;
    LayOutFrame(list, *this, layout, record, batches);
    return DrawAgainstHistory(
        record, static_cast<int>(batches.size()), history, kPasses,
        [&](const FrameRecord& frame, const Damage& damage) { DrawDamage(batches, frame, target, damage, history); });
}

void Device::DrawDamage(const std::vector<Batch>& batches, const FrameRecord& frame, Image& target,
                        const Damage& damage, const FrameHistory* history) {
    // A frame drawn in part keeps the memory of its reach for the next; a render texture's is found on its own.
    FrameReach own;
    FrameReach& reach = history ? shownReach : own;
    reach.Find(batches, frame);
    const size_t triangles = frame.lookOfTriangle.size();
    if (damage.everything) {
        // As GL clears a framebuffer, bars beside the viewport included: the viewport band by band as it is drawn,
        // here only the bars.
        const Pixel background = PixelOf(frame.background);
        const PixelRect whole = target.Whole();
        const PixelRect inside = frame.viewport.Within(whole);
        target.Fill({whole.low, {whole.high.x, inside.low.y}}, background);
        target.Fill({{whole.low.x, inside.high.y}, whole.high}, background);
        target.Fill({{whole.low.x, inside.low.y}, {inside.low.x, inside.high.y}}, background);
        target.Fill({{inside.high.x, inside.low.y}, {whole.high.x, inside.high.y}}, background);
        return DrawJobs(batches, reach, frame, target, {{.rect = frame.viewport, .to = triangles}});
    }
    const Underlay::Plan beneath = underlay.Prepare(reach, frame, damage, history);
    if (beneath.redraw) {
        if (underlayImage.Size() != target.Size()) underlayImage = Image(target.Size());
        std::vector<Job> areas;
        for (const auto& [rect, from] : beneath.areas) areas.push_back({.rect = rect, .to = from});
        DrawJobs(batches, reach, frame, underlayImage, areas);
    }
    // The rectangles may overlap; each piece of the frame is drawn once, so each rectangle loses what those before it
    // hold. Either way a pixel is drawn over the same start, as the underlay's areas cut them all alike.
    std::vector<PixelRect> apart, rest, outside;
    for (size_t k = 0; k < damage.rects.size(); k++) {
        rest.assign(1, damage.rects[k]);
        for (size_t before = 0; before < k && !rest.empty(); before++) CutAway(rest, damage.rects[before], outside);
        apart.insert(apart.end(), rest.begin(), rest.end());
    }
    std::vector<Job> jobs;
    for (const auto& [rect, from] : PiecesOf(apart, beneath.areas)) {
        jobs.push_back({.rect = rect, .from = from.value_or(0), .to = triangles, .overUnderlay = from.has_value()});
    }
    DrawJobs(batches, reach, frame, target, jobs);
}

void Device::DrawJobs(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame,
                      Image& target, const std::vector<Job>& jobs) {
    long area = 0;
    PixelRect rows{frame.viewport.high, frame.viewport.low};
    for (const Job& job : jobs) {
        const PixelRect within = job.rect.Within(frame.viewport).Within(target.Whole());
        area += within.Area();
        rows = rows.Joined(within);
    }
    const auto drawBand = [&](int low, int high) {
        thread_local std::vector<PixelRect> parts;
        parts.clear();
        for (const Job& job : jobs) {
            parts.push_back(job.rect.Within(frame.viewport)
                                .Within(target.Whole())
                                .Within({{job.rect.low.x, low}, {job.rect.high.x, high}}));
        }
        DrawWithin(batches, reach, frame, target, jobs, parts);
    };
    static const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
    using Clock = std::chrono::steady_clock;
    const double soFar = std::chrono::duration<double>(Clock::now() - frameBegan).count();
    const unsigned threads = pace.SharesOut(area, frame.viewport.Area(), soFar) ? std::min(cores, kMostThreads) : 1;
    if (threads <= 1 || rows.IsEmpty()) {
        const Clock::time_point start = Clock::now();
        drawBand(rows.low.y, rows.high.y);
        return pace.DrawnAlone(area, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Narrow bands of rows taken in turn by whichever thread is free, so that a thread whose rows hold little does not
    // wait for the one whose rows hold the most; each band is drawn wholly by one thread, so no two write one pixel.
    const int height = rows.high.y - rows.low.y;
    const int bands = std::min(height, static_cast<int>(threads) * kBandsPerThread);
    std::atomic<int> next{0};
    const auto drawBands = [&] {
        for (int band = next++; band < bands; band = next++) {
            drawBand(rows.low.y + height * band / bands, rows.low.y + height * (band + 1) / bands);
        }
    };
    bandThreads.Run(threads - 1, drawBands);
}

void Device::DrawWithin(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame,
                        Image& target, const std::vector<Job>& jobs, const std::vector<PixelRect>& parts) {
    // Each part starts from what lies beneath it just before the first batch that reaches it, so that its pixels are
    // still near when that batch, mostly the largest picture over it, blends over them; the parts that no batch
    // reaches start at the end.
    const Pixel background = PixelOf(frame.background);
    thread_local std::vector<char> started;
    started.assign(jobs.size(), 0);
    const auto start = [&](size_t j) {
        if (std::exchange(started[j], 1) || parts[j].IsEmpty()) return;
        if (jobs[j].overUnderlay) {
            target.CopyFrom(underlayImage, parts[j]);
        } else {
            target.Fill(parts[j], background);
        }
    };
    const auto startTheRest = [&] {
        for (size_t j = 0; j < jobs.size(); j++) start(j);
    };
    PixelRect area{frame.viewport.high, frame.viewport.low};
    size_t from = std::numeric_limits<size_t>::max();
    size_t to = 0;
    for (size_t j = 0; j < jobs.size(); j++) {
        if (parts[j].IsEmpty()) continue;
        area = area.Joined(parts[j]);
        from = std::min(from, jobs[j].from);
        to = std::max(to, jobs[j].to);
    }
    if (area.IsEmpty() || from >= to) return startTheRest();
    // A batch's part of each piece that it reaches, with the triangles of the batch that the piece draws: a piece over
    // the underlay draws only those from its job's `from`.
    struct Reached {
        size_t first;
        size_t end;
        PixelRect clip;
    };
    thread_local std::vector<Reached> reached;
    thread_local std::vector<PixelRect> clips;
    // The batches follow one another in the order of their triangles: those that end by `from` draw nothing here.
    const auto firstBatch = std::partition_point(batches.begin(), batches.end(), [from](const Batch& batch) {
        return static_cast<size_t>((batch.first + batch.count) / 3) <= from;
    });
    for (auto k = static_cast<size_t>(firstBatch - batches.begin()); k < batches.size(); k++) {
        if (static_cast<size_t>(batches[k].first / 3) >= to) break;
        // Where a batch reaches lies within its scissor: the reaches lie together, read for every batch, and a look,
        // apart on the heap, is read only for a batch that reaches the area.
        const PixelRect& batchReach = reach.ofBatch[k];
        if (!batchReach.Overlaps(area)) continue;
        const BatchLook& look = frame.looks[k];
        const Batch& batch = batches[k];
        const auto batchFirst = static_cast<size_t>(batch.first / 3);
        const auto batchEnd = static_cast<size_t>((batch.first + batch.count) / 3);
        reached.clear();
        for (size_t j = 0; j < jobs.size(); j++) {
            if (!batchReach.Overlaps(parts[j])) continue;
            const PixelRect clip = look.scissor.Within(parts[j]);
            if (clip.IsEmpty() || !batchReach.Overlaps(clip)) continue;
            const size_t first = std::max(batchFirst, jobs[j].from);
            const size_t end = std::min(batchEnd, jobs[j].to);
            if (first < end) {
                reached.push_back({first, end, clip});
                start(j);
            }
        }
        if (reached.empty()) continue;
        // The pieces that draw the same triangles go to the counterpart together; they do not overlap, so the order of
        // the groups does not matter.
        if (reached.size() > 1) {
            std::ranges::sort(reached, {}, [](const Reached& one) { return std::pair(one.first, one.end); });
        }
        const Counterpart& counterpart = CounterpartOfFace(look.program);
        for (size_t g = 0; g < reached.size();) {
            const auto [first, end, firstClip] = reached[g];
            clips.clear();
            PixelRect around = firstClip;
            for (; g < reached.size() && reached[g].first == first && reached[g].end == end; g++) {
                clips.push_back(reached[g].clip);
                around = around.Joined(reached[g].clip);
            }
            // The counterpart passes over the triangles that reach no part of a clip by itself, keeping the quads that
            // it draws as one whole.
            TriangleJob job{
                .target = &target,
                .viewport = frame.viewport,
                .clip = around,
                .vertices = std::span(frame.vertices).subspan(3 * first, 3 * (end - first)),
                .reach = std::span(reach.ofTriangle).subspan(first, end - first),
                .inputs = {.face = batch.shader, .values = look.values, .textures = look.textures},
                .masked = batch.masked,
            };
            if (clips.size() == 1) {
                counterpart.draw(job);
            } else if (counterpart.manyClips) {
                job.clips = clips;
                counterpart.draw(job);
            } else {
                for (const PixelRect& clip : clips) {
                    job.clip = clip;
                    counterpart.draw(job);
                }
            }
        }
    }
    startTheRest();
}

size_t Device::BoundaryOf(const FrameRecord& frame, size_t place) const {
    // The sprite shader and adjust_color draw two triangles that make an upright picture as one, from the first of
    // the pair; cut between them, each would be drawn on its own, a little differently. Where one could pair with the
    // next, the cut moves before it, as far as it must, which is never further than the start of its batch.
    while (place > 0 && place < frame.lookOfTriangle.size()) {
        const int batch = frame.lookOfTriangle[place];
        if (frame.lookOfTriangle[place - 1] != batch) break;
        const BatchLook& look = frame.looks[static_cast<size_t>(batch)];
        const std::string_view shader = CounterpartOfFace(look.program).name;
        if (shader != Material::kSpriteShader && shader != kAdjustColorShader) break;
        const auto* face = reinterpret_cast<const ShaderFace*>(look.program);
        const TextureImage* texture = ShadingInputs{face, look.values, look.textures}.Sampler("_MainTex");
        if (!texture || !texture->image) break;
        if (!UprightQuad::Of(&frame.vertices[3 * (place - 1)], frame.viewport, texture->image.Size())) break;
        place--;
    }
    return place;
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
        entry->second.texture.ink = InkOf(*contents, frameSize);
    }
    return reinterpret_cast<std::uintptr_t>(&entry->second.texture);
}

const ShaderFace& Device::ShaderOf(const std::string& shader, bool masked) {
    if (const Counterpart* counterpart = CounterpartOf(shader)) return counterpart->Face(masked);
    if (missing.insert(shader).second) Log::Error("shaders/{}.frag: the CPU renderer has no such shader", shader);
    return CounterpartOf(Material::kSpriteShader)->Face(masked);
}

std::optional<std::vector<PixelRect>> InkOf(const DrawList& list, glm::ivec2 size) {
    // On a clear background nothing lies beyond the pixels that the list's triangles reach.
    if (list.background.a > 0) return std::nullopt;
    std::vector<PixelRect> reached;
    for (size_t first = 0; first + 3 <= list.Written(); first += 3) {
        Vec2 low(list.vertices[first].position);
        Vec2 high = low;
        for (size_t k = first + 1; k < first + 3; k++) {
            low = glm::min(low, Vec2(list.vertices[k].position));
            high = glm::max(high, Vec2(list.vertices[k].position));
        }
        if (!std::isfinite(low.x + low.y + high.x + high.y)) {
            reached.push_back({{0, 0}, size});
            continue;
        }
        // Held within a pixel beyond the target before it becomes whole numbers, so that a corner far outside still
        // bounds what lies inside.
        const Vec2 beyond = Vec2(size) + 1.f;
        const PixelRect rect{glm::ivec2(glm::clamp(glm::floor(low * Vec2(size)), Vec2(-1), beyond)) - 1,
                             glm::ivec2(glm::clamp(glm::ceil(high * Vec2(size)), Vec2(-1), beyond)) + 1};
        if (const PixelRect within = rect.Within({{0, 0}, size}); !within.IsEmpty()) reached.push_back(within);
    }
    constexpr size_t kMostRects = 16;
    return JoinRects(std::move(reached), kMostRects, 0);
}

}  // namespace engine::cpu

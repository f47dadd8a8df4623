#include "engine/render/gl/device.h"

#include <malloc.h>

#include "engine/host/log.h"

namespace engine::gl {
namespace {

/// The size that pictures are drawn for: on a screen of this size a logical pixel is a pixel.
constexpr Vec2 kDesignSize{720, 1280};
constexpr float kLeastScreenScale = 0.75f;

const Material& MaterialOf(const DrawList::Command& command) {
    static const Material plain;
    return command.material ? *command.material : plain;
}

/// Blending and masking travel with the vertices, so they do not count.
bool ShareState(const DrawList::Command& a, const DrawList::Command& b) {
    const Material& first = MaterialOf(a);
    const Material& second = MaterialOf(b);
    if (a.clip != b.clip || first.shader != second.shader || first.trimmed || second.trimmed) return false;
    return first.shader == Material::kSpriteShader ||
           (first.properties == second.properties && first.mainTextureOffset == second.mainTextureOffset);
}

/// How many pixels of the target one logical pixel of the triangle's sprite covers, along each of the sprite's axes.
Vec2 Density(const Vertex* triangle, Vec2 targetSize) {
    const auto edge = [&](int to) { return Vec2(triangle[to].position - triangle[0].position) * targetSize; };
    const auto uvEdge = [&](int to) { return (triangle[to].uv - triangle[0].uv) * triangle[0].sprite.Size(); };
    const Vec2 u = uvEdge(1);
    const Vec2 v = uvEdge(2);
    const float area = std::abs(u.x * v.y - u.y * v.x);
    if (area < 1e-6f) return {1, 1};
    return Vec2(glm::length(edge(1) * v.y - edge(2) * u.y), glm::length(edge(2) * u.x - edge(1) * v.x)) / area;
}

/// The command's clip, narrowed for an upright quad of a trimmed material to where its texture has been drawn on.
DrawList::Clip ClipOf(const DrawList& list, const DrawList::Command& command) {
    const Material& material = MaterialOf(command);
    const RenderTexturePtr texture = material.trimmed ? material.MainTexture().rendered : nullptr;
    if (!texture || !texture->Contents() || command.count != 6) return command.clip;

    constexpr float kMargin = 0.002f;
    const Vec2 low = list.vertices[command.first].position;
    const Vec2 size = Vec2(list.vertices[command.first + 2].position) - low;
    const Rect drawn = texture->Contents()->Bounds();
    return {glm::max(Vec2(command.clip.x, command.clip.y), low + drawn.min * size - kMargin),
            glm::min(Vec2(command.clip.z, command.clip.w), low + drawn.max * size + kMargin)};
}

/// Whether the triangles from `first` to `end` lie wholly outside the target or the command's clip, so that they
/// cover no pixel.
bool Unseen(const DrawList& list, const DrawList::Command& command, size_t first, size_t end) {
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (size_t k = first; k < end; k++) {
        low = glm::min(low, Vec2(list.vertices[k].position));
        high = glm::max(high, Vec2(list.vertices[k].position));
    }
    const Vec2 clipLow = glm::max(Vec2(command.clip.x, command.clip.y), Vec2(0));
    const Vec2 clipHigh = glm::min(Vec2(command.clip.z, command.clip.w), Vec2(1));
    return high.x <= clipLow.x || high.y <= clipLow.y || low.x >= clipHigh.x || low.y >= clipHigh.y;
}

Vec4 Premultiplied(Color color) {
    const float alpha = std::clamp(color.a, 0.f, 1.f);
    return {color.r * alpha, color.g * alpha, color.b * alpha, alpha};
}


}  // namespace

Device::Device() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    size_t offset = 0;
    for (GLuint index = 0; const int floats : {4, 4, 4, 4, 4, 3, 3}) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, floats, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offset));
        offset += floats * sizeof(float);
    }
    // With premultiplied colour, a fragment whose alpha is zero adds: one blend mode serves both.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DITHER);
}

Device::~Device() {
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
}

Device::Drawn Device::DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds,
                               FrameHistory* history) {
    const bool resized = std::exchange(frameSize, viewport.size) != viewport.size;
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    frameSeconds = seconds;
    // In steps, so that dragging a window's corner does not rasterise everything again at every pixel.
    const Vec2 scale = Vec2(frameSize) / kDesignSize;
    const int released = atlas.Releases();
    atlas.BeginFrame(std::max(std::ceil(std::min(scale.x, scale.y) * 8) / 8, kLeastScreenScale));
    if (++frames % Atlas::kFramesBetweenSweeps == 0 && atlas.Forgets()) {
        // What a closed level or popup held is free by now: its pictures and programs, and its scene long before.
        // The allocator gives back to the system only what lies at the top of its heap unless asked.
        if (LetGoOfUnusedPrograms() || atlas.Releases() != released) malloc_trim(0);
    }
    return Draw(list, framebuffer, viewport, true, history);
}

Device::Drawn Device::Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals,
                           FrameHistory* history) {
    FrameRecord record = history ? history->Recycled() : FrameRecord{};
    record.viewport = {viewport.corner, viewport.corner + viewport.size};
    record.background = Premultiplied(list.background);
    std::vector<Batch> batches;
    // The pictures that are new to this frame are rasterised all at once, and the frame is laid out again with them.
    const auto layOut = [&] {
        record.vertices.clear();
        record.vertices.reserve(list.vertices.size());
        record.inkOfTriangle.clear();
        record.pixelsOfTriangle.clear();
        batches.clear();
        atlas.Defer();
        for (const DrawList::Command& command : list.commands) AppendBatches(list, command, record, batches);
        if (!atlas.RasteriseDeferred()) return;
        record.vertices.clear();
        record.inkOfTriangle.clear();
        record.pixelsOfTriangle.clear();
        batches.clear();
        for (const DrawList::Command& command : list.commands) AppendBatches(list, command, record, batches);
    };
    // Packing pictures, and filling the render textures that the frame shows, may move pictures to a larger page;
    // then the frame is laid out again.
    for (int generation = -1; generation != atlas.Generation();) {
        generation = atlas.Generation();
        layOut();
        for (Batch& batch : batches) {
            batch.program = &ProgramOf(batch);
            const Material& material = MaterialOf(*batch.command);
            for (const Program::Uniform& uniform : batch.program->uniforms) {
                if (uniform.type == GL_SAMPLER_2D) Resolve(Sampled(material, uniform.name, withGlobals));
            }
        }
    }
    record.generation = atlas.Generation() + programsLetGo;
    record.lookOfTriangle.reserve(record.vertices.size() / 3);
    for (const Batch& batch : batches) {
        record.looks.push_back(LookOf(batch, record.viewport, withGlobals, record.sources));
        record.lookOfTriangle.insert(record.lookOfTriangle.end(), batch.count / 3,
                                     static_cast<int>(record.looks.size() - 1));
    }

    const Drawn drawn{static_cast<int>(batches.size()), true};
    if (!history) {
        DrawBatches(batches, record, {.everything = true}, framebuffer);
        return drawn;
    }
    const Damage damage = history->Compare(std::move(record));
    if (damage.IsNone()) return {drawn.calls, false};
    DrawBatches(batches, history->Last(), damage, framebuffer, history);
    return {drawn.calls, true, damage.everything ? std::vector<PixelRect>{} : damage.rects};
}

void Device::DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                         GLuint framebuffer, const FrameHistory* history) {
    const PixelRect& viewport = frame.viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.low.x, viewport.low.y, viewport.high.x - viewport.low.x, viewport.high.y - viewport.low.y);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, frame.background.a);
    // The buffer is only made larger, so that a frame of the size of the last one takes no new memory.
    const size_t bytes = frame.vertices.size() * sizeof(GpuVertex);
    if (bytes > vertexBufferBytes) {
        vertexBufferBytes = bytes + bytes / 4;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.vertices.data());
    const auto scissor = [](const PixelRect& rect) {
        const glm::ivec2 size = glm::max(rect.high - rect.low, 0);
        glScissor(rect.low.x, rect.low.y, size.x, size.y);
    };
    if (damage.everything) {
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        for (size_t k = 0; k < batches.size(); k++) {
            Apply(frame.looks[k], *batches[k].program);
            scissor(frame.looks[k].scissor);
            glDrawArrays(GL_TRIANGLES, batches[k].first, batches[k].count);
        }
        return;
    }

    // Each rectangle is drawn as the whole frame would be, by the triangles that reach into it.
    Reach reach;
    reach.ofTriangle.reserve(frame.lookOfTriangle.size());
    for (size_t k = 0; k < batches.size(); k++) {
        PixelRect bounds{viewport.high, viewport.low};
        for (int triangle = batches[k].first / 3; triangle < (batches[k].first + batches[k].count) / 3; triangle++) {
            bounds = bounds.Joined(reach.ofTriangle.emplace_back(TriangleBounds(frame, triangle)));
        }
        reach.ofBatch.push_back(bounds);
    }
    const std::vector<std::pair<PixelRect, size_t>> beneath = PrepareUnderlay(batches, reach, frame, damage, history);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Where a rectangle lies over an area of the underlay, it starts from that; elsewhere from the background.
    std::vector<Piece> pieces;
    for (const PixelRect& rect : damage.rects) {
        std::vector<PixelRect> rest{rect};
        for (const auto& [area, from] : beneath) {
            if (const PixelRect over = rect.Within(area); !over.IsEmpty()) pieces.push_back({over, from});
            std::vector<PixelRect> outside;
            for (const PixelRect& part : rest) std::ranges::copy(Without(part, area), std::back_inserter(outside));
            rest = std::move(outside);
        }
        for (const PixelRect& part : rest) pieces.push_back({part, std::nullopt});
    }
    // Each piece is drawn within itself, so where no two overlap, those that start from the underlay are all copied
    // first, in one draw.
    bool apart = true;
    for (size_t a = 0; a < pieces.size() && apart; a++) {
        for (size_t b = a + 1; b < pieces.size() && apart; b++) apart = !pieces[a].rect.Overlaps(pieces[b].rect);
    }
    if (apart) {
        std::vector<PixelRect> copied;
        for (const Piece& piece : pieces)
            if (piece.from) copied.push_back(piece.rect);
        scissor(viewport);
        if (!copied.empty()) pixelCopy.Draw(underlay->target.image.id, copied, viewport, vertexArray);
    }
    for (const Piece& piece : pieces) {
        const PixelRect& rect = piece.rect;
        scissor(rect);
        if (!piece.from) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else if (!apart) {
            pixelCopy.Draw(underlay->target.image.id, std::span(&rect, 1), viewport, vertexArray);
        }
        DrawWithin(batches, frame, reach, rect, piece.from.value_or(0), frame.lookOfTriangle.size());
    }
}

void Device::DrawWithin(const std::vector<Batch>& batches, const FrameRecord& frame, const Reach& reach,
                        const PixelRect& rect, size_t from, size_t to) {
    for (size_t k = 0; k < batches.size(); k++) {
        const PixelRect within = frame.looks[k].scissor.Within(rect);
        if (within.IsEmpty() || !reach.ofBatch[k].Overlaps(rect)) continue;
        // Only the run of the batch's triangles that reaches into the rectangle: the others draw nothing there.
        size_t first = std::max<size_t>(batches[k].first / 3, from);
        size_t end = std::min<size_t>((batches[k].first + batches[k].count) / 3, to);
        while (first < end && !reach.ofTriangle[first].Overlaps(within)) first++;
        while (end > first && !reach.ofTriangle[end - 1].Overlaps(within)) end--;
        // A batch that lies wholly before `from`, or after `to`, has no run here.
        if (first >= end) continue;
        const glm::ivec2 size = within.high - within.low;
        Apply(frame.looks[k], *batches[k].program);
        glScissor(within.low.x, within.low.y, size.x, size.y);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(3 * first), static_cast<GLsizei>(3 * (end - first)));
    }
}

void Device::Unrest::Reset(glm::ivec2 viewportHigh) {
    tiles = (viewportHigh + kTile - 1) / kTile;
    firstChange.assign(static_cast<size_t>(tiles.x) * tiles.y, std::numeric_limits<std::uint32_t>::max());
    rects.clear();
    frames = 0;
}

void Device::Unrest::Add(const Damage& damage) {
    frames++;
    for (const Change& change : damage.changes) {
        const auto at = static_cast<std::uint32_t>(std::min<size_t>(change.at, std::numeric_limits<std::uint32_t>::max()));
        // Wherever it reaches, so that an area drawn to its depth holds no triangle that changed there.
        const glm::ivec2 low = glm::clamp(change.reach.low / kTile, glm::ivec2(0), tiles - 1);
        const glm::ivec2 high = glm::clamp((change.reach.high - 1) / kTile, glm::ivec2(0), tiles - 1);
        for (int y = low.y; y <= high.y; y++) {
            std::uint32_t* row = &firstChange[static_cast<size_t>(y) * tiles.x];
            for (int x = low.x; x <= high.x; x++) row[x] = std::min(row[x], at);
        }
    }
    rects.insert(rects.end(), damage.rects.begin(), damage.rects.end());
    // Enough to keep apart what moves in different places.
    constexpr size_t kMostKept = 64;
    if (rects.size() > kMostKept) rects = JoinRects(std::move(rects), 2 * FrameHistory::kMostRects);
}

void Device::Unrest::Add(const Unrest& other) {
    if (other.tiles != tiles) return;
    for (size_t k = 0; k < firstChange.size(); k++) firstChange[k] = std::min(firstChange[k], other.firstChange[k]);
    rects.insert(rects.end(), other.rects.begin(), other.rects.end());
    frames += other.frames;
}

std::vector<std::pair<PixelRect, size_t>> Device::Unrest::Areas(const PixelRect& viewport) const {
    // Whole tiles, so that each area knows every change that reached into it; apart, as they share one texture.
    std::vector<PixelRect> areas;
    for (const PixelRect& rect : JoinRects(rects, FrameHistory::kMostRects)) {
        const PixelRect tiled{(rect.low / kTile - 1) * kTile, ((rect.high + kTile - 1) / kTile + 1) * kTile};
        areas.push_back(tiled.Within(viewport));
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < areas.size() && !joined; a++) {
            for (size_t b = a + 1; b < areas.size() && !joined; b++) {
                if (!areas[a].Overlaps(areas[b])) continue;
                areas[a] = areas[a].Joined(areas[b]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                joined = true;
            }
        }
    }
    std::vector<std::pair<PixelRect, size_t>> deepest;
    for (const PixelRect& area : areas) {
        if (area.IsEmpty()) continue;
        size_t depth = std::numeric_limits<size_t>::max();
        const glm::ivec2 low = glm::clamp(area.low / kTile, glm::ivec2(0), tiles - 1);
        const glm::ivec2 high = glm::clamp((area.high - 1) / kTile, glm::ivec2(0), tiles - 1);
        for (int y = low.y; y <= high.y; y++) {
            for (int x = low.x; x <= high.x; x++) depth = std::min<size_t>(depth, firstChange[static_cast<size_t>(y) * tiles.x + x]);
        }
        deepest.emplace_back(area, depth);
    }
    return deepest;
}

std::vector<std::pair<PixelRect, size_t>> Device::PrepareUnderlay(const std::vector<Batch>& batches,
                                                                  const Reach& reach, const FrameRecord& frame,
                                                                  const Damage& damage, const FrameHistory* history) {
    const size_t triangles = frame.lookOfTriangle.size();
    std::vector<std::pair<PixelRect, size_t>> holding;
    if (underlay) {
        const FrameRecord& drawn = underlay->frame;
        if (underlay->history != history || drawn.viewport != frame.viewport || drawn.background != frame.background ||
            drawn.generation != frame.generation) {
            underlay->areas.clear();
        }
        // An area holds while the triangles that reach into it, from the first, are those that it was drawn with.
        std::erase_if(underlay->areas, [&](const Underlay::Area& area) {
            size_t next = 0;
            for (const size_t kept : area.triangles) {
                while (next < triangles && !reach.ofTriangle[next].Overlaps(area.rect)) next++;
                if (next == triangles || !SameTriangle(drawn, kept, frame, next)) return true;
                next++;
            }
            holding.emplace_back(area.rect, next);
            return false;
        });
        // What it was drawn from, render textures included, is let go at once; the pixels are simply not used.
        if (underlay->areas.empty()) underlay->frame = {};
    }

    if (unrest.tiles != (frame.viewport.high + Unrest::kTile - 1) / Unrest::kTile) unrest.Reset(frame.viewport.high);
    unrest.Add(damage);
    if (!underlayDue && unrest.frames < kFramesBetweenUnderlays) return holding;
    underlayDue = false;
    Unrest lately = unrest;
    lately.Add(unrestBefore);
    std::vector<std::pair<PixelRect, size_t>> areas = lately.Areas(frame.viewport);
    unrestBefore = std::move(unrest);
    unrest.Reset(frame.viewport.high);
    for (auto& [area, depth] : areas) depth = std::min(depth, triangles);
    std::erase_if(areas, [](const auto& area) { return area.second == 0; });
    // Worth drawing again where it would hold more than it does now.
    const bool deeper = std::ranges::any_of(areas, [&](const auto& wanted) {
        return std::ranges::none_of(holding, [&](const auto& held) {
            return wanted.first.Within(held.first) == wanted.first && held.second >= wanted.second;
        });
    });
    if (!deeper) return holding;
    DrawUnderlay(batches, reach, frame, areas, history);
    return areas;
}

void Device::DrawUnderlay(const std::vector<Batch>& batches, const Reach& reach, const FrameRecord& frame,
                          const std::vector<std::pair<PixelRect, size_t>>& areas, const FrameHistory* history) {
    const glm::ivec2 size = frame.viewport.high;
    if (!underlay || underlay->target.image.size != size) underlay = std::make_unique<Underlay>(size);
    size_t deepest = 0;
    for (const auto& area : areas) deepest = std::max(deepest, area.second);
    underlay->frame = {.viewport = frame.viewport,
                       .background = frame.background,
                       .generation = frame.generation,
                       .vertices{frame.vertices.begin(),
                                 frame.vertices.begin() + static_cast<std::ptrdiff_t>(3 * deepest)},
                       .looks = frame.looks,
                       .lookOfTriangle{frame.lookOfTriangle.begin(),
                                       frame.lookOfTriangle.begin() + static_cast<std::ptrdiff_t>(deepest)},
                       .sources = frame.sources};
    underlay->history = history;
    underlay->areas.clear();

    // As the whole frame would be drawn there, up to where it began to change.
    glBindFramebuffer(GL_FRAMEBUFFER, underlay->target.framebuffer);
    for (const auto& [rect, depth] : areas) {
        Underlay::Area& area = underlay->areas.emplace_back(Underlay::Area{.rect = rect});
        for (size_t triangle = 0; triangle < depth; triangle++) {
            if (reach.ofTriangle[triangle].Overlaps(rect)) area.triangles.push_back(triangle);
        }
        const glm::ivec2 areaSize = rect.high - rect.low;
        glScissor(rect.low.x, rect.low.y, areaSize.x, areaSize.y);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawWithin(batches, frame, reach, rect, 0, depth);
    }
}

void Device::AppendBatches(const DrawList& list, const DrawList::Command& command, FrameRecord& record,
                           std::vector<Batch>& batches) {
    std::vector<GpuVertex>& vertices = record.vertices;
    const Material& material = MaterialOf(command);
    const Texture mainTexture = material.MainTexture();
    // The plain shader shows the picture tinted: where the picture is clear, it leaves the pixels beneath as they were.
    const bool showsInk = material.shader == Material::kSpriteShader && !material.trimmed;
    Region region;
    bool seen = true;
    for (size_t first = command.first; first < command.first + command.count; first += 3) {
        const Vertex* triangle = &list.vertices[first];
        const Sprite sprite = triangle->sprite;
        // The two halves of a quad must agree on a resolution.
        const bool startsQuad = (first - command.first) % 6 == 0;
        if (startsQuad || sprite != list.vertices[first - 1].sprite) {
            // The region serves the quad's second half too when it shows the same sprite.
            const size_t end = command.first + command.count;
            const size_t served = startsQuad && first + 3 < end && list.vertices[first + 3].sprite == sprite ? 6 : 3;
            seen = !(sprite && atlas.Forgets() && Unseen(list, command, first, first + served));
            if (!seen) {
                // A picture that covers no pixel, as on a page scrolled out of sight, is neither rasterised nor kept
                // for it; its triangles go with the batch before, where they draw nothing.
                region = batches.empty() ? atlas.White() : Region{batches.back().texture};
            } else {
                region = sprite        ? atlas.Find(sprite, Density(triangle, frameSize))
                         : mainTexture ? Region{Resolve(mainTexture)}
                                       : atlas.White();
            }
        }
        if (batches.empty() || batches.back().texture != region.texture ||
            (first == command.first && !ShareState(*batches.back().command, command))) {
            batches.push_back({&command, region.texture, static_cast<int>(vertices.size()), 0, ClipOf(list, command)});
        }
        batches.back().count += 3;
        batches.back().masked |= material.masked;
        const auto withinPicture = [](const Vertex& vertex) {
            return vertex.uv == glm::clamp(vertex.uv, Vec2(0), Vec2(1));
        };
        record.inkOfTriangle.push_back(showsInk && sprite && seen && std::all_of(triangle, triangle + 3, withinPicture)
                                           ? region.ink
                                           : FrameRecord::kAnyInk);

        const Vec4 rect =
            sprite || mainTexture ? region.rect : Vec4(region.rect.x, region.rect.y, region.rect.x, region.rect.y);
        for (const Vertex& vertex : std::span(triangle, 3)) {
            const Vec2 uv = sprite ? vertex.uv : vertex.uv * material.mainTextureScale + material.mainTextureOffset;
            vertices.push_back({Vec4(Vec2(vertex.position), uv), rect, Premultiplied(vertex.color), vertex.uv1,
                                vertex.uv3, vertex.normal,
                                Vec3(material.additive, material.masked, static_cast<bool>(sprite))});
        }
        record.pixelsOfTriangle.push_back(PixelsOf(record, &vertices[vertices.size() - 3]));
    }
}

BatchLook Device::LookOf(const Batch& batch, const PixelRect& viewport, bool withGlobals,
                         std::vector<std::shared_ptr<const void>>& sources) {
    const Material& material = MaterialOf(*batch.command);
    const glm::ivec2 size = viewport.high - viewport.low;
    const DrawList::Clip& clip = batch.clip;
    const glm::ivec2 low = glm::round(Vec2(clip.x, clip.y) * Vec2(size));
    const glm::ivec2 high = glm::max(glm::ivec2(glm::round(Vec2(clip.z, clip.w) * Vec2(size))), low);
    BatchLook look{.program = batch.program->id, .scissor = {viewport.low + low, viewport.low + high}};
    for (const auto& [name, location, type] : batch.program->uniforms) {
        if (type == GL_SAMPLER_2D) {
            const bool isMain = name == Material::kMainTexture;
            const Texture texture = isMain ? material.MainTexture() : Sampled(material, name, withGlobals);
            const void* source = texture.picture ? static_cast<const void*>(&texture.picture.Source()) : nullptr;
            if (texture.rendered && texture.rendered->Contents()) {
                source = texture.rendered->Contents().get();
                sources.push_back(texture.rendered->Contents());
            }
            look.textures.push_back({isMain ? batch.texture : Resolve(texture), source});
            continue;
        }
        look.values.push_back(name == "time"                ? Vec4(frameSeconds)
                              : name == "screenSize"        ? Vec4(Vec2(frameSize), 0, 0)
                              : name == "mainTextureOffset" ? Vec4(material.mainTextureOffset, 0, 0)
                                                            : material.GetVector(name));
    }
    return look;
}

void Device::Apply(const BatchLook& look, const Program& program) {
    glUseProgram(look.program);
    int unit = 0;
    const Vec4* value = look.values.data();
    for (const auto& [name, location, type] : program.uniforms) {
        if (type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, look.textures[unit].texture);
            glUniform1i(location, unit++);
            continue;
        }
        if (type == GL_FLOAT) glUniform1fv(location, 1, &value->x);
        if (type == GL_FLOAT_VEC2) glUniform2fv(location, 1, &value->x);
        if (type == GL_FLOAT_VEC3) glUniform3fv(location, 1, &value->x);
        if (type == GL_FLOAT_VEC4) glUniform4fv(location, 1, &value->x);
        value++;
    }
}

bool Device::LetGoOfUnusedPrograms() {
    const long stale = frames - Atlas::kFramesUnused;
    if (std::erase_if(programs, [stale](const auto& entry) { return entry.second.used < stale; }) == 0) return false;
    programsLetGo++;
    return true;
}

const Program& Device::ProgramOf(const Batch& batch) {
    const std::string& shader = MaterialOf(*batch.command).shader;
    KeptProgram& kept = programs[{shader, batch.masked}];
    kept.used = frames;
    std::shared_ptr<Program>& program = kept.program;
    if (program) return *program;
    try {
        program = std::make_shared<Program>(shader, batch.masked);
    } catch (const std::exception& error) {
        if (shader == Material::kSpriteShader) throw;
        Log::Error("{}", error.what());
        program = std::make_shared<Program>(std::string(Material::kSpriteShader), batch.masked);
    }
    return *program;
}

Texture Device::Sampled(const Material& material, const std::string& sampler, bool withGlobals) {
    const Texture own = material.GetTexture(sampler);
    return own || !withGlobals ? own : Material::GlobalTexture(sampler);
}

GLuint Device::Resolve(const Texture& texture) {
    if (texture.picture) return atlas.Repeating(texture.picture);
    if (!texture.rendered) return white.id;
    const std::shared_ptr<const DrawList>& contents = texture.rendered->Contents();
    if (!contents) return transparent.id;
    const auto [entry, isNew] = rendered.try_emplace(contents.get(), contents, frameSize);
    if (isNew) Draw(*contents, entry->second.target.framebuffer, {{0, 0}, frameSize}, false, nullptr);
    return entry->second.target.image.id;
}

}  // namespace engine::gl

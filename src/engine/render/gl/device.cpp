#include "engine/render/gl/device.h"

#include <malloc.h>

#include "engine/host/log.h"

namespace engine::gl {

Device::Device() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    size_t offset = 0;
    for (GLuint index = 0; const int floats : {4, 4, 4, 4, 4, 3, 3}) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, floats, GL_FLOAT, GL_FALSE, sizeof(FrameVertex), reinterpret_cast<void*>(offset));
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

Drawn Device::DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds,
                   FrameHistory* history) {
    const bool resized = std::exchange(frameSize, viewport.size) != viewport.size;
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    frameSeconds = seconds;
    const int released = atlas.Releases();
    atlas.BeginFrame(ScreenScaleOf(frameSize));
    if (++frames % Atlas::kFramesBetweenSweeps == 0 && atlas.Forgets()) {
        // What a closed level or popup held is free by now: its pictures and programs, and its scene long before.
        // The allocator gives back to the system only what lies at the top of its heap unless asked.
        if (LetGoOfUnusedPrograms() || atlas.Releases() != released) malloc_trim(0);
    }
    return Draw(list, framebuffer, viewport, true, history);
}

Drawn Device::Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals,
                   FrameHistory* history) {
    FrameRecord record = history ? history->Recycled() : FrameRecord{};
    const FrameLayout layout{
        .viewport = {viewport.corner, viewport.corner + viewport.size}, .seconds = frameSeconds, .withGlobals = withGlobals};
    const std::vector<Batch> batches = LayOutFrame(list, *this, layout, record);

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
    const size_t bytes = frame.vertices.size() * sizeof(FrameVertex);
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
            Apply(frame.looks[k], *batches[k].shader);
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
        Apply(frame.looks[k], *batches[k].shader);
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

PictureRegion Device::Find(Sprite sprite, Vec2 density) {
    const Region region = atlas.Find(sprite, density);
    return {region.texture, region.rect, region.ink};
}

PictureRegion Device::White() const {
    const Region region = atlas.White();
    return {region.texture, region.rect, region.ink};
}

void Device::Apply(const BatchLook& look, const ShaderFace& program) {
    glUseProgram(static_cast<GLuint>(look.program));
    int unit = 0;
    const Vec4* value = look.values.data();
    for (const auto& [name, kind, location] : program.uniforms) {
        switch (kind) {
            case UniformKind::Sampler:
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(look.textures[unit].texture));
                glUniform1i(location, unit++);
                continue;
            case UniformKind::Float: glUniform1fv(location, 1, &value->x); break;
            case UniformKind::Vec2: glUniform2fv(location, 1, &value->x); break;
            case UniformKind::Vec3: glUniform3fv(location, 1, &value->x); break;
            case UniformKind::Vec4: glUniform4fv(location, 1, &value->x); break;
        }
        value++;
    }
}

bool Device::LetGoOfUnusedPrograms() {
    const long stale = frames - Atlas::kFramesUnused;
    if (std::erase_if(programs, [stale](const auto& entry) { return entry.second.used < stale; }) == 0) return false;
    programsLetGo++;
    return true;
}

const ShaderFace& Device::ShaderOf(const std::string& shader, bool masked) {
    KeptProgram& kept = programs[{shader, masked}];
    kept.used = frames;
    std::shared_ptr<Program>& program = kept.program;
    if (program) return *program;
    try {
        program = std::make_shared<Program>(shader, masked);
    } catch (const std::exception& error) {
        if (shader == Material::kSpriteShader) throw;
        Log::Error("{}", error.what());
        program = std::make_shared<Program>(std::string(Material::kSpriteShader), masked);
    }
    return *program;
}

GLuint Device::ResolveTexture(const Texture& texture) {
    if (texture.picture) return atlas.Repeating(texture.picture);
    if (!texture.rendered) return white.id;
    const std::shared_ptr<const DrawList>& contents = texture.rendered->Contents();
    if (!contents) return transparent.id;
    const auto [entry, isNew] = rendered.try_emplace(contents.get(), contents, frameSize);
    if (isNew) Draw(*contents, entry->second.target.framebuffer, {{0, 0}, frameSize}, false, nullptr);
    return entry->second.target.image.id;
}

}  // namespace engine::gl

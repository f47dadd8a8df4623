/*
 * Turns a draw list into GL calls, drawing again just the damaged parts when the caller keeps a
 * history. A frame first settles what outlived its use, then is laid out, which calls back into
 * the device for pictures, programs and textures, and is then drawn batch by batch. A texture that
 * shows another list is drawn during layout by the same path, so the framebuffer and vertices of
 * the outer frame are set up after layout, not before. The drawing steps share one vertex buffer,
 * the scissor test and the clear colour as GL state.
 */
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
    // Attributes 0 to 6 lie back to back, at byte offsets 0, 16, 32, 48, 64, 80 and 92, so the
    // fields of `FrameVertex` must keep this order and these sizes. The buffer stays bound
    // afterwards, and `DrawBatches` uploads to it without binding it again.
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
    // `frameSize` must be new before layout starts, since `ResolveTexture` makes its targets at
    // that size.
    const bool resized = std::exchange(frameSize, viewport.size) != viewport.size;
    // The map's keys are bare addresses, so an entry whose list has died must go before another
    // list at the same address could be taken for it.
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    frameSeconds = seconds;
    // Read before `BeginFrame`, so that the comparison below notices pictures let go of in
    // between.
    const int released = atlas.Releases();
    atlas.BeginFrame(ScreenScaleOf(frameSize));
    // This comes before layout because batches refer to programs until they are drawn; one erased
    // later in the frame could still be in use.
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
    return DrawAgainstHistory(record, static_cast<int>(batches.size()), history, {},
                              [&](const FrameRecord& frame, const Damage& damage) {
                                  DrawBatches(batches, frame, damage, framebuffer, history);
                              });
}

void Device::DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                         GLuint framebuffer, const FrameHistory* history) {
    const PixelRect& viewport = frame.viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.low.x, viewport.low.y, viewport.high.x - viewport.low.x, viewport.high.y - viewport.low.y);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, frame.background.a);
    // The buffer is only made larger, so that a frame of the size of the last one takes no new memory.
    const size_t bytes = frame.vertices.size() * sizeof(FrameVertex);
    // A frame of 80,000 bytes that does not fit makes a buffer of 100,000, so the next can grow by
    // a quarter before memory is taken again.
    if (bytes > vertexBufferBytes) {
        vertexBufferBytes = bytes + bytes / 4;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBufferBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), frame.vertices.data());
    const auto scissor = [](const PixelRect& rect) {
        // GL rejects a negative width or height and would keep the previous scissor, so an
        // inverted rectangle becomes an empty one.
        const glm::ivec2 size = glm::max(rect.high - rect.low, 0);
        glScissor(rect.low.x, rect.low.y, size.x, size.y);
    };
    if (damage.everything) {
        // `glClear` heeds the scissor but not the viewport, so with the test off it also clears
        // what lies around the viewport. The test must come back on: the partial path below relies
        // on it and does not enable it.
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
    const FrameReach reach = FrameReach::Of(batches, frame);
    const Underlay::Plan beneath = underlay.Prepare(reach, frame, damage, history);
    if (beneath.redraw) DrawUnderlay(batches, reach, frame, beneath.areas);
    // `DrawUnderlay` leaves its own framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Where a rectangle lies over an area of the underlay, it starts from that; elsewhere from the background.
    const std::vector<DamagePiece> pieces = PiecesOf(damage.rects, beneath.areas);
    // Each piece is drawn within itself, so where no two overlap, those that start from the underlay are all copied
    // first, in one draw.
    bool apart = true;
    // With overlapping pieces, copying all of them first would go wrong: the triangles of one
    // would land on the copied start of another, which would then blend its own over them. Each
    // copy then waits until just before its piece is drawn.
    for (size_t a = 0; a < pieces.size() && apart; a++) {
        for (size_t b = a + 1; b < pieces.size() && apart; b++) apart = !pieces[a].rect.Overlaps(pieces[b].rect);
    }
    if (apart) {
        std::vector<PixelRect> copied;
        for (const DamagePiece& piece : pieces)
            if (piece.from) copied.push_back(piece.rect);
        scissor(viewport);
        if (!copied.empty()) pixelCopy.Draw(underlayTarget->image.id, copied, viewport, vertexArray);
    }
    for (const DamagePiece& piece : pieces) {
        const PixelRect& rect = piece.rect;
        scissor(rect);
        if (!piece.from) {
            glClear(GL_COLOR_BUFFER_BIT);
        } else if (!apart) {
            pixelCopy.Draw(underlayTarget->image.id, std::span(&rect, 1), viewport, vertexArray);
        }
        // The underlay already holds the triangles before `from`, so drawing them again would
        // blend them twice. A piece that starts from the background needs them all, from 0.
        DrawWithin(batches, frame, reach, rect, piece.from.value_or(0), frame.lookOfTriangle.size());
    }
}

void Device::DrawWithin(const std::vector<Batch>& batches, const FrameRecord& frame, const FrameReach& reach,
                        const PixelRect& rect, size_t from, size_t to) {
    for (size_t k = 0; k < batches.size(); k++) {
        const PixelRect within = frame.looks[k].scissor.Within(rect);
        if (within.IsEmpty() || !reach.ofBatch[k].Overlaps(rect)) continue;
        // Only the run of the batch's triangles that reaches into the rectangle: the others draw nothing there.
        size_t first = std::max<size_t>(batches[k].first / 3, from);
        // Vertices count in threes: a batch with first 30 and count 12 covers triangles 10 to 13.
        // With `from` at 12, and both remaining ones reaching in, the call below draws 6 vertices
        // from vertex 36.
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

void Device::DrawUnderlay(const std::vector<Batch>& batches, const FrameReach& reach, const FrameRecord& frame,
                          const std::vector<UnderlayArea>& areas) {
    // The upper corner, not the extent: for a viewport from (0, 60) to (1280, 780) the texture is
    // 1280 by 780. A pixel then has the same coordinates here as in the frame, and viewport and
    // scissors serve both.
    const glm::ivec2 size = frame.viewport.high;
    if (!underlayTarget || underlayTarget->image.size != size) {
        underlayTarget = std::make_unique<Target>(Image::WindowLike(size));
    }
    // As the whole frame would be drawn there, up to where it began to change.
    glBindFramebuffer(GL_FRAMEBUFFER, underlayTarget->framebuffer);
    for (const auto& [rect, depth] : areas) {
        const glm::ivec2 areaSize = rect.high - rect.low;
        glScissor(rect.low.x, rect.low.y, areaSize.x, areaSize.y);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawWithin(batches, frame, reach, rect, 0, depth);
    }
}

PictureRegion Device::Find(Sprite sprite, Vec2 density) {
    const Region region = atlas.Find(sprite, density);
    return {region.texture, region.rect, region.ink, region.opaque};
}

PictureRegion Device::White() const {
    const Region region = atlas.White();
    return {region.texture, region.rect, region.ink, region.opaque};
}

// Samplers take texture units and `look.textures` in order, while other uniforms take one `Vec4`
// each from `look.values`, whatever their width. For sampler, float, sampler, vec2, the units are
// 0 and 1 and the values are 0 and 1. `look` must therefore have been filled in the order of
// `program.uniforms`.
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

// At frame 600 a program last used in frame 299 goes and one used in frame 300 stays. However many
// go, the count rises by one, which changes `Generation` and so marks earlier layouts as out of
// date.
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
        // On failure the sprite shader is kept under the failing shader's name, so the error is
        // logged once and not at each request, until the entry is let go of. If the sprite shader
        // itself fails there is nothing to fall back on, and the exception leaves.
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
    // The entry exists before its list is drawn, so a list that leads back to itself finds it here
    // instead of recursing without end. Map entries stay put while nested draws add others. A list
    // is drawn whole, once, and its pixels are reused until it dies or the frame size changes.
    const auto [entry, isNew] = rendered.try_emplace(contents.get(), contents, frameSize);
    if (isNew) Draw(*contents, entry->second.target.framebuffer, {{0, 0}, frameSize}, false, nullptr);
    return entry->second.target.image.id;
}

}  // namespace engine::gl

#include "engine/render/gl/device.h"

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
    atlas.BeginFrame(std::max(std::ceil(std::min(scale.x, scale.y) * 8) / 8, kLeastScreenScale));
    return Draw(list, framebuffer, viewport, true, history);
}

Device::Drawn Device::Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals,
                           FrameHistory* history) {
    FrameRecord record{.viewport = {viewport.corner, viewport.corner + viewport.size},
                       .background = Premultiplied(list.background)};
    std::vector<Batch> batches;
    // The pictures that are new to this frame are rasterised all at once, and the frame is laid out again with them.
    const auto layOut = [&] {
        record.vertices.clear();
        record.vertices.reserve(list.vertices.size());
        batches.clear();
        atlas.Defer();
        for (const DrawList::Command& command : list.commands) AppendBatches(list, command, record.vertices, batches);
        if (!atlas.RasteriseDeferred()) return;
        record.vertices.clear();
        batches.clear();
        for (const DrawList::Command& command : list.commands) AppendBatches(list, command, record.vertices, batches);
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
    record.atlasGeneration = atlas.Generation();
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
    DrawBatches(batches, history->Last(), damage, framebuffer, damage.sameLeading, history);
    return {drawn.calls, true, damage.everything ? std::vector<PixelRect>{} : damage.rects};
}

void Device::DrawBatches(const std::vector<Batch>& batches, const FrameRecord& frame, const Damage& damage,
                         GLuint framebuffer, size_t steady, const FrameHistory* history) {
    const PixelRect& viewport = frame.viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.low.x, viewport.low.y, viewport.high.x - viewport.low.x, viewport.high.y - viewport.low.y);
    glClearColor(frame.background.r, frame.background.g, frame.background.b, frame.background.a);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(frame.vertices.size() * sizeof(GpuVertex)),
                 frame.vertices.data(), GL_STREAM_DRAW);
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

    // Each rectangle is drawn as the whole frame would be, by the batches that reach into it.
    std::vector<PixelRect> reach;
    for (size_t k = 0; k < batches.size(); k++) {
        PixelRect bounds{viewport.high, viewport.low};
        for (const GpuVertex& vertex : std::span(&frame.vertices[batches[k].first], batches[k].count)) {
            const Vec2 position = glm::clamp(Vec2(vertex.positionAndUv), -1.f, 2.f);
            const glm::ivec2 pixel = viewport.low + glm::ivec2(glm::floor(position * Vec2(viewport.high - viewport.low)));
            bounds = {glm::min(bounds.low, pixel - 1), glm::max(bounds.high, pixel + 2)};
        }
        reach.push_back(bounds.Within(frame.looks[k].scissor));
    }
    const int beneath = 3 * static_cast<int>(PrepareUnderlay(batches, frame, steady, history));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (beneath > 0) glBindFramebuffer(GL_READ_FRAMEBUFFER, underlay->target.framebuffer);
    for (const PixelRect& rect : damage.rects) {
        scissor(rect);
        if (beneath > 0) {
            // The copy covers the rectangle alone; unscissored, a driver may copy memory instead of drawing.
            glDisable(GL_SCISSOR_TEST);
            glBlitFramebuffer(rect.low.x, rect.low.y, rect.high.x, rect.high.y, rect.low.x, rect.low.y, rect.high.x,
                              rect.high.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glEnable(GL_SCISSOR_TEST);
        } else {
            glClear(GL_COLOR_BUFFER_BIT);
        }
        for (size_t k = 0; k < batches.size(); k++) {
            const int first = std::max(batches[k].first, beneath);
            const int end = batches[k].first + batches[k].count;
            const PixelRect within = frame.looks[k].scissor.Within(rect);
            if (end <= first || within.IsEmpty() || !reach[k].Overlaps(rect)) continue;
            Apply(frame.looks[k], *batches[k].program);
            scissor(within);
            glDrawArrays(GL_TRIANGLES, first, end - first);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

size_t Device::PrepareUnderlay(const std::vector<Batch>& batches, const FrameRecord& frame, size_t steady,
                               const FrameHistory* history) {
    framesSinceUnderlay++;
    // What held for the frame before holds for this one as far as the two are the same.
    const bool heldBefore = underlay && history && underlay->history == history &&
                            underlay->checkedFrame == history->Compared() - 1 && steady >= underlay->triangles;
    const bool holds = underlay && underlay->history == history &&
                       (heldBefore || SameLeadingTriangles(underlay->frame, frame) >= underlay->triangles);
    if (holds && history) underlay->checkedFrame = history->Compared();
    if (underlay && !holds) {
        // What it was drawn from, render textures included, is let go at once; the pixels are simply not used.
        underlay->frame = {};
        underlay->triangles = 0;
    }
    const size_t held = holds ? underlay->triangles : 0;
    // Only what has stayed the same over the last frames goes into the underlay: a picture that holds still for a
    // frame now and then, while it moves, would be lost again at once, and with it the whole underlay.
    recentSteady[recentSteadyCount++ % recentSteady.size()] = steady;
    const size_t recent = std::min(recentSteadyCount, recentSteady.size());
    const size_t lasting =
        *std::min_element(recentSteady.begin(), recentSteady.begin() + static_cast<std::ptrdiff_t>(recent));
    if (lasting <= held || framesSinceUnderlay < kFramesBetweenUnderlays) return held;

    const glm::ivec2 size = frame.viewport.high;
    if (!underlay || underlay->target.image.size != size) underlay = std::make_unique<Underlay>(size);
    underlay->frame = {.viewport = frame.viewport,
                       .background = frame.background,
                       .atlasGeneration = frame.atlasGeneration,
                       .vertices{frame.vertices.begin(),
                                 frame.vertices.begin() + static_cast<std::ptrdiff_t>(3 * lasting)},
                       .looks = frame.looks,
                       .lookOfTriangle{frame.lookOfTriangle.begin(),
                                       frame.lookOfTriangle.begin() + static_cast<std::ptrdiff_t>(lasting)},
                       .sources = frame.sources};
    underlay->triangles = lasting;
    underlay->history = history;
    underlay->checkedFrame = history ? history->Compared() : -1;
    framesSinceUnderlay = 0;

    // As the whole frame would be drawn, up to where it has stayed the same.
    glBindFramebuffer(GL_FRAMEBUFFER, underlay->target.framebuffer);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    const int end = 3 * static_cast<int>(lasting);
    for (size_t k = 0; k < batches.size() && batches[k].first < end; k++) {
        const PixelRect& scissor = frame.looks[k].scissor;
        const glm::ivec2 scissorSize = glm::max(scissor.high - scissor.low, 0);
        Apply(frame.looks[k], *batches[k].program);
        glScissor(scissor.low.x, scissor.low.y, scissorSize.x, scissorSize.y);
        glDrawArrays(GL_TRIANGLES, batches[k].first,
                     std::min(batches[k].first + batches[k].count, end) - batches[k].first);
    }
    return lasting;
}

void Device::AppendBatches(const DrawList& list, const DrawList::Command& command, std::vector<GpuVertex>& vertices,
                           std::vector<Batch>& batches) {
    const Material& material = MaterialOf(command);
    const Texture mainTexture = material.MainTexture();
    Region region;
    for (size_t first = command.first; first < command.first + command.count; first += 3) {
        const Vertex* triangle = &list.vertices[first];
        const Sprite sprite = triangle->sprite;
        // The two halves of a quad must agree on a resolution.
        const bool startsQuad = (first - command.first) % 6 == 0;
        if (startsQuad || sprite != list.vertices[first - 1].sprite) {
            // The region serves the quad's second half too when it shows the same sprite.
            const size_t end = command.first + command.count;
            const size_t served = startsQuad && first + 3 < end && list.vertices[first + 3].sprite == sprite ? 6 : 3;
            if (sprite && atlas.Forgets() && Unseen(list, command, first, first + served)) {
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

        const Vec4 rect =
            sprite || mainTexture ? region.rect : Vec4(region.rect.x, region.rect.y, region.rect.x, region.rect.y);
        for (const Vertex& vertex : std::span(triangle, 3)) {
            const Vec2 uv = sprite ? vertex.uv : vertex.uv * material.mainTextureScale + material.mainTextureOffset;
            vertices.push_back({Vec4(Vec2(vertex.position), uv), rect, Premultiplied(vertex.color), vertex.uv1,
                                vertex.uv3, vertex.normal,
                                Vec3(material.additive, material.masked, static_cast<bool>(sprite))});
        }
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

const Program& Device::ProgramOf(const Batch& batch) {
    const std::string& shader = MaterialOf(*batch.command).shader;
    std::shared_ptr<Program>& program = programs[{shader, batch.masked}];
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

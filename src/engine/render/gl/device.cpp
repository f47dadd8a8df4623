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

Vec4 Premultiplied(Color color) {
    const float alpha = std::clamp(color.a, 0.f, 1.f);
    return {color.r * alpha, color.g * alpha, color.b * alpha, alpha};
}

void Scissor(Viewport viewport, DrawList::Clip clip) {
    const glm::ivec2 low = glm::round(Vec2(clip.x, clip.y) * Vec2(viewport.size));
    const glm::ivec2 size = glm::max(glm::ivec2(glm::round(Vec2(clip.z, clip.w) * Vec2(viewport.size))) - low, 0);
    glScissor(viewport.corner.x + low.x, viewport.corner.y + low.y, size.x, size.y);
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

int Device::DrawFrame(const DrawList& list, GLuint framebuffer, Viewport viewport, float seconds) {
    const bool resized = std::exchange(frameSize, viewport.size) != viewport.size;
    std::erase_if(rendered, [resized](const auto& entry) { return resized || entry.second.source.expired(); });
    frameSeconds = seconds;
    // In steps, so that dragging a window's corner does not rasterise everything again at every pixel.
    const Vec2 scale = Vec2(frameSize) / kDesignSize;
    atlas.BeginFrame(std::max(std::ceil(std::min(scale.x, scale.y) * 8) / 8, kLeastScreenScale));
    return Draw(list, framebuffer, viewport, true);
}

int Device::Draw(const DrawList& list, GLuint framebuffer, Viewport viewport, bool withGlobals) {
    std::vector<GpuVertex> vertices;
    std::vector<Batch> batches;
    vertices.reserve(list.vertices.size());
    for (const DrawList::Command& command : list.commands) AppendBatches(list, command, vertices, batches);
    for (const Batch& batch : batches) {
        const Material& material = MaterialOf(*batch.command);
        for (const Program::Uniform& uniform : ProgramOf(batch).uniforms) {
            if (uniform.type == GL_SAMPLER_2D) Resolve(Sampled(material, uniform.name, withGlobals));
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(viewport.corner.x, viewport.corner.y, viewport.size.x, viewport.size.y);
    const Vec4 background = Premultiplied(list.background);
    glClearColor(background.r, background.g, background.b, background.a);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(GpuVertex), vertices.data(), GL_STREAM_DRAW);
    for (const Batch& batch : batches) {
        SetUniforms(batch, withGlobals);
        Scissor(viewport, batch.clip);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
    }
    return static_cast<int>(batches.size());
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
            region = sprite        ? atlas.Find(sprite, Density(triangle, frameSize))
                     : mainTexture ? Region{Resolve(mainTexture)}
                                   : atlas.White();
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

void Device::SetUniforms(const Batch& batch, bool withGlobals) {
    const Material& material = MaterialOf(*batch.command);
    const Program& program = ProgramOf(batch);
    glUseProgram(program.id);
    int unit = 0;
    for (const auto& [name, location, type] : program.uniforms) {
        const Vec4 value = name == "time"                ? Vec4(frameSeconds)
                           : name == "screenSize"        ? Vec4(Vec2(frameSize), 0, 0)
                           : name == "mainTextureOffset" ? Vec4(material.mainTextureOffset, 0, 0)
                                                         : material.GetVector(name);
        if (type == GL_FLOAT) glUniform1fv(location, 1, &value.x);
        if (type == GL_FLOAT_VEC2) glUniform2fv(location, 1, &value.x);
        if (type == GL_FLOAT_VEC3) glUniform3fv(location, 1, &value.x);
        if (type == GL_FLOAT_VEC4) glUniform4fv(location, 1, &value.x);
        if (type == GL_SAMPLER_2D) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, name == Material::kMainTexture
                                             ? batch.texture
                                             : Resolve(Sampled(material, name, withGlobals)));
            glUniform1i(location, unit++);
        }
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
    if (isNew) Draw(*contents, entry->second.target.framebuffer, {{0, 0}, frameSize}, false);
    return entry->second.target.image.id;
}

}  // namespace engine::gl

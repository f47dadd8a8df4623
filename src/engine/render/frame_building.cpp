#include "engine/render/frame_building.h"

#include <cstring>

#include "engine/render/occlusion.h"

namespace engine {
namespace {

const Material& MaterialOf(const DrawList::Command& command) {
    static const Material plain;
    return command.material ? *command.material : plain;
}

/// Blending and masking travel with the vertices, so they do not count.
bool ShareState(const DrawList::Command& a, const DrawList::Command& b) {
    const Material& first = MaterialOf(a);
    const Material& second = MaterialOf(b);
    if (a.clip != b.clip || first.shader.Get() != second.shader.Get() || first.trimmed || second.trimmed) return false;
    return first.shader.Get() == Material::kSpriteShader ||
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

bool SameBits(const auto& a, const auto& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameInputs(const FrameRecord::CommandInputs& a, const FrameRecord::CommandInputs& b) {
    return SameBits(a.textureScale, b.textureScale) && SameBits(a.textureOffset, b.textureOffset) &&
           a.additive == b.additive && a.masked == b.masked && a.showsInk == b.showsInk;
}

/// What laying a frame out takes over from the frame compared before it: the triangles of the vertices that the list
/// kept from its frame before, which that frame laid out, where they are laid out with the same inputs.
class Takeover {
public:
    Takeover(const DrawList& list, const FrameRecord& record, const FrameLayout& layout)
        : list(list),
          before(record.before),
          usable(before && !list.kept.empty() && list.LastFrame() != 0 && before->listFrame == list.LastFrame() &&
                 before->viewport == layout.viewport) {}

    /// For another pass over the list, with pictures of this generation.
    void Restart(int generation) {
        kept = 0;
        inputs = nullptr;
        usableNow = usable && before->generation == generation;
    }

    /// The triangle of the frame before that the triangle at the list's `vertex`, laid out with `with`, was, when
    /// it was kept; or -1. Asked in the order of the list.
    int Was(size_t vertex, const FrameRecord::CommandInputs& with) {
        if (!usableNow) return -1;
        const std::vector<DrawList::Kept>& runs = list.kept;
        while (kept < runs.size() && runs[kept].first + runs[kept].count <= vertex) kept++;
        if (kept == runs.size() || runs[kept].first > vertex) return -1;
        const size_t was = runs[kept].was + (vertex - runs[kept].first);
        if (was % 3 != 0 || was + 3 > before->vertices.size()) return -1;
        const size_t triangle = was / 3;
        if (!inputs || triangle < inputs->firstTriangle || triangle >= inputsEnd) FindInputs(triangle);
        return inputs && SameInputs(*inputs, with) ? static_cast<int>(triangle) : -1;
    }

    const FrameRecord& Before() const { return *before; }

private:
    /// The inputs of the command of the frame before that laid the triangle out.
    void FindInputs(size_t triangle) {
        const std::vector<FrameRecord::CommandInputs>& all = before->commandInputs;
        const auto after = std::ranges::upper_bound(all, triangle, {}, &FrameRecord::CommandInputs::firstTriangle);
        inputs = after == all.begin() ? nullptr : &*(after - 1);
        inputsEnd = after == all.end() ? before->lookOfTriangle.size() : after->firstTriangle;
    }

    const DrawList& list;
    const FrameRecord* before;
    const bool usable;
    bool usableNow = false;
    size_t kept = 0;
    const FrameRecord::CommandInputs* inputs = nullptr;
    size_t inputsEnd = 0;
};

/// The record's vertices as a frame is laid out into them, from the first on. A record recycled from the frame that
/// the frame before was compared with holds that frame's vertices until they are laid over: a triangle that the frame
/// before had unchanged from it, and that this frame takes over from the frame before at the same place, lies there
/// already and is not written again.
class LaidVertices {
public:
    explicit LaidVertices(std::vector<FrameVertex>& vertices) : vertices(vertices) {}

    /// Starts again from the first, with what the vertices hold from the first on still that frame's, or not.
    void Restart(bool holdsEarlier) {
        laid = 0;
        held = holdsEarlier ? vertices.size() : 0;
    }
    size_t Size() const { return laid; }
    /// Room for the next triangle, to be written.
    FrameVertex* Next() {
        if (laid + 3 > vertices.size()) vertices.resize(laid + 3);
        FrameVertex* next = &vertices[laid];
        laid += 3;
        return next;
    }
    /// Lays `three`, a triangle of the frame before, next: one that the frame before had unchanged from the earlier
    /// frame's triangle `earlier` (-1 for none), which where that lay at this same place is there already.
    void Take(const FrameVertex* three, int earlier) {
        if (earlier >= 0 && static_cast<size_t>(earlier) * 3 == laid && laid + 3 <= held) {
            laid += 3;
            return;
        }
        std::copy_n(three, 3, Next());
    }
    /// Ends the frame after its last vertex.
    void Finish() { vertices.resize(laid); }
    const FrameVertex* Last() const { return &vertices[laid - 3]; }

private:
    std::vector<FrameVertex>& vertices;
    size_t laid = 0;
    size_t held = 0;
};

/// Appends the command's triangles to the record, in batches that each sample one texture.
void AppendBatches(const DrawList& list, const DrawList::Command& command, FrameTextures& renderer,
                   glm::ivec2 frameSize, FrameRecord& record, std::vector<Batch>& batches, Takeover& takeover,
                   LaidVertices& vertices) {
    const Material& material = MaterialOf(command);
    const Texture mainTexture = material.MainTexture();
    // The plain shader shows the picture tinted: where the picture is clear, it leaves the pixels beneath as they were.
    const bool showsInk = material.shader.Get() == Material::kSpriteShader && !material.trimmed;
    const FrameRecord::CommandInputs inputs{.firstTriangle = vertices.Size() / 3,
                                            .textureScale = material.mainTextureScale,
                                            .textureOffset = material.mainTextureOffset,
                                            .additive = material.additive,
                                            .masked = material.masked,
                                            .showsInk = showsInk};
    record.commandInputs.push_back(inputs);
    PictureRegion region;
    bool seen = true;
    for (size_t first = command.first; first < command.first + command.count; first += 3) {
        const Vertex* triangle = &list.vertices[first];
        const Sprite sprite = triangle->sprite;
        // The list's vertices and the record's go one for one, so what the list kept is where the frame before had it.
        const int was = vertices.Size() == first ? takeover.Was(first, inputs) : -1;
        Vec2 density(0);
        std::uintptr_t picture = 0;
        // The two halves of a quad must agree on a resolution.
        const bool startsQuad = (first - command.first) % 6 == 0;
        if (startsQuad || sprite != list.vertices[first - 1].sprite) {
            // The region serves the quad's second half too when it shows the same sprite.
            const size_t end = command.first + command.count;
            const size_t served = startsQuad && first + 3 < end && list.vertices[first + 3].sprite == sprite ? 6 : 3;
            seen = !(sprite && renderer.Forgets() && Unseen(list, command, first, first + served));
            if (!seen) {
                // A picture that covers no pixel, as on a page scrolled out of sight, is neither rasterised nor kept
                // for it; its triangles go with the batch before, where they draw nothing.
                region = batches.empty() ? renderer.White() : PictureRegion{batches.back().texture};
            } else if (sprite) {
                // A kept triangle has the corners that the frame before found its density from, and so the picture
                // that it found: within a generation pictures stay where they are, and one found at a density serves
                // it for as long as it is kept.
                std::optional<PictureRegion> again;
                if (was >= 0) {
                    const FrameRecord& before = takeover.Before();
                    const auto keptAt = static_cast<size_t>(was);
                    if (keptAt < before.densityOfTriangle.size()) density = before.densityOfTriangle[keptAt];
                    if (density != Vec2(0) && keptAt < before.pictureOfTriangle.size() &&
                        before.pictureOfTriangle[keptAt] != 0) {
                        again = renderer.FoundAgain(before.pictureOfTriangle[keptAt]);
                    }
                }
                if (again) {
                    region = *again;
                } else {
                    if (density == Vec2(0)) density = Density(triangle, frameSize);
                    region = renderer.Find(sprite, density);
                }
                picture = region.picture;
            } else {
                region = mainTexture ? PictureRegion{renderer.Resolve(mainTexture)} : renderer.White();
            }
        }
        if (batches.empty() || batches.back().texture != region.texture ||
            (first == command.first && !ShareState(*batches.back().command, command))) {
            batches.push_back({&command, region.texture, static_cast<int>(vertices.Size()), 0, ClipOf(list, command)});
        }
        batches.back().count += 3;
        batches.back().masked |= material.masked;
        const auto withinPicture = [](const Vertex& vertex) {
            return vertex.uv == glm::clamp(vertex.uv, Vec2(0), Vec2(1));
        };
        const Vec4 ink = showsInk && sprite && seen && std::all_of(triangle, triangle + 3, withinPicture)
                             ? region.ink
                             : FrameRecord::kAnyInk;
        record.inkOfTriangle.push_back(ink);

        const Vec4 rect =
            sprite || mainTexture ? region.rect : Vec4(region.rect.x, region.rect.y, region.rect.x, region.rect.y);
        // The second half of a quad of one picture may hide what lies beneath the quad.
        const auto noteOpaque = [&] {
            record.opaqueOfTriangle.push_back(
                showsInk && seen && !startsQuad && sprite == list.vertices[first - 1].sprite
                    ? OpaqueOfQuad(record, vertices.Size(),
                                   sprite        ? region.opaque
                                           : mainTexture ? PictureRegion{}.opaque
                                                         : kOpaqueEverywhere)
                    : PixelRect{});
        };
        record.densityOfTriangle.push_back(density);
        record.pictureOfTriangle.push_back(picture);
        if (was >= 0) {
            const FrameRecord& before = takeover.Before();
            const auto keptAt = static_cast<size_t>(was);
            const FrameVertex* old = &before.vertices[keptAt * 3];
            if (SameBits(old->region, rect) && SameBits(before.inkOfTriangle[keptAt], ink)) {
                // The second half of a quad whose first half was taken over too covers what it covered before: its
                // corners and its picture are the same.
                const bool quadKept = record.sameAs.size() > 0 && keptAt > 0 && record.sameAs.back() == was - 1 &&
                                      keptAt < before.opaqueOfTriangle.size() &&
                                      !before.opaqueOfTriangle[keptAt].IsEmpty();
                vertices.Take(old, keptAt < before.sameAs.size() ? before.sameAs[keptAt] : -1);
                record.pixelsOfTriangle.push_back(before.pixelsOfTriangle[keptAt]);
                record.sameAs.push_back(was);
                if (quadKept && showsInk && seen && !startsQuad && sprite == list.vertices[first - 1].sprite) {
                    record.opaqueOfTriangle.push_back(before.opaqueOfTriangle[keptAt]);
                } else {
                    noteOpaque();
                }
                continue;
            }
        }
        FrameVertex* laid = vertices.Next();
        for (const Vertex& vertex : std::span(triangle, 3)) {
            const Vec2 uv =
                sprite ? vertex.uv : vertex.uv * material.mainTextureScale.Get() + material.mainTextureOffset.Get();
            *laid++ = {Vec4(Vec2(vertex.position), uv), rect, Premultiplied(vertex.color), vertex.uv1,
                       vertex.uv3,         vertex.normal,
                       Vec3(material.additive, material.masked, static_cast<bool>(sprite))};
        }
        record.pixelsOfTriangle.push_back(PixelsOf(record, vertices.Last()));
        record.sameAs.push_back(-1);
        noteOpaque();
    }
}

/// What the batch's pixels depend on besides its vertices, into `look`, whose memory it keeps. Keeps the render
/// textures that it samples in `sources`.
void LookOf(const Batch& batch, FrameTextures& renderer, const FrameLayout& layout, glm::ivec2 frameSize,
            std::vector<std::shared_ptr<const void>>& sources, BatchLook& look) {
    const Material& material = MaterialOf(*batch.command);
    const PixelRect& viewport = layout.viewport;
    const glm::ivec2 size = viewport.high - viewport.low;
    const DrawList::Clip& clip = batch.clip;
    const glm::ivec2 low = glm::round(Vec2(clip.x, clip.y) * Vec2(size));
    const glm::ivec2 high = glm::max(glm::ivec2(glm::round(Vec2(clip.z, clip.w) * Vec2(size))), low);
    look.program = batch.shader->id;
    look.scissor = {viewport.low + low, viewport.low + high};
    look.values.clear();
    look.textures.clear();
    for (const ShaderFace::Uniform& uniform : batch.shader->uniforms) {
        const std::string& name = uniform.name;
        if (uniform.kind == UniformKind::Sampler) {
            const bool isMain = name == Material::kMainTexture;
            const Texture texture = isMain ? material.MainTexture() : SampledTexture(material, name, layout.withGlobals);
            const void* source = texture.picture ? static_cast<const void*>(&texture.picture.Source()) : nullptr;
            if (texture.rendered && texture.rendered->Contents()) {
                source = texture.rendered->Contents().get();
                sources.push_back(texture.rendered->Contents());
            }
            look.textures.push_back({isMain ? batch.texture : renderer.Resolve(texture), source});
            continue;
        }
        look.values.push_back(name == "time"                ? Vec4(layout.seconds)
                              : name == "screenSize"        ? Vec4(Vec2(frameSize), 0, 0)
                              : name == "mainTextureOffset" ? Vec4(material.mainTextureOffset.Get(), 0, 0)
                                                            : material.GetVector(name));
    }
}

/// Where the shader's main texture comes among the textures of its looks, or -1 where it samples none.
int MainSampler(const ShaderFace& shader) {
    int sampler = 0;
    for (const ShaderFace::Uniform& uniform : shader.uniforms) {
        if (uniform.kind != UniformKind::Sampler) continue;
        if (uniform.name == Material::kMainTexture) return sampler;
        sampler++;
    }
    return -1;
}

/// The look of a batch of the same command, shader and clip as the batch that has `base`: the same but for its
/// picture, which is the texture at `main` (`MainSampler`).
void LookLike(const BatchLook& base, int main, const Batch& batch, BatchLook& look) {
    look.program = base.program;
    look.scissor = base.scissor;
    look.values = base.values;
    look.textures = base.textures;
    if (main >= 0) look.textures[static_cast<size_t>(main)].texture = batch.texture;
}

}  // namespace

Texture SampledTexture(const Material& material, const std::string& sampler, bool withGlobals) {
    const Texture own = material.GetTexture(sampler);
    return own || !withGlobals ? own : Material::GlobalTexture(sampler);
}

std::vector<Batch> LayOutFrame(const DrawList& list, FrameTextures& renderer, const FrameLayout& layout,
                               FrameRecord& record) {
    const glm::ivec2 frameSize = layout.viewport.high - layout.viewport.low;
    record.viewport = layout.viewport;
    record.background = Premultiplied(list.background);
    std::vector<Batch> batches;
    // Most commands are a batch of their own, and a frame has about as many batches as the frame before.
    batches.reserve(std::max(list.commands.size(), record.before ? record.before->looks.size() : 0));
    Takeover takeover(list, record, layout);
    // Only the first pass finds the vertices as the record came: later ones find what the passes before laid.
    bool holdsEarlier = record.holdsEarlier && record.before;
    if (!holdsEarlier) record.vertices.clear();
    record.holdsEarlier = false;
    LaidVertices vertices(record.vertices);
    const auto append = [&] {
        vertices.Restart(std::exchange(holdsEarlier, false));
        record.inkOfTriangle.clear();
        record.opaqueOfTriangle.clear();
        record.pixelsOfTriangle.clear();
        record.densityOfTriangle.clear();
        record.pictureOfTriangle.clear();
        record.commandInputs.clear();
        record.sameAs.clear();
        batches.clear();
        takeover.Restart(renderer.Generation());
        for (const DrawList::Command& command : list.commands) {
            AppendBatches(list, command, renderer, frameSize, record, batches, takeover, vertices);
        }
        vertices.Finish();
    };
    // The pictures that are new to this frame are rasterised all at once, and the frame is laid out again with them.
    const auto layOut = [&] {
        record.vertices.reserve(list.vertices.size());
        renderer.Defer();
        append();
        if (renderer.RasteriseDeferred()) append();
    };
    // Packing pictures, and filling the render textures that the frame shows, may move pictures to a larger page;
    // then the frame is laid out again.
    for (int generation = -1; generation != renderer.Generation();) {
        generation = renderer.Generation();
        layOut();
        const Batch* like = nullptr;
        for (Batch& batch : batches) {
            // The batches of one command, apart where its pictures change, share its shader and its other textures,
            // which are resolved for the first of them.
            if (like && like->command == batch.command && like->masked == batch.masked) {
                batch.shader = like->shader;
                continue;
            }
            like = &batch;
            batch.shader = &renderer.ShaderOf(MaterialOf(*batch.command).shader, batch.masked);
            const Material& material = MaterialOf(*batch.command);
            for (const ShaderFace::Uniform& uniform : batch.shader->uniforms) {
                if (uniform.kind == UniformKind::Sampler) {
                    renderer.Resolve(SampledTexture(material, uniform.name, layout.withGlobals));
                }
            }
        }
    }
    record.generation = renderer.Generation();
    // Only a list whose vertices the record follows one for one can say what the next frame takes over.
    bool follows = list.Frame() != 0;
    for (size_t k = 0; k < list.commands.size() && follows; k++) {
        follows = list.commands[k].first == (k == 0 ? 0 : list.commands[k - 1].first + list.commands[k - 1].count);
    }
    record.listFrame = follows ? list.Frame() : 0;
    // The batches follow one another from the first triangle on.
    record.lookOfTriangle.resize(record.vertices.size() / 3);
    const Batch* like = nullptr;
    size_t likeLook = 0;
    int likeMain = -1;
    // A look of a frame before gives its memory: the look of the batch at the same place, which has as many values
    // and textures as this one more often than any other.
    size_t spare = 0;
    record.looks.reserve(batches.size());
    for (const Batch& batch : batches) {
        BatchLook& look = record.looks.emplace_back();
        if (spare < record.spareLooks.size()) look = std::move(record.spareLooks[spare++]);
        if (like && like->command == batch.command && like->shader == batch.shader && like->clip == batch.clip) {
            LookLike(record.looks[likeLook], likeMain, batch, look);
        } else {
            LookOf(batch, renderer, layout, frameSize, record.sources, look);
            like = &batch;
            likeLook = record.looks.size() - 1;
            likeMain = MainSampler(*batch.shader);
        }
        std::fill_n(record.lookOfTriangle.begin() + batch.first / 3, batch.count / 3,
                    static_cast<int>(record.looks.size() - 1));
    }
    record.spareLooks.erase(record.spareLooks.begin(), record.spareLooks.begin() + static_cast<std::ptrdiff_t>(spare));
    return batches;
}

}  // namespace engine

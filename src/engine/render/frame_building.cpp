#include "engine/render/frame_building.h"

#include <cstring>
#include <numeric>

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

/// The clip of each batch of a command, as `ClipOf` gives it when the batch begins: the command's own, but for an
/// upright quad of a trimmed material, whose texture may be drawn on while the frame is laid out.
class CommandClip {
public:
    CommandClip(const DrawList& list, const DrawList::Command& command)
        : list(list), command(command), narrows(MaterialOf(command).trimmed && command.count == 6) {}

    DrawList::Clip operator()() const { return narrows ? ClipOf(list, command) : command.clip; }

private:
    const DrawList& list;
    const DrawList::Command& command;
    const bool narrows;
};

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

    /// The triangles of the frame before that the list kept, from its vertex `first` on, at the start of a quad of a
    /// command laid out with `with` whose vertices end at `end`: where they are, and how many, as a run of whole quads
    /// of one command of the frame before, laid out with the same inputs, at the same place in its quads. Asked in the
    /// order of the list, as `Was` is.
    std::optional<std::pair<size_t, size_t>> Run(size_t first, size_t end, const FrameRecord::CommandInputs& with) {
        if (!usableNow) return std::nullopt;
        const std::vector<DrawList::Kept>& runs = list.kept;
        while (kept < runs.size() && runs[kept].first + runs[kept].count <= first) kept++;
        if (kept == runs.size() || runs[kept].first > first) return std::nullopt;
        const size_t was = runs[kept].was + (first - runs[kept].first);
        if (was % 3 != 0 || was >= before->vertices.size()) return std::nullopt;
        const size_t triangle = was / 3;
        if (!inputs || triangle < inputs->firstTriangle || triangle >= inputsEnd) FindInputs(triangle);
        if (!inputs || (triangle - inputs->firstTriangle) % 2 != 0 || !SameInputs(*inputs, with) ||
            !SameBits(inputs->clip, with.clip) || inputs->mainTexture != with.mainTexture ||
            inputs->forgets != with.forgets) {
            return std::nullopt;
        }
        const size_t keptEnd = std::min(runs[kept].first + runs[kept].count, end);
        size_t count = std::min({(keptEnd - first) / 3, inputsEnd - triangle, before->vertices.size() / 3 - triangle});
        // A quad's first half is found with its second, so a run that ends within a quad ends with both commands.
        if (count % 2 != 0 && (first + 3 * count != end || triangle + count != inputsEnd)) count--;
        if (count == 0) return std::nullopt;
        return std::pair{triangle, count};
    }

    const FrameRecord& Before() const { return *before; }

private:
    /// The inputs of the command of the frame before that laid the triangle out.
    void FindInputs(size_t triangle) {
        const std::vector<FrameRecord::CommandInputs>& all = before->commandInputs;
        // Asked in order, most often for the command after the last one.
        auto after = all.end();
        if (inputs && inputs->firstTriangle <= triangle) {
            after = all.begin() + (inputs - all.data()) + 1;
            for (int steps = 0; steps < 4 && after != all.end() && after->firstTriangle <= triangle; steps++) after++;
            if (after != all.end() && after->firstTriangle <= triangle) {
                after = std::upper_bound(after, all.end(), triangle,
                                         [](size_t at, const auto& next) { return at < next.firstTriangle; });
            }
        } else {
            after = std::ranges::upper_bound(all, triangle, {}, &FrameRecord::CommandInputs::firstTriangle);
        }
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
    /// Lays `triangles` triangles of the frame before next, from `three` on, as `Take` does each: `earlier` holds, for
    /// each, the earlier frame's triangle that it was unchanged from, or is null where none is known.
    void TakeRun(const FrameVertex* three, const int* earlier, size_t triangles) {
        const size_t start = laid;
        // The triangles from the first on that lie within what the vertices held, which may be there already.
        const size_t within = earlier && held > start ? std::min(triangles, (held - start) / 3) : 0;
        const auto inPlace = [&](size_t k) { return k < within && earlier[k] == static_cast<int>(start / 3 + k); };
        if (vertices.size() < start + 3 * triangles) vertices.resize(start + 3 * triangles);
        for (size_t k = 0; k < triangles;) {
            while (k < triangles && inPlace(k)) k++;
            if (k == triangles) break;
            size_t end = k + 1;
            while (end < triangles && !inPlace(end)) end++;
            std::copy_n(three + 3 * k, 3 * (end - k), &vertices[start + 3 * k]);
            k = end;
        }
        laid = start + 3 * triangles;
    }
    /// Ends the frame after its last vertex.
    void Finish() { vertices.resize(laid); }
    const FrameVertex* Last() const { return &vertices[laid - 3]; }

private:
    std::vector<FrameVertex>& vertices;
    size_t laid = 0;
    size_t held = 0;
};

/// What the record notes of each triangle besides its vertices (its ink, opaque part, pixels, density, picture and how
/// that was found) as a frame is laid out into them, from the first triangle on, each written at its triangle's place.
/// As with the vertices, a record recycled from the frame that the frame before was compared with holds that frame's
/// notes until they are laid over: where the frame before took a run of triangles over from that frame at the same
/// places, and this frame takes them over from the frame before at the same places again, their notes lie there
/// already and are not copied. At rest that is nearly every triangle, so taking them over costs in proportion to what
/// moved.
class LaidNotes {
public:
    explicit LaidNotes(FrameRecord& record) : record(record) {}

    /// Starts again from the first triangle. `holding` is the frame that this one takes over from, where the notes
    /// still hold those of the frame that it was compared with; else null.
    void Restart(const FrameRecord* holding) {
        runs = holding ? &holding->sameRuns : nullptr;
        run = 0;
        held = 0;
        if (!holding) return;
        held = std::min({record.inkOfTriangle.size(), record.opaqueOfTriangle.size(), record.pixelsOfTriangle.size(),
                         record.densityOfTriangle.size(), record.pictureOfTriangle.size(),
                         record.foundOfTriangle.size()});
    }

    /// Notes `value` of the triangle at `triangle`, laid one by one.
    template <typename T>
    static void Set(std::vector<T>& notes, size_t triangle, const T& value) {
        if (notes.size() <= triangle) notes.resize(triangle + 1);
        notes[triangle] = value;
    }

    /// Takes the notes of the triangles of `before` from `from` up to `end` as those of the triangles from `at` on.
    void TakeRun(const FrameRecord& before, size_t from, size_t end, size_t at) {
        ForEach([&](auto& notes) {
            if (notes.size() < at + (end - from)) notes.resize(at + (end - from));
        });
        for (size_t k = from; k < end;) {
            const size_t inPlace = at == from ? InPlaceUntil(k, end) : k;
            if (inPlace > k) {
                k = inPlace;
                continue;
            }
            const size_t copied = at == from ? NextInPlace(k, end) : end;
            const auto copy = [&](auto& notes, const auto& source) {
                std::copy(source.begin() + static_cast<std::ptrdiff_t>(k),
                          source.begin() + static_cast<std::ptrdiff_t>(copied),
                          notes.begin() + static_cast<std::ptrdiff_t>(at + (k - from)));
            };
            copy(record.inkOfTriangle, before.inkOfTriangle);
            copy(record.opaqueOfTriangle, before.opaqueOfTriangle);
            copy(record.pixelsOfTriangle, before.pixelsOfTriangle);
            copy(record.densityOfTriangle, before.densityOfTriangle);
            copy(record.pictureOfTriangle, before.pictureOfTriangle);
            copy(record.foundOfTriangle, before.foundOfTriangle);
            k = copied;
        }
    }

    /// Ends the frame after its first `triangles` triangles.
    void Finish(size_t triangles) {
        ForEach([&](auto& notes) { notes.resize(triangles); });
    }

private:
    void ForEach(const auto& act) {
        act(record.inkOfTriangle);
        act(record.opaqueOfTriangle);
        act(record.pixelsOfTriangle);
        act(record.densityOfTriangle);
        act(record.pictureOfTriangle);
        act(record.foundOfTriangle);
    }

    /// Where the notes that lie in place from the triangle `k` on end, within `end`: at `k` itself where they do not.
    /// Asked in the order of the triangles.
    size_t InPlaceUntil(size_t k, size_t end) {
        if (!runs || k >= held) return k;
        while (run < runs->size() && (*runs)[run].first + (*runs)[run].count <= k) run++;
        if (run == runs->size()) return k;
        const FrameRecord::SameRun& same = (*runs)[run];
        if (same.first > k || same.was != same.first) return k;
        return std::min({same.first + same.count, end, held});
    }

    /// The first triangle after `k`, which is not in place, from which on they are, or `end`.
    size_t NextInPlace(size_t k, size_t end) const {
        if (!runs || k >= held) return end;
        for (size_t next = run; next < runs->size() && (*runs)[next].first < end; next++) {
            const FrameRecord::SameRun& same = (*runs)[next];
            if (same.first > k && same.was == same.first) return std::min(same.first, end);
        }
        return end;
    }

    FrameRecord& record;
    /// The runs that the frame before took over from the frame that the notes hold.
    const std::vector<FrameRecord::SameRun>* runs = nullptr;
    size_t run = 0;
    /// How many triangles' notes the record held as it came.
    size_t held = 0;
};

/// Takes triangles of the command over from the frame before, from the list's vertex `first` on, at the start of one
/// of its quads: a run that the list kept from a command that the frame before laid out with the same inputs, as they
/// lie, with what the record notes of each, in batches that sample what they sampled there. Each triangle is then what
/// laying it out again would make it, and the pictures that it shows are noted as drawn. Returns how many it took
/// over; `inputs` are the command's, `clip` gives its batches', and `plain` is the texture of what it shows without a
/// picture, once asked for.
size_t TakeOverRun(const DrawList::Command& command, size_t first, FrameTextures& renderer, FrameRecord& record,
                   std::vector<Batch>& batches, Takeover& takeover, LaidVertices& vertices, LaidNotes& notes,
                   const FrameRecord::CommandInputs& inputs, const CommandClip& clip,
                   std::optional<std::uintptr_t>& plain) {
    if (vertices.Size() != first) return 0;
    const std::optional<std::pair<size_t, size_t>> run = takeover.Run(first, command.first + command.count, inputs);
    if (!run) return 0;
    const FrameRecord& before = takeover.Before();
    const size_t from = run->first;
    size_t end = from + run->second;
    for (const size_t size :
         {before.inkOfTriangle.size(), before.opaqueOfTriangle.size(), before.pixelsOfTriangle.size(),
          before.densityOfTriangle.size(), before.pictureOfTriangle.size(), before.foundOfTriangle.size(),
          before.lookOfTriangle.size()}) {
        if (size < end) return 0;
    }
    if (before.textureOfLook.size() != before.looks.size()) return 0;
    // Pictures found without a name are asked for again: the run ends before the quad of the first.
    const auto unnamed =
        std::find(before.foundOfTriangle.begin() + static_cast<std::ptrdiff_t>(from),
                  before.foundOfTriangle.begin() + static_cast<std::ptrdiff_t>(end), FrameRecord::Found::Unnamed);
    if (const auto at = static_cast<size_t>(unnamed - before.foundOfTriangle.begin()); at < end)
        end = at - (at - from) % 2;
    if (end == from) return 0;
    const auto textureOf = [&](size_t triangle) {
        return before.textureOfLook[static_cast<size_t>(before.lookOfTriangle[triangle])];
    };
    // What covers no pixel goes with the batch before it, and what has no picture shows the main texture, which may
    // be drawn anew.
    if (before.foundOfTriangle[from] == FrameRecord::Found::Unseen &&
        textureOf(from) != (batches.empty() ? renderer.White().texture : batches.back().texture)) {
        return 0;
    }
    const Material& material = MaterialOf(command);
    const auto plainAt =
        std::find(before.foundOfTriangle.begin() + static_cast<std::ptrdiff_t>(from),
                  before.foundOfTriangle.begin() + static_cast<std::ptrdiff_t>(end), FrameRecord::Found::Plain);
    if (plainAt != before.foundOfTriangle.begin() + static_cast<std::ptrdiff_t>(end)) {
        if (!plain) {
            const Texture mainTexture = material.MainTexture();
            plain = mainTexture ? renderer.Resolve(mainTexture) : renderer.White().texture;
        }
        if (*plain != textureOf(static_cast<size_t>(plainAt - before.foundOfTriangle.begin()))) return 0;
    }
    if (!renderer.NoteFoundAgain(std::span(before.pictureOfTriangle).subspan(from, end - from))) return 0;

    notes.TakeRun(before, from, end, first / 3);
    const size_t sameAt = record.sameAs.size();
    record.sameAs.resize(sameAt + (end - from));
    std::iota(record.sameAs.begin() + static_cast<std::ptrdiff_t>(sameAt), record.sameAs.end(), static_cast<int>(from));
    const int laidFirst = static_cast<int>(vertices.Size());
    if (!record.sameRuns.empty() && record.sameRuns.back().first + record.sameRuns.back().count == first / 3 &&
        record.sameRuns.back().was + record.sameRuns.back().count == from) {
        record.sameRuns.back().count += end - from;
    } else {
        record.sameRuns.push_back({first / 3, from, end - from});
    }
    vertices.TakeRun(&before.vertices[3 * from], before.sameAs.size() >= end ? &before.sameAs[from] : nullptr,
                     end - from);
    // Its batches break where their textures do, as they did in the frame before, whose looks each end where it
    // noted, if it did.
    const bool endsKnown = before.endOfLook.size() == before.looks.size();
    for (size_t triangle = from; triangle < end;) {
        const int look = before.lookOfTriangle[triangle];
        size_t next = triangle + 1;
        if (endsKnown) {
            next = std::clamp(before.endOfLook[static_cast<size_t>(look)], next, end);
        } else {
            while (next < end && before.lookOfTriangle[next] == look) next++;
        }
        const std::uintptr_t texture = before.textureOfLook[static_cast<size_t>(look)];
        const bool startsCommand = triangle == from && first == command.first;
        if (batches.empty() || batches.back().texture != texture ||
            (startsCommand && !ShareState(*batches.back().command, command))) {
            batches.push_back({&command, texture, laidFirst + 3 * static_cast<int>(triangle - from), 0, clip()});
        }
        batches.back().count += 3 * static_cast<int>(next - triangle);
        batches.back().masked |= material.masked;
        triangle = next;
    }
    return end - from;
}

/// Appends the command's triangles to the record, in batches that each sample one texture.
void AppendBatches(const DrawList& list, const DrawList::Command& command, FrameTextures& renderer,
                   glm::ivec2 frameSize, FrameRecord& record, std::vector<Batch>& batches, Takeover& takeover,
                   LaidVertices& vertices, LaidNotes& notes) {
    const Material& material = MaterialOf(command);
    const Texture mainTexture = material.MainTexture();
    // The plain shader shows the picture tinted: where the picture is clear, it leaves the pixels beneath as they were.
    const bool showsInk = material.shader.Get() == Material::kSpriteShader && !material.trimmed;
    FrameRecord::CommandInputs& inputs =
        record.commandInputs.emplace_back(FrameRecord::CommandInputs{.firstTriangle = vertices.Size() / 3,
                                                                     .textureScale = material.mainTextureScale,
                                                                     .textureOffset = material.mainTextureOffset,
                                                                     .additive = material.additive,
                                                                     .masked = material.masked,
                                                                     .showsInk = showsInk,
                                                                     .mainTexture = static_cast<bool>(mainTexture),
                                                                     .forgets = renderer.Forgets(),
                                                                     .clip = command.clip});
    const CommandClip clip(list, command);
    PictureRegion region;
    bool seen = true;
    FrameRecord::Found found = FrameRecord::Found::Named;
    std::optional<std::uintptr_t> plain;
    for (size_t first = command.first; first < command.first + command.count; first += 3) {
        // What the list kept may be taken over from the frame before in runs of whole quads.
        if ((first - command.first) % 6 == 0) {
            const size_t taken =
                TakeOverRun(command, first, renderer, record, batches, takeover, vertices, notes, inputs, clip, plain);
            if (taken > 0) {
                first += 3 * taken - 3;
                continue;
            }
        }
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
                found = FrameRecord::Found::Unseen;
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
                found = picture != 0 && density != Vec2(0) ? FrameRecord::Found::Named : FrameRecord::Found::Unnamed;
            } else {
                region = mainTexture ? PictureRegion{renderer.Resolve(mainTexture)} : renderer.White();
                plain = region.texture;
                found = FrameRecord::Found::Plain;
            }
        }
        if (batches.empty() || batches.back().texture != region.texture ||
            (first == command.first && !ShareState(*batches.back().command, command))) {
            batches.push_back({&command, region.texture, static_cast<int>(vertices.Size()), 0, clip()});
        }
        batches.back().count += 3;
        batches.back().masked |= material.masked;
        const auto withinPicture = [](const Vertex& vertex) {
            return vertex.uv == glm::clamp(vertex.uv, Vec2(0), Vec2(1));
        };
        const Vec4 ink = showsInk && sprite && seen && std::all_of(triangle, triangle + 3, withinPicture)
                             ? region.ink
                             : FrameRecord::kAnyInk;
        // Where this triangle's notes go, whichever way its vertices are laid.
        const size_t at = vertices.Size() / 3;
        LaidNotes::Set(record.inkOfTriangle, at, ink);

        const Vec4 rect =
            sprite || mainTexture ? region.rect : Vec4(region.rect.x, region.rect.y, region.rect.x, region.rect.y);
        // The second half of a quad of one picture may hide what lies beneath the quad.
        const auto noteOpaque = [&] {
            LaidNotes::Set(record.opaqueOfTriangle, at,
                           showsInk && seen && !startsQuad && sprite == list.vertices[first - 1].sprite
                               ? OpaqueOfQuad(record, vertices.Size(),
                                              sprite        ? region.opaque
                                              : mainTexture ? PictureRegion{}.opaque
                                                            : kOpaqueEverywhere)
                               : PixelRect{});
        };
        LaidNotes::Set(record.densityOfTriangle, at, density);
        LaidNotes::Set(record.pictureOfTriangle, at, picture);
        LaidNotes::Set(record.foundOfTriangle, at, found);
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
                LaidNotes::Set(record.pixelsOfTriangle, at, before.pixelsOfTriangle[keptAt]);
                record.sameAs.push_back(was);
                if (quadKept && showsInk && seen && !startsQuad && sprite == list.vertices[first - 1].sprite) {
                    LaidNotes::Set(record.opaqueOfTriangle, at, before.opaqueOfTriangle[keptAt]);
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
            *laid++ = {Vec4(Vec2(vertex.position), uv),
                       rect,
                       Premultiplied(vertex.color),
                       vertex.uv1,
                       vertex.uv3,
                       vertex.normal,
                       Vec3(material.additive, material.masked, static_cast<bool>(sprite))};
        }
        LaidNotes::Set(record.pixelsOfTriangle, at, PixelsOf(record, vertices.Last()));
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
            const Texture texture =
                isMain ? material.MainTexture() : SampledTexture(material, name, layout.withGlobals);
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

/// Whether two looks are the same bit for bit, where `==` takes a value of minus zero for zero.
bool SameLookBits(const BatchLook& a, const BatchLook& b) {
    return a.program == b.program && a.scissor == b.scissor && a.textures == b.textures &&
           std::ranges::equal(a.values, b.values, [](const Vec4& x, const Vec4& y) { return SameBits(x, y); });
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

/// The list's frame, where the record's vertices follow the list's one for one and so can say what the next frame
/// takes over; else 0.
std::uint64_t FrameFollowed(const DrawList& list) {
    bool follows = list.Frame() != 0;
    for (size_t k = 0; k < list.commands.size() && follows; k++) {
        follows = list.commands[k].first == (k == 0 ? 0 : list.commands[k - 1].first + list.commands[k - 1].count);
    }
    return follows ? list.Frame() : 0;
}

/// Notes in the record each batch's look, and what the comparison may take as known of it: which triangles are its,
/// and which look of the frame before it equals. `holdsLooks` says that the record still holds the looks of the frame
/// that `record.before` was compared with.
void NoteLooks(const std::vector<Batch>& batches, FrameTextures& renderer, const FrameLayout& layout,
               glm::ivec2 frameSize, bool holdsLooks, FrameRecord& record) {
    // The batches follow one another from the first triangle on.
    record.lookOfTriangle.resize(record.vertices.size() / 3);
    const Batch* like = nullptr;
    size_t likeLook = 0;
    int likeMain = -1;
    // A record recycled from the frame that the frame before was compared with holds that frame's looks, each at its
    // place: a look made the same there, bit for bit, as at rest nearly all are, is left as it lies, and one of
    // another frame gives its memory.
    const size_t heldLooks = holdsLooks ? record.looks.size() : 0;
    if (!holdsLooks) record.looks.clear();
    record.looks.reserve(batches.size());
    thread_local BatchLook made;
    record.textureOfLook.clear();
    record.sameLookAs.clear();
    record.endOfLook.clear();
    // The comparison need not match looks that are known to be the frame before's: that of the batch whose first
    // triangle this batch's first was, or else of the batch at the same place.
    const FrameRecord* before = record.before && record.before->generation == record.generation &&
                                        record.sameAs.size() == record.vertices.size() / 3
                                    ? record.before
                                    : nullptr;
    for (size_t at = 0; at < batches.size(); at++) {
        const Batch& batch = batches[at];
        if (like && like->command == batch.command && like->shader == batch.shader && like->clip == batch.clip) {
            LookLike(record.looks[likeLook], likeMain, batch, made);
        } else {
            LookOf(batch, renderer, layout, frameSize, record.sources, made);
            like = &batch;
            likeLook = at;
            likeMain = MainSampler(*batch.shader);
        }
        const bool held = at < heldLooks && SameLookBits(record.looks[at], made);
        if (!held && at < record.looks.size()) {
            record.looks[at] = made;
        } else if (!held) {
            record.looks.push_back(made);
        }
        const BatchLook& look = record.looks[at];
        std::fill_n(record.lookOfTriangle.begin() + batch.first / 3, batch.count / 3, static_cast<int>(at));
        record.textureOfLook.push_back(batch.texture);
        record.endOfLook.push_back(static_cast<size_t>(batch.first + batch.count) / 3);
        int same = -1;
        if (before) {
            const int was = batch.count > 0 ? record.sameAs[static_cast<size_t>(batch.first / 3)] : -1;
            const size_t candidate = was >= 0 && static_cast<size_t>(was) < before->lookOfTriangle.size()
                                         ? static_cast<size_t>(before->lookOfTriangle[static_cast<size_t>(was)])
                                         : at;
            // The frame before found its look at this place equal to the one held here, and so to this one, which
            // need not be read again.
            if (held && candidate == at && at < before->sameLookAs.size() &&
                before->sameLookAs[at] == static_cast<int>(at)) {
                same = static_cast<int>(at);
            } else if (candidate < before->looks.size() && before->looks[candidate] == look) {
                same = static_cast<int>(candidate);
            }
        }
        record.sameLookAs.push_back(same);
    }
    record.looks.resize(batches.size());
}

}  // namespace

Texture SampledTexture(const Material& material, const std::string& sampler, bool withGlobals) {
    const Texture own = material.GetTexture(sampler);
    return own || !withGlobals ? own : Material::GlobalTexture(sampler);
}

std::vector<Batch> LayOutFrame(const DrawList& list, FrameTextures& renderer, const FrameLayout& layout,
                               FrameRecord& record) {
    std::vector<Batch> batches;
    LayOutFrame(list, renderer, layout, record, batches);
    return batches;
}

void LayOutFrame(const DrawList& list, FrameTextures& renderer, const FrameLayout& layout, FrameRecord& record,
                 std::vector<Batch>& batches) {
    const glm::ivec2 frameSize = layout.viewport.high - layout.viewport.low;
    record.viewport = layout.viewport;
    record.background = Premultiplied(list.background);
    batches.clear();
    // Most commands are a batch of their own, and a frame has about as many batches as the frame before.
    batches.reserve(std::max(list.commands.size(), record.before ? record.before->looks.size() : 0));
    Takeover takeover(list, record, layout);
    // Only the first pass finds the vertices as the record came: later ones find what the passes before laid. The
    // looks, made once, find theirs as it came.
    const bool holdsLooks = record.holdsEarlier && record.before;
    bool holdsEarlier = holdsLooks;
    if (!holdsEarlier) record.vertices.clear();
    record.holdsEarlier = false;
    LaidVertices vertices(record.vertices);
    LaidNotes notes(record);
    const auto append = [&] {
        notes.Restart(holdsEarlier ? record.before : nullptr);
        vertices.Restart(std::exchange(holdsEarlier, false));
        record.commandInputs.clear();
        record.sameAs.clear();
        record.sameRuns.clear();
        batches.clear();
        takeover.Restart(renderer.Generation());
        for (const DrawList::Command& command : list.commands) {
            AppendBatches(list, command, renderer, frameSize, record, batches, takeover, vertices, notes);
        }
        vertices.Finish();
        notes.Finish(vertices.Size() / 3);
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
    record.listFrame = FrameFollowed(list);
    NoteLooks(batches, renderer, layout, frameSize, holdsLooks, record);
}

}  // namespace engine

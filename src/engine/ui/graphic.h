#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/vertex.h"

namespace engine {

class MeshEffect;
class Painter;
class RectTransform;
struct Gradient;

/// Everything that a mesh is built from, as bytes, listed again over what was listed the time before: two meshes
/// built from equal bytes are equal, vertex for vertex.
class MeshInputs {
public:
    template <class T>
        requires(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>)
    MeshInputs& operator<<(const T& value) {
        return Bytes<sizeof(T)>(&value);
    }
    // Without gaps between their floats, which are compared bit for bit.
    MeshInputs& operator<<(const Vec2& value) { return Bytes<sizeof(Vec2)>(&value); }
    MeshInputs& operator<<(const Color& value) { return Bytes<sizeof(Color)>(&value); }
    MeshInputs& operator<<(const Rect& value) { return Bytes<sizeof(Rect)>(&value); }
    MeshInputs& operator<<(const std::string& text) {
        *this << text.size();
        Write(text.data(), text.size());
        return *this;
    }
    MeshInputs& operator<<(const Gradient& gradient);
    template <class T>
    MeshInputs& operator<<(const Watched<T>& value) {
        return *this << value.Get();
    }

    /// Starts the list again.
    void Restart() {
        at = 0;
        changed = false;
    }
    /// Ends the list. Whether it differs from the one before.
    bool Finish() {
        changed = changed || at != length;
        length = at;
        return changed;
    }

private:
    static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Color) == 4 * sizeof(float) &&
                  sizeof(Rect) == 2 * sizeof(Vec2));

    /// Most of what is listed has a size known here: with the count a constant, comparing and copying it inline
    /// spares calls.
    template <std::size_t kCount>
    [[gnu::always_inline]] MeshInputs& Bytes(const void* data) {
        Write(data, kCount);
        return *this;
    }

    [[gnu::always_inline]] void Write(const void* data, std::size_t count) {
        if (at + count <= kNear) [[likely]] {
            Compare(near.data() + at, data, count);
        } else {
            WriteFar(static_cast<const std::byte*>(data), count);
        }
        at += count;
    }

    /// Compares what is listed at `place` with `data`, and keeps `data` there.
    [[gnu::always_inline]] void Compare(std::byte* place, const void* data, std::size_t count) {
        if (changed || at + count > length || std::memcmp(place, data, count) != 0) {
            std::memcpy(place, data, count);
            changed = true;
        }
    }

    /// What lies beyond the first bytes, or reaches beyond them.
    void WriteFar(const std::byte* data, std::size_t count) {
        const std::size_t inNear = at < kNear ? kNear - at : 0;
        if (inNear > 0) Compare(near.data() + at, data, inNear);
        const std::size_t from = at + inNear - kNear;
        if (from + count - inNear > far.size()) far.resize(std::max(from + count - inNear, 2 * far.size()));
        // Compared as though listed from `at + inNear` on.
        const std::size_t listed = at;
        at += inNear;
        Compare(far.data() + from, data + inNear, count - inNear);
        at = listed;
    }

    /// The first bytes lie in the graphic itself, beside what it reads them from: most graphics list no more, and
    /// checking them every frame touches no memory of its own.
    static constexpr std::size_t kNear = 96;
    std::array<std::byte, kNear> near{};
    std::vector<std::byte> far;
    std::size_t length = 0;  ///< Of the list before.
    std::size_t at = 0;
    bool changed = false;
};

/// Something drawn in its node's rectangle, below a canvas. Its mesh is built whenever it is drawn, so its fields can
/// simply be written: a kept mesh is used again only while everything that it was built from stays as it was.
class Graphic : public Component, public MaterialSlot {
public:
    /// The rectangle of the node's `RectTransform`; empty without one.
    Rect LocalRect() const;
    /// The triangles in the node's space, after the node's mesh effects.
    void BuildMesh(std::vector<Vertex>& triangles) const;
    /// What `BuildMesh` gives now. The graphic keeps the mesh, and builds it again when any of what it was built from
    /// has changed: the graphic's fields and rectangle, and the node's mesh effects, their order and their fields. A
    /// graphic or an effect that cannot list all it reads has its mesh built every time.
    const std::vector<Vertex>& Mesh() const;
    /// Adds `built`, what `Mesh()` gave, to what `painter` paints, its opacity multiplied by `alpha`. The graphic keeps
    /// its mesh as the painter placed it too, while the mesh, the placement and the opacity stay as they were.
    void Paint(Painter& painter, const std::vector<Vertex>& built, float alpha) const;
    /// Whether graphics keep their meshes from one frame to the next (the default). Without, each is built anew and
    /// the kept ones stay as they were, to be checked against.
    static void KeepMeshes(bool keep);

    void Fields(auto& field) {
        field("color", color);
        field("raycastTarget", raycastTarget);
        field("material", material);
    }

    Watched<Color> color;
    /// Multiplies the finished mesh. It belongs to the control that shows its state on this graphic.
    Watched<Color> tint;
    bool raycastTarget = true;

protected:
    virtual void Populate(std::vector<Vertex>& triangles) const = 0;
    /// Adds everything that `Populate` reads to `inputs`, or answers false when it cannot say.
    virtual bool ListInputs(MeshInputs& inputs) const {
        (void)inputs;
        return false;
    }

private:
    /// Everything that the mesh is built from now, or false when that is not known.
    bool ListAllInputs(MeshInputs& inputs) const;
    /// Finds the node's rectangle and mesh effects again after a change of the scene's shape.
    void FindNeighbours() const;

    mutable std::vector<Vertex> mesh;
    mutable MeshInputs builtFrom;
    mutable bool kept = false;
    /// Counts the meshes built into `mesh`.
    mutable std::uint64_t builds = 0;
    /// The node's rectangle and its enabled mesh effects in their order, while the scene keeps its shape.
    mutable const RectTransform* rectangle = nullptr;
    mutable std::vector<MeshEffect*> effects;
    mutable std::uint64_t neighboursShape = ~std::uint64_t{0};
    /// What placed the mesh last, and the mesh as placed once it was placed so twice in a row.
    mutable Affine placedBy;
    mutable float placedAlpha = 0;
    mutable std::uint64_t placedBuild = ~std::uint64_t{0};
    mutable std::vector<Vertex> placed;
    mutable bool placedKept = false;
    /// Where the vertices went the last time that the graphic was painted.
    mutable DrawList::Mark painted;
};

/// Rewrites the mesh of the graphic beside it. Several run in the order of their node's components.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<Vertex>& triangles) = 0;
    /// Adds everything besides the mesh that `ModifyMesh` reads to `inputs`, or answers false when it cannot say;
    /// then the graphic's mesh is built every time.
    virtual bool ListInputs(MeshInputs& inputs) const {
        (void)inputs;
        return false;
    }
};

/// Draws a tinted copy of the graphic behind it.
class Shadow : public MeshEffect {
public:
    using ChangesNoted = Shadow;

    void ModifyMesh(std::vector<Vertex>& triangles) override;
    bool ListInputs(MeshInputs& inputs) const override;

    void Fields(auto& field) {
        field("effectColor", effectColor);
        field("effectDistance", effectDistance);
    }

    Watched<Color> effectColor = Color{0, 0, 0, 0.5f};
    Watched<Vec2> effectDistance = Vec2{1, -1};

protected:
    void AddCopies(std::vector<Vertex>& triangles, std::span<const Vec2> directions) const;
};

/// Colours the graphic from `top` at its highest vertex to `bottom` at its lowest. Only what is drawn in the graphic's
/// own colour takes it, so that an outline, a shadow or a coloured word keeps its colour; its opacity multiplies.
class VerticalGradient : public MeshEffect {
public:
    using ChangesNoted = VerticalGradient;

    void ModifyMesh(std::vector<Vertex>& triangles) override;
    bool ListInputs(MeshInputs& inputs) const override;

    void Fields(auto& field) {
        field("top", top);
        field("bottom", bottom);
    }

    Watched<Color> top = kWhite;
    Watched<Color> bottom = kBlack;
};

/// Draws such copies all round. For a wide outline, a text's own `outlineWidth` is smoother and cheaper.
class Outline : public Shadow {
public:
    using ChangesNoted = Outline;

    void ModifyMesh(std::vector<Vertex>& triangles) override;
};

}  // namespace engine

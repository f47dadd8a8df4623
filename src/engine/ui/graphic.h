#pragma once

#include "engine/render/renderer.h"
#include "engine/render/vertex.h"

namespace engine {

/// Something drawn in its node's rectangle, below a canvas. Its mesh is built whenever it is drawn, so its fields can
/// simply be written.
class Graphic : public Component, public MaterialSlot {
public:
    /// The rectangle of the node's `RectTransform`; empty without one.
    Rect LocalRect() const;
    /// The triangles in the node's space, after the node's mesh effects.
    void BuildMesh(std::vector<Vertex>& triangles) const;

    void Fields(auto& field) {
        field("color", color);
        field("raycastTarget", raycastTarget);
        field("material", material);
    }

    Color color;
    /// Multiplies the finished mesh. It belongs to the control that shows its state on this graphic.
    Color tint;
    bool raycastTarget = true;

protected:
    virtual void Populate(std::vector<Vertex>& triangles) const = 0;
};

/// Rewrites the mesh of the graphic beside it. Several run in the order of their node's components.
class MeshEffect : public Component {
public:
    virtual void ModifyMesh(std::vector<Vertex>& triangles) = 0;
};

/// Draws a tinted copy of the graphic behind it.
class Shadow : public MeshEffect {
public:
    void ModifyMesh(std::vector<Vertex>& triangles) override;

    void Fields(auto& field) {
        field("effectColor", effectColor);
        field("effectDistance", effectDistance);
    }

    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};

protected:
    void AddCopies(std::vector<Vertex>& triangles, std::span<const Vec2> directions) const;
};

/// Colours the graphic from `top` at its highest vertex to `bottom` at its lowest. Only what is drawn in the graphic's
/// own colour takes it, so that an outline, a shadow or a coloured word keeps its colour; its opacity multiplies.
class VerticalGradient : public MeshEffect {
public:
    void ModifyMesh(std::vector<Vertex>& triangles) override;

    void Fields(auto& field) {
        field("top", top);
        field("bottom", bottom);
    }

    Color top = kWhite;
    Color bottom = kBlack;
};

/// Draws such copies all round. For a wide outline, a text's own `outlineWidth` is smoother and cheaper.
class Outline : public Shadow {
public:
    void ModifyMesh(std::vector<Vertex>& triangles) override;
};

}  // namespace engine

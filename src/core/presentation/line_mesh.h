#pragma once

#include <span>

#include "core/board/enums.h"
#include "core/prelude.h"
#include "engine/render/material.h"

namespace core {

/// Draws a textured strip along a path, as wide as its texture, with U across it and V along it. The mesh goes to the
/// mesh renderer beside it.
class EliminateLineMesh : public Component {
public:
    /// A strip of upright and level runs through the local positions of `path`. The renderer gets a copy of `material`
    /// that knows the strip's length.
    void CreateHorizonVerticalLineMesh();
    void CreateHorizonVerticalLineMesh(int textureWidth, int textureHeight, float scale, std::span<const Vec2> points);
    /// A mitred strip through the world positions of `path`, sized by the texture of `textured`.
    void CreateMesh(const engine::MaterialPtr& textured, float scale);
    void CreateMesh(const engine::Texture& texture, float scale, std::span<const Vec2> points);

    /// Along the longer axis; a diagonal counts as level.
    static EliminateDirection PointToPointDirection(Vec2 fromPoint, Vec2 toPoint);

    void Fields(auto& field) {
        field("material", material);
        field("path", path);
        field("widthScale", widthScale);
        field("sortingOrder", sortingOrder);
    }

    engine::MaterialPtr material;
    List<Ref<Node>> path;
    float widthScale = 1;
    int sortingOrder = 0;
};

}  // namespace core

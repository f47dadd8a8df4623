#pragma once

#include "engine/render/renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
ENGINE_ENUM_NAMES(SpriteDrawMode, "Simple", "Sliced", "Tiled");

/// A picture with its pivot on the node.
class SpriteRenderer : public Renderer {
public:
    void Draw(Painter& painter) const override;

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("sprite", sprite);
        field("color", color);
        field("flipX", flipX);
        field("flipY", flipY);
        field("drawMode", drawMode);
        field("size", size);
    }

    Sprite sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};  ///< In world units, when sliced or tiled.
};

}  // namespace engine

#pragma once

#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
ENGINE_ENUM_NAMES(SpriteDrawMode, "Simple", "Sliced", "Tiled");

/// A picture with its pivot on the node.
class SpriteRenderer : public Renderer {
public:
    using ChangesNoted = SpriteRenderer;

    void Draw(Painter& painter) const override;
    /// Whether plain sprites keep their quads as placed from one frame to the next (the default). Without, each is
    /// stamped anew and the kept ones stay as they were, to be checked against.
    static void KeepQuads(bool keep);

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("sprite", sprite);
        field("color", color);
        field("flipX", flipX);
        field("flipY", flipY);
        field("drawMode", drawMode);
        field("size", size);
    }

    Watched<Sprite> sprite;
    Watched<Color> color;
    Watched<bool> flipX = false;
    Watched<bool> flipY = false;
    Watched<SpriteDrawMode> drawMode = SpriteDrawMode::Simple;
    Watched<Vec2> size = Vec2{1, 1};  ///< In world units, when sliced or tiled.

private:
    /// What a plain sprite's quad was stamped from last, and the quad as placed once it was stamped so twice in a row.
    struct Stamped {
        Affine placement;
        Sprite sprite;
        Vec2 pivot{};
        Vec2 size{};
        Color color;
    };
    mutable std::optional<Stamped> stamped;
    mutable std::vector<Vertex> placed;
    mutable DrawList::Mark painted;
};

}  // namespace engine

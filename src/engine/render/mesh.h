#pragma once

#include "engine/render/renderer.h"

namespace engine {

/// Triangles with data for a shader. `normals`, `uv` and `uv2` have an entry for each vertex, or none.
struct Mesh {
    List<Vec3> vertices;
    List<int> triangles;  ///< Three indices each.
    List<Vec3> normals;
    List<Vec2> uv;
    List<Vec2> uv2;  ///< A shader reads it as `uv1.xy`.
};

/// Draws a mesh with its material's "_MainTex".
class MeshRenderer : public Renderer {
public:
    using ChangesNoted = MeshRenderer;

    void Draw(Painter& painter) const override;

    void Fields(auto& field) {
        Renderer::Fields(field);
        field("quad", quad);
        field("color", color);
    }

    Watched<std::shared_ptr<Mesh>> mesh;
    /// Draws a square of one unit about the node instead of a mesh.
    Watched<bool> quad = false;
    Watched<Color> color;
};

}  // namespace engine

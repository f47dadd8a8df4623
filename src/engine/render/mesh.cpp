/*
 * Draws either one tinted unit square or the indexed mesh, unrolled into three full vertices for
 * each triangle, since Painter::Triangles takes no indices.
 */
#include "engine/render/mesh.h"

#include "engine/render/painter.h"

namespace engine {

ENGINE_COMPONENT(MeshRenderer);

void MeshRenderer::Draw(Painter& painter) const {
    if (quad) return painter.Stamp(nullptr, {0, 0}, {1, 1}, 0, color);
    if (!mesh) return;
    std::vector<Vertex> triangles;
    triangles.reserve(mesh->triangles.size());
    for (const int index : mesh->triangles) {
        Vertex& vertex = triangles.emplace_back();
        vertex.position = mesh->vertices[index];
        vertex.color = color;
        // The position's index is used here too, so a filled list needs an entry for each vertex.
        if (!mesh->uv.empty()) vertex.uv = mesh->uv[index];
        if (!mesh->uv2.empty()) vertex.uv1 = Vec4(mesh->uv2[index], 0, 0);
        if (!mesh->normals.empty()) vertex.normal = mesh->normals[index];
    }
    painter.Triangles(triangles);
}

}  // namespace engine

/*
 * Compares generated geometry with values worked out by hand: line meshes along a path, the grown
 * quads of outlined text, and the tiles that edge a booster's mask. The line tests share a fixture
 * whose path goes up two units and then left three. The mesh is built only when a create method is
 * called, so a test calls one first and then reads the renderer.
 */
#include <gmock/gmock.h>

#include "core/board/grid_background.h"
#include "core/presentation/cover/mask_outline.h"
#include "core/presentation/line_mesh.h"
#include "core/presentation/text/outline_extension.h"
#include "engine/render/mesh.h"
#include "support/line_band.h"
#include "support/log_capture.h"
#include "support/world_test.h"

namespace core {
namespace {

using testing::UnorderedElementsAre;

class LineMeshTest : public WorldTest {
protected:
    // Looked up on each call because the template has no renderer: the line adds one when it
    // builds a mesh.
    Ref<engine::MeshRenderer> Renderer() const { return node->GetComponent<engine::MeshRenderer>(); }

    Ref<Node> node = Spawn(R"(
subject:
  EliminateLineMesh:
    material: {shader: strip, _MainTex: ui/window, _EndTex1: ui/window}
    widthScale: 0.5
    path: [a, b, c]
  children:
    a: {position: [0, 0]}
    b: {position: [0, 2]}
    c: {position: [-3, 2]}
)");
    // Must stay below `node`, since members are initialised in the order of their declaration and
    // this one reads it.
    Ref<EliminateLineMesh> line = node->GetComponent<EliminateLineMesh>();
};

TEST_F(LineMeshTest, CutsEachCornerIntoTwoMarkedTriangles) {
    line->CreateHorizonVerticalLineMesh(100, 100, 1, kBandPath);
    const engine::Mesh& mesh = *Renderer()->mesh;

    // Stops the test on a wrong count, because the loop indexes the expected table with the mesh's
    // size.
    ASSERT_EQ(mesh.vertices.size(), std::size(kBandVertices));
    for (int i = 0; i < mesh.vertices.Count(); ++i) {
        EXPECT_EQ(Vec2(mesh.vertices[i]), kBandVertices[i].position) << i;
        EXPECT_EQ(mesh.uv[i], kBandVertices[i].uv) << i;
        EXPECT_EQ(mesh.normals[i], kBandVertices[i].normal) << i;
    }
    EXPECT_EQ(mesh.triangles, (List<int>(std::begin(kBandTriangles), std::end(kBandTriangles))));
}

TEST_F(LineMeshTest, TellsItsOwnMaterialTheLength) {
    line->CreateHorizonVerticalLineMesh();
    const engine::Material& material = *Renderer()->SharedMaterial();
    EXPECT_FLOAT_EQ(material.GetFloat("_HeightThreshold"), 2.5f);  // Five units of a picture that is two high.
    EXPECT_FLOAT_EQ(material.GetFloat("_FillUVHeight"), 0.5f);
    // The length is written to the renderer's own material, so other lines built from the same one
    // are not affected.
    EXPECT_FALSE(line->material->HasProperty("_HeightThreshold"));
}

TEST_F(LineMeshTest, AMitredEdgeCarriesTheTurnsOnBothItsSides) {
    line->CreateMesh(line->material, 0.5f);
    const engine::Mesh& mesh = *Renderer()->mesh;
    ASSERT_EQ(mesh.vertices.Count(), 6);
    // The inner corner lies 0.5 from the point (0, 2) along the diagonal: 0.5 / sqrt(2) = 0.35355
    // to the left and down. The normal below is not of unit length, as it carries data about the
    // turns and no direction.
    EXPECT_NEAR(glm::distance(mesh.vertices[2], Vec3(-0.35355f, 1.64645f, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(mesh.normals[2], Vec3(0.625f, 0.625f, 1)), 0, 1e-4);
}

TEST_F(LineMeshTest, OnePointMakesNoMesh) {
    const LogCapture log;
    line->path.resize(1);
    line->CreateHorizonVerticalLineMesh();
    // A path needs two points; with fewer, the line logs once and does not even add a renderer.
    EXPECT_FALSE(Renderer());
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(TextOutline, AGlyphKeepsItsSizeInsideItsGrownQuad) {
    std::vector<engine::Vertex> quad;
    engine::AppendQuad(quad, nullptr, {0, 0}, {10, 20}, engine::kWhite);
    OutlineExtension::ProcessVertices(quad, engine::kBlack, 2);
    for (const engine::Vertex& vertex : quad) {
        // The centre is (5, 10), and an outline of 2 grows the half size from (5, 10) to (7, 12).
        EXPECT_EQ(glm::abs(Vec2(vertex.position) - Vec2(5, 10)), Vec2(7, 12));
        // The uv grows with the quad, so a corner at (-2, -2) reads (-0.2, -0.1) and the glyph is
        // not stretched. uv1 keeps the glyph's own bounds, which tell where the picture ends.
        EXPECT_NEAR(glm::distance(vertex.uv, Vec2(vertex.position) / Vec2(10, 20)), 0, 1e-5);
        EXPECT_EQ(vertex.uv1, engine::Vec4(0, 0, 1, 1));
    }
}

TEST(BoosterMask, FollowsEdgesAndRoundsCorners) {
    using Tile = EliminateGridBackground;
    Board<bool> cells{};
    for (const auto [h, w] : kAllCells) cells[h][w] = h < 3 && w < 3;
    // This extra cell makes a notch: {1, 3} is outside the mask but touches it at the left and
    // above, so it gets the rounded inner corner. {3, 1} touches it on one side only and gets
    // nothing.
    cells[2][3] = true;

    EXPECT_THAT(MaskPartsOf(cells, {1, 1}), UnorderedElementsAre(&Tile::background));
    EXPECT_THAT(MaskPartsOf(cells, {0, 0}),
                UnorderedElementsAre(&Tile::background, &Tile::outBottomLeft, &Tile::leftUp, &Tile::bottomRight));
    EXPECT_THAT(MaskPartsOf(cells, {1, 3}), UnorderedElementsAre(&Tile::inTopLeft));
    EXPECT_THAT(MaskPartsOf(cells, {3, 1}), UnorderedElementsAre());
}

}  // namespace
}  // namespace core

#include <sstream>

#include <gmock/gmock.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/assets/content.h"
#include "engine/host/device.h"
#include "engine/render/camera.h"
#include "engine/render/cpu/device.h"
#include "engine/render/display.h"
#include "engine/render/gl/device.h"
#include "engine/render/gl/objects.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "support/line_band.h"
#include "support/renderers.h"
#include "support/world_test.h"

namespace engine {

/// Marks a text's vertices as a VIP name's gold does: each vertex's place in normal.xy, and in normal.z 1 on the
/// letters, drawn in the text's own colour, and 0 on the rim and the outline's copies around them.
class GoldLetters : public MeshEffect {
public:
    void ModifyMesh(std::vector<Vertex>& triangles) override {
        const Color own = OwnNode().GetComponent<Text>()->color;
        for (Vertex& vertex : triangles) {
            vertex.normal = {vertex.position.x, vertex.position.y, vertex.color == own ? 1 : 0};
        }
    }

    void Fields(auto&) {}
};

ENGINE_COMPONENT(GoldLetters);

namespace {

/// Mesa is unloaded without freeing what it sets up for drawing, which is not a leak of ours.
#ifdef __SANITIZE_ADDRESS__
using DriverCalls = __lsan::ScopedDisabler;
#else
struct DriverCalls {};
#endif

/// A shader drawn over a picture beneath, with values for each of its uniforms.
struct ShaderCase {
    const char* name;
    /// The subject's children, drawn over a ground of pieces.
    const char* scene;
    /// Whether the board's grid mask is laid over the screen, from a render texture.
    bool gridMask = false;
    /// The mesh of the scene's `a`, which its text cannot hold.
    std::shared_ptr<Mesh> (*mesh)() = nullptr;
};

void PrintTo(const ShaderCase& shaderCase, std::ostream* out) {
    *out << shaderCase.name;
}

/// The line mesh's band round its two turns (`kBandVertices`).
std::shared_ptr<Mesh> BandWithTwoTurns() {
    auto band = std::make_shared<Mesh>();
    for (const BandVertex& vertex : kBandVertices) {
        band->vertices.emplace_back(vertex.position, 0);
        band->uv.push_back(vertex.uv);
        band->normals.push_back(vertex.normal);
    }
    band->triangles.assign(std::begin(kBandTriangles), std::end(kBandTriangles));
    return band;
}

const ShaderCase kShaderCases[] = {
    {"sprite", R"(
a: {position: [-1, 1], scale: [2, 2, 1], SpriteRenderer: {sprite: pieces/match1, color: [1, 0.5, 0.2, 0.8]}}
b: {position: [1, -1], rotation: 23, scale: [2.5, 1.5, 1], SpriteRenderer: {sprite: pieces/match2}}
c: {position: [1, 2], SpriteRenderer: {sprite: pieces/match4, material: additive, color: [1, 1, 1, 0.6]}})"},
    // Turned pictures, each of a tint of another kind, one repeating, and one cut by a mask's clip.
    {"sprite_turned", R"(
a: {position: [-1.7, 4], rotation: 30, scale: [2, 2, 1], SpriteRenderer: {sprite: pieces/match1}}
b: {position: [1.7, 4], rotation: -50, scale: [2, 2, 1], SpriteRenderer: {sprite: pieces/match2, color: [1, 1, 1, 0.6]}}
c: {position: [-1.7, 1], rotation: 70, scale: [2.5, 1.5, 1], SpriteRenderer: {sprite: pieces/match4, color: [1, 0.5, 0.2, 0.8]}}
d: {position: [1.7, 1], rotation: 15, scale: [2.2, 2.2, 1], SpriteRenderer: {sprite: pieces/match5, material: additive,
    color: [0.8, 0.9, 1, 0.7]}}
e: {position: [-1.2, -3.8], rotation: 40, scale: [3, 2, 1], MeshRenderer: {quad: true, color: [0.9, 1, 0.8, 0.9],
    material: {shader: sprite, _MainTex: pieces/match2, mainTextureScale: [3, 2], mainTextureOffset: [0.3, 0.1]}}}
canvas:
  RectTransform: {}
  Canvas: {}
  children:
    window:
      position: [60, -250]
      RectTransform: {size: [70, 90]}
      RectMask: {}
      children: {turned: {rotation: 35, RectTransform: {size: [120, 120]}, Image: {sprite: pieces/match3, color: "#ffe0c0e0"}}})"},
    {"sprite_masked", R"(
a: {scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match1, material: masked}}
hole: {layer: Hole, position: [0.5, 0.5], scale: [12, 12, 1], SpriteRenderer: {sprite: fx/dot}})",
     true},
    {"adjust_color", R"(
a: {rotation: 10, scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match5, material: {shader: adjust_color, _MultiRed: 0.5,
    _MultiGreen: 1.2, _MultiBlue: 0.8, _OffsetRed: 0.1, _OffsetGreen: 0, _OffsetBlue: 0.3}, color: [1, 1, 1, 0.7]}})"},
    {"covered", R"(
a: {scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match1, material: {shader: covered, _CoverTex: pieces/match3,
    _Shimmer: 0.8}}})"},
    {"curtain", R"(
a: {scale: [4, 3, 1], SpriteRenderer: {sprite: board/pattern, material: {shader: curtain, _ScaleX: 3,
    _CoverTex: pieces/match2}}})"},
    {"cut_out", R"(
a: {scale: [6, 6, 1], MeshRenderer: {quad: true, color: "#00ffff", material: {shader: cut_out, _MaskTex: pieces/match3}}})"},
    {"flow_light", R"(
a: {scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match2, material: {shader: flow_light,
    _FlowlightColor: [1, 1, 0.5, 1], _Power: 1, _MoveSpeed: 1, _LargeWidth: 0.01, _LittleWidth: 0.05, _SkewRadio: 0.3,
    _Lengthlitandlar: 0.2, _MoveTime: 3, _WidthRate: 1, _HeightRate: 1, _XOffset: 0.1, _YOffset: 0}}})"},
    {"gold_name", R"(
a: {scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match4, material: {shader: gold_name, _Border: [0, 100, 0, 50],
    _Range: 0.5, _ExtraRange: 0.2}}})"},
    // A VIP name's letters in gold, over their rim and the outline's copies in their own colours.
    {"gold_name_letters", R"(
canvas:
  RectTransform: {}
  Canvas: {}
  children:
    name:
      RectTransform: {size: [600, 120]}
      Text: {text: "Mira 美咲", fontSize: 90, bold: true, color: "#fccc2a", outlineWidth: 3, outlineColor: cocoa,
             material: {shader: gold_name, _Border: [-300, 300, -60, 60], _Range: 0.7, _ExtraRange: 0.24}}
      Outline: {effectColor: "#8a4a05", effectDistance: [1.5, -1.5]}
      GoldLetters: {})"},
    {"grey", R"(
a: {scale: [3, 3, 1], SpriteRenderer: {sprite: pieces/match1, material: {shader: grey, _GreyStrength: 0.7}}})"},
    {"guide_circle", R"(
a: {scale: [6, 8, 1], MeshRenderer: {quad: true, color: [0, 0, 0, 0.7], material: {shader: guide_circle,
    _Center: [20, -30, 0, 0], _CircleDiameter: 150, _SliderBorder: 12, _Size: [600, 800, 0, 0]}}})"},
    {"guide_rect", R"(
a: {scale: [6, 8, 1], MeshRenderer: {quad: true, color: [0, 0, 0, 0.7], material: {shader: guide_rect,
    _Center: [-20, 40, 0, 0], _RectWidth: 120, _RectHeight: 70, _SliderBorder: 10, _Size: [600, 800, 0, 0]}}})"},
    {"region", R"(
a: {rotation: 30, scale: [3, 3, 1], MeshRenderer: {quad: true, material: {shader: region, _MainTex: board/pattern,
    _Box: [-0.3, -0.3, 0.3, 0.3], _Hollow: 0, _Radius: 0.12, _Color: [0.2, 0.6, 0.3, 1], _Rim: [0.1, 0.3, 0.1, 1],
    _Bevel: 0.12, _Gloss: 0.5, _Groove: [0.1, 0.02], _Band: 0, _Slide: 0}}}
b: {position: [0, -3.5], scale: [3, 3, 1], MeshRenderer: {quad: true, material: {shader: region, _Box: [-0.4, -0.2, 0.4, 0.2],
    _Hollow: 1, _Radius: 0.2, _Color: [0.8, 0.4, 0.1, 0.9], _Rim: [0.3, 0.1, 0, 1], _Bevel: 0.1, _Gloss: 0.2,
    _Groove: [0, 0], _Band: 0.15, _Slide: 0.1}}})"},
    {"scene_wipe", R"(
a: {scale: [7.2, 12.8, 1], MeshRenderer: {quad: true, color: "#203040", material: {shader: scene_wipe, _R: 0.5}}})"},
    {"screen_masked", R"(
a: {scale: [4, 4, 1], SpriteRenderer: {sprite: pieces/match2, material: {shader: screen_masked, _MaskTex: pieces/match3}}})"},
    {"strip", R"(
a: {scale: [2, 6, 1], MeshRenderer: {quad: true, material: {shader: strip, _MainTex: paths/grass_band,
    _EndTex1: paths/grass_band_end, _EndTex2: paths/grass_band_end, _EndTexRate: 0.5, _HeightThreshold: 0.83,
    _EndTexUVHeight: 0.2, _FillUVHeight: 0.1, _WidthScale: 1}}})"},
    // A band drawn in short of its end, round both its turns, with the measures that the line mesh gives its material
    // for a cap 26 pixels high.
    {.name = "strip_turning",
     .scene = R"(
a: {position: [1.95, -2.6], scale: [1.3, 1.3, 1], MeshRenderer: {material: {shader: strip, _MainTex: paths/grass_band,
    mainTextureOffset: [0, 0.4], _EndTex1: paths/grass_band_end, _EndTex2: paths/grass_band_end, _EndTexRate: 0,
    _HeightThreshold: 7, _EndTexUVHeight: 0.26, _FillUVHeight: 0.26, _WidthScale: 1}}})",
     .mesh = BandWithTwoTurns},
    {"text_outline", R"(
a: {TextMesh: {text: "Ag 99", fontSize: 70, outlineWidth: 3, outlineColor: "#802000"}})"},
    {"text_2d_outline", R"(
a: {TextMesh: {text: "Ag 99", fontSize: 70, material: {shader: TextEffect/Text2DOutline, _OutlineColor: [1, 0, 0, 1],
    _OutlineWidth: 2, _ShadowOutlineColor: [0, 0, 0, 0.5], _ShadowOutlineWidth: 1}}})"},
    {"tutoral_mask", R"(
a: {scale: [6, 6, 1], SpriteRenderer: {sprite: pieces/match1, material: {shader: tutoral_mask}}})"},
};

/// A world whose camera sees 7.2 x 12.8 units on a small screen.
class ShaderLook : public WorldTest, public testing::WithParamInterface<ShaderCase> {
protected:
    ShaderLook() {
        Screen::SetSize({270, 480});
        camera = Spawn("subject: {position: [0, 0, -10], Camera: {orthographicSize: 6.4, layers: [Default]}}")
                     ->GetComponent<Camera>();
    }

    Ref<Camera> camera;
};

/// The list drawn whole by each renderer, at the screen's size.
std::pair<Bitmap, Bitmap> DrawnByBoth(const DrawList& list) {
    const glm::ivec2 size(Screen::Width(), Screen::Height());
    const PixelRect whole{{0, 0}, size};
    constexpr float kSeconds = 1.75f;
    Bitmap gl;
    {
        const auto display = Display::OpenOffScreen(RendererKind::Gl);
        [[maybe_unused]] const DriverCalls driverCalls;
        gl::Device device;
        const gl::Target target(size);
        device.DrawFrame(list, target.framebuffer, {{0, 0}, size}, kSeconds);
        gl = target.Read();
    }
    cpu::Device device;
    cpu::Image target(size);
    device.DrawFrame(list, target, whole, kSeconds);
    return {std::move(gl), target.ToBitmap()};
}

TEST_P(ShaderLook, EachShaderDrawsOnTheCpuAsWithGl) {
    const ShaderCase& shaderCase = GetParam();
    std::string scene = "subject:\n  children:\n    ground: {scale: [7, 12, 1], SpriteRenderer: {sprite: pieces/match3, "
                        "sortingOrder: -1}}\n";
    for (std::string_view rest = shaderCase.scene; !rest.empty();) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        if (end > 0) scene += "    " + std::string(rest.substr(0, end)) + "\n";
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    const Ref<Node> subject = Spawn(scene);
    if (shaderCase.mesh) subject->Find("a")->GetComponent<MeshRenderer>()->mesh = shaderCase.mesh();
    RenderTexturePtr mask;
    if (shaderCase.gridMask) {
        mask = RenderTexture::ScreenSized();
        camera->RenderTo(*mask, LayerBit("Hole"));
        Material::SetGlobalTexture("_GridMaskTexture", mask);
    }
    Step();
    DrawList list;
    DrawFrame(list);
    const auto [gl, cpu] = DrawnByBoth(list);
    ExpectFramesAgree(fmt::format("shader_{}", shaderCase.name), gl, cpu);
    if (mask) Material::SetGlobalTexture("_GridMaskTexture", nullptr);
}

INSTANTIATE_TEST_SUITE_P(Shaders, ShaderLook, testing::ValuesIn(kShaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// The uniforms that a shader's source declares, with the prelude's.
std::set<std::string> DeclaredUniforms(const std::string& shader) {
    std::set<std::string> names;
    for (const std::string& file : {std::string("shaders/prelude.glsl"), "shaders/" + shader + ".frag"}) {
        // "uniform TYPE NAME;", "uniform PRECISION TYPE NAME;" or "uniform TYPE NAME, NAME;" on a line of its own:
        // each name is the last word before a comma or the semicolon.
        std::istringstream source(Content::Read(file).value_or(""));
        for (std::string line; std::getline(source, line);) {
            line = line.substr(0, line.find("//"));
            if (!line.starts_with("uniform ")) continue;
            std::istringstream list(line.substr(0, line.find(';')));
            for (std::string one; std::getline(list, one, ',');) {
                one = one.substr(0, one.find('['));  // An array is named without its length.
                const size_t end = one.find_last_not_of(" \t");
                const size_t begin = one.find_last_of(" \t", end);
                if (end != std::string::npos) names.insert(one.substr(begin + 1, end - begin));
            }
        }
    }
    return names;
}

// Every shader has a counterpart whose face names each uniform that the compiled GL program reads, of the same kind,
// and none that the shader does not declare.
TEST(ShaderFaces, EachCounterpartNamesTheUniformsOfItsGlProgram) {
    const World world;
    const auto display = Display::OpenOffScreen(RendererKind::Gl);
    [[maybe_unused]] const DriverCalls driverCalls;
    for (const std::string& path : Content::Files("shaders", ".frag")) {
        const size_t start = path.find('/') + 1;
        const std::string shader = path.substr(start, path.rfind('.') - start);
        SCOPED_TRACE(shader);
        const cpu::Counterpart* counterpart = cpu::CounterpartOf(shader);
        ASSERT_NE(counterpart, nullptr);
        const std::set<std::string> declared = DeclaredUniforms(shader);
        for (const bool masked : {false, true}) {
            SCOPED_TRACE(masked ? "masked" : "plain");
            const gl::Program program(shader, masked);
            const ShaderFace& face = counterpart->Face(masked);
            for (const ShaderFace::Uniform& uniform : program.uniforms) {
                const auto own = std::ranges::find(face.uniforms, uniform.name, &ShaderFace::Uniform::name);
                ASSERT_NE(own, face.uniforms.end()) << uniform.name;
                EXPECT_EQ(own->kind, uniform.kind) << uniform.name;
            }
            for (const ShaderFace::Uniform& uniform : face.uniforms) {
                EXPECT_TRUE(declared.contains(uniform.name)) << uniform.name << " is not the shader's";
            }
        }
    }
}

}  // namespace
}  // namespace engine

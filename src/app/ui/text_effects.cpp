/*
 * Reshapes text meshes into outlines, shadows and arcs, underlines link texts and removes finished
 * particle effects. The copying outlines work out a list of offsets and share one pass loop, which
 * turns each earlier block of vertices into a shadow and leaves the plain text last. The shader
 * outline grows the glyphs instead and splits its data: shape and gradients go into the mesh,
 * outline colours into the material, which must be on the graphic before they can be written. The
 * link button and the particle remover look up what they work on in the first frame, and their
 * updates depend on it.
 */
#include "app/ui/text_effects.h"

#include <numbers>

#include "engine/animation/particle_system.h"
#include "engine/host/log.h"
#include "engine/render/material.h"
#include "engine/ui/controls.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {
namespace {

using engine::Color;
using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using engine::Vertex;

/// The engine's glyph quads are two triangles.
constexpr std::size_t kQuadVertices = 6;
/// The mark by which the outline shader tells a shadow's vertices from the text's.
constexpr float kShadowMark = -1;
/// Underlines are a tenth of the font size high, and never thinner than this.
constexpr int kUnderlineFontDivisor = 10;
constexpr int kThinnestUnderline = 1;

Vec2 Lowest(const Vertex& a, const Vertex& b, const Vertex& c) {
    return glm::min(Vec2(a.position), glm::min(Vec2(b.position), Vec2(c.position)));
}
Vec2 Highest(const Vertex& a, const Vertex& b, const Vertex& c) {
    return glm::max(Vec2(a.position), glm::max(Vec2(b.position), Vec2(c.position)));
}

/// Grows every triangle of a glyph by `width` on each side, stretching its picture with it so that the glyph keeps its
/// size, and tells each vertex the picture's bounds.
void GrowGlyphs(std::span<Vertex> triangles, float width) {
    // Working by triangle is enough, because each half of an upright quad has the same bounds as
    // the whole quad, so both halves move their shared corners alike.
    for (std::size_t i = 0; i + 3 <= triangles.size(); i += 3) {
        Vertex& a = triangles[i];
        Vertex& b = triangles[i + 1];
        Vertex& c = triangles[i + 2];
        const Vec2 low = Lowest(a, b, c);
        const Vec2 high = Highest(a, b, c);
        const Vec2 centre = (low + high) / 2.0f;
        const Vec2 uvLow = glm::min(a.uv, glm::min(b.uv, c.uv));
        const Vec2 uvHigh = glm::max(a.uv, glm::max(b.uv, c.uv));
        // Taken before the growth, since the grown corners reach past the glyph's own picture and
        // these bounds tell where it ends.
        const engine::Vec4 bounds(uvLow, uvHigh);
        for (Vertex* vertex : {&a, &b, &c}) {
            const Vec2 out(vertex->position.x > centre.x ? width : -width, vertex->position.y > centre.y ? width : -width);
            const Vec2 span = high - low;
            // The picture runs the same way as the glyph along each axis, or against it.
            Vec2 uvPerUnit(0);
            for (int axis = 0; axis < 2; ++axis) {
                // An axis without extent has no picture-to-size ratio; leaving its rate at zero
                // avoids dividing by zero.
                if (span[axis] <= 0) continue;
                const bool rising = (vertex->position[axis] > centre[axis]) == (vertex->uv[axis] > (uvLow[axis] + uvHigh[axis]) / 2);
                // A glyph 10 units wide whose picture runs from 0.2 to 0.7 gets 0.05 per unit.
                // With a width of 2 its left edge moves from 0 to -2 and reads 0.1, its right edge
                // reads 0.8; on a mirrored picture the sign flips.
                uvPerUnit[axis] = (uvHigh[axis] - uvLow[axis]) / span[axis] * (rising ? 1.0f : -1.0f);
            }
            vertex->position += Vec3(out, 0);
            vertex->uv += uvPerUnit * out;
            vertex->uv1 = bounds;
        }
    }
}

/// An underline is a picture of whole 8-bit pixels: fading it back in stops at full opacity, however often it was
/// released.
void Tint(Ref<engine::Image> line, float factor) {
    // A release without a press shows why the limit is needed: 0.8 divided by 0.7 would give about
    // 1.14.
    if (line) line->color = line->color->WithAlpha(std::min(line->color->a * factor, 1.0f));
}

}  // namespace

ENGINE_COMPONENT(ModifiedShadow);
ENGINE_COMPONENT(Outline8);
ENGINE_COMPONENT(BoxOutline);
ENGINE_COMPONENT(CircleOutline);
ENGINE_COMPONENT(Text2DOutline);
ENGINE_COMPONENT(CircleText);
ENGINE_COMPONENT(MultipleLinkButton);
ENGINE_COMPONENT(ParticleAutoDestruction);

// The active check is made here once for all subclasses; a disabled effect leaves the vertices
// untouched, so the text is drawn plain.
void ModifiedShadow::ModifyMesh(std::vector<Vertex>& triangles) {
    if (IsActiveAndEnabled()) ModifyVertices(triangles);
}

void ModifiedShadow::ApplyShadow(std::vector<Vertex>& verts, std::size_t start, std::size_t end, float x,
                                 float y) const {
    for (std::size_t i = start; i < end; ++i) {
        // The copy has to be appended before the original is changed, as it carries the untouched
        // text on to the next pass. The reference below is taken after the append because growing
        // the vector may move its storage.
        verts.push_back(verts[i]);
        Vertex& moved = verts[i];
        moved.position += Vec3(x, y, 0);
        // With the graphic's alpha in use, an effect alpha of 0.5 over a vertex alpha of 0.8 gives
        // 0.4, so shadows fade with their text; otherwise it stays 0.5.
        const float alpha = useGraphicAlpha ? effectColor->a * moved.color.a : effectColor->a;
        moved.color = effectColor->WithAlpha(alpha);
    }
}

void ModifiedShadow::ApplyPasses(std::vector<Vertex>& verts, std::span<const Vec2> offsets) const {
    const std::size_t count = verts.size();
    // Each pass adds one block of the original size. Six vertices and eight offsets end as 54, and
    // reserving them up front avoids reallocating during the passes.
    verts.reserve(count * (offsets.size() + 1));
    std::size_t start = 0;
    for (const Vec2 offset : offsets) {
        const std::size_t end = verts.size();
        ApplyShadow(verts, start, end, offset.x, offset.y);
        // The next pass works on the copy just appended, which is still unmoved, so offsets count
        // from the text's own place and do not add up.
        start = end;
    }
}

// The centre is left out, as the last block already stands there. An effect distance of (1, 2)
// gives corners such as (-1, -2) and sides such as (0, 2).
void Outline8::ModifyVertices(std::vector<Vertex>& verts) {
    std::vector<Vec2> offsets;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            if (i != 0 || j != 0) offsets.emplace_back(effectDistance->x * i, effectDistance->y * j);
    ApplyPasses(verts, offsets);
}

void BoxOutline::ModifyVertices(std::vector<Vertex>& verts) {
    // The setters and `Validate` keep both counts at 1 or more, so the division holds. A distance
    // of 4 with a count of 2 steps by 2: -4, -2, 0, 2, 4.
    const float stepX = effectDistance->x / static_cast<float>(halfSampleCountX);
    const float stepY = effectDistance->y / static_cast<float>(halfSampleCountY);
    std::vector<Vec2> offsets;
    for (int i = -halfSampleCountX; i <= halfSampleCountX; ++i)
        for (int j = -halfSampleCountY; j <= halfSampleCountY; ++j)
            if (i != 0 || j != 0) offsets.emplace_back(stepX * static_cast<float>(i), stepY * static_cast<float>(j));
    // The vertex count grows with the product of both counts: 2 by 2 makes 24 shadow blocks, and
    // the largest setting, 20 by 20, makes 1680.
    ApplyPasses(verts, offsets);
}

void CircleOutline::ModifyVertices(std::vector<Vertex>& verts) {
    constexpr float kTurn = 2 * std::numbers::pi_v<float>;
    // Rings are evenly spaced and the outermost lies at the full effect distance; `circleCount` is
    // kept at 1 or more, so this never divides by zero.
    const float ringX = effectDistance->x / static_cast<float>(circleCount);
    const float ringY = effectDistance->y / static_cast<float>(circleCount);
    std::vector<Vec2> offsets;
    for (int ring = 1; ring <= circleCount; ++ring) {
        // With the default settings the rings have 4 and 6 samples, ten shadow blocks in all. The
        // first ring starts at 45 degrees and steps by 90, the second starts at 0 and steps by 60.
        const int samples = firstSample + (ring - 1) * sampleIncrement;
        const float step = kTurn / static_cast<float>(samples);
        // Odd rings start half a step round, so that the samples of neighbouring rings interleave.
        float angle = step * static_cast<float>(ring % 2) * 0.5f;
        for (int sample = 0; sample < samples; ++sample, angle += step)
            offsets.emplace_back(ringX * static_cast<float>(ring) * std::cos(angle),
                                 ringY * static_cast<float>(ring) * std::sin(angle));
    }
    ApplyPasses(verts, offsets);
}

void Text2DOutline::OnCreate() {
    const Ref<engine::Graphic> graphic = OwnNode().GetComponent<engine::Graphic>();
    if (!graphic) {
        engine::Log::Error("No Graphic Component !");
        return;
    }
    // A material other than the one made here is replaced, since the parameters below are meant
    // for the outline shader. `madeMaterial` is just an address to compare with and does not keep
    // the material alive.
    if (graphic->SharedMaterial().get() != madeMaterial || !madeMaterial) {
        auto material = std::make_shared<engine::Material>(sOutlineShader);
        madeMaterial = material.get();
        graphic->SetMaterial(engine::MaterialPtr(std::move(material)));
    }
    if (!graphic->SharedMaterial()) {
        engine::Log::Error("No Material !");
        return;
    }
    SetShaderParams();
}

void Text2DOutline::OnDestroy() {
    if (const Ref<engine::Graphic> graphic = OwnNode().GetComponent<engine::Graphic>()) graphic->SetMaterial(nullptr);
}

// Does nothing while the graphic or its material is absent. Values set that early are not lost:
// they stay in the fields, and `OnCreate` writes them once the material is in place.
void Text2DOutline::SetShaderParams() {
    const Ref<engine::Graphic> graphic = OwnNode().GetComponent<engine::Graphic>();
    if (!graphic || !graphic->SharedMaterial()) return;
    engine::Material& material = *graphic->SharedMaterial();
    material.SetColor("_OutlineColor", outlineColor);
    material.SetFloat("_OutlineWidth", outlineWidth);
    material.SetVector("_OutlineOffset", {shadowOutlineOffset.x, shadowOutlineOffset.y, 0, 0});
    material.SetColor("_ShadowOutlineColor", shadowOutlineColor);
    material.SetFloat("_ShadowOutlineWidth", shadowOutlineWidth);
}

void Text2DOutline::Refresh() {
    // The mesh is built anew whenever it is drawn; only the material needs telling.
    SetShaderParams();
}

bool Text2DOutline::ListInputs(engine::MeshInputs& inputs) const {
    if (typeid(*this) != typeid(Text2DOutline)) return false;
    // Whatever `ModifyMesh` reads has to be listed here. The two outline colours are left out
    // because they go to the material and never into the vertices. A subclass gets false, as this
    // list cannot know what else it reads.
    inputs << outlineWidth << bUseShadow << shadowOutlineWidth << shadowOutlineOffset << bShadowAlphaStand
           << shadowGradient << bUseTextGradient << textGradient;
    return true;
}

void Text2DOutline::ModifyMesh(std::vector<Vertex>& triangles) {
    if (triangles.empty()) return;
    auto text = ListPool<Vertex>::Get();
    // The text needs its own copy before anything grows, because the shadow is made from the plain
    // vertices left in `triangles`.
    text->assign(triangles.begin(), triangles.end());
    GrowGlyphs(*text, outlineWidth);
    if (bUseShadow) {
        // The shadow grows from the plain glyphs, by its own width; it goes first, so that the text covers it.
        GrowGlyphs(triangles, shadowOutlineWidth);
        // The shadow takes a single colour, that of the gradient's first key, or white when there
        // are no keys.
        const Color shade = shadowGradient.colorKeys.empty() ? engine::kWhite : shadowGradient.colorKeys.front().color;
        for (Vertex& vertex : triangles) {
            vertex.position += Vec3(shadowOutlineOffset, 0);
            vertex.color = shade.WithAlpha(bShadowAlphaStand ? shade.a : shade.a * vertex.color.a);
            vertex.uv3.x = kShadowMark;
        }
    } else {
        // The text copy is appended at the end in either case, so without a shadow the plain
        // glyphs must go or they would be drawn as well.
        triangles.clear();
    }
    if (bUseTextGradient) {
        // The list cannot be empty here, thanks to the early return, and `minmax` needs at least
        // one element.
        const auto [lowest, highest] = std::ranges::minmax(*text, {}, [](const Vertex& v) { return v.position.y; });
        const float top = highest.position.y;
        const float span = top - lowest.position.y;
        for (Vertex& vertex : *text) {
            // The gradient runs once from top to bottom over the whole text, not per line. With
            // heights from -10 to 30, a vertex at 20 is evaluated at 10 / 40 = 0.25; a text
            // without height takes the start of the gradient.
            const Color shade = textGradient.Evaluate(span > 0 ? (top - vertex.position.y) / span : 0);
            // The gradient replaces the vertex's colour but multiplies its alpha, so a faded text
            // stays faded.
            vertex.color = shade.WithAlpha(shade.a * vertex.color.a);
        }
    }
    triangles.insert(triangles.end(), text->begin(), text->end());
    // Releasing empties the list but keeps its capacity for the next rebuild.
    ListPool<Vertex>::Release(std::move(text));
}

void CircleText::ModifyMesh(std::vector<Vertex>& triangles) {
    // A radius of zero would be a divisor below, so it leaves the line straight. A negative radius
    // bends the line the other way, with its ends rising.
    if (!IsActiveAndEnabled() || radius == 0) return;
    const float r = static_cast<float>(radius);
    for (std::size_t first = 0; first + kQuadVertices <= triangles.size(); first += kQuadVertices) {
        const std::span<Vertex> quad(triangles.data() + first, kQuadVertices);
        Vec2 low(quad[0].position), high(quad[0].position);
        for (const Vertex& vertex : quad) {
            low = glm::min(low, Vec2(vertex.position));
            high = glm::max(high, Vec2(vertex.position));
        }
        const Vec2 centre = (low + high) / 2.0f;
        // The distance along the line becomes arc length, so a glyph at x = 0 stays at the top.
        // With radius 100 and `spaceCoff` 1, a centre at x = 50 turns 0.5 radians clockwise and
        // lands at about x = 47.9, 12.2 lower.
        const float angle = std::numbers::pi_v<float> / 2 - spaceCoff * centre.x / r;
        const float turn = angle - std::numbers::pi_v<float> / 2;
        const float cosTurn = std::cos(turn), sinTurn = std::sin(turn);
        const Vec2 onArc(std::cos(angle) * r, std::sin(angle) * r);
        for (Vertex& vertex : quad) {
            const Vec2 local = Vec2(vertex.position) - centre;
            const Vec2 turned(local.x * cosTurn - local.y * sinTurn, local.x * sinTurn + local.y * cosTurn);
            const Vec2 placed = turned + onArc;
            // Taking off the radius brings the top of the arc back to the line's height, and
            // adding the centre's height keeps glyphs of different heights apart.
            vertex.position = Vec3(placed.x, placed.y - r + centre.y, vertex.position.z);
        }
    }
}

void MultipleLinkButton::OnFirstFrame() {
    _text = OwnNode().GetComponent<engine::Text>();
    Ref<engine::Button> button = OwnNode().GetComponent<engine::Button>();
    if (!button) button = OwnNode().AddComponent<engine::Button>();
    button->clicked.Add(Bind([this] {
        // `ClickEvent` is looked up at each click, so it may be set or replaced after the first
        // frame, and a click while it is empty does nothing.
        if (ClickEvent) ClickEvent();
    }));
}

std::vector<UnderlineProperty> MultipleLinkButton::Underlines() const {
    std::vector<UnderlineProperty> lines;
    if (!_text || _text->text->empty()) return lines;
    const engine::Text& text = *_text;
    const int size = static_cast<int>(text.fontSize);
    // Whole-number division would make small fonts' lines vanish: 24 gives 2, but 9 would give 0
    // and gets 1 instead.
    const float height = static_cast<float>(size > -kUnderlineFontDivisor && size < kUnderlineFontDivisor
                                                ? kThinnestUnderline
                                                : size / kUnderlineFontDivisor);
    const float width = text.PreferredWidth();
    const auto anchor = static_cast<int>(text.alignment.Get());
    // Anchors run upper left, upper centre, upper right, middle left ... lower right.
    const int column = anchor % 3;
    const int row = anchor / 3;
    // Anchor 5, middle right, is column 2 and row 1 and gives the pivot (1, 0.5). Upper rows have
    // a pivot height of 1, lower rows 0.
    const Vec2 pivot(static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f);
    const engine::Rect area = text.LocalRect();
    // This is the left edge of the line for every alignment; `BuildUnderlines` converts it to suit
    // the pivot.
    const float lineStart = column == 0 ? area.min.x : column == 1 ? -width / 2 : area.max.x - width;
    const std::size_t lineCount = static_cast<std::size_t>(std::ranges::count(text.text.Get(), '\n')) + 1;
    for (std::size_t i = 0; i < lineCount; ++i)
        lines.push_back({text.color, Vec3(lineStart, -text.PreferredHeight() / 2, 0), width, height, pivot});
    return lines;
}

void MultipleLinkButton::Update() {
    if (!_text) return;
    const std::size_t count = _text->text->size();
    if (_text->text->empty()) return;
    // Runs each frame, so it rebuilds only for the first text or a changed length; a rebuild
    // destroys and creates nodes.
    if (!_isInitUnderline || count != _curCharacterCount) {
        _curCharacterCount = count;
        _isInitUnderline = true;
        BuildUnderlines();
    }
}

void MultipleLinkButton::BuildUnderlines() {
    // Every child of this node is removed, not just underlines, so nothing else can be kept below
    // it. Going backwards keeps the remaining indices valid if a child leaves the list at once.
    for (int i = OwnNode().ChildCount() - 1; i >= 0; --i) OwnNode().Child(i)->Destroy();
    _lines.clear();
    const std::vector<UnderlineProperty> properties = Underlines();
    const int column = static_cast<int>(_text->alignment.Get()) % 3;
    for (std::size_t i = 0; i < properties.size(); ++i) {
        const UnderlineProperty& line = properties[i];
        const Ref<engine::Node> node = engine::Node::Create("underline" + std::to_string(i), GetNode());
        const Ref<engine::RectTransform> rect = node->AddComponent<engine::RectTransform>();
        const Ref<engine::Image> image = node->AddComponent<engine::Image>();
        image->color = line._color;
        image->raycastTarget = false;
        rect->SetPivot(line._privot);
        rect->SetSizeDelta({line._width, line._height});
        // The position refers to the pivot, so a right-aligned line needs its right edge: a start
        // of 40 and a width of 60 give 100. A centred line sits at 0.
        const float x = column == 0 ? line._position.x : column == 1 ? 0 : line._position.x + line._width;
        rect->SetAnchoredPosition({x, line._position.y});
        _lines.push_back(image);
    }
}

void MultipleLinkButton::FadeLines(float factor) {
    for (const Ref<engine::Image>& line : _lines) Tint(line, factor);
}

void MultipleLinkButton::OnPointerDown(const engine::PointerEvent&) {
    FadeLines(kPressedAlpha);
}

void MultipleLinkButton::OnPointerUp(const engine::PointerEvent&) {
    // The reciprocal of the pressed factor undoes the fade: an alpha of 0.5 goes to 0.35 and back
    // to 0.5.
    FadeLines(1 / kPressedAlpha);
}

std::vector<Ref<engine::ParticleSystem>> ActiveParticles(const engine::Node& node) {
    const auto active = node.GetComponentsInChildren<engine::ParticleSystem>();
    return {active.begin(), active.end()};
}

bool AllStopped(const std::vector<Ref<engine::ParticleSystem>>& systems) {
    // A reference whose system is gone counts as stopped, so it cannot hold the effect back; an
    // empty list counts as stopped too.
    return std::ranges::none_of(systems, [](const Ref<engine::ParticleSystem>& s) { return s && s->IsPlaying(); });
}

void ParticleAutoDestruction::OnFirstFrame() {
    // The list is taken once, so systems added later do not delay the removal. It must be filled
    // before the first `Update`, which would take an empty list as finished.
    particleSystems = ActiveParticles(OwnNode());
}

void ParticleAutoDestruction::Update() {
    if (AllStopped(particleSystems)) OwnNode().Destroy();
}

}  // namespace app

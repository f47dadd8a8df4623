#pragma once

#include <typeinfo>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/curve.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace engine {
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace app {

/// Lists kept for reuse, so that effects which need a scratch list each rebuild do not allocate one each time.
template <class T>
class ObjectPool {
public:
    std::unique_ptr<T> Get() {
        if (stack.empty()) return std::make_unique<T>();
        std::unique_ptr<T> taken = std::move(stack.back());
        stack.pop_back();
        return taken;
    }
    void Release(std::unique_ptr<T> element) {
        if (element) stack.push_back(std::move(element));
    }
    int CountInactive() const { return static_cast<int>(stack.size()); }

private:
    std::vector<std::unique_ptr<T>> stack;
};

template <class T>
struct ListPool {
    static std::unique_ptr<std::vector<T>> Get() { return Pool().Get(); }
    static void Release(std::unique_ptr<std::vector<T>> list) {
        if (!list) return;
        list->clear();
        Pool().Release(std::move(list));
    }

private:
    static ObjectPool<std::vector<T>>& Pool() {
        static ObjectPool<std::vector<T>> pool;
        return pool;
    }
};

/// A shadow whose copies a subclass lays out: its mesh step hands the vertices to `ModifyVertices`. Each copy pass
/// works as the plain shadow does, so every earlier block becomes a shadow and the last block, drawn on top, is the
/// text itself. Because it is a shadow, whatever looks for a text's shadow finds these too.
class ModifiedShadow : public engine::Shadow {
public:
    void ModifyMesh(std::vector<engine::Vertex>& triangles) final;
    virtual void ModifyVertices(std::vector<engine::Vertex>& verts) { (void)verts; }
    /// Each kind lists its own samples.
    bool ListInputs(engine::MeshInputs& inputs) const override {
        (void)inputs;
        return false;
    }

    void Fields(auto& field) {
        Shadow::Fields(field);
        field("useGraphicAlpha", useGraphicAlpha);
    }

    bool useGraphicAlpha = true;

protected:
    /// Lists what every pass reads; a kind whose own fields are listed too must be exactly `Kind`.
    template <class Kind>
    bool ListPasses(engine::MeshInputs& inputs) const {
        if (typeid(*this) != typeid(Kind)) return false;
        inputs << effectColor << effectDistance << useGraphicAlpha;
        return true;
    }
    /// Copies [start, end) to the end of the list unchanged, and moves and tints the vertices in the range.
    void ApplyShadow(std::vector<engine::Vertex>& verts, std::size_t start, std::size_t end, float x, float y) const;
    /// One pass per offset, each over the block that the previous pass left on top.
    void ApplyPasses(std::vector<engine::Vertex>& verts, std::span<const engine::Vec2> offsets) const;
};

/// Eight copies of the text around it, at the effect distance: a crisp rim for names.
class Outline8 : public ModifiedShadow {
public:
    void ModifyVertices(std::vector<engine::Vertex>& verts) override;
    bool ListInputs(engine::MeshInputs& inputs) const override { return ListPasses<Outline8>(inputs); }
    void Fields(auto& field) { ModifiedShadow::Fields(field); }
};

/// Copies on a grid of (2 x + 1) by (2 y + 1) samples within the effect distance.
class BoxOutline : public ModifiedShadow {
public:
    static constexpr int maxHalfSampleCount = 20;

    void ModifyVertices(std::vector<engine::Vertex>& verts) override;
    int HalfSampleCountX() const { return halfSampleCountX; }
    int HalfSampleCountY() const { return halfSampleCountY; }
    void SetHalfSampleCountX(int value) { halfSampleCountX = std::clamp(value, 1, maxHalfSampleCount); }
    void SetHalfSampleCountY(int value) { halfSampleCountY = std::clamp(value, 1, maxHalfSampleCount); }
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (!ListPasses<BoxOutline>(inputs)) return false;
        inputs << halfSampleCountX << halfSampleCountY;
        return true;
    }

    void Fields(auto& field) {
        ModifiedShadow::Fields(field);
        field("halfSampleCountX", halfSampleCountX);
        field("halfSampleCountY", halfSampleCountY);
    }

private:
    void Validate(const engine::Value&) override {
        SetHalfSampleCountX(halfSampleCountX);
        SetHalfSampleCountY(halfSampleCountY);
    }

    int halfSampleCountX = 1;
    int halfSampleCountY = 1;
};

/// Copies on rings within the effect distance: `firstSample` on the inner ring, `sampleIncrement` more on each next.
class CircleOutline : public ModifiedShadow {
public:
    void ModifyVertices(std::vector<engine::Vertex>& verts) override;
    int CircleCount() const { return circleCount; }
    int FirstSample() const { return firstSample; }
    int SampleIncrement() const { return sampleIncrement; }
    void SetCircleCount(int value) { circleCount = std::max(value, 1); }
    void SetFirstSample(int value) { firstSample = std::max(value, 2); }
    void SetSampleIncrement(int value) { sampleIncrement = std::max(value, 1); }
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (!ListPasses<CircleOutline>(inputs)) return false;
        inputs << circleCount << firstSample << sampleIncrement;
        return true;
    }

    void Fields(auto& field) {
        ModifiedShadow::Fields(field);
        field("circleCount", circleCount);
        field("firstSample", firstSample);
        field("sampleIncrement", sampleIncrement);
    }

private:
    void Validate(const engine::Value&) override {
        SetCircleCount(circleCount);
        SetFirstSample(firstSample);
        SetSampleIncrement(sampleIncrement);
    }

    int circleCount = 2;
    int firstSample = 4;
    int sampleIncrement = 2;
};

/// A text outlined by its shader, with an optional gradient on the text and an optional outlined shadow behind it.
/// Each glyph grows by the width and tells the shader its picture's bounds (`uv1`); shadow glyphs carry -1 in `uv3.x`.
class Text2DOutline : public engine::MeshEffect {
public:
    static constexpr std::string_view sOutlineShader = "TextEffect/Text2DOutline";

    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override;
    /// Writes the outline's and the shadow's colours and widths into the graphic's material.
    void SetShaderParams();

    void Fields(auto& field) {
        field("bUseTextGradient", bUseTextGradient);
        field("textGradient", textGradient);
        field("outlineColor", outlineColor);
        field("outlineWidth", outlineWidth);
        field("bUseShadow", bUseShadow);
        field("bShadowAlphaStand", bShadowAlphaStand);
        field("shadowGradient", shadowGradient);
        field("shadowOutlineColor", shadowOutlineColor);
        field("shadowOutlineOffset", shadowOutlineOffset);
        field("shadowOutlineWidth", shadowOutlineWidth);
    }

    // Fields that shape the mesh are read at every rebuild, so writing them is enough; colours and widths that the
    // shader reads go through their setters.
    void SetOutlineColor(engine::Color value) { outlineColor = value, Refresh(); }
    void SetOutlineWidth(float value) { outlineWidth = value, Refresh(); }
    void SetShadowOutlineColor(engine::Color value) { shadowOutlineColor = value, Refresh(); }
    void SetShadowOutlineOffset(engine::Vec2 value) { shadowOutlineOffset = value, Refresh(); }
    void SetShadowOutlineWidth(float value) { shadowOutlineWidth = value, Refresh(); }

    bool bUseTextGradient = false;
    engine::Gradient textGradient;
    engine::Color outlineColor = engine::kWhite;
    float outlineWidth = 0;
    bool bUseShadow = false;
    bool bShadowAlphaStand = false;
    engine::Gradient shadowGradient;
    engine::Color shadowOutlineColor = engine::kWhite;
    engine::Vec2 shadowOutlineOffset{0, 0};
    float shadowOutlineWidth = 0;

private:
    void OnCreate() override;
    void OnDestroy() override;
    void Refresh();

    const engine::Material* madeMaterial = nullptr;
};

/// Bends a line of text along an arc of `radius` whose top passes through the line, each glyph upright on it.
class CircleText : public engine::MeshEffect {
public:
    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (typeid(*this) != typeid(CircleText)) return false;
        inputs << radius << spaceCoff;
        return true;
    }
    void Fields(auto& field) {
        field("radius", radius);
        field("spaceCoff", spaceCoff);
    }
    int radius = 100;
    float spaceCoff = 1;
};

/// One underline of a link text.
struct UnderlineProperty {
    engine::Color _color;
    engine::Vec3 _position{};
    float _width = 0;
    float _height = 0;
    engine::Vec2 _privot{};
};

/// Underlines every line of its text, in the text's colour, and makes the text a button that runs `ClickEvent`.
/// While pressed the underlines fade a little.
class MultipleLinkButton : public engine::PointerHandler {
public:
    static constexpr float kPressedAlpha = 0.7f;

    /// What each laid-out line's underline looks like now.
    std::vector<UnderlineProperty> Underlines() const;
    const std::vector<engine::Ref<engine::Image>>& Lines() const { return _lines; }

    std::function<void()> ClickEvent;

private:
    void OnFirstFrame() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;
    void BuildUnderlines();
    void FadeLines(float factor);

    engine::Ref<engine::Text> _text;
    std::size_t _curCharacterCount = 0;
    std::vector<engine::Ref<engine::Image>> _lines;
    bool _isInitUnderline = false;
};

/// Removes its effect once every particle system that was active below it at the start has stopped, or at once when
/// there was none.
class ParticleAutoDestruction : public engine::Component {
private:
    void OnFirstFrame() override;
    void Update() override;

    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
};

/// The particle systems at or below a node whose objects are active, playing yet or not: one that starts later is
/// waited for as well.
std::vector<engine::Ref<engine::ParticleSystem>> ActiveParticles(const engine::Node& node);
bool AllStopped(const std::vector<engine::Ref<engine::ParticleSystem>>& systems);

}  // namespace app

#pragma once

#include <typeinfo>
#include <span>

#include "core/prelude.h"
#include "engine/ui/graphic.h"

namespace core {

/// An even outline around every glyph of the text beside it, drawn by a shader. Each glyph's quad grows by the width,
/// and tells the shader its own picture's bounds (`uv1`), the width (`normal.z`) and the colour (`uv3`).
class OutlineExtension : public engine::MeshEffect {
public:
    /// Gives the graphic the outline shader, and fixes the width.
    void InitOutline();
    /// Scales the width from the reference resolution to the screen.
    void FixOutlineWidth();
    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (typeid(*this) != typeid(OutlineExtension)) return false;
        inputs << outlineColor << fixedOutlineWidth;
        return true;
    }
    static void ProcessVertices(std::span<engine::Vertex> triangles, Color color, float width);
    /// Has every enabled outline's text switched off and on again, so that all of them are built anew.
    static void RefreshAllOutline();

    void Fields(auto& field) {
        field("OutlineColor", outlineColor);
        field("OutlineWidth", outlineWidth);
    }

    Color outlineColor;
    float outlineWidth = 0;

private:
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

    float fixedOutlineWidth = 0;
};

}  // namespace core

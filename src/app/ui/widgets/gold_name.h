#pragma once

#include <typeinfo>
#include <string>

#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace app {

/// The gold look of a VIP player's name: the text drawn with a gold material that knows the text's extent.
class GoldName : public engine::MeshEffect {
public:
    static constexpr const char* kMaterial = "Material/UIGoldName";
    static constexpr float kExtraRange = 0.24f;

    /// Shows `content` in gold, with a fresh material.
    void SetText(const std::string& content);
    /// Tells the material where the text lies in its rectangle.
    void _adjust();

    void Fields(auto&) {}
    /// Hands the shader each vertex's place in the rectangle.
    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (typeid(*this) != typeid(GoldName)) return false;
        inputs << static_cast<bool>(_txtComp);
        if (_txtComp) inputs << _txtComp->color;
        return true;
    }

    engine::MaterialPtr _golaNameMat;
    engine::Ref<engine::Text> _txtComp;
    engine::Ref<engine::RectTransform> _tRect;

protected:
    void OnCreate() override;

private:
    void SetUp();

    bool _init = false;
};

}  // namespace app

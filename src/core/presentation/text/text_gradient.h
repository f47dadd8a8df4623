#pragma once

#include <typeinfo>

#include "core/prelude.h"
#include "engine/animation/curve.h"
#include "engine/ui/graphic.h"

namespace core {

/// Colours the text beside it with one gradient across all its glyphs.
class TextGradient : public engine::MeshEffect {
public:
    enum class Direction { None, Horizon, Vertical };

    void ModifyMesh(std::vector<engine::Vertex>& triangles) override;
    bool ListInputs(engine::MeshInputs& inputs) const override {
        if (typeid(*this) != typeid(TextGradient)) return false;
        inputs << direction << gradientColor;
        return true;
    }

    void Fields(auto& field) {
        field("direction", direction);
        field("gradientColor", gradientColor);
    }

    Direction direction = Direction::None;
    engine::Gradient gradientColor;  ///< From the left, or from the bottom.
};

ENGINE_ENUM_NAMES(TextGradient::Direction, "None", "Horizon", "Vertical");

}  // namespace core

#pragma once

#include "core/prelude.h"
#include "engine/render/material.h"

namespace core {

/// Lies on the mask camera, and holds the material that turns the holes it sees into a mask.
class EliminateMask : public Component {
public:
    void Fields(auto& field) { field("maskMaterial", maskMaterial); }

    engine::MaterialPtr maskMaterial;
};

}  // namespace core

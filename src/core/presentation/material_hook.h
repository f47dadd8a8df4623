#pragma once

#include "core/prelude.h"
#include "engine/render/material.h"

namespace core {

/// Gives the page a handle on the material that all collector blankets share.
class EliminateMaterialHook : public Component {
public:
    void SetCollectBlanketMaterialCover(engine::Texture texture);

    void Fields(auto& field) { field("collectorBlanketMaterial", collectorBlanketMaterial); }

private:
    engine::MaterialPtr collectorBlanketMaterial;
};

}  // namespace core

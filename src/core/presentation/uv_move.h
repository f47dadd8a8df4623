#pragma once

#include "core/prelude.h"
#include "engine/render/material.h"

namespace core {

/// Scrolls the texture of the renderer beside it. Renderers of one material share a working copy of it, and in each
/// frame only the first scroller to update takes a step.
class UVMove : public Component {
public:
    static engine::MaterialPtr GetSharedInstanceMaterial(const engine::MaterialPtr& originMaterial);
    /// Forgets the working copies.
    static void ClearInstance();

    void Fields(auto& field) {
        field("Run", run);
        field("horizontal", horizontal);
        field("horizontalSpeed", horizontalSpeed);
        field("vertical", vertical);
        field("verticalSpeed", verticalSpeed);
    }

    bool run = true;

private:
    void OnEnable() override;
    void OnFirstFrame() override;
    void Update() override;

    bool horizontal = true;
    float horizontalSpeed = 0.01f;  ///< For each frame.
    bool vertical = true;
    float verticalSpeed = 0.01f;
    engine::MaterialPtr material;
};

}  // namespace core

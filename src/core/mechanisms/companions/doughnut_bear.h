#pragma once

#include "core/prelude.h"

namespace core {

/// The bear on a doughnut. It wears a random skin of the skeleton beside it, and waves now and then.
class EliminateDoughnutBear : public Component {
public:
    int GetSkinIndex() const { return skinIndex; }

    void Fields(auto& field) { field("waveThreshold", waveThreshold); }

private:
    void OnEnable() override;
    void Update() override;

    float waveThreshold = 5;  ///< Seconds between two chances to wave.

    Ref<engine::Skeleton> animator;
    float waveLeftTime = 5;
    int skinIndex = 0;
};

}  // namespace core

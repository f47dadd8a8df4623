#pragma once

#include "core/prelude.h"

namespace core {

/// Keeps the level's screen-grabbing object active in just those frames in which an effect needs it. That object
/// carries this component with `isGrabPass`; the effects carry it without.
class EliminateGrabPass : public Component {
public:
    static Ref<EliminateGrabPass> Instance();

    void Fields(auto& field) { field("isGrabPass", isGrabPass); }

private:
    void OnFirstFrame() override;
    void Update() override;
    void LateUpdate() override;

    bool isGrabPass = false;
};

}  // namespace core

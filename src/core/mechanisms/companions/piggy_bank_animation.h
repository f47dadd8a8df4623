#pragma once

#include "core/prelude.h"

namespace core {

class EliminateSpine;

/// Has the piggy bank play its idle clip at intervals, unless it is playing something else.
class EliminatePiggyBankAnimation : public Component {
public:
    void RefreshCD() { idleCD = idleThreshold; }
    void PlayIdle();

    void Fields(auto& field) {
        field("idleIndex", idleIndex);
        field("idleThreshold", idleThreshold);
        field("idleCD", idleCD);
    }

private:
    void OnFirstFrame() override;
    void Update() override;

    int idleIndex = 0;  ///< The clip's number.
    float idleThreshold = 10;
    float idleCD = 10;
    Ref<EliminateSpine> spine;
};

}  // namespace core

#pragma once

#include "core/prelude.h"

namespace core {

/// What appears and what vanishes after one delay.
struct ElimianteShowHideNode {
    void Fields(auto& field) {
        field("delay", delay);
        field("show", show);
        field("hide", hide);
    }
    void SetFired(bool value);

    float delay = -1;
    List<Ref<Node>> show;
    List<Ref<Node>> hide;

    float remaining = 0;
    bool fired = false;
};

/// Switches parts on and off at set times after it is enabled.
class EliminateDelayShowAndHide : public Component {
public:
    void Fields(auto& field) { field("nodes", nodes); }

private:
    void OnEnable() override;
    void Update() override;

    List<ElimianteShowHideNode> nodes;
};

}  // namespace core
